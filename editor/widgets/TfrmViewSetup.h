#pragma once
// The panel dialog (objectName frmViewSetup, caption "View"): one check box
// per tool bar or panel of the main window, grouped as the window is, each
// built from the panel layout table.  A click stores the choice in the
// settings at once; the main window follows the settings and shows or hides
// the panel.  "Exit" closes the dialog.
#include <QDialog>

class QCheckBox;

namespace folian {

class Settings;

class TfrmViewSetup final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmViewSetup(Settings& settings, QWidget* parent = nullptr);

    // Every check box from its setting (on activation: the contents box
    // follows the contents button).
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Settings& settings_;
    QList<QCheckBox*> boxes_;
};

} // namespace folian
