#pragma once
// The viewer's setup dialog (objectName frmSetup, caption "Setup"): a
// dialog that stays on top without blocking the window.  Its check boxes
// and folder fields are the settings themselves, read by the main window
// when it needs them; the two window colours wait for "Apply" (or "Exit").
// Closing only hides it.
#include "common/Settings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace folian {

class ViewerSetup final : public QDialog {
    Q_OBJECT
public:
    ViewerSetup(Settings& settings, QWidget* parent);

    // The colour of the contents (0) or description window (1) waiting for
    // "Apply".
    QColor pendingColour(int item) const { return colours_[size_t(item)]; }

    // Handlers named as the controls.
    void bbColorWinClick();
    void bbApplyClick();
    void bbColorClosedClick();
    void bbExitClick();

Q_SIGNALS:
    // The colours in the settings changed: the window shows them.
    void coloursChanged();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showColourSample();
    void showClosedColour();

    Settings& settings_;
    std::array<QColor, 2> colours_;
    bool applied_ = true;
    QListWidget* lbColor_ = nullptr;
    QLineEdit* edColor_ = nullptr;
    QCheckBox* cbColorClosedNodes_ = nullptr;
};

} // namespace folian
