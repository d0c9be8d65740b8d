/*
 * Wires the expand, collapse, sort, copy and paste commands and the end of tree drags to the
 * active catalogue panel. The scope travels only through the `cbColExp` box: runInScope writes it
 * there and the three spb handlers read it back with scope(), so until addControls has made the
 * box every operation runs in Branch scope. Paste and drop take their placement from the drop-mode
 * setting when placementFromNumber turns it into one, and otherwise pop up a four-item placement
 * menu. A drop waiting for that menu keeps its panel, branch and target in dropPanel_, dragged_
 * and dropTarget_ until applyDrop takes them.
 */
#include "ArrangeCommands.h"

#include "EditorHost.h"
#include "common/InterfaceTexts.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTreeModel.h"
#include "tree/widgets/CatalogTree.h"
#include "tree/widgets/CataloguePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace folian {
namespace {

using K = Settings::Key;

namespace t {
inline constexpr Text ScopeBranch{"Main Window", "cbColExpBranch", "Branch"};
inline constexpr Text ScopeAll{"Main Window", "cbColExpAll", "All"};
inline constexpr Text SortQuestion{"Messages", "SortQuestion", "The order of the branches will change. Sort them?"};
inline constexpr Text Cancel{"Main Window", "pumCancel", "Cancel"};
inline constexpr Text ExpandOp{"Main Window", "pmECSExpand", "Expand with all children"};
inline constexpr Text CollapseOp{"Main Window", "pmECSCollapse", "Collapse"};
inline constexpr Text SortOp{"Main Window", "pmECSSort", "Sort"};
} // namespace t

// Tooltips of the placement menus, in menu order; entry i belongs to the action whose data and
// Placement are i + 1.
const char* const kHints[4] = {"Insert the moving branch before the dest-branch",
                               "Move the branch to the current level end",
                               "Add the child to beginning of the dest-branch",
                               "Add the child to the end of the dest-branch"};

// A null node counts as open; only the ProtectedView bit closes a branch, and here a closed branch
// is not sorted on its own scope and takes no dropped children.
bool isClosed(const TreeNode* n) { return n && (n->protection & ProtectedView); }

} // namespace

ArrangeCommands::ArrangeCommands(EditorHost& host, QWidget* window, QObject* parent)
    : QObject(parent), host_(host), window_(window)
{
    // Each scoped command passes its own scope, which runInScope then leaves selected in the scope
    // box for later toolbar clicks.
    CommandRegistry& c = host_.commands();
    c.setHandler("optExpandAll", [this] { runInScope(Operation::Expand, Scope::All); });
    c.setHandler("optExpandNode", [this] { runInScope(Operation::Expand, Scope::Branch); });
    c.setHandler("optCollapseAll", [this] { runInScope(Operation::Collapse, Scope::All); });
    c.setHandler("optCollapseNode", [this] { runInScope(Operation::Collapse, Scope::Branch); });
    c.setHandler("optSortAll", [this] { runInScope(Operation::Sort, Scope::All); });
    c.setHandler("optSortNode", [this] { runInScope(Operation::Sort, Scope::Branch); });
    c.setHandler("optCopyNode", [this] { optCopyNodeClick(); });
    c.setHandler("optPasteNode", [this] { optPasteNodeClick(); });

    // Both menus share one layout: four placement actions at positions 0 to 3, then a separator
    // and a Cancel item, so the positions used in the loop below line up with these names and
    // captions.
    pumDrag_ = placementMenu("pumDrag", {"pumDragInsert", "pumDragMoveEnd", "pumDragAddChldFirst", "pumDragAddChild"},
                             {"Insert before", "Moving to level end", "Add child to beginning", "Add child to end"});
    pumCopyTree_ = placementMenu("pumCopyTree", {"poptCopyIns", "poptCopyLevelEnd", "poptCopyChildBeg", "poptCopyChildEnd"},
                                 {"Insert before", "Copy to level end", "Add child to beginning", "Add child to end"});
    const auto actions = [](QMenu* m) { return m->actions(); };
    for (int i = 0; i < 4; ++i) {
        // Menu position i maps to Placement(i + 1): 0 inserts before, 1 goes to the level end, 2
        // adds as first child, 3 as last child, as the hints read; nothing here is connected to
        // Cancel, which only closes the menu.
        connect(actions(pumDrag_).at(i), &QAction::triggered, this, [this, i] { applyDrop(Placement(i + 1)); });
        connect(actions(pumCopyTree_).at(i), &QAction::triggered, this, [this, i] { paste(Placement(i + 1)); });
    }
}

