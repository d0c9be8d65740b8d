/*
 * Collects the English name, the native name and the three-letter code of a new language, and
 * hands them back through language(). The constructor lays out the three fields in a form with OK
 * and Cancel. The code field accepts only letters, is turned to upper case as it is typed, and
 * carries an event filter so entering it selects its text.
 */
#include "languages/widgets/TfrmNewLang.h"

#include "common/InterfaceTexts.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace folian {
namespace {

constexpr Text Caption{"frmNewLang", "Caption", "New language"};
constexpr Text NameEng{"frmNewLang", "lblNameEng", "Language name on English"};
constexpr Text NameLng{"frmNewLang", "lblNameLng", "Language name on your language"};
constexpr Text Code{"frmNewLang", "lblCode", "Shorthand notation (3 English letters)"};
constexpr Text CodeNote{"frmNewLang", "lblCodeNote", "(For example: ENG, LVI...)"};

} // namespace

TfrmNewLang::TfrmNewLang(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewLang"));
    setWindowTitle(tx(Caption));
    edNameEng_ = new QLineEdit(this);
    edNameEng_->setObjectName(QStringLiteral("edNameEng"));
    edNameLng_ = new QLineEdit(this);
    edNameLng_->setObjectName(QStringLiteral("edNameLng"));
    for (QLineEdit* e : {edNameEng_, edNameLng_})
        e->setMaxLength(60);
    edCode_ = new QLineEdit(QStringLiteral("XXX"), this);
    edCode_->setObjectName(QStringLiteral("edCode"));
    edCode_->setMaxLength(3);
    // The validator takes zero to three letters, so the field may be left empty, while a digit or
    // a fourth letter is refused.
    edCode_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,3}")), edCode_));
    // Upper case only, whatever is typed.
    connect(edCode_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires only for user edits, not for the setText below, so the upper-casing
        // does not call itself. The cursor position is put back because setText moves the cursor
        // to the end.
        const int pos = edCode_->cursorPosition();
        edCode_->setText(t.toUpper());
        edCode_->setCursorPosition(pos);
    });
    edCode_->installEventFilter(this);

    auto* form = new QFormLayout;
    form->addRow(tx(NameEng), edNameEng_);
    form->addRow(tx(NameLng), edNameLng_);
    form->addRow(tx(Code), edCode_);
    // An empty label puts the example note under the code field.
    form->addRow(QString(), new QLabel(tx(CodeNote), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Selecting is deferred to the event loop so it runs after the line edit has finished handling the
// focus. That includes a mouse click that would otherwise place the cursor and drop the selection.
bool TfrmNewLang::eventFilter(QObject* watched, QEvent* event)
{
    // The code field selects its whole text when entered.
    if (watched == edCode_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edCode_, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

lang::NewLanguage TfrmNewLang::language() const
{
    // Names are trimmed. The code is upper-cased again, so text set without typing, such as "eng",
    // still comes back as "ENG"; an empty code is returned as it is.
    return {edNameEng_->text().trimmed(), edNameLng_->text().trimmed(), edCode_->text().toUpper()};
}

} // namespace folian
