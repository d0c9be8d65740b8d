/*
 * Builds the closed-branch password box as a hidden group box over its parent. It holds a masked
 * field capped at BranchPassword::kMaxTypedLength and a default OK button. OK and Enter both go to
 * accept, which empties the field before emitting the typed text.
 */
#include "PasswordBox.h"

#include "ViewerTexts.h"
#include "tree/BranchPassword.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace folian {

PasswordBox::PasswordBox(QWidget* parent) : QGroupBox(tx(texts::BranchIsClosed), parent)
{
    // gbPswrd and lblPrompt are the object names that LanguageController looks up to retranslate.
    setObjectName(QStringLiteral("gbPswrd"));
    setStyleSheet(QStringLiteral("QGroupBox#gbPswrd { font-weight: bold; } "
                                 "QGroupBox#gbPswrd::title { color: red; }"));
    auto* prompt = new QLabel(tx(texts::PasswordPrompt), this);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("medParol"));
    field_->setEchoMode(QLineEdit::Password);
    field_->setMaxLength(BranchPassword::kMaxTypedLength);
    prompt->setBuddy(field_);
    ok_ = new QPushButton(tx(texts::PasswordOk), this);
    ok_->setObjectName(QStringLiteral("bbOK1"));
    ok_->setDefault(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(prompt, 0, 0);
    layout->addWidget(field_, 0, 1);
    layout->addWidget(ok_, 1, 1, Qt::AlignRight);
    connect(ok_, &QPushButton::clicked, this, &PasswordBox::accept);
    connect(field_, &QLineEdit::returnPressed, this, &PasswordBox::accept);
    adjustSize();
    hide();
}

void PasswordBox::showCentred()
{
    field_->clear();
    adjustSize();
    // Centred with integer halves of the size difference; without a parent the box keeps its
    // position.
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    show();
    raise();
    field_->setFocus();
}

void PasswordBox::accept()
{
    const QString typed = field_->text();
    // Cleared before the signal, so a handler that shows the box again finds the field empty.
    field_->clear();
    Q_EMIT passwordTyped(typed);
}

} // namespace folian
