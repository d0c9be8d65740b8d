#pragma once
// The unlock box of a closed branch (objectName gbPswrd), shown in place of
// the description: a red caption, a masked password box `medParol` (at most
// ten characters) and the default button `bbOK1`.  It only collects the
// password; whoever shows it checks it (a wrong one is never announced).
#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace folian {

class UnlockBox : public QGroupBox {
    Q_OBJECT
public:
    explicit UnlockBox(QWidget* parent = nullptr);
    QLineEdit* passwordBox() const { return medParol_; }
    // Empties the box and gives it the focus.
    void clearAndFocus();

Q_SIGNALS:
    // OK was pressed (or Enter in the box) with this password.
    void submitted(const QString& typed);

private:
    QLineEdit* medParol_;
    QPushButton* bbOK1_;
};

} // namespace folian
