/*
 * A non-modal dialog that stays on top and gathers the words collected during reading. For each
 * word the user types a reading, listens to it through the speech engine and stores it. The
 * corrections are then either written into the target document or appended to a dictionary file.
 * `collect()` appends entries to `entries_`, and `openIfCollected()` sorts them by position,
 * rebuilds the list and shows the dialog bound to a `CorrectionTarget`. List rows mirror
 * `entries_` index for index, and every add, delete and refill keeps them aligned. Closing by any
 * route runs `formClose()`, which drops the entries, the dictionary choice and the target.
 */
#include "TfrmCorrTTS.h"
#include "SpeechTexts.h"

#include "DictionaryChooser.h"
#include "speech/DictionaryFile.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechSettings.h"
#include "common/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace folian::speech {

TfrmCorrTTS::TfrmCorrTTS(SpeechEngine& engine, SpeechSettings& settings, QWidget* parent)
    : QDialog(parent), engine_(engine), settings_(settings)
{
    setObjectName(QStringLiteral("frmCorrTTS"));
    setWindowTitle(tx(texts::CorrCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(false);

    lbCorrTTS_ = new QListWidget(this);
    lbCorrTTS_->setObjectName(QStringLiteral("lbCorrTTS"));
    lbCorrTTS_->setMinimumWidth(220);
    // The list and the reading edit send their key presses through `eventFilter()`, which maps
    // Return, Delete and Up to the dialog's actions.
    lbCorrTTS_->installEventFilter(this);
    connect(lbCorrTTS_, &QListWidget::currentRowChanged, this, &TfrmCorrTTS::lbCorrTTSSelect);
    connect(lbCorrTTS_, &QListWidget::itemDoubleClicked, this, [this] {
        // This is called explicitly because double-clicking the row that is already current emits
        // no `currentRowChanged`, and the edit must hold that row's reading before it is spoken.
        lbCorrTTSSelect(currentRow());
        bbReadAsClick();
    });
    bbReadAs_ = new QPushButton(tx(texts::CorrReadAs), this);
    bbReadAs_->setObjectName(QStringLiteral("bbReadAs"));
    connect(bbReadAs_, &QPushButton::clicked, this, &TfrmCorrTTS::bbReadAsClick);
    edtReadAs_ = new QLineEdit(this);
    edtReadAs_->setObjectName(QStringLiteral("edtReadAs"));
    edtReadAs_->installEventFilter(this);
    auto* readAs = new QHBoxLayout;
    readAs->addWidget(bbReadAs_);
    readAs->addWidget(edtReadAs_, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(lbCorrTTS_, 1);
    left->addLayout(readAs);

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps these buttons from becoming the dialog's default button, so Return is left to
        // `eventFilter()`.
        b->setAutoDefault(false);
        return b;
    };
    bbApply_ = button(tx(texts::CorrApply), "bbApply");
    bbDel_ = button(tx(texts::CorrDelete), "bbDel");
    bbToDict_ = button(tx(texts::CorrToDictionary), "bbToDict");
    bbCorrect_ = button(tx(texts::CorrMakeAll), "bbCorrect");
    bbClose_ = button(tx(texts::CorrExitWithout), "bbClose");
    connect(bbApply_, &QPushButton::clicked, this, &TfrmCorrTTS::bbApplyClick);
    connect(bbDel_, &QPushButton::clicked, this, &TfrmCorrTTS::bbDelClick);
    connect(bbToDict_, &QPushButton::clicked, this, &TfrmCorrTTS::bbToDictClick);
    connect(bbCorrect_, &QPushButton::clicked, this, &TfrmCorrTTS::bbCorrectClick);
    // Closing goes through `closeEvent()`, so the session state is cleared there.
    connect(bbClose_, &QPushButton::clicked, this, &QDialog::close);

    // The dictionary file box: a name and a button that opens the chooser.
    auto* fne = new QWidget(this);
    fne->setObjectName(QStringLiteral("fneSelectDict"));
    fneSelectDict_ = new QLineEdit(fne);
    fneSelectDict_->setObjectName(QStringLiteral("fneSelectDictName"));
    // The path is set only by `fneSelectDictClick()`, after the file opened for appending.
    fneSelectDict_->setReadOnly(true);
    fneSelectDict_->setPlaceholderText(tx(texts::CorrDictionaryFile));
    fneButton_ = new QToolButton(fne);
    fneButton_->setObjectName(QStringLiteral("fneSelectDictButton"));
    fneButton_->setText(QStringLiteral("..."));
    fneButton_->setToolTip(tx(texts::DictionariesList));
    connect(fneButton_, &QToolButton::clicked, this, &TfrmCorrTTS::fneSelectDictClick);
    auto* fneLayout = new QHBoxLayout(fne);
    fneLayout->setContentsMargins(0, 0, 0, 0);
    fneLayout->addWidget(fneSelectDict_, 1);
    fneLayout->addWidget(fneButton_);

    rbFlagCorr_ = new QGroupBox(tx(texts::CorrInText), this);
    rbFlagCorr_->setObjectName(QStringLiteral("rbFlagCorr"));
    rbOnlyThis_ = new QRadioButton(tx(texts::CorrOnlyThis), rbFlagCorr_);
    rbOnlyThis_->setObjectName(QStringLiteral("rbOnlyThisEntry"));
    rbAll_ = new QRadioButton(tx(texts::CorrAllEntries), rbFlagCorr_);
    rbAll_->setObjectName(QStringLiteral("rbAllEntries"));
    rbOnlyThis_->setChecked(true);
    // Uses `clicked`, not `toggled`, so the `setChecked()` in `lbCorrTTSSelect()` does not write a
    // loaded entry's scope back.
    connect(rbOnlyThis_, &QRadioButton::clicked, this, &TfrmCorrTTS::rbFlagCorrClick);
    connect(rbAll_, &QRadioButton::clicked, this, &TfrmCorrTTS::rbFlagCorrClick);
    auto* radios = new QVBoxLayout(rbFlagCorr_);
    radios->addWidget(rbOnlyThis_);
    radios->addWidget(rbAll_);
    // Replacing every occurrence always ignores case.
    cbIgnoreCase_ = new QCheckBox(tx(texts::CorrIgnoreCase), this);
    cbIgnoreCase_->setObjectName(QStringLiteral("cbIgnoreCase"));
    cbIgnoreCase_->setChecked(true);
    cbIgnoreCase_->setEnabled(false);

    auto* right = new QVBoxLayout;
    right->addWidget(bbApply_);
    right->addWidget(bbDel_);
    right->addSpacing(8);
    right->addWidget(bbToDict_);
    right->addWidget(fne);
    right->addSpacing(8);
    right->addWidget(rbFlagCorr_);
    right->addWidget(cbIgnoreCase_);
    right->addStretch();
    right->addWidget(bbCorrect_);
    right->addWidget(bbClose_);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    // There are no entries yet, so every action button starts disabled.
    updateEnabled();
    resize(520, 340);
}

int TfrmCorrTTS::currentRow() const { return lbCorrTTS_->currentRow(); }

// `entries_.collect()` may refuse the selection. Only an accepted one is added, and it becomes the
// last entry, so the new list item goes last too.
void TfrmCorrTTS::collect(const QString& selectedText, int selectionStart)
{
    if (!entries_.collect(selectedText, selectionStart))
        return;
    lbCorrTTS_->addItem(entries_.at(entries_.size() - 1).text);
    updateEnabled();
}

void TfrmCorrTTS::clearEntries()
{
    entries_.clear();
    lbCorrTTS_->clear();
    edtReadAs_->clear();
    updateEnabled();
}

// Returns false when nothing was collected or the window already shows. Sorting reorders the
// entries, so the list is rebuilt from them.
bool TfrmCorrTTS::openIfCollected(CorrectionTarget* target)
{
    if (entries_.isEmpty() || isVisible())
        return false;
    entries_.sortByPosition();
    refill();
    // Set before `show()` so that `showEvent()` selects the first word in this target.
    target_ = target;
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    return true;
}

void TfrmCorrTTS::refill()
{
    // Blocks `currentRowChanged` while the list is cleared and refilled, so no row is selected
    // halfway through.
    const QSignalBlocker block(lbCorrTTS_);
    lbCorrTTS_->clear();
    for (const TCorrEntry& e : entries_.entries())
        lbCorrTTS_->addItem(e.text);
    updateEnabled();
}

void TfrmCorrTTS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Activation: the first entry selected, the list focused.
    if (lbCorrTTS_->count() > 0) {
        lbCorrTTS_->setCurrentRow(0);
        // Called directly because `setCurrentRow(0)` emits nothing when row 0 is already current.
        lbCorrTTSSelect(0);
    }
    lbCorrTTS_->setFocus();
}

void TfrmCorrTTS::lbCorrTTSSelect(int row)
{
    // Also covers -1, the row of an empty list or of a list with no current item.
    if (row < 0 || row >= entries_.size())
        return;
    const TCorrEntry& e = entries_.at(row);
    edtReadAs_->setText(e.reading());
    (e.scope == CorrScope::AllEntries ? rbAll_ : rbOnlyThis_)->setChecked(true);
    if (target_)
        target_->select(e.position, int(e.word().size()));
}

void TfrmCorrTTS::bbReadAsClick()
{
    const QString text = edtReadAs_->text();
    // Each press resets audio and reselects `settings_.chosen` with its settings, so the reading
    // is spoken by the chosen engine. Blank text still resets the engine but speaks nothing.
    engine_.resetAudio();
    engine_.select(settings_.chosen);
    settings_.applyTo(engine_, settings_.chosen);
    if (!text.trimmed().isEmpty())
        engine_.speak(text);
}

void TfrmCorrTTS::bbApplyClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // `applyReading()` rebuilds the entry's text, and the list row is refreshed from it.
    entries_.applyReading(row, edtReadAs_->text());
    lbCorrTTS_->item(row)->setText(entries_.at(row).text);
}

