// folian-cli unprotect: removes a branch's password for good.
#include "CliSupport.h"
#include "Command.h"

#include "store/StoreError.h"

namespace folian::cli {
namespace {

int runUnprotect(const QStringList& argv)
{
    QStringList values = branchPasswordOptions();
    values << QStringLiteral("password") << QStringLiteral("password-file");
    const Args args = parseArgs(argv, values);
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the branch's path."));
    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    TreeNode* node = c.branch(args.positional.at(1));
    // Only a branch whose lock is Closed is accepted; any other branch is refused before a
    // password is asked for.
    if (c.doc.lockOf(node) != BranchLock::Closed)
        throw StoreError(QStringLiteral("The branch \"%1\" has no password.").arg(pathOf(node)));
    const QString typed = branchPassword(args, QStringLiteral("Password of the branch:"));
    // Access is checked with all three protection bits, since removing the password changes the
    // branch's view, edit and delete protection.
    c.requireAccess(node, ProtectedView | ProtectedEdit | ProtectedDelete, typed);
    const auto record = c.doc.recordOf(node);
    // The typed password must also open this branch's own record, not only pass the access check.
    if (!record || !opensBranch(*record, typed))
        throw StoreError(QStringLiteral("The branch \"%1\" is protected; give its password with --branch-password-file.")
                             .arg(pathOf(node)));
    // Lifted first (every branch closed with it; the save closes the others
    // again), then the password is removed from this one.
    c.doc.liftPasswords(typed);
    // setPassword works on the selected branch, so the branch is selected first.
    c.doc.select(node);
    // An empty password with an empty second argument clears the branch. If setPassword fails, the
    // save is skipped and the command returns ExitFailed.
    if (!c.doc.setPassword(QString(), {}) || !c.save())
        return ExitFailed;
    return ExitOk;
}

} // namespace

extern const Command cmdUnprotect = {
    "unprotect", "FILE PATH [--branch-password-file F] [--password PW | --password-file F]",
    "Removes the password of the branch at PATH for good.",
    "The branch's password is the first line of F (\"-\": the standard input), or\n"
    "typed on the terminal.  Other branches closed with the same password stay closed.",
    runUnprotect,
};

} // namespace folian::cli
