#pragma once
// Rearranging the active panel's tree: expanding, collapsing and sorting in
// the scope of `cbColExp` (the selected branch or all) or of the command's
// own scope, the `tbECS` button with its operation menu `pmECS`, copying a
// branch into the local branch clipboard and pasting it (also into the other
// panel's catalogue), and dropping a dragged branch.  Dropping and pasting
// place the branch by the drop-mode setting, or ask with a menu (`pumDrag`,
// `pumCopyTree`) when it is 0.
#include "tree/BranchArrangement.h"

#include <QObject>
#include <QPoint>

#include <array>

class QComboBox;
class QMenu;
class QToolBar;
class QToolButton;

namespace folian {

class CataloguePanel;
class EditorHost;

class ArrangeCommands : public QObject {
    Q_OBJECT
public:
    enum class Scope { Branch = 0, All = 1 };
    enum class Operation { Expand = 0, Collapse = 1, Sort = 2 };

    ArrangeCommands(EditorHost& host, QWidget* window, QObject* parent);
    // The scope box, the operation button and its menu on the bar.
    void addControls(QToolBar* bar);
    // Drops of both trees come here.
    void watchDrops(CataloguePanel& panel);

    // Handlers.
    void spbExpandClick();
    void spbCollapseClick();
    void spbSortClick();
    void runInScope(Operation op, Scope scope);
    void poptExpandClick(Operation op); // chooses the tbECS operation
    void tbECSClick();
    void optCopyNodeClick();
    void optPasteNodeClick();
    // The end of a drag in panel tag: dragged onto target.
    void trCatEndDrag(int tag, TreeNode* dragged, TreeNode* target, const QPoint& globalPos);

    const BranchClipboard& clipboard() const { return tvCopy_; }
    Scope scope() const;
    QMenu* dropMenu() const { return pumDrag_; }
    QMenu* pasteMenu() const { return pumCopyTree_; }

private:
    CataloguePanel& active() const;
    QMenu* placementMenu(const char* name, const std::array<const char*, 4>& names,
                         const std::array<const char*, 4>& captions);
    void applyDrop(Placement placement);
    void paste(Placement placement);

    EditorHost& host_;
    QWidget* window_;
    BranchClipboard tvCopy_;
    QComboBox* cbColExp_ = nullptr;
    QToolButton* tbECS_ = nullptr;
    Operation operation_ = Operation::Expand;
    QMenu* pmECS_ = nullptr;
    QMenu* pumDrag_ = nullptr;
    QMenu* pumCopyTree_ = nullptr;
    // The drag waiting for its menu.
    int dropPanel_ = 0;
    TreeNode* dragged_ = nullptr;
    TreeNode* dropTarget_ = nullptr;
};

} // namespace folian
