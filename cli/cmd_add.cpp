// folian-cli add: a new branch at the end of a parent's children (or of the top level).
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/RtfPlainText.h"
#include "store/StoreError.h"
#include "tree/TextImport.h"
#include "tree/TreeFile.h"

namespace folian::cli {
namespace {

int runAdd(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("parent"), QStringLiteral("name"), QStringLiteral("text-file"),
                                       QStringLiteral("password"), QStringLiteral("password-file"), QStringLiteral("branch-password")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    // The raw value is checked before lineSafeName and trimming alter it.
    requireBranchName(args.value(QStringLiteral("name")));
    const QString name = lineSafeName(args.value(QStringLiteral("name"))).trimmed();
    // Trimming makes a name of blanks count as missing.
    if (name.isEmpty())
        throw UsageError(QStringLiteral("Give the new branch's name with --name."));
    QByteArray rtf;
    // The description is read and converted before the catalogue is opened.
    if (args.has(QStringLiteral("text-file")))
        rtf = plainTextToRtf(readTextFileLines(args.value(QStringLiteral("text-file"))).join(QLatin1Char('\n')));

    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    TreeNode* parent = nullptr;
    if (args.has(QStringLiteral("parent"))) {
        parent = c.branch(args.value(QStringLiteral("parent")));
        // With bits 0 only view protection on the way to the parent is checked. Adding below a
        // parent needs no edit right on it.
        c.requireAccess(parent, 0, args.value(QStringLiteral("branch-password")));
    }
    // Without a selected branch a new one goes to the end of the top level.
    c.doc.select(parent);
    TreeNode* node = c.doc.insert(parent ? InsertPlace::LastChild : InsertPlace::EndOfLevel, name, {-1, rtf, {}});
    // On failure nothing is saved, and the destructor drops the catalogue unchanged.
    if (!node)
        return ExitFailed;
    // Taken before save(), which closes the document.
    const QString path = pathOf(node);
    if (!c.save())
        return ExitFailed;
    // The path is printed only after a successful save.
    out(path + QLatin1Char('\n'));
    return ExitOk;
}

} // namespace

extern const Command cmdAdd = {
    "add", "FILE [--parent PATH] --name NAME [--text-file F] [--branch-password PW] [--password PW | --password-file F]",
    "Adds a branch as the last child of PATH, or at the end of the top level.",
    "The description is the plain text of F, when given.  A parent inside a closed\n"
    "branch needs that branch's password (--branch-password).  Prints the new\n"
    "branch's path.",
    runAdd,
};

} // namespace folian::cli
