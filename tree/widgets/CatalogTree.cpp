/*
 * Shows a catalogue model as a tree. It keeps closed (view-protected) branches collapsed and tints
 * protected rows. The current node, drops and focus are reported through signals; the view acts on
 * none of them itself. The delegate reads the tree's colours and each row's protection bits
 * whenever a row is painted. Methods that expand rows set the public batch flag and then restore
 * its previous value, so an outer batch survives nested calls. While batch is set, onExpanded does
 * not move the current row and mouse moves do not take the focus.
 */
#include "tree/widgets/CatalogTree.h"

#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTreeModel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace folian {
namespace {

// Tints rows by protection, using the colours the owning tree holds at paint time.
class CatalogTreeDelegate final : public QStyledItemDelegate {
public:
    explicit CatalogTreeDelegate(CatalogTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    // With colouring off, or with no protection bit set, the row keeps the base style's palette. A
    // row protected from both editing and deleting ends with protDelete.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const CatalogTree::Colours& c = tree_->colours();
        if (!c.enabled)
            return;
        const int bits = index.data(CatalogueTreeModel::ProtectionRole).toInt();
        // In this order, so that with several bits the last one set wins.
        QColor colour;
        if (bits & ProtectedView)
            colour = c.closed;
        if (bits & ProtectedEdit)
            colour = c.protEdit;
        if (bits & ProtectedDelete)
            colour = c.protDelete;
        // Text and HighlightedText both get the colour, so a selected row keeps its tint.
        if (colour.isValid()) {
            option->palette.setColor(QPalette::Text, colour);
            option->palette.setColor(QPalette::HighlightedText, colour);
        }
    }

private:
    CatalogTree* tree_;
};

} // namespace

CatalogTree::CatalogTree(int tag, QWidget* parent) : QTreeView(parent), tag_(tag)
{
    // Tag 1 gives trCat; any other tag gives trCat2.
    setObjectName(tag == 1 ? QStringLiteral("trCat") : QStringLiteral("trCat2"));
    setProperty("Tag", tag);
    setHeaderHidden(true);
    setIndentation(19);
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    setCursor(Qt::PointingHandCursor);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the edit key starts editing from the keyboard. startRename calls edit() directly
    // instead.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setItemDelegate(new CatalogTreeDelegate(this));
    // Right clicks raise customContextMenuRequested for the owner instead of showing a built-in
    // menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Every expansion, by the user or by code, passes through onExpanded, which collapses closed
    // rows again.
    connect(this, &QTreeView::expanded, this, &CatalogTree::onExpanded);
}

void CatalogTree::setCatalogueModel(CatalogueTreeModel* model)
{
    // The typed pointer is kept so indexes can be turned into nodes and back.
    model_ = model;
    setModel(model);
}

TreeNode* CatalogTree::currentNode() const { return model_ ? model_->node(currentIndex()) : nullptr; }

void CatalogTree::setCurrentNode(TreeNode* node)
{
    if (!model_)
        return;
    // A node the model cannot place leaves the current row unchanged.
    const QModelIndex i = model_->indexOf(node);
    if (!i.isValid())
        return;
    // Scrolling expands the parents; those expansions select nothing.
    const bool wasBatch = batch;
    batch = true;
    scrollTo(i);
    batch = wasBatch;
    // This raises currentChanged, which emits currentNodeChanged.
    setCurrentIndex(i);
}

// Counts the document's nodes, not the view's visible rows; 0 without a model.
int CatalogTree::nodeCount() const { return model_ ? model_->document().tree().count() : 0; }

void CatalogTree::setColours(const Colours& c)
{
    colours_ = c;
    // The repaint makes the delegate read the new colours.
    viewport()->update();
}

void CatalogTree::startRename(TreeNode* node)
{
    if (!model_ || !node)
        return;
    setCurrentNode(node);
    const QModelIndex i = model_->indexOf(node);
    // edit() starts editing whatever the edit triggers are, so the model's flags are the only
    // check here.
    if (model_->flags(i) & Qt::ItemIsEditable)
        edit(i);
}

// Walks depth-first with an explicit stack. A closed row is neither expanded nor pushed, so
// nothing inside it is visited.
void CatalogTree::expandBranch(TreeNode* node)
{
    if (!model_)
        return;
    const bool wasBatch = batch;
    batch = true;
    const QModelIndex start = node ? model_->indexOf(node) : QModelIndex();
    const auto closed = [](const QModelIndex& i) {
        return i.data(CatalogueTreeModel::ProtectionRole).toInt() & ProtectedView;
    };
    std::vector<QModelIndex> stack;
    // With no node the invisible root is pushed unexpanded, and every top-level row is then tried.
    if (!node)
        stack.push_back(start);
    else if (!closed(start) && model_->hasChildren(start)) {
        expand(start);
        stack.push_back(start);
    }
    while (!stack.empty()) {
        const QModelIndex parent = stack.back();
        stack.pop_back();
        for (int r = 0, n = model_->rowCount(parent); r < n; ++r) {
            const QModelIndex i = model_->index(r, 0, parent);
            if (!model_->hasChildren(i) || closed(i))
                continue;
            expand(i);
            stack.push_back(i);
        }
    }
    batch = wasBatch;
}

