/*
 * Modal dialog that steps through the misspelled words of a description, or of its selection,
 * using a SpellingSession over the editor's document. Each button tells the session what to do,
 * then showWord() redraws the context, the suggestions and the enabled and default states of the
 * buttons from the session's current word. end_ is a cursor, so it shifts with the edits the
 * session makes, while from_ is a plain position. Choosing another language changes the shared
 * checker, emits languageChosen, and restarts the session from the current word. The editor's
 * caret follows each word shown.
 */
#include "SpellingDialog.h"

#include "descriptions/SpellChecker.h"
#include "descriptions/SpellingSession.h"
#include "descriptions/widgets/SpellingTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace folian {
namespace {

// autoDefault is off so Enter does not fire whichever button has focus; showWord() picks the
// default button itself.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The word's paragraph, shortened around the word, with the word marked.
QString wordInContext(const QTextCursor& word)
{
    // Keeps up to 60 characters on each side of the word. A word at 100..105 in a 300-character
    // paragraph shows characters 40..165, with an ellipsis at both ends.
    const QTextBlock block = word.block();
    const QString text = block.text();
    const int start = word.selectionStart() - block.position();
    const int end = word.selectionEnd() - block.position();
    constexpr int kAround = 60;
    const int from = qMax(0, start - kAround);
    const int to = qMin(int(text.size()), end + kAround);
    auto part = [&](int a, int b) {
        // Object characters such as images become spaces, and the text is HTML-escaped because the
        // label shows rich text.
        return text.mid(a, b - a).replace(QChar::ObjectReplacementCharacter, u' ').toHtmlEscaped();
    };
    return (from > 0 ? QStringLiteral("\u2026") : QString()) + part(from, start)
           + QStringLiteral("<b><span style=\"color:#c01010\">") + part(start, end) + QStringLiteral("</span></b>")
           + part(end, to) + (to < text.size() ? QStringLiteral("\u2026") : QString());
}

} // namespace

SpellingDialog::SpellingDialog(spelling::SpellChecker* checker, QTextEdit* editor, bool canEdit, QWidget* parent)
    : QDialog(parent), checker_(checker), editor_(editor), canEdit_(canEdit)
{
    setObjectName(QStringLiteral("frmSpelling"));
    setWindowTitle(tx(texts::SpellingTitle));

    context_ = new QLabel(this);
    context_->setObjectName(QStringLiteral("lblSpellContext"));
    context_->setWordWrap(true);
    context_->setTextFormat(Qt::RichText);
    // The label keeps room for at least three lines, so its height does not jump between words.
    context_->setMinimumHeight(context_->fontMetrics().lineSpacing() * 3);
    context_->setFrameShape(QFrame::StyledPanel);
    context_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    context_->setMargin(6);
    changeTo_ = new QLineEdit(this);
    changeTo_->setObjectName(QStringLiteral("edChangeTo"));
    suggestions_ = new QListWidget(this);
    suggestions_->setObjectName(QStringLiteral("lbSuggestions"));
    language_ = new QComboBox(this);
    language_->setObjectName(QStringLiteral("cbSpellLanguage"));
    // Each item shows the display name and the language code; the code is stored as the item data.
    for (const spelling::Dictionary& d : checker_->installed())
        language_->addItem(spelling::languageDisplayName(d.language) + QStringLiteral(" \u2014 ") + d.language, d.language);
    // findData returns -1 when the checker's language is not installed, and the combo is then left
    // with no selection.
    language_->setCurrentIndex(language_->findData(checker_->language()));

    ignore_ = button(tx(texts::IgnoreOnce), "btnIgnore", this);
    ignoreAll_ = button(tx(texts::IgnoreAll), "btnIgnoreAll", this);
    add_ = button(tx(texts::AddWord), "btnAddWord", this);
    change_ = button(tx(texts::ChangeWord), "btnChange", this);
    changeAll_ = button(tx(texts::ChangeAllWords), "btnChangeAll", this);
    close_ = button(tx(texts::CloseSpelling), "btnClose", this);

    auto* grid = new QGridLayout;
    auto* notFound = new QLabel(tx(texts::NotInDictionary), this);
    notFound->setBuddy(ignore_);
    grid->addWidget(notFound, 0, 0, 1, 2);
    grid->addWidget(context_, 1, 0);
    auto* ignoreBox = new QVBoxLayout;
    ignoreBox->addWidget(ignore_);
    ignoreBox->addWidget(ignoreAll_);
    ignoreBox->addWidget(add_);
    ignoreBox->addStretch();
    grid->addLayout(ignoreBox, 1, 1);
    auto* changeLabel = new QLabel(tx(texts::ChangeTo), this);
    changeLabel->setBuddy(changeTo_);
    grid->addWidget(changeLabel, 2, 0, 1, 2);
    grid->addWidget(changeTo_, 3, 0);
    auto* suggestLabel = new QLabel(tx(texts::Suggestions), this);
    suggestLabel->setBuddy(suggestions_);
    grid->addWidget(suggestLabel, 4, 0, 1, 2);
    grid->addWidget(suggestions_, 5, 0);
    auto* changeBox = new QVBoxLayout;
    changeBox->addWidget(change_);
    changeBox->addWidget(changeAll_);
    changeBox->addStretch();
    grid->addLayout(changeBox, 3, 1, 3, 1);
    auto* languageLabel = new QLabel(tx(texts::SpellLanguage), this);
    languageLabel->setBuddy(language_);
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(language_, 1);
    grid->addLayout(languageRow, 6, 0);
    grid->addWidget(close_, 6, 1);
    grid->setColumnStretch(0, 1);
    setLayout(grid);
    resize(520, 380);

    connect(change_, &QPushButton::clicked, this, &SpellingDialog::changeOne);
    connect(changeAll_, &QPushButton::clicked, this, &SpellingDialog::changeAll);
    connect(ignore_, &QPushButton::clicked, this, &SpellingDialog::ignoreOne);
    connect(ignoreAll_, &QPushButton::clicked, this, &SpellingDialog::ignoreAll);
    connect(add_, &QPushButton::clicked, this, &SpellingDialog::addWord);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // Picking a suggestion copies it into the Change to field.
    connect(suggestions_, &QListWidget::currentTextChanged, changeTo_, &QLineEdit::setText);
    connect(suggestions_, &QListWidget::itemActivated, this, &SpellingDialog::selectionChosen);
    // Enter in the Change to field changes the word.
    connect(changeTo_, &QLineEdit::returnPressed, this, &SpellingDialog::changeOne);
    // activated fires only on a user choice, not on the setCurrentIndex above.
    connect(language_, &QComboBox::activated, this, &SpellingDialog::chooseLanguage);

    // The range: the selection, else the whole text.
    const QTextCursor sel = editor_->textCursor();
    if (sel.hasSelection()) {
        from_ = sel.selectionStart();
        // The end of the range is held as a cursor so it moves with the replacements made before
        // it; with no selection end_ stays null.
        end_ = QTextCursor(editor_->document());
        end_.setPosition(sel.selectionEnd());
    }
    start();
}

