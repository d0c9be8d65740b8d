#pragma once
// The box a closed branch shows instead of its description (`gbPswrd`): the
// caption " Branch is closed ! " in red, the prompt, the masked field
// `medParol` (at most 10 characters) and the default button `bbOK1`.  It
// hands the typed text on and forgets it: the field is emptied whatever the
// answer.
#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace folian {

class PasswordBox : public QGroupBox {
    Q_OBJECT
public:
    explicit PasswordBox(QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    // Centred in the parent, shown, the field focused and empty.
    void showCentred();

Q_SIGNALS:
    // OK (or Enter) with the typed text; the field is already empty.
    void passwordTyped(const QString& text);

private:
    void accept();

    QLineEdit* field_;
    QPushButton* ok_;
};

} // namespace folian