void CatalogTree::collapseBranch(TreeNode* node)
{
    if (!model_)
        return;
    if (!node) {
        collapseAll();
        return;
    }
    // Closed descendants are collapsed too, so reopening a parent shows its children collapsed.
    std::vector<QModelIndex> stack{model_->indexOf(node)};
    while (!stack.empty()) {
        const QModelIndex i = stack.back();
        stack.pop_back();
        collapse(i);
        for (int r = 0, n = model_->rowCount(i); r < n; ++r)
            stack.push_back(model_->index(r, 0, i));
    }
}

void CatalogTree::expandNode(TreeNode* node)
{
    if (!model_ || !node)
        return;
    const bool wasBatch = batch;
    batch = true;
    // A closed node is collapsed again at once by onExpanded.
    expand(model_->indexOf(node));
    batch = wasBatch;
}

void CatalogTree::onExpanded(const QModelIndex& index)
{
    // A closed branch shows no children until it is opened.
    if (index.data(CatalogueTreeModel::ProtectionRole).toInt() & ProtectedView) {
        // Blocking the signals keeps this collapse from announcing itself while the expansion is
        // still being handled.
        const QSignalBlocker block(this);
        collapse(index);
        return;
    }
    // Outside a batch, opening a row also makes it current.
    if (!batch && currentIndex() != index)
        setCurrentIndex(index);
}

void CatalogTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // Turns the index into a node for listeners that work with nodes.
    Q_EMIT currentNodeChanged(model_ ? model_->node(current) : nullptr);
}

void CatalogTree::dragEnterEvent(QDragEnterEvent* e)
{
    // Branches move only within their own tree, never between catalogues.
    if (e->source() == this)
        e->acceptProposedAction();
    else
        e->ignore();
}

void CatalogTree::dragMoveEvent(QDragMoveEvent* e)
{
    // The base call runs first so the drop indicator and autoscroll update. Acceptance is then
    // limited to drops over a row.
    QTreeView::dragMoveEvent(e);
    if (e->source() == this && indexAt(e->position().toPoint()).isValid())
        e->acceptProposedAction();
    else
        e->ignore();
}

void CatalogTree::dropEvent(QDropEvent* e)
{
    const QModelIndex target = indexAt(e->position().toPoint());
    // The dragged branch is taken to be the current node.
    TreeNode* dragged = currentNode();
    // The view moves nothing itself: the placement is the editor's choice.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    // The base dropEvent is skipped, so the dragging state is ended here.
    setState(NoState);
    if (e->source() != this || !target.isValid() || !dragged)
        return;
    // The position is made global so the receiver can show a choice at the drop point.
    Q_EMIT nodeDropped(dragged, model_->node(target), viewport()->mapToGlobal(e->position().toPoint()));
}

void CatalogTree::focusInEvent(QFocusEvent* e)
{
    QTreeView::focusInEvent(e);
    // The tag tells the owner which of the two trees has the focus.
    Q_EMIT gotFocus(tag_);
}

void CatalogTree::keyPressEvent(QKeyEvent* e)
{
    // The view's own "expand everything below" key would open closed
    // branches too; expanding is the expand commands' job.
    if (e->key() == Qt::Key_Asterisk)
        return;
    QTreeView::keyPressEvent(e);
}

void CatalogTree::setFocusFollowsMouse(std::function<bool()> enabled)
{
    focusFollowsMouse_ = std::move(enabled);
    // Mouse tracking delivers moves without a pressed button, which mouseMoveEvent needs.
    viewport()->setMouseTracking(true);
}

void CatalogTree::mouseMoveEvent(QMouseEvent* e)
{
    // The focus moves only when the callback allows it, outside a batch, and while the window is
    // active.
    if (focusFollowsMouse_ && focusFollowsMouse_() && !batch && !hasFocus() && window()->isActiveWindow())
        setFocus(Qt::MouseFocusReason);
    QTreeView::mouseMoveEvent(e);
}

void CatalogTree::mousePressEvent(QMouseEvent* e)
{
    // A right press selects the node first, so the context menu acts on it.
    if (e->button() == Qt::RightButton) {
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid())
            setCurrentIndex(i);
    }
    QTreeView::mousePressEvent(e);
}

} // namespace folian
