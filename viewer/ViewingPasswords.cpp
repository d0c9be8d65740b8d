/*
 * Keeps the ItemIDs of the branches opened by a typed password, for the current opening only. open
 * checks every view-protected node's record against the text, and restore and restoreAll close
 * branches again through the document. A reset of the document empties the set.
 */
#include "ViewingPasswords.h"

#include "tree/BranchPassword.h"
#include "tree/CatalogueDocument.h"

namespace folian {

ViewingPasswords::ViewingPasswords(CatalogueDocument& document, QObject* parent) : QObject(parent), doc_(document)
{
    // A new tree (opening, closing) has every branch closed as stored.
    connect(&doc_, &CatalogueDocument::aboutToReset, this, [this] { opened_.clear(); });
}

int ViewingPasswords::open(const QString& typed)
{
    // Empty or over-long text, or no catalogue, opens nothing and returns 0 without checking any
    // record.
    if (typed.isEmpty() || typed.size() > BranchPassword::kMaxTypedLength || !doc_.isOpen())
        return 0;
    // Matches are gathered first and opened afterward, so setViewClosed never runs while the
    // tree's node list is being walked.
    std::vector<TreeNode*> matching;
    for (TreeNode* n : doc_.tree().nodes()) {
        if (!(n->protection & ProtectedView))
            continue;
        const auto record = doc_.recordOf(n);
        if (record && BranchPassword::verify(typed, record->p))
            matching.push_back(n);
    }
    for (TreeNode* n : matching) {
        opened_.insert(n->itemId);
        doc_.setViewClosed(n, false);
    }
    return int(matching.size());
}

bool ViewingPasswords::restore(TreeNode* node)
{
    if (!node || !opened_.remove(node->itemId))
        return false;
    doc_.setViewClosed(node, true);
    return true;
}

int ViewingPasswords::restoreAll()
{
    int closed = 0;
    // Only opened nodes still in the tree are closed and counted, but the whole set is cleared
    // afterward.
    for (TreeNode* n : doc_.tree().nodes())
        if (opened_.contains(n->itemId)) {
            doc_.setViewClosed(n, true);
            ++closed;
        }
    opened_.clear();
    return closed;
}

bool ViewingPasswords::isOpened(const TreeNode* node) const { return node && opened_.contains(node->itemId); }

TreeNode* ViewingPasswords::closedAt(TreeNode* node)
{
    // The nearest one: the first met going up (the invisible root excepted).
    for (TreeNode* n = node; n && n->parent(); n = n->parent())
        if (n->protection & ProtectedView)
            return n;
    return nullptr;
}

} // namespace folian