QMenu* ArrangeCommands::placementMenu(const char* name, const std::array<const char*, 4>& names,
                                      const std::array<const char*, 4>& captions)
{
    auto* menu = new QMenu(window_);
    menu->setObjectName(QLatin1String(name));
    // Without this a QMenu does not show its actions' tooltips.
    menu->setToolTipsVisible(true);
    for (int i = 0; i < 4; ++i) {
        QAction* a = menu->addAction(tx("Main Window", names[size_t(i)], captions[size_t(i)]));
        a->setObjectName(QLatin1String(names[size_t(i)]));
        a->setToolTip(tx("Hints", names[size_t(i)], kHints[i]));
        // The stored number is the placement value, one more than the position.
        a->setData(i + 1);
    }
    menu->addSeparator();
    // Its object name is the menu name plus Cancel, for example pumDragCancel.
    menu->addAction(tx(t::Cancel))->setObjectName(QLatin1String(name) + QStringLiteral("Cancel"));
    return menu;
}

void ArrangeCommands::addControls(QToolBar* bar)
{
    cbColExp_ = new QComboBox(bar);
    cbColExp_->setObjectName(QStringLiteral("cbColExp"));
    cbColExp_->addItems({tx(t::ScopeBranch), tx(t::ScopeAll)});
    // Picking a scope hands focus back to the tree so the keyboard keeps working there; a hidden
    // or disabled tree is left alone.
    connect(cbColExp_, &QComboBox::currentIndexChanged, this, [this] {
        CatalogTree* tree = active().tree();
        if (tree->isVisible() && tree->isEnabled())
            tree->setFocus();
    });
    bar->addWidget(cbColExp_);

    CommandRegistry& c = host_.commands();
    tbECS_ = new QToolButton(bar);
    tbECS_->setObjectName(QStringLiteral("tbECS"));
    tbECS_->setToolTip(tx(t::ExpandOp));
    // The button starts as Expand, matching operation_'s initial value, and borrows the icon of
    // the registered command.
    tbECS_->setIcon(c["optExpandNode"]->icon());
    connect(tbECS_, &QToolButton::clicked, this, &ArrangeCommands::tbECSClick);
    bar->addWidget(tbECS_);

    auto* spbSelOp = new QToolButton(bar);
    spbSelOp->setObjectName(QStringLiteral("spbSelOp"));
    spbSelOp->setArrowType(Qt::DownArrow);
    spbSelOp->setPopupMode(QToolButton::InstantPopup);
    pmECS_ = new QMenu(spbSelOp);
    pmECS_->setObjectName(QStringLiteral("pmECS"));
    // The order must follow Operation (Expand 0, Collapse 1, Sort 2) because the triggered handler
    // casts i to it; the tab puts the key name in the menu's shortcut column.
    const std::array<std::pair<const Text*, const char*>, 3> ops = {
        std::pair{&t::ExpandOp, "F4"}, std::pair{&t::CollapseOp, "F5"}, std::pair{&t::SortOp, "F6"}};
    for (int i = 0; i < 3; ++i) {
        QAction* a = pmECS_->addAction(tx(*ops[size_t(i)].first) + u'\t' + QLatin1String(ops[size_t(i)].second));
        a->setObjectName(QStringLiteral("pmECS%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { poptExpandClick(Operation(i)); });
    }
    spbSelOp->setMenu(pmECS_);
    bar->addWidget(spbSelOp);
}

void ArrangeCommands::watchDrops(CataloguePanel& panel)
{
    const int tag = panel.tag();
    // The panel's tag is copied into the lambda so each tree's drop reports which panel it came
    // from.
    connect(panel.tree(), &CatalogTree::nodeDropped, this,
            [this, tag](TreeNode* dragged, TreeNode* target, const QPoint& pos) {
                trCatEndDrag(tag, dragged, target, pos);
            });
}

CataloguePanel& ArrangeCommands::active() const { return host_.panel(host_.activePanel()); }

ArrangeCommands::Scope ArrangeCommands::scope() const
{
    // Index 1 is All, the same number as Scope::All, so runInScope can store int(s) as the index;
    // with no box yet the answer is Branch.
    return cbColExp_ && cbColExp_->currentIndex() == 1 ? Scope::All : Scope::Branch;
}

// ---------------------------------------------------------------- expand, collapse, sort

void ArrangeCommands::runInScope(Operation op, Scope s)
{
    // The scope is not passed on: the handlers below read it back from the box.
    if (cbColExp_)
        cbColExp_->setCurrentIndex(int(s));
    switch (op) {
    case Operation::Expand:
        spbExpandClick();
        break;
    case Operation::Collapse:
        spbCollapseClick();
        break;
    case Operation::Sort:
        spbSortClick();
        break;
    }
}

// Expanding with a null node expands the whole tree; in Branch scope with nothing selected nothing
// expands. Focus returns to the description editor if it had it, else goes to the tree.
void ArrangeCommands::spbExpandClick()
{
    CataloguePanel& p = active();
    CatalogTree* tree = p.tree();
    TreeNode* selected = p.document().current();
    const bool editorHadFocus = p.description()->hasFocus();
    if (scope() == Scope::All)
        tree->expandBranch(nullptr);
    else if (selected)
        tree->expandBranch(selected);
    if (selected)
        tree->setCurrentNode(selected);
    if (editorHadFocus)
        p.description()->setFocus();
    else
        tree->setFocus();
}

// A null node collapses the whole tree; afterwards the selected node is set current again.
void ArrangeCommands::spbCollapseClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& p = active();
    TreeNode* selected = p.document().current();
    if (scope() == Scope::All)
        p.tree()->collapseBranch(nullptr);
    else if (selected)
        p.tree()->collapseBranch(selected);
    if (selected)
        p.tree()->setCurrentNode(selected);
}

// Sorting changes the stored order, so it needs an open, editable catalogue and asks first with OK
// as the default; in Branch scope it needs a selected branch that is not closed, while in All
// scope a closed selection does not stop it.
void ArrangeCommands::spbSortClick()
{
    CataloguePanel& p = active();
    CatalogueDocument& d = p.document();
    if (!d.isOpen() || d.reviewOnly())
        return;
    TreeNode* selected = d.current();
    if (scope() == Scope::Branch && (!selected || isClosed(selected)))
        return;
    if (prompter().ask(tx(t::SortQuestion), Buttons::OkCancel, Answer::Ok) != Answer::Ok)
        return;
    d.sort(scope() == Scope::All ? nullptr : selected);
    if (selected)
        p.tree()->setCurrentNode(selected);
    host_.refresh();
}

// The static tables are indexed by int(op), so they follow the Operation order.
void ArrangeCommands::poptExpandClick(Operation op)
{
    static const Text* const captions[3] = {&t::ExpandOp, &t::CollapseOp, &t::SortOp};
    static const char* const pictures[3] = {"optExpandNode", "optCollapseNode", "optSortNode"};
    // The choice is kept in operation_, so later clicks on the tbECS button repeat it.
    operation_ = op;
    if (tbECS_) {
        // The caption's & mnemonic marker is dropped for the tooltip.
        tbECS_->setToolTip(tx(*captions[int(op)]).remove(u'&'));
        tbECS_->setIcon(host_.commands()[pictures[int(op)]]->icon());
    }
    // Choosing from the menu also runs the operation at once.
    tbECSClick();
}

void ArrangeCommands::tbECSClick()
{
    if (!host_.panelCheck())
        return;
    // The current scope is written back to the box unchanged.
    runInScope(operation_, scope());
}

// ---------------------------------------------------------------- copy and paste

void ArrangeCommands::optCopyNodeClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& p = active();
    CatalogueDocument& d = p.document();
    if (!d.isOpen() || d.reviewOnly())
        return;
    // While a caption is edited, Copy copies its text.
    if (p.tree()->isEditing()) {
        if (auto* editor = p.tree()->findChild<QLineEdit*>(); editor && editor->isVisible())
            QApplication::clipboard()->setText(editor->selectedText().isEmpty() ? editor->text() : editor->selectedText());
        return;
    }
    // When copyCurrent gives nothing the earlier branch copy stays; otherwise the new copy
    // replaces it and the panel it came from is remembered.
    std::unique_ptr<CopiedBranch> copy = d.copyCurrent();
    if (!copy)
        return;
    tvCopy_.root = std::move(copy);
    tvCopy_.sourcePanel = p.tag();
    host_.refresh();
}

