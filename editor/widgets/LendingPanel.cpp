/*
 * Lays out the lending fields in a grid and turns user changes into the edited() signal. The note
 * spans two columns, the two dates sit below it, and the command buttons fill column 2 of rows 1
 * and 2. loading_ is raised while setFields() loads values, so loading emits nothing.
 * LendingDateEdit stores a null date as the box's minimum and shows it as a blank.
 */
#include "LendingPanel.h"

#include "LendingTexts.h"
#include "common/widgets/CommandRegistry.h"
#include "store/CatalogTable.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace folian {
namespace {

// The blank date: the box's minimum, shown as its special value.
const QDate kBlank(1900, 1, 1);

} // namespace

LendingDateEdit::LendingDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setMinimumDate(kBlank);
    // QDateEdit shows the special value text when its date equals the minimum, so kBlank appears
    // as a single space.
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setDate(kBlank);
}

// For example, 1900-01-01 reads back as a null QDate.
QDate LendingDateEdit::value() const { return date() == kBlank ? QDate() : date(); }

// Null dates, invalid dates and dates on or before kBlank all become blank; 1899-12-31 is stored
// as kBlank and read back as null.
void LendingDateEdit::setValue(const QDate& d) { setDate(d.isValid() && d > kBlank ? d : kBlank); }

LendingPanel::LendingPanel(CommandRegistry& commands, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlVozvr"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(2);
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("dbeKomuUKogo"));
    note_->setMaxLength(kKomuUKogoSize);
    date_ = new LendingDateEdit(this);
    date_->setObjectName(QStringLiteral("deKogda"));
    control_ = new LendingDateEdit(this);
    control_->setObjectName(QStringLiteral("deZabrOtd"));
    const auto label = [this](const Text& t, QWidget* buddy) {
        auto* l = new QLabel(tx(t), this);
        // The label's name is "lbl" plus the buddy's name from its fourth character on, so
        // "dbeKomuUKogo" gives "lblKomuUKogo".
        l->setObjectName(QLatin1String("lbl") + buddy->objectName().mid(3));
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(texts::LendingNote, note_), 0, 0);
    grid->addWidget(note_, 0, 1, 1, 2);
    grid->addWidget(label(texts::LendingDate, date_), 1, 0);
    grid->addWidget(date_, 1, 1);
    grid->addWidget(label(texts::LendingControl, control_), 2, 0);
    grid->addWidget(control_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    for (const char* name : {"spbCopyV", "spbPasteV", "bbClear"})
        buttons->addWidget(commands.button(name, this));
    grid->addLayout(buttons, 1, 2, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(1, 1);

    // Emits only when typing changed the text, so leaving the box without typing writes nothing;
    // the modified flag is reset afterwards for the next edit.
    connect(note_, &QLineEdit::editingFinished, this, [this] {
        if (!loading_ && note_->isModified())
            Q_EMIT edited();
        note_->setModified(false);
    });
    for (LendingDateEdit* d : {date_, control_})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (!loading_)
                Q_EMIT edited();
        });
}

LendingFields LendingPanel::fields() const { return {note_->text(), date_->value(), control_->value()}; }

void LendingPanel::setFields(const LendingFields& f)
{
    // setValue() calls setDate(), which emits dateChanged, so the flag must be up before the dates
    // are set.
    loading_ = true;
    note_->setText(f.note);
    note_->setModified(false);
    date_->setValue(f.date);
    control_->setValue(f.control);
    loading_ = false;
}

void LendingPanel::setEditable(bool on)
{
    // Read-only rather than disabled, so the values stay readable and selectable.
    note_->setReadOnly(!on);
    date_->setReadOnly(!on);
    control_->setReadOnly(!on);
}

} // namespace folian
