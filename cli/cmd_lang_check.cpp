// folian-cli lang-check: a language file against the translation template:
// its unreadable lines, the keys it lacks and the keys the programs do not know.
#include "CliSupport.h"
#include "Command.h"

#include "languages/LanguageFolders.h"
#include "languages/LanguageTools.h"

#include <QCoreApplication>

namespace folian::cli {
namespace {

// Turns the optional result of LanguageFile::read into a value, or into a StoreError that names
// the path.
lang::LanguageFile readOrFail(const QString& path)
{
    const auto file = lang::LanguageFile::read(path);
    if (!file)
        throw StoreError(QStringLiteral("Cannot read \"%1\".").arg(path));
    return *file;
}

int runLangCheck(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("template")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give one language file."));
    QString templatePath = args.value(QStringLiteral("template"));
    // Without --template, the template is found by its fixed file name in the language folders
    // based on the executable's folder.
    if (templatePath.isEmpty()) {
        const lang::LanguageFolders folders(QCoreApplication::applicationDirPath(), QString());
        templatePath = folders.locate(QLatin1String(lang::kTemplateFile));
        // A template that cannot be found is an error rather than a check against nothing.
        if (templatePath.isEmpty())
            throw StoreError(QStringLiteral("The template %1 was not found; give it with --template.")
                                 .arg(QLatin1String(lang::kTemplateFile)));
    }
    // The language file is read before the template, so an unreadable file is reported first.
    const lang::LanguageFile file = readOrFail(args.positional.first());
    const lang::LanguageFile templ = readOrFail(templatePath);
    bool complete = true;
    // Each problem line is printed and makes the result incomplete.
    for (const auto& p : file.problems()) {
        out(QStringLiteral("problem\t%1\t%2\n").arg(p.line).arg(p.what));
        complete = false;
    }
    for (const lang::KeyDifference& d : lang::compareWithTemplate(file, templ)) {
        const bool missing = d.kind == lang::KeyDifference::Missing;
        out(QStringLiteral("%1\t%2\t%3\n").arg(missing ? QStringLiteral("missing") : QStringLiteral("extra"), d.section, d.key));
        // Extra keys are printed but do not fail the check; only problems and missing keys do, so
        // a file with one extra key and nothing else exits 0.
        complete = complete && !missing;
    }
    return complete ? ExitOk : ExitFailed;
}

} // namespace

extern const Command cmdLangCheck = {
    "lang-check", "FILE [--template TEMPLATE]",
    "Checks a language file against the translation template.",
    "Prints one line per finding, TAB-separated:\n"
    "  problem LINE WHAT     a line that was skipped or a value that was cut\n"
    "  missing SECTION KEY   a key of the template the file lacks\n"
    "  extra SECTION KEY     a key the template does not have (the programs ignore it)\n"
    "TEMPLATE is FolianLang.trn of the program's language folder unless given.\n"
    "Exit status 0 when nothing is missing or malformed, 1 otherwise.",
    runLangCheck,
};

} // namespace folian::cli