void ArrangeCommands::optPasteNodeClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& p = active();
    CatalogueDocument& d = p.document();
    // Pasting needs an open, editable catalogue, a current branch and something copied.
    if (!d.isOpen() || d.reviewOnly() || !d.current() || tvCopy_.isEmpty())
        return;
    // A drop-mode number that maps to a placement pastes at once; otherwise the paste menu opens
    // and its action calls paste later.
    if (const auto mode = placementFromNumber(host_.settings().integer(K::DropNodeMode))) {
        paste(*mode);
        return;
    }
    // The menu opens over the centre of the current branch's row, mapped from viewport to screen
    // coordinates.
    const QPoint at = p.tree()->viewport()->mapToGlobal(p.tree()->visualRect(p.model()->indexOf(d.current())).center());
    pumCopyTree_->popup(at);
}

void ArrangeCommands::paste(Placement placement)
{
    CataloguePanel& p = active();
    CatalogueDocument& d = p.document();
    if (tvCopy_.isEmpty() || !d.current())
        return;
    CatalogTree* tree = p.tree();
    // The tree's batch flag is raised for the paste and then put back to its earlier value rather
    // than cleared, so a caller that had already raised it keeps it.
    const bool wasBatch = tree->batch;
    tree->batch = true;
    TreeNode* target = d.current();
    // The FullDuplicate setting is passed through to the document's paste.
    TreeNode* made = d.paste(*tvCopy_.root, placement, host_.settings().boolean(K::FullDuplicate));
    // A new child is shown only once its parent is open, so child placements expand the target;
    // the target, not the pasted copy, stays current.
    if (made && (placement == Placement::FirstChild || placement == Placement::LastChild))
        tree->expandNode(target);
    tree->batch = wasBatch;
    if (made)
        tree->setCurrentNode(target);
    host_.refresh();
}

