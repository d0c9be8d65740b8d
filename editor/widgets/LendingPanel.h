#pragma once
// The lending fields under the contents tree (`pnlVozvr`): the note
// `dbeKomuUKogo`, the dates `deKogda` and `deZabrOtd` (blank when empty),
// and the buttons of the copy, paste and clear commands.  It shows and
// edits the fields of whatever branch it is bound to; LendingCommands binds
// it to the active panel's current branch.
#include "tree/Lending.h"

#include <QDateEdit>
#include <QWidget>

class QLineEdit;

namespace folian {

class CommandRegistry;

// A date box that shows an empty date as a blank.
class LendingDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit LendingDateEdit(QWidget* parent);
    QDate value() const; // null when blank
    void setValue(const QDate& d);
};

class LendingPanel : public QWidget {
    Q_OBJECT
public:
    LendingPanel(CommandRegistry& commands, QWidget* parent);

    LendingFields fields() const;
    // Shows fields without signalling an edit.
    void setFields(const LendingFields& f);
    // The fields can be typed into (a branch that may be edited is shown).
    void setEditable(bool on);

    QLineEdit* note() const { return note_; }
    LendingDateEdit* date() const { return date_; }
    LendingDateEdit* control() const { return control_; }

Q_SIGNALS:
    // The user changed a field.
    void edited();

private:
    QLineEdit* note_;
    LendingDateEdit* date_;
    LendingDateEdit* control_;
    bool loading_ = false;
};

} // namespace folian
