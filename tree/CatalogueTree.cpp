/*
 * Keeps a catalogue's branch tree in memory and maps it to the tree file and the catalogue table.
 * Each TreeNode owns its children through unique_ptr and holds a raw pointer to its parent;
 * CatalogueTree owns an invisible root and a pre-order cache (order_) that is rebuilt lazily after
 * every structural change. Absolute indexes, count, nodeAt and findByItemId all read that one
 * cached order. LoadCatalogueTree builds nodes from tree-file lines and gives node i the i-th
 * record in table order. RenumberBranches writes the tree's order back as ItemIDs and NN values
 * inside one transaction.
 */
#include "CatalogueTree.h"

#include "store/Catalog.h"
#include "store/FileSet.h"
#include "store/StoreError.h"
#include "store/TextLimits.h"

#include <algorithm>

namespace folian {

// The root answers 0. The result is -1 only when the parent does not list this node. The cost is
// linear in the number of siblings.
int TreeNode::indexInParent() const
{
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

// Counts ancestors, starting at -1 so the invisible root is not counted: a top-level node (parent
// = root, root's parent null) gives 0, and the root itself gives -1.
int TreeNode::level() const
{
    int l = -1;
    for (const TreeNode* n = parent_; n; n = n->parent_)
        ++l;
    return l;
}

// Uses indexInParent, so the cost is linear in the sibling count; the root has no siblings.
TreeNode* TreeNode::previousSibling() const
{
    if (!parent_)
        return nullptr;
    const int i = indexInParent();
    return i > 0 ? parent_->child(i - 1) : nullptr;
}

// Same linear lookup as previousSibling; the last child gets nullptr.
TreeNode* TreeNode::nextSibling() const
{
    if (!parent_)
        return nullptr;
    const int i = indexInParent();
    return i + 1 < parent_->childCount() ? parent_->child(i + 1) : nullptr;
}

CatalogueTree::CatalogueTree() : root_(std::make_unique<TreeNode>()) {}
CatalogueTree::~CatalogueTree() = default;
// The moved-from tree gets a fresh empty root, so its root() is never null and it can still be
// used; its cache is marked stale.
CatalogueTree::CatalogueTree(CatalogueTree&& o) noexcept
    : root_(std::move(o.root_)), order_(std::move(o.order_)), orderValid_(o.orderValid_)
{
    o.root_ = std::make_unique<TreeNode>();
    o.orderValid_ = false;
}
// Same handover as the move constructor, guarded against self-assignment, which would otherwise
// swap in an empty root.
CatalogueTree& CatalogueTree::operator=(CatalogueTree&& o) noexcept
{
    if (this != &o) {
        root_ = std::move(o.root_);
        order_ = std::move(o.order_);
        orderValid_ = o.orderValid_;
        o.root_ = std::make_unique<TreeNode>();
        o.orderValid_ = false;
    }
    return *this;
}

void CatalogueTree::clear()
{
    // Deep trees are freed iteratively so no recursion depth limit applies.
    std::vector<std::unique_ptr<TreeNode>> pending;
    // Detaches the top level first so the root stays valid while the rest is freed.
    for (auto& c : root_->children_)
        pending.push_back(std::move(c));
    root_->children_.clear();
    while (!pending.empty()) {
        // Each popped node gives its children to the stack before it is destroyed at the end of
        // the iteration, so no destructor ever has more than an empty child list to free.
        std::unique_ptr<TreeNode> n = std::move(pending.back());
        pending.pop_back();
        for (auto& c : n->children_)
            pending.push_back(std::move(c));
        n->children_.clear();
    }
    // order_ now holds pointers to freed nodes; marking it stale makes the next nodes() rebuild
    // it.
    invalidate();
}

const std::vector<TreeNode*>& CatalogueTree::nodes() const
{
    if (!orderValid_) {
        order_.clear();
        // Iterative pre-order walk (trees can be very deep).
        std::vector<TreeNode*> stack;
        // Children are pushed in reverse so the first child is popped first. For root children
        // A(B, C) and D the order is A, B, C, D.
        for (auto it = root_->children_.rbegin(); it != root_->children_.rend(); ++it)
            stack.push_back(it->get());
        while (!stack.empty()) {
            TreeNode* n = stack.back();
            stack.pop_back();
            order_.push_back(n);
            for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
                stack.push_back(it->get());
        }
        orderValid_ = true;
    }
    // The reference and its pointers stay usable only until the next structural change rebuilds
    // the cache.
    return order_;
}

int CatalogueTree::count() const { return static_cast<int>(nodes().size()); }

TreeNode* CatalogueTree::nodeAt(int i) const
{
    const auto& n = nodes();
    // Out-of-range indexes, negative ones included, give nullptr rather than throwing.
    return i >= 0 && i < static_cast<int>(n.size()) ? n[static_cast<size_t>(i)] : nullptr;
}

int CatalogueTree::absoluteIndex(const TreeNode* node) const
{
    const auto& n = nodes();
    // Linear search of the cached order.
    const auto it = std::find(n.begin(), n.end(), node);
    return it == n.end() ? -1 : static_cast<int>(it - n.begin());
}

// ItemIDs are not checked for uniqueness, so this returns the first match in pre-order.
int CatalogueTree::findByItemId(qint32 itemId) const
{
    const auto& n = nodes();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i]->itemId == itemId)
            return static_cast<int>(i);
    return -1;
}

