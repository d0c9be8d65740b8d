// folian-cli export-contents: the contents tree as a text file.
#include "CliSupport.h"
#include "Command.h"

namespace folian::cli {
namespace {

// The command takes two positional arguments, the catalogue and the output file, and no options
// beyond the catalogue password.
int runExportContents(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file")});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the text file to write."));
    // The catalogue password is needed to open the catalogue even though only its tree is written
    // out.
    OpenedCatalogue c(args.positional.first(), cataloguePassword(args));
    // The tree's own file writer produces the output, so it has the same form as the catalogue's
    // tree file.
    c.tree.writeFile(args.positional.at(1));
    return ExitOk;
}

} // namespace

extern const Command cmdExportContents = {
    "export-contents", "FILE OUT.txt [--password PW | --password-file F]",
    "Writes the contents tree to OUT.txt.",
    "One line per branch in tree order, one TAB per level before the caption,\n"
    "UTF-8 with CR LF line ends (the tree-file form).  OUT.txt is replaced as a\n"
    "whole: it is written beside and then renamed into place.",
    runExportContents,
};

} // namespace folian::cli