// ---------------------------------------------------------------- drag and drop

void ArrangeCommands::trCatEndDrag(int tag, TreeNode* dragged, TreeNode* target, const QPoint& globalPos)
{
    CatalogueDocument& d = host_.panel(tag).document();
    // A drop onto itself, a missing end, or a closed or review-only catalogue is ignored.
    if (!d.isOpen() || d.reviewOnly() || !dragged || !target || dragged == target)
        return;
    host_.setActivePanel(tag);
    // The tree is marked changed before the placement is known.
    d.markChanged(ChangeFlag::ChangedTree);
    // The drag is kept here because the menu answers later, through applyDrop.
    dropPanel_ = tag;
    dragged_ = dragged;
    dropTarget_ = target;
    const auto mode = placementFromNumber(host_.settings().integer(K::DropNodeMode));
    // A set drop mode applies straight away only onto an open target; onto a closed one the menu
    // opens instead, so a mode meaning first child on a closed target shows the menu with items 2
    // and 3 greyed.
    if (mode && !isClosed(target)) {
        applyDrop(*mode);
        return;
    }
    // Nothing goes into a closed branch as a child.
    const QList<QAction*> items = pumDrag_->actions();
    // Positions 2 and 3 are the two child placements.
    items.at(2)->setEnabled(!isClosed(target));
    items.at(3)->setEnabled(!isClosed(target));
    pumDrag_->popup(globalPos);
    host_.refresh();
}

void ArrangeCommands::applyDrop(Placement placement)
{
    // 0 marks no drag waiting; the fields are cleared before any check so a second trigger finds
    // nothing to apply.
    if (dropPanel_ == 0)
        return;
    CataloguePanel& p = host_.panel(dropPanel_);
    CatalogueDocument& d = p.document();
    TreeNode* dragged = dragged_;
    TreeNode* target = dropTarget_;
    dropPanel_ = 0;
    dragged_ = dropTarget_ = nullptr;
    // The tree may have changed while the menu was open.
    if (d.tree().absoluteIndex(dragged) < 0 || d.tree().absoluteIndex(target) < 0)
        return;
    // absoluteIndex below 0 means the node is no longer in the tree; a move the document refuses
    // changes nothing on screen.
    if (!d.moveTo(dragged, target, placement))
        return;
    if (placement == Placement::FirstChild || placement == Placement::LastChild)
        p.tree()->expandNode(target);
    // The moved branch, not the target, becomes current.
    p.tree()->setCurrentNode(dragged);
    host_.refresh();
}

} // namespace folian