bool CatalogueTree::IsInsideClosedBranch(int absoluteIndex) const
{
    // An out-of-range index gives a null node, so the answer is false. The walk stops at the
    // invisible root.
    for (const TreeNode* n = nodeAt(absoluteIndex); n && n != root_.get(); n = n->parent())
        if (n->protection & ProtectedView)
            return true;
    return false;
}

bool CatalogueTree::HasClosedAncestor(const TreeNode* node)
{
    // A node that is itself closed answers false: only nodes hidden by a closed ancestor count.
    if (!node || (node->protection & ProtectedView))
        return false;
    for (const TreeNode* n = node->parent(); n; n = n->parent())
        if (n->protection & ProtectedView)
            return true;
    return false;
}

// A null parent means the root, and any position outside 0..size appends. subtree must not be
// null, because its parent_ is set unconditionally.
TreeNode* CatalogueTree::insertSubtree(TreeNode* parent, int position, std::unique_ptr<TreeNode> subtree)
{
    if (!parent)
        parent = root_.get();
    auto& list = parent->children_;
    if (position < 0 || position > static_cast<int>(list.size()))
        position = static_cast<int>(list.size());
    subtree->parent_ = parent;
    TreeNode* raw = subtree.get();
    list.insert(list.begin() + position, std::move(subtree));
    invalidate();
    return raw;
}

// Builds a bare node with only a caption and ItemID; protection and image stay at their defaults.
TreeNode* CatalogueTree::insertChild(TreeNode* parent, int position, const QString& text, qint32 itemId)
{
    auto n = std::make_unique<TreeNode>();
    n->text = text;
    n->itemId = itemId;
    return insertSubtree(parent, position, std::move(n));
}

// Null and the root (no parent) give nullptr. The detached node's parent_ is cleared so it cannot
// point into this tree.
std::unique_ptr<TreeNode> CatalogueTree::take(TreeNode* node)
{
    if (!node || !node->parent_)
        return nullptr;
    auto& list = node->parent_->children_;
    const int i = node->indexInParent();
    std::unique_ptr<TreeNode> out = std::move(list[static_cast<size_t>(i)]);
    list.erase(list.begin() + i);
    out->parent_ = nullptr;
    invalidate();
    return out;
}

// The detached subtree is placed under a temporary tree's root so that clear() frees it
// iteratively rather than through nested unique_ptr destructors.
void CatalogueTree::remove(TreeNode* node)
{
    std::unique_ptr<TreeNode> gone = take(node);
    if (!gone)
        return;
    CatalogueTree holder;
    holder.insertSubtree(nullptr, 0, std::move(gone));
    holder.clear();
}

// stable_sort keeps the current order of nodes that `less` ranks equal. Only this one level is
// sorted, but the pre-order of all descendants changes, hence invalidate.
void CatalogueTree::sortChildren(TreeNode* parent, const std::function<bool(const TreeNode*, const TreeNode*)>& less)
{
    if (!parent)
        parent = root_.get();
    std::stable_sort(parent->children_.begin(), parent->children_.end(),
                     [&less](const std::unique_ptr<TreeNode>& a, const std::unique_ptr<TreeNode>& b) {
                         return less(a.get(), b.get());
                     });
    invalidate();
}

bool CatalogueTree::move(TreeNode* node, TreeNode* newParent, int position)
{
    if (!newParent)
        newParent = root_.get();
    // Refuses when node is newParent itself or any of its ancestors. The check reaches the root.
    for (const TreeNode* n = newParent; n; n = n->parent())
        if (n == node)
            return false;
    // Positions are given in the list before removal. Moving N to 3 in [a, N, b, c] takes N out to
    // get [a, b, c] and inserts at 2, giving [a, b, N, c], just before c as asked.
    if (newParent == node->parent_ && position > node->indexInParent())
        --position; // the node's own slot disappears first
    insertSubtree(newParent, position, take(node));
    return true;
}

