// folian-cli export-html: the catalogue as a folder of web pages.
#include "CliSupport.h"
#include "Command.h"

#include "links/CatalogueHtmlExport.h"

namespace folian::cli {
namespace {

int runExportHtml(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file")});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the folder to write."));
    OpenedCatalogue c(args.positional.first(), cataloguePassword(args));
    const HtmlExportResult result = exportCatalogueHtml(c.doc, args.positional.at(1));
    out(QStringLiteral("pages\t%1\nleft out\t%2\n").arg(result.pages).arg(result.leftOut));
    return ExitOk;
}

} // namespace

extern const Command cmdExportHtml = {
    "export-html", "FILE OUTDIR [--password PW | --password-file F]",
    "Writes the catalogue as web pages into OUTDIR (new or empty).",
    "One page per branch (bCID.html, named by the branch's permanent id) with its\n"
    "description, its pictures as files beside it (bCID-N.png or .jpg), the path\n"
    "to it, its children and, up to 500 branches, the whole contents; index.html\n"
    "holds the contents.  Links between branches become links between the pages.\n"
    "Closed branches and the branches inside them are left out (a closed branch's\n"
    "name stays in the contents).  Prints two lines: \"pages\", TAB, the number of\n"
    "pages written, and \"left out\", TAB, the number of branches left out.",
    runExportHtml,
};

} // namespace folian::cli
