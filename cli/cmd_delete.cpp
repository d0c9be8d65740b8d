// folian-cli delete: a branch with everything below it.
#include "CliSupport.h"
#include "Command.h"

#include "store/StoreError.h"

namespace folian::cli {
namespace {

int runDelete(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file"), QStringLiteral("branch-password")});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the branch's path."));
    // The catalogue is opened for changing, and the path is resolved to a node before any other
    // test.
    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    TreeNode* node = c.branch(args.positional.at(1));
    // A catalogue with at most one record is refused before any branch password is checked, so the
    // catalogue never ends up empty.
    if (c.catalog.Table->recordCount() <= 1)
        throw StoreError(QStringLiteral("The last branch of a catalogue is never deleted."));
    // Access is checked against the delete protection with the value of --branch-password.
    c.requireAccess(node, ProtectedDelete, args.value(QStringLiteral("branch-password")));
    // A failed remove skips saving, and either failure ends with ExitFailed rather than an
    // exception.
    if (!c.doc.remove(node) || !c.save())
        return ExitFailed;
    return ExitOk;
}

} // namespace

extern const Command cmdDelete = {
    "delete", "FILE PATH [--branch-password PW] [--password PW | --password-file F]",
    "Deletes the branch at PATH with all branches below it.",
    "The last branch is never deleted.  A branch protected from deleting, or inside\n"
    "a closed branch, needs the password (--branch-password).",
    runDelete,
};

} // namespace folian::cli
