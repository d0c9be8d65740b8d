// folian-cli rename: a branch gets a new caption.
#include "CliSupport.h"
#include "Command.h"

#include "tree/TreeFile.h"

namespace folian::cli {
namespace {

int runRename(const QStringList& argv)
{
    // --branch-password is taken as a plain value here, not through the branch password file
    // options.
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file"), QStringLiteral("branch-password")});
    if (args.positional.size() != 3)
        throw UsageError(QStringLiteral("Give the catalogue file, the branch's path and the new name."));
    // The raw argument is checked first. It is then made line-safe and trimmed, so a name of only
    // blanks ends up empty and is refused below.
    requireBranchName(args.positional.at(2));
    const QString name = lineSafeName(args.positional.at(2)).trimmed();
    if (name.isEmpty())
        throw UsageError(QStringLiteral("The new name is empty."));
    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    TreeNode* node = c.branch(args.positional.at(1));
    // Renaming needs edit access: a branch guarded against editing, or inside a closed branch,
    // needs --branch-password.
    c.requireAccess(node, ProtectedEdit, args.value(QStringLiteral("branch-password")));
    // The rename exists only in memory until the save below succeeds.
    c.doc.rename(node, name);
    if (!c.save())
        return ExitFailed;
    return ExitOk;
}

} // namespace

extern const Command cmdRename = {
    "rename", "FILE PATH NAME [--branch-password PW] [--password PW | --password-file F]",
    "Gives the branch at PATH the caption NAME.",
    "A branch protected from editing, or inside a closed branch, needs the\n"
    "password (--branch-password).",
    runRename,
};

} // namespace folian::cli
