// folian-cli sort: branches in the order of their names.
#include "CliSupport.h"
#include "Command.h"

namespace folian::cli {
namespace {

// Sorts the children of node and, with deep, of every open branch below.
void sortBelow(EditedCatalogue& c, TreeNode* node, bool deep)
{
    // Only the direct children of node are sorted on each call; deeper levels are reached by the
    // recursion below.
    c.doc.sort(node);
    if (!deep)
        return;
    // The recursion skips leaves and any child with ProtectedView, so the children of a closed
    // branch keep their order.
    for (const auto& child : node->children())
        if (child->hasChildren() && !(child->protection & ProtectedView))
            sortBelow(c, child.get(), true);
}

int runSort(const QStringList& argv)
{
    // The branch-password options come from the shared helper, and the catalogue password options
    // are appended to them.
    QStringList values = branchPasswordOptions();
    values << QStringLiteral("password") << QStringLiteral("password-file");
    // all-levels is given as a flag, so it takes no value.
    const Args args = parseArgs(argv, values, {QStringLiteral("all-levels")});
    if (args.positional.isEmpty() || args.positional.size() > 2)
        throw UsageError(QStringLiteral("Give the catalogue file and, to sort below one branch, its path."));
    const bool deep = args.has(QStringLiteral("all-levels"));
    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    if (args.positional.size() == 2) {
        TreeNode* node = c.branch(args.positional.at(1));
        bool closed = false;
        // The path counts as closed when the node or any ancestor below the root has
        // ProtectedView; the branch password is asked for only in that case.
        for (const TreeNode* n = node; n != c.tree.root(); n = n->parent())
            closed = closed || (n->protection & ProtectedView);
        const QString typed = closed ? branchPassword(args, QStringLiteral("Password of the branch:")) : QString();
        // The check asks for no protection bits and gets the typed password, which is empty when
        // the path is open.
        c.requireAccess(node, 0, typed);
        // The branches opened by the password are sorted like open ones.
        if (closed)
            c.doc.liftPasswords(typed);
        sortBelow(c, node, deep);
    } else if (deep) {
        // With no PATH but --all-levels, the walk starts at the root, so every level that is not
        // closed gets sorted.
        sortBelow(c, c.tree.root(), true);
    } else {
        // A null node sorts what the help describes: the top level and the children of each
        // top-level branch.
        c.doc.sort(nullptr);
    }
    // Nothing is printed; a failed save turns into ExitFailed.
    if (!c.save())
        return ExitFailed;
    return ExitOk;
}

} // namespace

extern const Command cmdSort = {
    "sort", "FILE [PATH] [--all-levels] [--branch-password-file F] [--password PW | --password-file F]",
    "Sorts branches by name in the user's locale (capitals apart).",
    "Without PATH the top level and the children of each top-level branch are\n"
    "sorted; with PATH the children of that branch.  --all-levels sorts every level\n"
    "below as well.  The children of closed branches keep their order unless PATH\n"
    "names one and its password is given.",
    runSort,
};

} // namespace folian::cli
