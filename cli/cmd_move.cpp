// folian-cli move and copy: a branch with its sub-branches to another place
// of the same catalogue (moved, or copied with descriptions, badges and
// protection).
#include "CliSupport.h"
#include "Command.h"

#include "store/StoreError.h"

namespace folian::cli {
namespace {

// The node that a moved or copied branch is placed against, and how. With LastChild the target is
// the new parent. With Before the target is the sibling the branch goes in front of, so that
// sibling's parent becomes the new parent.
struct Destination {
    TreeNode* target = nullptr;
    Placement placement = Placement::LastChild;
};

// --to PARENT [--before SIBLING]: the last child of PARENT, or in front of
// its child SIBLING.
Destination destination(const EditedCatalogue& c, const Args& args)
{
    // --to has no default: the top level must be asked for explicitly with "/".
    if (!args.values.contains(QStringLiteral("to")))
        throw UsageError(QStringLiteral("Give the new parent with --to (\"/\" for the top level)."));
    TreeNode* parent = parentByPath(c, args.value(QStringLiteral("to")));
    if (!args.values.contains(QStringLiteral("before")))
        return {parent, Placement::LastChild};
    const QString name = args.value(QStringLiteral("before"));
    // Only direct children of PARENT are compared, by exact caption text. When several children
    // share the name, the first one in order is used.
    for (const auto& child : parent->children())
        if (child->text == name)
            return {child.get(), Placement::Before};
    // The root has no path to print, so the message names it as "The top level". For example,
    // "--to / --before X" with no top-level X gives: The top level has no branch "X".
    const QString where = parent == c.tree.root() ? QStringLiteral("The top level")
                                                  : QStringLiteral("\"%1\"").arg(pathOf(parent));
    throw StoreError(QStringLiteral("%1 has no branch \"%2\".").arg(where, name));
}

// The options that take a value, shared by move and copy: the branch password options plus to,
// before, password and password-file. Any other option is left to parseArgs to handle.
QStringList valueOptions()
{
    QStringList values = branchPasswordOptions();
    values << QStringLiteral("to") << QStringLiteral("before") << QStringLiteral("password")
           << QStringLiteral("password-file");
    return values;
}

// What a closed branch on the way needs: its password.
QString passwordIfNeeded(const EditedCatalogue& c, const Args& args, const std::vector<const TreeNode*>& nodes)
{
    // Each listed node is walked upward, stopping just below the root, so a node's ancestors are
    // checked along with it. At the first closed branch found, the one branch password is asked
    // for and returned, and every later access check uses it. When nothing on the way is closed,
    // nothing is asked and the result is empty.
    for (const TreeNode* node : nodes)
        for (const TreeNode* n = node; n && n != c.tree.root(); n = n->parent())
            if (c.doc.lockOf(n) == BranchLock::Closed)
                return branchPassword(args, QStringLiteral("Password of the branch:"));
    return {};
}

int runMove(const QStringList& argv)
{
    const Args args = parseArgs(argv, valueOptions());
    // Exactly two positionals are expected: the catalogue file and the branch path. The
    // destination comes only from --to and --before.
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the branch's path."));
    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    TreeNode* node = c.branch(args.positional.at(1));
    const Destination to = destination(c, args);
    // With --before the target is a sibling, so the branch that receives the move is that
    // sibling's parent.
    TreeNode* newParent = to.placement == Placement::Before ? to.target->parent() : to.target;
    // The branches above the moved one and the new parent must be open to
    // the caller; the moved branch itself may be closed (it moves unopened).
    std::vector<const TreeNode*> onTheWay;
    // Listing the old parent is enough, because passwordIfNeeded climbs from it through every
    // branch above. The root is left out since the walk stops there anyway.
    if (node->parent() != c.tree.root())
        onTheWay.push_back(node->parent());
    if (newParent != c.tree.root())
        onTheWay.push_back(newParent);
    const QString typed = passwordIfNeeded(c, args, onTheWay);
    // Access is checked before anything in the tree changes, so a refusal here leaves the
    // catalogue as it was.
    for (const TreeNode* n : onTheWay)
        c.requireAccess(n, 0, typed);
    // canMoveTo is asked first so that a move into the branch itself or into a closed branch gets
    // a message. A later failure of moveTo only yields ExitFailed.
    if (!canMoveTo(node, to.target, to.placement))
        throw StoreError(QStringLiteral("A branch cannot move into itself or into a closed branch."));
    if (!c.doc.moveTo(node, to.target, to.placement))
        return ExitFailed;
    // The path is taken after the move, so it shows the branch's new place. It is taken before the
    // save.
    const QString path = pathOf(node);
    if (!c.save())
        return ExitFailed;
    // The new path is printed only after the save succeeded.
    out(path + QLatin1Char('\n'));
    return ExitOk;
}

int runCopy(const QStringList& argv)
{
    const Args args = parseArgs(argv, valueOptions());
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the branch's path."));
    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    TreeNode* node = c.branch(args.positional.at(1));
    const Destination to = destination(c, args);
    TreeNode* newParent = to.placement == Placement::Before ? to.target->parent() : to.target;
    // Unlike move, the copied branch itself is on the list, because its contents are read. A
    // closed branch to be copied therefore needs its password too.
    std::vector<const TreeNode*> onTheWay{node};
    if (newParent != c.tree.root())
        onTheWay.push_back(newParent);
    const QString typed = passwordIfNeeded(c, args, onTheWay);
    for (const TreeNode* n : onTheWay)
        c.requireAccess(n, 0, typed);
    // A branch with a password is copied once it is opened (the copy keeps
    // the password and is closed again by the save).
    if (c.doc.lockOf(node) == BranchLock::Closed)
        c.doc.liftPasswords(typed);
    // copyCurrent works on the selection, so the branch is selected first. A null copy means the
    // branch is still protected after the passwords were lifted.
    c.doc.select(node);
    const std::unique_ptr<CopiedBranch> copy = c.doc.copyCurrent();
    if (!copy)
        throw StoreError(QStringLiteral("The branch \"%1\" is protected; give its password with --branch-password-file.")
                             .arg(pathOf(node)));
    // The paste goes relative to the selection, and the top level is expressed as no selection at
    // all.
    c.doc.select(to.target == c.tree.root() ? nullptr : to.target);
    // When the target is the root, LevelEnd appends the copy at the end of the top level instead
    // of using the root as a parent.
    TreeNode* made = c.doc.paste(*copy, to.target == c.tree.root() ? Placement::LevelEnd : to.placement, true);
    if (!made)
        throw StoreError(QStringLiteral("A copy cannot go into a closed branch."));
    const QString path = pathOf(made);
    if (!c.save())
        return ExitFailed;
    out(path + QLatin1Char('\n'));
    return ExitOk;
}

} // namespace

// The command table entry: verb, usage line, one-line summary, longer help and handler.
extern const Command cmdMove = {
    "move", "FILE PATH --to PARENT [--before SIBLING] [--branch-password-file F] [--password PW | --password-file F]",
    "Moves the branch at PATH with its sub-branches under PARENT (\"/\": the top level).",
    "It becomes the last child of PARENT, or goes in front of PARENT's child named\n"
    "SIBLING.  A branch never moves into itself or into a closed branch; closed\n"
    "branches on the way need their password.  Prints the branch's new path.",
    runMove,
};

extern const Command cmdCopy = {
    "copy", "FILE PATH --to PARENT [--before SIBLING] [--branch-password-file F] [--password PW | --password-file F]",
    "Copies the branch at PATH with its sub-branches under PARENT (\"/\": the top level).",
    "The copies get the descriptions, badges and passwords of the originals and new\n"
    "records.  A branch with a password, or inside a closed branch, needs the\n"
    "password.  Prints the copy's path.",
    runCopy,
};

} // namespace folian::cli
