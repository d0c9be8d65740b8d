/*
 * Presents a CatalogueDocument's tree to Qt views as a single-column item model, without copying
 * nodes. Each index carries its TreeNode pointer as internalPointer, and the invisible root maps
 * to the invalid index. The constructor wires each pair of document signals (before and after a
 * change) to the matching begin/end call of the model. Positions are read from the tree in the
 * "about to" handlers, so the document must emit those while the tree still has its old shape.
 * Caption edits are forwarded to CatalogueDocument::rename, and the flags follow the document's
 * review-only state.
 */
#include "tree/CatalogueTreeModel.h"

#include "tree/BadgeImages.h"
#include "tree/CatalogueDocument.h"

namespace folian {

CatalogueTreeModel::CatalogueTreeModel(CatalogueDocument& document, const BadgeImages* badges, QObject* parent)
    : QAbstractItemModel(parent), doc_(document), badges_(badges)
{
    connect(&doc_, &CatalogueDocument::aboutToReset, this, [this] { beginResetModel(); });
    connect(&doc_, &CatalogueDocument::resetDone, this, [this] { endResetModel(); });
    connect(&doc_, &CatalogueDocument::nodeAboutToBeInserted, this,
            [this](TreeNode* parent, int row) { beginInsertRows(indexOf(parent), row, row); });
    connect(&doc_, &CatalogueDocument::nodeInserted, this, [this] { endInsertRows(); });
    // The row is read from the node at signal time, so the node must still be attached when this
    // is emitted.
    connect(&doc_, &CatalogueDocument::nodeAboutToBeRemoved, this, [this](TreeNode* n) {
        const int row = n->indexInParent();
        beginRemoveRows(indexOf(n->parent()), row, row);
    });
    connect(&doc_, &CatalogueDocument::nodeRemoved, this, [this] { endRemoveRows(); });
    // The row goes straight to beginMoveRows, which expects the destination row counted before the
    // move.
    connect(&doc_, &CatalogueDocument::nodeAboutToBeMoved, this, [this](TreeNode* n, TreeNode* to, int row) {
        const int from = n->indexInParent();
        beginMoveRows(indexOf(n->parent()), from, from, indexOf(to), row);
    });
    connect(&doc_, &CatalogueDocument::nodeMoved, this, [this] { endMoveRows(); });
    // A sort keeps the nodes: the views' remembered places follow them.
    connect(&doc_, &CatalogueDocument::aboutToReorder, this, [this] {
        Q_EMIT layoutAboutToBeChanged();
        // The nodes are captured as well as the indexes because the rows stored in those indexes
        // become stale once the sort runs.
        reorderedFrom_ = persistentIndexList();
        reorderedNodes_.clear();
        for (const QModelIndex& i : std::as_const(reorderedFrom_))
            reorderedNodes_.push_back(node(i));
    });
    connect(&doc_, &CatalogueDocument::reordered, this, [this] {
        // Each remembered node's new position is read from the sorted tree, so views keep
        // selection and expansion on the same nodes.
        QModelIndexList to;
        for (TreeNode* n : reorderedNodes_)
            to << indexOf(n);
        changePersistentIndexList(reorderedFrom_, to);
        reorderedFrom_.clear();
        reorderedNodes_.clear();
        Q_EMIT layoutChanged();
    });
    connect(&doc_, &CatalogueDocument::nodeChanged, this, [this](TreeNode* n) {
        const QModelIndex i = indexOf(n);
        // The root and detached nodes map to the invalid index and raise no signal.
        if (i.isValid())
            Q_EMIT dataChanged(i, i);
    });
    // Captions become editable or read-only with the catalogue.
    connect(&doc_, &CatalogueDocument::stateChanged, this, [this] {
        // The range covers only the top-level rows.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
    });
}

TreeNode* CatalogueTreeModel::node(const QModelIndex& index) const
{
    // Every valid index is created with a TreeNode pointer, so the cast restores it.
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex CatalogueTreeModel::indexOf(const TreeNode* n) const
{
    // The root, and any node without a parent, have no index of their own.
    if (!n || n == doc_.tree().root() || !n->parent())
        return {};
    // The row is found by a linear search among siblings.
    return createIndex(n->indexInParent(), 0, const_cast<TreeNode*>(n));
}

QModelIndex CatalogueTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 exists, so other columns, negative rows and children of other columns give the
    // invalid index.
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const TreeNode* p = parent.isValid() ? node(parent) : doc_.tree().root();
    if (!p || row >= p->childCount())
        return {};
    return createIndex(row, 0, p->child(row));
}

QModelIndex CatalogueTreeModel::parent(const QModelIndex& child) const
{
    const TreeNode* n = node(child);
    // Top-level nodes report the invalid parent, as Qt expects for children of the root.
    if (!n || !n->parent() || n->parent() == doc_.tree().root())
        return {};
    return indexOf(n->parent());
}

int CatalogueTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const TreeNode* p = parent.isValid() ? node(parent) : doc_.tree().root();
    return p ? p->childCount() : 0;
}

int CatalogueTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool CatalogueTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant CatalogueTreeModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return n->text;
    case Qt::DecorationRole:
        // An icon is returned only when the node has a badge and a BadgeImages object was given.
        return n->imageIndex >= 0 && badges_ ? QVariant(badges_->icon(n->imageIndex)) : QVariant();
    case ItemIdRole:
        return n->itemId;
    case ProtectionRole:
        return n->protection;
    case BadgeRole:
        return n->imageIndex;
    default:
        return {};
    }
}

bool CatalogueTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TreeNode* n = node(index);
    // Only EditRole edits are taken. The result is whatever rename returns, so the document
    // decides whether the caption changes.
    if (!n || role != Qt::EditRole)
        return false;
    return doc_.rename(n, value.toString());
}

Qt::ItemFlags CatalogueTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // While the catalogue is review-only, nodes can be selected but not edited, dragged or dropped
    // onto.
    if (!doc_.reviewOnly())
        f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return f;
}

} // namespace folian