SpellingDialog::~SpellingDialog() = default;

// Returns 0 before any session exists.
int SpellingDialog::changes() const { return session_ ? session_->changes() : 0; }

void SpellingDialog::start()
{
    // A null end_ is passed to the session as -1.
    const int to = end_.isNull() ? -1 : end_.position();
    // Each start builds a new session over the document, replacing the previous one.
    session_ = std::make_unique<spelling::SpellingSession>(editor_->document(), checker_, from_, to);
    // next() moves to the first misspelled word in the range.
    session_->next();
    showWord();
}

void SpellingDialog::showWord()
{
    const bool at = session_->atWord();
    // finished_ records that no word is left to show.
    finished_ = !at;
    suggestions_->clear();
    changeTo_->clear();
    // A missing dictionary is reported in place of the word, whatever the session's state.
    if (!checker_->hasDictionary()) {
        context_->setText(tx(texts::NoDictionary));
    } else if (at) {
        const QTextCursor word = session_->wordCursor();
        context_->setText(wordInContext(word));
        // At most 15 suggestions are shown, and the first is selected so it fills Change to.
        const QStringList list = session_->suggestions(15);
        suggestions_->addItems(list);
        if (!list.isEmpty())
            suggestions_->setCurrentRow(0);
        else
            changeTo_->setText(session_->word());
        // Show the word in the description, as the user reads it there.
        editor_->setTextCursor(word);
        editor_->ensureCursorVisible();
    } else {
        context_->setText(tx(texts::CheckComplete));
    }
    for (QPushButton* b : {ignore_, ignoreAll_, add_})
        b->setEnabled(at);
    for (QPushButton* b : {change_, changeAll_})
        b->setEnabled(at && canEdit_);
    changeTo_->setEnabled(at && canEdit_);
    suggestions_->setEnabled(at);
    // When the check is complete, Enter closes the dialog; while on a word, Enter changes it if
    // editing is allowed.
    close_->setDefault(!at);
    change_->setDefault(at && canEdit_);
}

void SpellingDialog::changeOne()
{
    // The enabled check matters because suggestion activation reaches this method even when
    // changing is not allowed.
    if (!change_->isEnabled() || changeTo_->text().isEmpty())
        return;
    session_->change(changeTo_->text());
    showWord();
}

void SpellingDialog::changeAll()
{
    // An empty replacement is ignored.
    if (changeTo_->text().isEmpty())
        return;
    session_->changeAll(changeTo_->text());
    showWord();
}

void SpellingDialog::ignoreOne()
{
    session_->ignoreOnce();
    showWord();
}

void SpellingDialog::ignoreAll()
{
    session_->ignoreAll();
    showWord();
}

void SpellingDialog::addWord()
{
    // The error is reported only when adding failed and a personal list exists to ask for the
    // reason.
    if (!session_->addToPersonal() && checker_->personalList())
        Q_EMIT personalListNotWritten(checker_->personalList()->errorString());
    showWord();
}

void SpellingDialog::chooseLanguage(int index)
{
    // The item data is the language code set when the combo was filled.
    const QString language = language_->itemData(index).toString();
    if (language == checker_->language())
        return;
    checker_->setLanguage(language);
    // Emits the language the checker reports after the change.
    Q_EMIT languageChosen(checker_->language());
    // Words are looked at again from the current one on.
    if (session_->atWord())
        from_ = session_->wordCursor().selectionStart();
    start();
}

void SpellingDialog::selectionChosen()
{
    // Activating a suggestion has already copied it into Change to through currentTextChanged, so
    // this changes the word to it.
    changeOne();
}

} // namespace folian
