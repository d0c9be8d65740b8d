// folian-cli text: applies one of the description editor's text tools to a
// text file or standard input and prints the result, or to the whole
// description of a branch inside a catalogue, keeping its formatting.
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/DescriptionCodec.h"
#include "descriptions/DocumentTextTools.h"
#include "descriptions/TextTools.h"
#include "store/StoreError.h"

#include <QFile>
#include <QLocale>
#include <QTextDocument>

namespace folian::cli {
namespace {

// Larger input is refused rather than read into memory.
constexpr qint64 kMaxInputBytes = 64 * 1024 * 1024;

// Reads the tool's input as UTF-8: standard input when path is empty or "-", otherwise the named
// file.
QString readInput(const QString& path)
{
    QFile f;
    const bool fromStdin = path.isEmpty() || path == QLatin1String("-");
    // The comma operator sets the file name and then opens the file, so both cases give one bool.
    const bool opened = fromStdin ? f.open(stdin, QIODevice::ReadOnly)
                                  : (f.setFileName(path), f.open(QIODevice::ReadOnly));
    if (!opened)
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(fromStdin ? QStringLiteral("-") : path, f.errorString()));
    // Reading one byte past the limit tells an exactly-64 MB input, which is accepted, from a
    // larger one, which is refused, without reading the rest.
    const QByteArray bytes = f.read(kMaxInputBytes + 1);
    if (bytes.size() > kMaxInputBytes)
        throw StoreError(QStringLiteral("The input is larger than %1 MB.").arg(kMaxInputBytes / (1024 * 1024)));
    return QString::fromUtf8(bytes);
}

// The text without one final line break.
QStringView withoutFinalBreak(const QString& text)
{
    // Removes "\n" first and then "\r", so "a\r\n", "a\n" and "a\r" all become "a", while "a\n\n"
    // becomes "a\n": only one break is dropped.
    QStringView v(text);
    if (v.endsWith(u'\n'))
        v.chop(1);
    if (v.endsWith(u'\r'))
        v.chop(1);
    return v;
}

enum class Tool { Sort, Join, Upper, Lower };

// The match is exact and case-sensitive; an unknown name is a usage error, raised before any input
// is read.
Tool toolNamed(const QString& name)
{
    const std::pair<const char*, Tool> tools[] = {
        {"sort", Tool::Sort}, {"join", Tool::Join}, {"upper", Tool::Upper}, {"lower", Tool::Lower}};
    for (const auto& [n, t] : tools) {
        if (name == QLatin1String(n))
            return t;
    }
    throw UsageError(QStringLiteral("Unknown tool \"%1\": give sort, join, upper or lower.").arg(name));
}

// The tool over the whole description of the branch at path; the catalogue
// is saved only when the text changed.
int applyToBranch(Tool tool, const Args& args)
{
    // In catalogue mode the positional arguments are the tool, the catalogue and the branch path.
    EditedCatalogue c(args.positional.at(1), cataloguePassword(args));
    const BranchRecord record =
        c.editableBranch(args.positional.at(2), args.value(QStringLiteral("branch-password"))).record;
    const QByteArray before = c.catalog.Table->opis(record.cID);
    QTextDocument doc;
    // The description is loaded into a QTextDocument so the tools can work piece by piece and keep
    // each piece's formatting.
    descr::loadDescription(doc, before);
    const QString textBefore = doc.toRawText();
    const descr::DocRange all = descr::wholeDocument(doc);
    const QLocale locale = QLocale::system();
    switch (tool) {
    case Tool::Sort: descr::sortLinesInDocument(doc, all, locale); break;
    case Tool::Join: descr::joinLinesInDocument(doc, all); break;
    case Tool::Upper: descr::convertCaseInDocument(doc, all, descr::LetterCase::Upper, locale); break;
    case Tool::Lower: descr::convertCaseInDocument(doc, all, descr::LetterCase::Lower, locale); break;
    }
    // Only the raw text is compared. When the tool changed nothing, the catalogue is neither
    // written nor saved, and the command succeeds.
    if (doc.toRawText() == textBefore)
        return ExitOk;
    c.catalog.Table->setOpis(record.cID, descr::saveDescription(doc));
    // The Opis change flag is set before save so that the save writes the new description.
    c.doc.markChanged(ChangeFlag::Opis);
    return c.save() ? ExitOk : ExitFailed;
}

int runText(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file"),
                                       QStringLiteral("branch-password")});
    // One to three positional arguments are accepted: the tool alone (standard input), the tool
    // and a file, or the tool, a catalogue and a path.
    if (args.positional.isEmpty() || args.positional.size() > 3)
        throw UsageError(QStringLiteral("Give the tool (sort, join, upper or lower) and a file, or a catalogue and a branch's path."));
    const QString name = args.positional.first();
    const Tool tool = toolNamed(name);
    // Three arguments select catalogue mode; main.cpp creates a GUI application only for this form
    // of text.
    if (args.positional.size() == 3)
        return applyToBranch(tool, args);
    // value(1) is empty when no file is given, and readInput then reads standard input.
    const QString input = readInput(args.positional.value(1));
    const QLocale locale = QLocale::system();
    switch (tool) {
    case Tool::Sort: out(descr::sortLinesText(input, locale)); break;
    // The final break is removed before joining, so it does not become a trailing blank; one line
    // break is then put back for the terminal.
    case Tool::Join: out(descr::joinLinesText(withoutFinalBreak(input)) + QLatin1Char('\n')); break;
    case Tool::Upper: out(descr::convertCase(input, descr::LetterCase::Upper, locale)); break;
    case Tool::Lower: out(descr::convertCase(input, descr::LetterCase::Lower, locale)); break;
    }
    return ExitOk;
}

} // namespace

extern const Command cmdText = {
    "text", "TOOL [FILE] | TOOL CATALOGUE PATH [--branch-password PW] [--password PW | --password-file F]",
    "Applies a text tool of the description editor to a text file, or to a branch's description.",
    "With one file: reads FILE (UTF-8, at most 64 MB), or standard input when FILE\n"
    "is \"-\" or missing, and prints the result.  With a catalogue and the path of a\n"
    "branch: applies the tool to the branch's whole description, keeping each piece's\n"
    "formatting, and saves the catalogue when the text changed (nothing is printed).\n"
    "TOOL is one of:\n"
    "  sort   the lines in the locale's order, ignoring letter case; equal lines are\n"
    "         kept; every line ends with a line break\n"
    "  join   every line break becomes one blank (a final line break is dropped)\n"
    "  upper  the text in upper case (the locale's rules)\n"
    "  lower  the text in lower case",
    runText,
};

} // namespace folian::cli
