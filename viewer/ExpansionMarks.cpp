/*
 * Decides whether a node may expand and which nodes an expand command opens. It remembers two
 * ItemIDs across calls, where -1 means no mark. expanding sets the refused mark and expandCommand
 * resets and sets the skip mark. passwordAccepted and forget clear them. Both checks use strict
 * ancestry, so a mark hides what lies below its node, not the node itself.
 */
#include "ExpansionMarks.h"

#include "tree/CatalogueTree.h"

namespace folian {

// A null node counts as open.
bool ExpansionMarks::closed(const TreeNode* node) { return node && (node->protection & ProtectedView); }

TreeNode* ExpansionMarks::closedAncestor(const TreeNode* node)
{
    // Starts at the parent, so the node itself is never its own closed ancestor.
    for (TreeNode* p = node ? node->parent() : nullptr; p; p = p->parent())
        if (closed(p))
            return p;
    return nullptr;
}

bool ExpansionMarks::liesUnder(const TreeNode* node, qint32 ancestorItemId)
{
    // A negative ID is an unset mark, under which nothing lies.
    if (ancestorItemId < 0)
        return false;
    for (const TreeNode* p = node ? node->parent() : nullptr; p; p = p->parent())
        if (p->itemId == ancestorItemId)
            return true;
    return false;
}

ExpansionMarks::Decision ExpansionMarks::expanding(TreeNode* node)
{
    // An enclosing closed branch is checked first, so it is reported even when the node itself is
    // closed.
    if (TreeNode* hiding = closedAncestor(node))
        return {Verdict::ShowClosedAncestor, hiding};
    if (closed(node)) {
        refused_ = node->itemId;
        return {Verdict::Refuse, node};
    }
    if (liesUnder(node, refused_))
        return {Verdict::Refuse, node};
    return {Verdict::Allow, node};
}

std::vector<TreeNode*> ExpansionMarks::expandCommand(const CatalogueTree& tree, TreeNode* selected, bool all)
{
    // The skip mark covers one command only.
    skip_ = -1;
    std::vector<TreeNode*> out;
    const auto visit = [&](TreeNode* n) {
        if (closed(n)) {
            // Only the outermost closed branch becomes the mark. For closed A holding closed B, B
            // lies under A and the mark stays on A.
            if (!liesUnder(n, skip_))
                skip_ = n->itemId;
            return;
        }
        if (liesUnder(n, skip_) || liesUnder(n, refused_))
            return;
        // A node whose parent expands with all its children is covered.
        if (!out.empty() && n->parent() && n->parent() != tree.root()) {
            for (const TreeNode* p = n->parent(); p && p != tree.root(); p = p->parent())
                if (p == out.back())
                    return;
        }
        out.push_back(n);
    };
    if (all) {
        for (TreeNode* n : tree.nodes())
            visit(n);
    } else if (selected) {
        visit(selected);
    }
    return out;
}

void ExpansionMarks::passwordAccepted(const CatalogueTree& tree)
{
    refused_ = -1;
    const int at = skip_ < 0 ? -1 : tree.findByItemId(skip_);
    // The skip mark stays only while its node still exists and is still closed.
    if (at < 0 || !closed(tree.nodeAt(at)))
        skip_ = -1;
}

void ExpansionMarks::forget()
{
    refused_ = -1;
    skip_ = -1;
}

} // namespace folian
