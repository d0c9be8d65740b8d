#pragma once
// The password dialog of a branch (objectName frmParol): what the password
// guards (viewing and deleting, editing, deleting), the password in clear
// (at most ten characters, focused when the dialog shows) and a reminder to
// keep it.  DialogPrompter::askProtection shows it.
#include "common/Prompter.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace folian {

class TfrmParol : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParol(const ProtectionChoice& preset, QWidget* parent = nullptr);
    ProtectionChoice choice() const;

protected:
    void showEvent(QShowEvent* e) override; // FormActivate

private:
    QCheckBox* cbProtView_;
    QCheckBox* cbProtEdit_;
    QCheckBox* cbProtDel_;
    QLineEdit* medParol_;
};

} // namespace folian