// level() climbs to the root, so this costs the node's depth.
QString CatalogueTree::lineOf(const TreeNode* node) { return treeLineText(node->level(), node->text); }

QString CatalogueTree::nnOf(const TreeNode* node) { return cutToChars(lineOf(node), kNNSize); }

// Produces one line per node, in pre-order.
std::vector<TreeLine> CatalogueTree::toLines() const
{
    std::vector<TreeLine> out;
    const auto& n = nodes();
    out.reserve(n.size());
    // Levels are tracked along the walk instead of climbing to the root per node.
    std::vector<const TreeNode*> path;
    for (const TreeNode* node : n) {
        // path holds the chain from the top level down to the previous node. Popping until its
        // back is the parent leaves exactly the ancestors. For A, B (child of A), C (top level)
        // the levels are 0, 1, 0.
        while (!path.empty() && path.back() != node->parent())
            path.pop_back();
        out.push_back({static_cast<int>(path.size()), node->text});
        path.push_back(node);
    }
    return out;
}

CatalogueTree CatalogueTree::fromLines(const std::vector<TreeLine>& lines)
{
    CatalogueTree t;
    std::vector<TreeNode*> path; // path[l] = last node at level l
    for (const TreeLine& line : lines) {
        // A level is clamped to at most one deeper than the previous line and at least 0. Levels
        // 0, 2 become 0, 1.
        int level = std::clamp(line.level, 0, static_cast<int>(path.size()));
        // Cutting path to `level` leaves the new node's parent at its back, or the root at level
        // 0.
        path.resize(static_cast<size_t>(level));
        TreeNode* parent = level == 0 ? t.root_.get() : path.back();
        auto n = std::make_unique<TreeNode>();
        n->text = line.name;
        n->parent_ = parent;
        path.push_back(n.get());
        parent->children_.push_back(std::move(n));
    }
    t.invalidate();
    return t;
}

void CatalogueTree::writeFile(const QString& path) const { writeTreeFile(path, toLines()); }

// The tree is cleared before reading, so if readTreeFile throws, the caller's tree stays empty.
// The new tree is built separately and moved in only at the end.
TreeLoadResult LoadCatalogueTree(TCatalog& catalog, CatalogueTree& tree, const BadgeImageFn& badgeImage)
{
    tree.clear();
    const QString base = catalog.workBase();
    CatalogueTree loaded = CatalogueTree::fromLines(readTreeFile(base + QLatin1String(".txt")));
    if (!catalog.isOpen())
        catalog.openTables();
    TreeLoadResult result;
    result.records = catalog.Table->recordCount();
    result.nodes = loaded.count();
    // The next ItemID to hand out must pass both the record count and the highest ItemID in use.
    // With 5 records whose ItemIDs reach 9 it is 10.
    catalog.RecordCount = std::max<qint32>(result.records, catalog.Table->maxItemId() + 1);
    const auto& nodes = loaded.nodes();
    // Node i takes record i; records beyond the tree are not read.
    size_t n = 0;
    // With no nodes the table is not walked at all. When there are fewer records than nodes, the
    // later nodes keep ItemID -1.
    if (!nodes.empty())
        catalog.Table->forEachInOrder([&](const BranchRecord& r) {
            TreeNode* node = nodes[n++];
            node->itemId = r.ItemID;
            // The callback is used only for records that carry a badge, and only when one was
            // given; otherwise the stored ImageInd is used.
            node->imageIndex = r.hasBadge && badgeImage ? badgeImage(r) : r.ImageInd;
            node->protection = r.protectionBits();
            // Returning false once every node has its record ends the walk.
            return n < nodes.size();
        });
    result.linked = static_cast<int>(n);
    tree = std::move(loaded);
    return result;
}

