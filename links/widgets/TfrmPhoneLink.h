#pragma once
// The Make phone number window (frmPhoneLink): the friendly name the phone
// link shows, the number itself at first.
#include <QDialog>

class QLineEdit;

namespace folian {

class TfrmPhoneLink : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPhoneLink(const QString& number, QWidget* parent = nullptr);
    QString friendlyName() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* edtPhoneFriendly_;
};

} // namespace folian
