// folian-cli text: applies one of the description editor's text tools to a
// text file or standard input and prints the result.
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/TextTools.h"
#include "store/StoreError.h"

#include <QFile>
#include <QLocale>

namespace folian::cli {
namespace {

// Larger input is refused rather than read into memory.
constexpr qint64 kMaxInputBytes = 64 * 1024 * 1024;

QString readInput(const QString& path)
{
    QFile f;
    const bool fromStdin = path.isEmpty() || path == QLatin1String("-");
    const bool opened = fromStdin ? f.open(stdin, QIODevice::ReadOnly)
                                  : (f.setFileName(path), f.open(QIODevice::ReadOnly));
    if (!opened)
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(fromStdin ? QStringLiteral("-") : path, f.errorString()));
    const QByteArray bytes = f.read(kMaxInputBytes + 1);
    if (bytes.size() > kMaxInputBytes)
        throw StoreError(QStringLiteral("The input is larger than %1 MB.").arg(kMaxInputBytes / (1024 * 1024)));
    return QString::fromUtf8(bytes);
}

// The text without one final line break.
QStringView withoutFinalBreak(const QString& text)
{
    QStringView v(text);
    if (v.endsWith(u'\n'))
        v.chop(1);
    if (v.endsWith(u'\r'))
        v.chop(1);
    return v;
}

int runText(const QStringList& argv)
{
    const Args args = parseArgs(argv, {});
    if (args.positional.isEmpty() || args.positional.size() > 2)
        throw UsageError(QStringLiteral("Give the tool (sort, join, upper or lower) and at most one file."));
    const QString tool = args.positional.first();
    const QString input = readInput(args.positional.value(1));
    const QLocale locale = QLocale::system();
    if (tool == QLatin1String("sort")) {
        out(descr::sortLinesText(input, locale));
    } else if (tool == QLatin1String("join")) {
        out(descr::joinLinesText(withoutFinalBreak(input)) + QLatin1Char('\n'));
    } else if (tool == QLatin1String("upper") || tool == QLatin1String("lower")) {
        out(descr::convertCase(input, tool == QLatin1String("upper") ? descr::LetterCase::Upper
                                                                     : descr::LetterCase::Lower, locale));
    } else {
        throw UsageError(QStringLiteral("Unknown tool \"%1\": give sort, join, upper or lower.").arg(tool));
    }
    return ExitOk;
}

} // namespace

extern const Command cmdText = {
    "text", "TOOL [FILE]",
    "Applies a text tool of the description editor to a text file and prints the result.",
    "Reads FILE (UTF-8, at most 64 MB), or standard input when FILE is \"-\" or missing.\n"
    "TOOL is one of:\n"
    "  sort   the lines in the locale's order, ignoring letter case; equal lines are\n"
    "         kept; every line ends with a line break\n"
    "  join   every line break becomes one blank (a final line break is dropped)\n"
    "  upper  the text in upper case (the locale's rules)\n"
    "  lower  the text in lower case",
    runText,
};

} // namespace folian::cli
