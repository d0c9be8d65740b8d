/*
 * Builds the branch password dialog from a preset ProtectionChoice, and choice() reads the user's
 * edits back as a new ProtectionChoice. The constructor lays out three check boxes in a group,
 * then a labelled password field, a red reminder and OK/Cancel buttons. The caller runs the dialog
 * and then calls choice(). showEvent moves the focus to the password field.
 */
#include "common/widgets/TfrmParol.h"

#include "common/InterfaceTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace folian {
namespace {

namespace t {
// Each text has a context, the objectName of the widget it labels and the English text; the
// widgets below take the same names.
inline constexpr Text Caption{"Password Dialog", "frmParol", "Folian"};
inline constexpr Text Group{"Password Dialog", "gbProt", "The branch protection from: "};
inline constexpr Text View{"Password Dialog", "cbProtView", "Viewing and deleting"};
inline constexpr Text Edit{"Password Dialog", "cbProtEdit", "Editing"};
inline constexpr Text Del{"Password Dialog", "cbProtDel", "Deleting"};
inline constexpr Text Prompt{"Password Dialog", "lblPrompt", "Password:"};
inline constexpr Text Remember{"Password Dialog", "lblWriteP", "Remember or write down the entered password!"};
} // namespace t

// setMaxLength stops typed and pasted input at ten characters.
constexpr int kMaxPassword = 10;

} // namespace

TfrmParol::TfrmParol(const ProtectionChoice& preset, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParol"));
    setWindowTitle(tx(t::Caption));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox(tx(t::Group), this);
    group->setObjectName(QStringLiteral("gbProt"));
    auto* groupLayout = new QVBoxLayout(group);
    // Creates one check box in the group, names it after its text key, sets it from the preset
    // flag and returns it so the constructor can keep the pointer for choice().
    auto check = [group, groupLayout](const char* name, const Text& text, bool on) {
        auto* c = new QCheckBox(tx(text), group);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        groupLayout->addWidget(c);
        return c;
    };
    cbProtView_ = check("cbProtView", t::View, preset.view);
    cbProtEdit_ = check("cbProtEdit", t::Edit, preset.edit);
    cbProtDel_ = check("cbProtDel", t::Del, preset.del);
    layout->addWidget(group);

    auto* prompt = new QLabel(tx(t::Prompt), this);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    layout->addWidget(prompt);
    medParol_ = new QLineEdit(this);
    medParol_->setObjectName(QStringLiteral("medParol"));
    medParol_->setMaxLength(kMaxPassword);
    // With the buddy set, a mnemonic in the label's text moves the focus to the password field.
    prompt->setBuddy(medParol_);
    layout->addWidget(medParol_);

    auto* remember = new QLabel(tx(t::Remember), this);
    remember->setObjectName(QStringLiteral("lblWriteP"));
    QPalette pal = remember->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    remember->setPalette(pal);
    layout->addWidget(remember);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbParol"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog takes its layout's size and cannot be resized, so longer texts widen it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

ProtectionChoice TfrmParol::choice() const
{
    // Aggregate initialisation fills ProtectionChoice's members in declaration order, so this list
    // has to follow that order; the password is returned as typed, without trimming.
    return {medParol_->text(), cbProtView_->isChecked(), cbProtEdit_->isChecked(), cbProtDel_->isChecked()};
}

void TfrmParol::showEvent(QShowEvent* e)
{
    // The base class runs first, and the focus then lands in the password field each time the
    // dialog is shown, not only the first time.
    QDialog::showEvent(e);
    medParol_->setFocus();
}

} // namespace folian