void TfrmCorrTTS::bbDelClick()
{
    deleteEntry(currentRow(), true);
}

void TfrmCorrTTS::deleteEntry(int row, bool ask)
{
    if (row < 0 || row >= entries_.size())
        return;
    // When asking, the prompt defaults to No, and only a Yes goes on to delete.
    if (ask
        && prompter().ask(tx(texts::CorrDeleteItem).arg(entries_.at(row).word()), Buttons::YesNo,
                          Answer::No)
               != Answer::Yes)
        return;
    entries_.remove(row);
    {
        // With signals blocked, removing the item does not trigger a selection. The row selected
        // next is chosen below instead.
        const QSignalBlocker block(lbCorrTTS_);
        delete lbCorrTTS_->takeItem(row);
    }
    if (entries_.isEmpty()) {
        edtReadAs_->clear();
    } else {
        // Stays on the same index, or the new last row. Deleting row 0 of 3 selects the former row
        // 1 at index 0, and deleting row 2 of 3 selects row 1.
        const int next = std::min(row, entries_.size() - 1);
        {
            const QSignalBlocker block(lbCorrTTS_);
            lbCorrTTS_->setCurrentRow(next);
        }
        lbCorrTTSSelect(next);
    }
    updateEnabled();
}

void TfrmCorrTTS::rbFlagCorrClick()
{
    const int row = currentRow();
    // Writes the radio choice into the current entry only. Without a current row the click is not
    // stored.
    if (row >= 0)
        entries_.setScope(row, rbAll_->isChecked() ? CorrScope::AllEntries : CorrScope::OnlyThisEntry);
}

