// folian-cli protect: closes a branch with a password.
#include "CliSupport.h"
#include "Command.h"

#include "store/StoreError.h"

namespace folian::cli {
namespace {

int runProtect(const QStringList& argv)
{
    // The value options: the branch password options plus the catalogue password options.
    QStringList values = branchPasswordOptions();
    values << QStringLiteral("password") << QStringLiteral("password-file");
    // --view, --edit and --delete are flags without a value and choose what the password guards.
    const Args args = parseArgs(argv, values, {QStringLiteral("view"), QStringLiteral("edit"), QStringLiteral("delete")});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the branch's path."));
    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    TreeNode* node = c.branch(args.positional.at(1));
    // A branch that is already closed is refused before any password is asked for.
    if (c.doc.lockOf(node) == BranchLock::Closed)
        throw StoreError(QStringLiteral("The branch \"%1\" already has a password; remove it with unprotect first.")
                             .arg(pathOf(node)));
    const QString typed = branchPassword(args, QStringLiteral("New password for the branch:"));
    // An empty password is refused, whether it came from a file or was typed.
    if (typed.isEmpty())
        throw UsageError(QStringLiteral("Give the new password (--branch-password-file F, or type it)."));
    // A branch inside a closed one is reached with that branch's password.
    if (node->parent() != c.tree.root())
        c.requireAccess(node->parent(), 0, typed);
    // setPassword acts on the selected branch, so the branch is selected first.
    c.doc.select(node);
    // The flags in order are view, edit, delete. With none given all are false and the branch only
    // carries the password.
    const ProtectionFlags flags{args.has(QStringLiteral("view")), args.has(QStringLiteral("edit")),
                                args.has(QStringLiteral("delete"))};
    // The save runs only when setPassword succeeded; either failure gives ExitFailed.
    if (!c.doc.setPassword(typed, flags) || !c.save())
        return ExitFailed;
    return ExitOk;
}

} // namespace

extern const Command cmdProtect = {
    "protect", "FILE PATH [--view] [--edit] [--delete] [--branch-password-file F] [--password PW | --password-file F]",
    "Closes the branch at PATH with a password guarding viewing, editing, deleting.",
    "The password (at most 10 characters) is the first line of F (\"-\": the standard\n"
    "input), or typed on the terminal.  --view guards viewing and deleting, --edit\n"
    "editing, --delete deleting; without any the branch only carries the password.\n"
    "A branch that has a password already is refused: remove it with unprotect.",
    runProtect,
};

} // namespace folian::cli
