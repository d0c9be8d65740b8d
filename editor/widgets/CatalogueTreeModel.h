#pragma once
// The item model of a panel's contents tree over the window-free
// CatalogueTree.  Every structural change of the tree while it is shown goes
// through this model, so the view follows without copying 100,000 nodes.
#include "tree/CatalogueTree.h"

#include <QAbstractItemModel>

namespace folian {

class BadgeImages;

class CatalogueTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int ItemIdRole = Qt::UserRole + 1;
    static constexpr int ProtectionRole = Qt::UserRole + 2;
    static constexpr int BadgeRole = Qt::UserRole + 3;

    CatalogueTreeModel(CatalogueTree& tree, const BadgeImages& badges, QObject* parent = nullptr);

    CatalogueTree& tree() const { return tree_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TreeNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const TreeNode* node) const;

    // In-place editing of captions (off for review-only catalogues).
    void setEditable(bool on) { editable_ = on; }
    bool editable() const { return editable_; }

    // The tree was rebuilt from outside (a load): the view starts over.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    // Structural edits.
    TreeNode* insertNode(TreeNode* parent, int position, const QString& text, qint32 itemId);
    void removeNode(TreeNode* node);
    void setCaption(TreeNode* node, const QString& text);
    void setProtection(TreeNode* node, int bits);
    void setImageIndex(TreeNode* node, int imageIndex);
    void nodeChanged(TreeNode* node);

Q_SIGNALS:
    // The in-place editor finished with this text (not trimmed yet).
    void captionEdited(folian::TreeNode* node, const QString& text);

private:
    CatalogueTree& tree_;
    const BadgeImages& badges_;
    bool editable_ = true;
};

} // namespace folian
