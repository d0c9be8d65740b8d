// folian-cli move and copy: a branch with its sub-branches to another place
// of the same catalogue (moved, or copied with descriptions, badges and
// protection).
#include "CliSupport.h"
#include "Command.h"

#include "store/StoreError.h"

namespace folian::cli {
namespace {

struct Destination {
    TreeNode* target = nullptr;
    Placement placement = Placement::LastChild;
};

// --to PARENT [--before SIBLING]: the last child of PARENT, or in front of
// its child SIBLING.
Destination destination(const EditedCatalogue& c, const Args& args)
{
    if (!args.values.contains(QStringLiteral("to")))
        throw UsageError(QStringLiteral("Give the new parent with --to (\"/\" for the top level)."));
    TreeNode* parent = parentByPath(c, args.value(QStringLiteral("to")));
    if (!args.values.contains(QStringLiteral("before")))
        return {parent, Placement::LastChild};
    const QString name = args.value(QStringLiteral("before"));
    for (const auto& child : parent->children())
        if (child->text == name)
            return {child.get(), Placement::Before};
    const QString where = parent == c.tree.root() ? QStringLiteral("The top level")
                                                  : QStringLiteral("\"%1\"").arg(pathOf(parent));
    throw StoreError(QStringLiteral("%1 has no branch \"%2\".").arg(where, name));
}

QStringList valueOptions()
{
    QStringList values = branchPasswordOptions();
    values << QStringLiteral("to") << QStringLiteral("before") << QStringLiteral("password")
           << QStringLiteral("password-file");
    return values;
}

Args moveArgs(const QStringList& argv)
{
    Args args = parseArgs(argv, valueOptions());
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the branch's path."));
    return args;
}

// What move and copy share: the opened catalogue, the branch at PATH and
// where it goes.
struct Relocation {
    explicit Relocation(const QStringList& argv)
        : args(moveArgs(argv)), c(args.positional.first(), cataloguePassword(args)),
          node(c.branch(args.positional.at(1))), to(destination(c, args)),
          newParent(to.placement == Placement::Before ? to.target->parent() : to.target)
    {
    }

    // Checks that `source` (unless it is the top level) and the new parent
    // are open to the caller, asking for the password when a closed branch is
    // on the way; returns what was typed.
    QString unlock(const TreeNode* source)
    {
        std::vector<const TreeNode*> onTheWay;
        for (const TreeNode* n : {source, static_cast<const TreeNode*>(newParent)})
            if (n != c.tree.root())
                onTheWay.push_back(n);
        bool closed = false;
        for (const TreeNode* node : onTheWay)
            for (const TreeNode* n = node; n != c.tree.root(); n = n->parent())
                closed = closed || c.doc.lockOf(n) == BranchLock::Closed;
        const QString typed = closed ? branchPassword(args, QStringLiteral("Password of the branch:")) : QString();
        for (const TreeNode* n : onTheWay)
            c.requireAccess(n, 0, typed);
        return typed;
    }

    // Saves and prints the path of the branch where it now is.
    int finish(const TreeNode* placed)
    {
        const QString path = pathOf(placed);
        if (!c.save())
            return ExitFailed;
        out(path + QLatin1Char('\n'));
        return ExitOk;
    }

    const Args args;
    EditedCatalogue c;
    TreeNode* const node;
    const Destination to;
    TreeNode* const newParent;
};

int runMove(const QStringList& argv)
{
    Relocation r(argv);
    // The branches above the moved one and the new parent must be open to
    // the caller; the moved branch itself may be closed (it moves unopened).
    r.unlock(r.node->parent());
    if (!canMoveTo(r.node, r.to.target, r.to.placement))
        throw StoreError(QStringLiteral("A branch cannot move into itself or into a closed branch."));
    if (!r.c.doc.moveTo(r.node, r.to.target, r.to.placement))
        return ExitFailed;
    return r.finish(r.node);
}

int runCopy(const QStringList& argv)
{
    Relocation r(argv);
    CatalogueDocument& doc = r.c.doc;
    const QString typed = r.unlock(r.node);
    // A branch with a password is copied once it is opened (the copy keeps
    // the password and is closed again by the save).
    if (doc.lockOf(r.node) == BranchLock::Closed)
        doc.liftPasswords(typed);
    doc.select(r.node);
    const std::unique_ptr<CopiedBranch> copy = doc.copyCurrent();
    if (!copy)
        throw StoreError(QStringLiteral("The branch \"%1\" is protected; give its password with --branch-password-file.")
                             .arg(pathOf(r.node)));
    const bool topLevel = r.to.target == r.c.tree.root();
    doc.select(topLevel ? nullptr : r.to.target);
    TreeNode* made = doc.paste(*copy, topLevel ? Placement::LevelEnd : r.to.placement, true);
    if (!made)
        throw StoreError(QStringLiteral("A copy cannot go into a closed branch."));
    return r.finish(made);
}

} // namespace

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