void TfrmCorrTTS::fneSelectDictClick()
{
    const auto chosen = DictionaryChooser::forWriting(this, tx(texts::DictionariesList), dictionary_);
    if (!chosen)
        return;
    const QString path = withDictionarySuffix(*chosen);
    QFile f(path);
    // Opening for appending proves the file can be written, creating it if missing. On failure the
    // earlier dictionary choice stays.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        prompter().message(tx(texts::DictionaryCannotOpen).arg(path, f.errorString()), Severity::Error);
        return;
    }
    dictionary_ = path;
    fneSelectDict_->setText(path);
    updateEnabled();
}

void TfrmCorrTTS::bbToDictClick()
{
    const int row = currentRow();
    if (row < 0 || dictionary_.isEmpty())
        return;
    const QString error = appendDictionaryLine(dictionary_, entries_.at(row).text);
    if (!error.isEmpty()) {
        prompter().message(tx(texts::DictionaryCannotWrite).arg(dictionary_, error), Severity::Error);
        return;
    }
    // After a successful write the entry is removed without asking, so "make all" no longer
    // applies it. On a write error the entry stays.
    deleteEntry(row, false);
}

void TfrmCorrTTS::bbCorrectClick()
{
    if (target_ && target_->document()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The target is told of the rewrite only when at least one change was made. Without a
        // target or document nothing is applied, but the dialog still closes.
        if (makeAllChanges(*target_->document(), entries_.entries()) > 0)
            target_->rewritten();
        QApplication::restoreOverrideCursor();
    }
    close();
}

void TfrmCorrTTS::closeEvent(QCloseEvent* e)
{
    formClose();
    QDialog::closeEvent(e);
}

void TfrmCorrTTS::done(int result)
{
    // Escape closes through here, not through closeEvent().
    formClose();
    QDialog::done(result);
}

// Clears all session state and detaches the target, so later selections and "make all" no longer
// reach the previous description.
void TfrmCorrTTS::formClose()
{
    entries_.clear();
    lbCorrTTS_->clear();
    edtReadAs_->clear();
    dictionary_.clear();
    fneSelectDict_->clear();
    target_ = nullptr;
    updateEnabled();
}

void TfrmCorrTTS::updateEnabled()
{
    // Uses the list's count, which matches `entries_` because both are always changed together.
    const bool any = lbCorrTTS_->count() > 0;
    for (QWidget* w : {static_cast<QWidget*>(bbApply_), static_cast<QWidget*>(bbDel_),
                       static_cast<QWidget*>(rbFlagCorr_), static_cast<QWidget*>(bbCorrect_),
                       static_cast<QWidget*>(bbReadAs_)})
        w->setEnabled(any);
    // Writing to the dictionary also needs a chosen dictionary file.
    bbToDict_->setEnabled(any && !dictionary_.isEmpty());
}

bool TfrmCorrTTS::eventFilter(QObject* watched, QEvent* e)
{
    // Only key presses are handled; every other event goes to `QDialog`.
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // In the list, Return speaks the current reading and moves focus to the edit, and Delete asks
    // and deletes. Returning true consumes the key.
    if (watched == lbCorrTTS_) {
        if (enter) {
            lbCorrTTSSelect(currentRow());
            bbReadAsClick();
            edtReadAs_->setFocus();
            return true;
        }
        if (key == Qt::Key_Delete) {
            bbDelClick();
            return true;
        }
    } else if (watched == edtReadAs_) {
        // In the edit, Return speaks and then stores the reading, and Up stores it without
        // speaking.
        if (enter) {
            bbReadAsClick();
            bbApplyClick();
            return true;
        }
        if (key == Qt::Key_Up) {
            bbApplyClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace folian::speech
