/*
 * Builds the password box: a prompt label whose buddy is a masked line edit, and an OK button
 * beside it. Pressing OK or Enter in the edit emits submitted with the typed text. Nothing here
 * checks the text.
 */
#include "tree/widgets/UnlockBox.h"

#include "common/InterfaceTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folian {
namespace {

inline constexpr Text Caption{"Main Window", "gbPswrd", "Protection from viewing"};
inline constexpr Text Prompt{"Main Window", "lblPswrd", "Password:"};
inline constexpr Text Ok{"Main Window", "bbOK1", "OK"};
// Longer input is cut by setMaxLength.
constexpr int kMaxPassword = 10;

} // namespace

UnlockBox::UnlockBox(QWidget* parent) : QGroupBox(tx(Caption), parent)
{
    setObjectName(QStringLiteral("gbPswrd"));
    // The caption is red; the box itself keeps the usual colours.
    setStyleSheet(QStringLiteral("QGroupBox#gbPswrd { color: red; font-weight: bold; }"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(tx(Prompt), this);
    prompt->setObjectName(QStringLiteral("lblPswrd"));
    layout->addWidget(prompt);
    auto* row = new QHBoxLayout;
    medParol_ = new QLineEdit(this);
    medParol_->setObjectName(QStringLiteral("medParol"));
    medParol_->setEchoMode(QLineEdit::Password);
    medParol_->setMaxLength(kMaxPassword);
    medParol_->setMinimumWidth(140);
    // The label's mnemonic moves the focus into the edit.
    prompt->setBuddy(medParol_);
    row->addWidget(medParol_, 1);
    bbOK1_ = new QPushButton(tx(Ok), this);
    bbOK1_->setObjectName(QStringLiteral("bbOK1"));
    bbOK1_->setDefault(true);
    row->addWidget(bbOK1_);
    layout->addLayout(row);
    // The box keeps its size hint instead of stretching with the layout it sits in.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Both routes emit the same text and leave the edit as it is.
    connect(bbOK1_, &QPushButton::clicked, this, [this] { Q_EMIT submitted(medParol_->text()); });
    connect(medParol_, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(medParol_->text()); });
}

void UnlockBox::clearAndFocus()
{
    // The text is always cleared. The focus is set only while the edit is visible.
    medParol_->clear();
    if (medParol_->isVisible())
        medParol_->setFocus();
}

} // namespace folian
