#pragma once
// The catalogue tree without any widget: nodes with their captions, the
// record link (`ItemID`), the badge image index and the three protection
// bits, built from the tree file and the table (LoadCatalogueTree) and
// written back into the table's numbering (RenumberBranches).
//
// The absolute index of a node is its position in pre-order (a parent
// before its children), which is also its line in the tree file.
#include "TreeFile.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace folian {

struct TCatalog;
struct BranchRecord;

// Protection bits of a node.
enum ProtectionBit { ProtectedView = 1, ProtectedEdit = 2, ProtectedDelete = 4 };

class TreeNode {
public:
    QString text;          // the caption
    qint32 itemId = -1;    // the record's ItemID; -1 for a node without a record
    int protection = 0;    // ProtectionBit values
    int imageIndex = -1;   // badge image index, -1 = none

    TreeNode* parent() const { return parent_; }          // nullptr for the invisible root
    const std::vector<std::unique_ptr<TreeNode>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    TreeNode* child(int i) const { return children_.at(static_cast<size_t>(i)).get(); }
    bool hasChildren() const { return !children_.empty(); }
    // Position among the parent's children.
    int indexInParent() const;
    // 0 for a top-level node.
    int level() const;
    // Previous / next sibling, or nullptr.
    TreeNode* previousSibling() const;
    TreeNode* nextSibling() const;

private:
    friend class CatalogueTree;
    TreeNode* parent_ = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children_;
};

class CatalogueTree {
public:
    CatalogueTree();
    ~CatalogueTree();
    CatalogueTree(CatalogueTree&&) noexcept;
    CatalogueTree& operator=(CatalogueTree&&) noexcept;

    void clear();
    bool isEmpty() const { return root_->children_.empty(); }
    // Number of nodes.
    int count() const;

    // The invisible root; the top-level nodes are its children.
    TreeNode* root() const { return root_.get(); }
    // All nodes in absolute-index (pre-order) order.
    const std::vector<TreeNode*>& nodes() const;
    TreeNode* nodeAt(int absoluteIndex) const; // nullptr when out of range
    int absoluteIndex(const TreeNode* node) const; // -1 when not in this tree

    // The absolute index of the first node whose ItemID equals itemId, or -1.
    int findByItemId(qint32 itemId) const;
    // True when the node at absoluteIndex, or any node above it, is closed
    // (protection bit 1).
    bool IsInsideClosedBranch(int absoluteIndex) const;
    // True when a node strictly above node is closed and node itself is not.
    static bool HasClosedAncestor(const TreeNode* node);

    // Inserts a new node as child `position` of parent (root() for top level;
    // position -1 or past the end appends).
    TreeNode* insertChild(TreeNode* parent, int position, const QString& text, qint32 itemId = -1);
    // Detaches node (with its descendants) and hands it over.
    std::unique_ptr<TreeNode> take(TreeNode* node);
    // Deletes node with its descendants.
    void remove(TreeNode* node);
    // Re-inserts a detached subtree.
    TreeNode* insertSubtree(TreeNode* parent, int position, std::unique_ptr<TreeNode> subtree);
    // Moves node (with descendants) under newParent at position; refuses
    // (returns false) to move a node into its own subtree.
    bool move(TreeNode* node, TreeNode* newParent, int position);

    // Puts the children of parent into the order `less` gives (stable).
    void sortChildren(TreeNode* parent, const std::function<bool(const TreeNode*, const TreeNode*)>& less);

    // The node's tree-file line: one TAB per level + caption.
    static QString lineOf(const TreeNode* node);
    // The node's NN value: its line cut to 80 characters.
    static QString nnOf(const TreeNode* node);

    std::vector<TreeLine> toLines() const;
    // Builds the tree from lines (levels as parsed: each at most one deeper
    // than the line before); node ItemIDs stay -1.
    static CatalogueTree fromLines(const std::vector<TreeLine>& lines);
    void writeFile(const QString& path) const;

    // Called after any structural change (the cached order is rebuilt lazily).
    void invalidate() const { orderValid_ = false; }

private:
    std::unique_ptr<TreeNode> root_;
    mutable std::vector<TreeNode*> order_;
    mutable bool orderValid_ = false;
};

// What LoadCatalogueTree found.
struct TreeLoadResult {
    int records = 0;        // records in the table
    int nodes = 0;          // lines of the tree file
    int linked = 0;         // nodes that got a record
};

// Gives the badge image index of a record whose Badge holds a bitmap (the
// editor appends the bitmap to its image list); without one, ImageInd is used.
using BadgeImageFn = std::function<int(const BranchRecord& record)>;

// Builds `tree` from the catalogue's working copy: reads the tree file
// (TreeLevelError on a level jump, the tree then left empty), opens the
// tables when they are not open, sets RecordCount (the next ItemID to hand
// out: the record count, or one past the largest ItemID when larger), and
// gives node i the state of record i in ItemID order: its ItemID, its badge
// image and its protection bits (0 when `p` is empty).  Surplus records get
// no node; surplus nodes keep ItemID -1.
TreeLoadResult LoadCatalogueTree(TCatalog& catalog, CatalogueTree& tree, const BadgeImageFn& badgeImage = {});

// Renumbers the records of catalog.Table into the order of `tree`: node i's
// record gets ItemID i and NN = the node's line cut to 80 characters; every
// lifted password (`sp`) goes back into `p` when `p` is empty, and `sp` is
// cleared.  Records without a node keep their order after the last node.  One
// transaction: on failure the table is unchanged.  Node ItemIDs are not
// touched: the tree must be loaded again before it is used with the table.
void RenumberBranches(TCatalog& catalog, const CatalogueTree& tree);

} // namespace folian
