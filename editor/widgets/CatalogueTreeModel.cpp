/*
 * Presents the panel's CatalogueTree as a one-column Qt item model. Each index carries its
 * TreeNode pointer, the tree's root maps to the invalid index, and a row is the node's position
 * among its siblings. insertNode and removeNode wrap the tree's own insert and remove in the
 * begin/end notifications a view needs. The caption, protection and badge setters change the node
 * and emit dataChanged. Captions typed in the view are not stored here; they are handed on through
 * captionEdited.
 */
#include "CatalogueTreeModel.h"

#include "BadgeImages.h"

namespace folian {

CatalogueTreeModel::CatalogueTreeModel(CatalogueTree& tree, const BadgeImages& badges, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), badges_(badges)
{
}

TreeNode* CatalogueTreeModel::node(const QModelIndex& index) const
{
    // An invalid index gives nullptr, which index and rowCount read as the root.
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex CatalogueTreeModel::indexOf(const TreeNode* n) const
{
    // The root, and any node without a parent, map to the invalid index, which Qt reads as the top
    // level.
    if (!n || n == tree_.root() || !n->parent())
        return {};
    return createIndex(n->indexInParent(), 0, const_cast<TreeNode*>(n));
}

QModelIndex CatalogueTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const TreeNode* p = parent.isValid() ? node(parent) : tree_.root();
    // A row outside the parent's children gives an invalid index; with 3 children, row 3 is
    // already out.
    if (!p || row >= p->childCount())
        return {};
    return createIndex(row, 0, p->child(row));
}

QModelIndex CatalogueTreeModel::parent(const QModelIndex& child) const
{
    const TreeNode* n = node(child);
    if (!n || !n->parent() || n->parent() == tree_.root())
        return {};
    return indexOf(n->parent());
}

int CatalogueTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const TreeNode* p = parent.isValid() ? node(parent) : tree_.root();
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
        // A negative image index means no badge, so no icon is shown.
        return n->imageIndex >= 0 ? QVariant(badges_.icon(n->imageIndex)) : QVariant();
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
    if (!n || role != Qt::EditRole || !editable_)
        return false;
    // The window trims the caption, stores it in the record and then sets it.
    Q_EMIT captionEdited(n, value.toString());
    // Returning true accepts the edit, but the shown caption changes only if the receiver calls
    // setCaption.
    return true;
}

Qt::ItemFlags CatalogueTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_)
        f |= Qt::ItemIsEditable;
    return f;
}

TreeNode* CatalogueTreeModel::insertNode(TreeNode* parent, int position, const QString& text, qint32 itemId)
{
    if (!parent)
        parent = tree_.root();
    // A negative or too-large position appends: with 5 children, -1 and 7 both become row 5.
    const int row = position < 0 || position > parent->childCount() ? parent->childCount() : position;
    beginInsertRows(indexOf(parent), row, row);
    TreeNode* n = tree_.insertChild(parent, row, text, itemId);
    endInsertRows();
    return n;
}

void CatalogueTreeModel::removeNode(TreeNode* n)
{
    if (!n || !n->parent())
        return;
    const int row = n->indexInParent();
    beginRemoveRows(indexOf(n->parent()), row, row);
    tree_.remove(n);
    endRemoveRows();
}

void CatalogueTreeModel::nodeChanged(TreeNode* n)
{
    const QModelIndex i = indexOf(n);
    if (i.isValid())
        Q_EMIT dataChanged(i, i);
}

void CatalogueTreeModel::setCaption(TreeNode* n, const QString& text)
{
    n->text = text;
    nodeChanged(n);
}

void CatalogueTreeModel::setProtection(TreeNode* n, int bits)
{
    // Only the three low bits are kept, so 13 becomes 5.
    n->protection = bits & 7;
    nodeChanged(n);
}

void CatalogueTreeModel::setImageIndex(TreeNode* n, int imageIndex)
{
    n->imageIndex = imageIndex;
    nodeChanged(n);
}

} // namespace folian