void RenumberBranches(TCatalog& catalog, const CatalogueTree& tree)
{
    if (!catalog.isOpen())
        throw StoreError(QStringLiteral("The catalogue table is not open."));
    CatalogTable& table = *catalog.Table;
    sql::Database& db = table.database();
    const auto& nodes = tree.nodes();
    const qint64 n = static_cast<qint64>(nodes.size());
    const std::vector<TreeLine> lines = tree.toLines();

    // Only the records whose number or NN changes are written: a save after
    // a small edit then costs what changed, not the catalogue's size.
    struct Row {
        qint64 cID;
        qint64 itemId;
        QString nn;
        qint64 target = -1;
        const QString* newNN = nullptr; // set when NN changes
    };
    CatalogTable::Transaction tx(table);
    // Moves every lifted password back before anything else is written in this transaction.
    db.exec("UPDATE Catalog SET p = CASE WHEN p = '' THEN sp ELSE p END, sp = '' WHERE sp <> ''");
    std::vector<Row> rows; // in ItemID order
    rows.reserve(static_cast<size_t>(n));
    {
        // Rows are read sorted by ItemID so that rowOf can binary-search them.
        sql::Statement q(db, "SELECT cID, ItemID, NN FROM Catalog ORDER BY ItemID");
        while (q.step())
            rows.push_back({q.int64(0), q.int64(1), q.text(2)});
    }
    auto rowOf = [&](qint64 itemId) -> Row* {
        auto it = std::lower_bound(rows.begin(), rows.end(), itemId,
                                   [](const Row& r, qint64 id) { return r.itemId < id; });
        return it != rows.end() && it->itemId == itemId ? &*it : nullptr;
    };
    // nns is sized once and never grows, so the newNN pointers into it stay valid.
    std::vector<QString> nns(static_cast<size_t>(n));
    for (qint64 i = 0; i < n; ++i) {
        const TreeNode* node = nodes[static_cast<size_t>(i)];
        // Nodes without a record (ItemID -1) or with an ItemID that is no longer in the table are
        // skipped. Their indexes are still taken, so targets keep matching absolute indexes.
        Row* r = node->itemId < 0 ? nullptr : rowOf(node->itemId);
        if (!r || r->target >= 0)
            continue; // no record, or a second node naming the same one
        r->target = i;
        const TreeLine& line = lines[static_cast<size_t>(i)];
        QString& nn = nns[static_cast<size_t>(i)];
        // Built from toLines, which gives the same text as nnOf but avoids climbing to the root
        // for each node.
        nn = cutToChars(treeLineText(line.level, line.name), kNNSize);
        if (nn != r->nn)
            r->newNN = &nn;
    }
    // Records no node refers to keep their order behind the tree's.
    qint64 next = n;
    for (Row& r : rows)
        if (r.target < 0)
            r.target = next++;

    // Records that change number first move out of the way by an offset
    // larger than any ItemID in use, so the unique index never sees two
    // records with one ItemID; a record that keeps its number holds a number
    // no other record takes.
    const qint64 maxId = rows.empty() ? -1 : rows.back().itemId;
    // The offset exceeds every current ItemID and every target. With a largest ItemID of 41 and
    // next = 50 it is 100000, so shifted IDs 100000..100041 cannot meet targets 0..49.
    const qint64 offset = std::max<qint64>({100000, maxId + 1, next});
    // The shifted ItemIDs must still fit a signed 32-bit value.
    if (maxId + offset > 0x7fffffff)
        throw StoreError(QStringLiteral("The branch numbers of the catalogue are out of range."));
    const size_t moving = size_t(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.target != r.itemId; }));
    // When most records move, one statement moves them all.
    const bool moveAll = moving * 2 > rows.size();
    // After this unconditional shift every row, including those whose target equals their old
    // ItemID, holds a shifted value, so the write loop below must rewrite them all.
    if (moveAll) {
        sql::Statement shift(db, "UPDATE Catalog SET ItemID = ItemID + ?");
        shift.bind(1, offset).run();
    } else if (moving > 0) {
        // Only the rows that move are shifted, one update per row, found by cID.
        sql::Statement shift(db, "UPDATE Catalog SET ItemID = ItemID + ? WHERE cID = ?");
        for (const Row& r : rows)
            if (r.target != r.itemId)
                shift.bind(1, offset).bind(2, r.cID).run();
    }
    {
        sql::Statement setId(db, "UPDATE Catalog SET ItemID = ? WHERE cID = ?");
        sql::Statement setBoth(db, "UPDATE Catalog SET ItemID = ?, NN = ? WHERE cID = ?");
        sql::Statement setNN(db, "UPDATE Catalog SET NN = ? WHERE cID = ?");
        // Each row gets at most one update, which writes the ItemID, the NN or both. A row that
        // neither moves nor changes its NN is not written.
        for (const Row& r : rows) {
            const bool moves = moveAll || r.target != r.itemId;
            if (moves && r.newNN)
                setBoth.bind(1, r.target).bindText(2, *r.newNN).bind(3, r.cID).run();
            else if (moves)
                setId.bind(1, r.target).bind(2, r.cID).run();
            else if (r.newNN)
                setNN.bindText(1, *r.newNN).bind(2, r.cID).run();
        }
    }
    // Nothing is committed before this point: every update above, including the password step,
    // lands together.
    tx.commit();
}

} // namespace folian
