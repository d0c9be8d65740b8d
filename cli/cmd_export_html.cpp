// folian-cli export-html: the catalogue as a folder of web pages.
#include "CliSupport.h"
#include "Command.h"

#include "links/CatalogueHtmlExport.h"

namespace folian::cli {
namespace {

int runExportHtml(const QStringList& argv)
{
    // The branch password options come from branchPasswordOptions and may repeat, and the
    // catalogue password options are added to them.
    QStringList valueOptions = branchPasswordOptions();
    valueOptions << QStringLiteral("password") << QStringLiteral("password-file");
    const Args args = parseArgs(argv, valueOptions);
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the folder to write."));
    // valuesOf lists every --branch-password-file given; standard input can serve only one of the
    // password sources, so the pair is refused before anything is read.
    if (args.valuesOf(QStringLiteral("branch-password-file")).contains(QStringLiteral("-"))
        && args.value(QStringLiteral("password-file")) == QLatin1String("-"))
        throw UsageError(QStringLiteral("Only one of the passwords can come from the standard input."));
    HtmlExportAccess access;
    // All branch passwords are collected into access first; exportCatalogueHtml decides which
    // closed branches each of them opens.
    access.passwords = branchPasswords(args);
    OpenedCatalogue c(args.positional.first(), cataloguePassword(args));
    // The export works from the opened document and writes into the folder given as the second
    // positional argument.
    const HtmlExportResult result = exportCatalogueHtml(c.doc, args.positional.at(1), access);
    // Three TAB-separated lines, whose counts come straight from the export result.
    out(QStringLiteral("pages\t%1\nleft out\t%2\nopened\t%3\n").arg(result.pages).arg(result.leftOut).arg(result.opened));
    return ExitOk;
}

} // namespace

extern const Command cmdExportHtml = {
    "export-html", "FILE OUTDIR [--branch-password PW]... [--branch-password-file F]... [--password PW | --password-file F]",
    "Writes the catalogue as web pages into OUTDIR (new or empty).",
    "One page per branch (bCID.html, named by the branch's permanent id) with its\n"
    "description, its pictures as files beside it (bCID-N.png or .jpg), the path\n"
    "to it, its children and, up to 500 branches, the whole contents; index.html\n"
    "holds the contents.  Links between branches become links between the pages.\n"
    "Closed branches and the branches inside them are left out (a closed branch's\n"
    "name stays in the contents), except those a given branch password opens:\n"
    "--branch-password may be repeated, and every line of a --branch-password-file\n"
    "(\"-\" for standard input) is a password.  A closed branch inside an opened one\n"
    "needs its own.  The pages of opened branches hold their text in the clear.\n"
    "A failed export removes what it wrote.  Prints three lines: \"pages\", TAB,\n"
    "the number of pages written; \"left out\", TAB, the number of branches left\n"
    "out; \"opened\", TAB, the number of closed branches a password opened.",
    runExportHtml,
};

} // namespace folian::cli
