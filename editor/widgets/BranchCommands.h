#pragma once
// The branch commands of the active panel: insert before, add to end, add
// child, delete, rename and children from the selected lines of the
// description; their enabled state (the command switch and the context-menu
// state); and the keyboard of both trees and both description editors
// (trCatKeyDown).  Every command does nothing in a review-only catalogue and
// marks the catalogue modified otherwise.
#include "tree/BranchEditing.h"

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace folian {

class CataloguePanel;
class EditorHost;

class BranchCommands : public QObject {
    Q_OBJECT
public:
    BranchCommands(EditorHost& host, QObject* parent);

    // The badge new branches get: the pressed quick badge (an image index),
    // -1 when none is pressed.  Without a source no badge is given.
    void setQuickBadge(std::function<int()> source) { quickBadge_ = std::move(source); }
    int quickBadge() const { return quickBadge_ ? quickBadge_() : -1; }
    // What the key table does with keys of the other command groups (F4,
    // F5, F6): the handler is given the key.
    void setArrangeKeys(std::function<void(int key)> handler) { arrangeKeys_ = std::move(handler); }

    // Handlers.  spbInsBeforeClick inserts before the selected branch, or
    // with `before` false adds at the end of the selected branch's level.
    void spbInsBeforeClick(bool before);
    void spbAddChildClick();
    void spbDelCatClick();
    void optRenameCatClick();
    void optMakeAutoChildrenClick();

    // Handles the keys of a tree or description editor of either panel.
    void watchKeys(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CataloguePanel& active() const;
    TreeNode* addBranch(CataloguePanel& panel, InsertPlace place);
    void applyNewBranchFont(CataloguePanel& panel);
    // The edit-protection check before the key table: false ends the
    // handler (the key keeps its ordinary effect).
    bool editCheck(CataloguePanel& panel, const QKeyEvent* e);
    void trCatKeyDown(QWidget* widget, CataloguePanel& panel, const QKeyEvent* e);

    EditorHost& host_;
    std::function<int()> quickBadge_;
    std::function<void(int)> arrangeKeys_;
};

} // namespace folian
