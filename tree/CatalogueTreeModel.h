#pragma once
// The item model of a catalogue's tree.  It reads the document's tree and
// only translates the document's change signals into model changes, so the
// views follow every change without copying 100,000 nodes; an edit of a
// caption in a view becomes a rename of the document.
#include <QAbstractItemModel>

#include <vector>

namespace folian {

class BadgeImages;
class CatalogueDocument;
class TreeNode;

class CatalogueTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int ItemIdRole = Qt::UserRole + 1;
    static constexpr int ProtectionRole = Qt::UserRole + 2;
    static constexpr int BadgeRole = Qt::UserRole + 3;

    // badges may be null (no pictures).
    CatalogueTreeModel(CatalogueDocument& document, const BadgeImages* badges, QObject* parent = nullptr);

    CatalogueDocument& document() const { return doc_; }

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

private:
    CatalogueDocument& doc_;
    const BadgeImages* badges_;
    QModelIndexList reorderedFrom_;       // persistent indexes while a sort runs
    std::vector<TreeNode*> reorderedNodes_;
};

} // namespace folian
