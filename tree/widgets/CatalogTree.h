#pragma once
// The contents tree view of one catalogue panel (`trCat` for panel 1,
// `trCat2` for panel 2) over a CatalogueTreeModel.  Each node keeps its
// record's ItemID and three protection bits: 1 protected from viewing (a
// closed branch), 2 from editing, 4 from deleting.  Closed branches cannot
// be expanded; with colouring on, protected branches are drawn in the colour
// of their bits.
#include <QColor>
#include <QTreeView>

#include <functional>

namespace folian {

class CatalogueTreeModel;
class TreeNode;

class CatalogTree : public QTreeView {
    Q_OBJECT
public:
    CatalogTree(int tag, QWidget* parent = nullptr);
    int tag() const { return tag_; }

    void setCatalogueModel(CatalogueTreeModel* model);
    CatalogueTreeModel* catalogueModel() const { return model_; }

    TreeNode* currentNode() const;
    void setCurrentNode(TreeNode* node);
    int nodeCount() const;

    // Drawing of protected branches.
    struct Colours {
        bool enabled = true;
        QColor closed{192, 192, 192}, protEdit{89, 172, 255}, protDelete{255, 155, 155};
    };
    void setColours(const Colours& c);
    const Colours& colours() const { return colours_; }
    // Expands every node that is not closed (closed ones keep their children
    // hidden); the expansions select nothing.
    void expandAllOpen() { expandBranch(nullptr); }
    // Expands node with all its descendants except closed ones and what lies
    // inside them (nullptr: every node).
    void expandBranch(TreeNode* node);
    // Collapses node with all its descendants (nullptr: the whole tree).
    void collapseBranch(TreeNode* node);
    // Expands node one level (a closed node stays collapsed).
    void expandNode(TreeNode* node);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Starts in-place editing of the node's caption (when the model allows).
    void startRename(TreeNode* node);

    // Set while several nodes are built at once: expanding then selects
    // nothing and the mouse takes no focus.
    bool batch = false;
    // The focus follows the mouse into the tree while this says so.
    void setFocusFollowsMouse(std::function<bool()> enabled);

Q_SIGNALS:
    void currentNodeChanged(folian::TreeNode* now);
    // A branch of this tree was dragged onto target (the drop's place in
    // global coordinates); nothing has moved yet.
    void nodeDropped(folian::TreeNode* dragged, folian::TreeNode* target, const QPoint& globalPos);
    void gotFocus(int tag);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void onExpanded(const QModelIndex& index);

    int tag_;
    Colours colours_;
    CatalogueTreeModel* model_ = nullptr;
    std::function<bool()> focusFollowsMouse_;
};

} // namespace folian
