#pragma once
// Branch protection in the editor: closing the current branch with a
// password (the password dialog through the prompter), restoring one lifted
// password or all of them, the unlock box shown in place of the description
// of a closed branch, and the window's state for the current branch's
// protection (ApplyProtectionState, ShowClosedState).  The active panel is
// the one acted on.
#include <QObject>

namespace folian {

class CataloguePanel;
class EditorHost;
class UnlockBox;

class ProtectionCommands : public QObject {
    Q_OBJECT
public:
    ProtectionCommands(EditorHost& host, UnlockBox* box, QObject* parent);

    // Handlers.
    void spbPswrdClick();
    void spbRestPswrdClick();
    void spbRestAllPswrdClick();
    void bbOK1Click(const QString& typed);

    // The window follows the active panel's current branch: the unlock box
    // instead of the description while it is closed.  With focus, a shown
    // box takes the keyboard focus.
    void applyProtectionState(bool focus = true);

private:
    CataloguePanel& active() const;
    // The closed look of the current branch: the unlock box and the node
    // collapsed with all its descendants.
    void showClosedState(CataloguePanel& panel);

    EditorHost& host_;
    UnlockBox* box_;
};

} // namespace folian
