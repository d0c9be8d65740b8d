/*
 * Builds the Make phone number window: a label and a line edit filled with the number, plus OK and
 * Cancel. The caller reads friendlyName() afterwards.
 */
#include "links/widgets/TfrmPhoneLink.h"

#include "links/widgets/LinkTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folian {

TfrmPhoneLink::TfrmPhoneLink(const QString& number, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPhoneLink"));
    setWindowTitle(tx(texts::PhoneLinksCaption));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tx(texts::PhoneFriendlyLabel), this);
    label->setObjectName(QStringLiteral("lblPhoneFriendly"));
    layout->addWidget(label);
    edtPhoneFriendly_ = new QLineEdit(number, this);
    edtPhoneFriendly_->setObjectName(QStringLiteral("edtPhoneFriendly"));
    edtPhoneFriendly_->setMinimumWidth(260);
    label->setBuddy(edtPhoneFriendly_);
    layout->addWidget(edtPhoneFriendly_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    // The window keeps the size hint of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TfrmPhoneLink::friendlyName() const { return edtPhoneFriendly_->text(); }

void TfrmPhoneLink::showEvent(QShowEvent* e)
{
    // Focus and selection come after the base show handling, so on every showing the whole text is
    // selected and typing replaces it.
    QDialog::showEvent(e);
    edtPhoneFriendly_->setFocus();
    edtPhoneFriendly_->selectAll();
}

} // namespace folian
