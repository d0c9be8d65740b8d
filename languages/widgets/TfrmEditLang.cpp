/*
 * Shows a language file's whole text for editing and writes it back under one target name. The
 * constructor builds the editor and the buttons, and wires each button and the Ctrl+F and Ctrl+H
 * shortcuts to its handler. setText fills the editor. Save and "Save and publish" both go through
 * save(), which resolves the writable path, writes the text with CRLF line ends, registers a new
 * language when one was given and emits saved; only on success do they accept the dialog. "Other
 * template..." replaces the text with one derived from another language file, and Find and Replace
 * keep the last search string in lastFind_ between calls.
 */
#include "languages/widgets/TfrmEditLang.h"

#include "common/InterfaceTexts.h"
#include "common/Prompter.h"
#include "common/widgets/DesktopOpener.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace folian {
namespace {

constexpr Text Caption{"frmEditLang", "Caption", "Language module editor"};
constexpr Text Find{"frmEditLang", "bbFind", "Find (Ctrl+F)"};
constexpr Text Replace{"frmEditLang", "bbReplace", "Replace (Ctrl+H)"};
constexpr Text OtherTemplate{"frmEditLang", "bbOtherTemplate", "Other template..."};
constexpr Text Save{"frmEditLang", "bbSave", "Save"};
constexpr Text SaveHint{"frmEditLang", "bbSaveHint", "Save changes and reload the language module"};
constexpr Text Publish{"frmEditLang", "bbPublish", "Save and publish..."};
constexpr Text Cancel{"frmEditLang", "bbCancel", "Cancel"};
constexpr Text FindWhat{"frmEditLang", "FindWhat", "Find what:"};
constexpr Text ReplaceWith{"frmEditLang", "ReplaceWith", "Replace with:"};
constexpr Text NotFound{"frmEditLang", "NotFound", "\"%1\" was not found."};
constexpr Text TemplateTitle{"frmEditLang", "TemplateTitle", "Select language module as template"};
constexpr Text TemplateFilter{"frmEditLang", "TemplateFilter", "Language modules (*.lng)"};
constexpr Text NotSaved{"frmEditLang", "NotSaved", "The language module could not be saved: %1"};
constexpr Text NotRegistered{"frmEditLang", "NotRegistered",
                             "The new language could not be added to these files: %1"};

// Makes a named button captioned with the interface text. Auto-default is off, so Enter does not
// trigger whichever button last had focus, and only Publish, made default below, is the dialog's
// default.
QPushButton* button(QWidget* parent, const char* name, const Text& text)
{
    auto* b = new QPushButton(tx(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmEditLang::TfrmEditLang(lang::LanguageFolders folders, QString target, std::optional<lang::NewLanguage> language,
                           QWidget* parent)
    : QDialog(parent), folders_(std::move(folders)), target_(std::move(target)), language_(std::move(language))
{
    setObjectName(QStringLiteral("frmEditLang"));
    // The title carries the target file name, e.g. "Language module editor - FolianGER.lng" with
    // the default caption.
    setWindowTitle(tx(Caption) + QStringLiteral(" - ") + target_);
    reLang_ = new QPlainTextEdit(this);
    reLang_->setObjectName(QStringLiteral("reLang"));
    // No wrapping, so each line of the file stays one line on screen.
    reLang_->setLineWrapMode(QPlainTextEdit::NoWrap);
    reLang_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QPushButton* find = button(this, "bbFind", Find);
    QPushButton* replace = button(this, "bbReplace", Replace);
    QPushButton* other = button(this, "bbOtherTemplate", OtherTemplate);
    // Shown only when a new language is being made, since its handler does nothing without one.
    other->setVisible(language_.has_value());
    QPushButton* save = button(this, "bbSave", Save);
    save->setToolTip(tx(SaveHint));
    QPushButton* publish = button(this, "bbPublish", Publish);
    publish->setDefault(true);
    QPushButton* cancel = button(this, "bbCancel", Cancel);
    connect(find, &QPushButton::clicked, this, &TfrmEditLang::bbFindClick);
    connect(replace, &QPushButton::clicked, this, &TfrmEditLang::bbReplaceClick);
    connect(other, &QPushButton::clicked, this, &TfrmEditLang::bbOtherTemplateClick);
    connect(save, &QPushButton::clicked, this, &TfrmEditLang::bbSaveClick);
    connect(publish, &QPushButton::clicked, this, &TfrmEditLang::bbPublishClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The shortcuts call the same handlers as the Find and Replace buttons.
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this), &QShortcut::activated, this,
            &TfrmEditLang::bbFindClick);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+H")), this), &QShortcut::activated, this,
            &TfrmEditLang::bbReplaceClick);

    auto* row = new QHBoxLayout;
    for (QPushButton* b : {find, replace, other})
        row->addWidget(b);
    row->addStretch();
    for (QPushButton* b : {save, publish, cancel})
        row->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reLang_);
    layout->addLayout(row);
    resize(760, 560);
}

// setPlainText clears the editor's undo history, so a loaded text cannot be undone back to the
// previous one. The cursor then goes to the start, so the first Find searches from the top.
void TfrmEditLang::setText(const QString& text)
{
    reLang_->setPlainText(text);
    reLang_->moveCursor(QTextCursor::Start);
}

QString TfrmEditLang::text() const { return reLang_->toPlainText(); }

// Returns false with no message when the folders give no writable path for the target, and with an
// error message when writing throws StoreError; in both cases the dialog stays open. A new
// language is registered only after the file is written. Files it could not update only produce a
// warning, so save still succeeds.
bool TfrmEditLang::save()
{
    const QString path = folders_.writablePath(target_);
    if (path.isEmpty())
        return false;
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Lines end as the platform's INI files expect.
        QString t = text();
        // Normalising to \n first keeps existing CRLF from doubling: "a\r\nb\nc" becomes "a\nb\nc"
        // and then "a\r\nb\r\nc".
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        lang::writeLanguageText(path, t);
    } catch (const StoreError& e) {
        prompter().message(tx(NotSaved).arg(e.message()), Severity::Error);
        return false;
    }
    if (language_) {
        const QStringList failed = lang::registerLanguage(folders_, target_, *language_);
        if (!failed.isEmpty())
            prompter().message(tx(NotRegistered).arg(failed.join(QStringLiteral(", "))), Severity::Warning);
    }
    // Emitted only after a successful write, whether or not registration warned.
    Q_EMIT saved(target_);
    return true;
}

void TfrmEditLang::bbSaveClick()
{
    if (save())
        accept();
}

void TfrmEditLang::bbPublishClick()
{
    if (!save())
        return;
    // The mail is opened only once the file is saved, and the dialog is accepted right after
    // asking the desktop to open it.
    openWithDesktop(lang::publishMail(target_));
    accept();
}

// Does nothing without a new language, when the file choice is cancelled, or when the chosen file
// cannot be read. Otherwise the editor text is replaced and its undo history lost.
void TfrmEditLang::bbOtherTemplateClick()
{
    if (!language_)
        return;
    FileRequest request;
    request.title = tx(TemplateTitle);
    request.filters = {tx(TemplateFilter)};
    request.start = folders_.shippedFolder();
    const auto chosen = prompter().chooseFile(request);
    if (!chosen)
        return;
    const auto other = lang::LanguageFile::read(chosen->path);
    if (!other)
        return;
    // The new language takes the number the template keeps free for it.
    int n = int(other->entries(QStringLiteral("All Languages")).size());
    if (const auto templ = lang::LanguageFile::read(folders_.locate(QLatin1String(lang::kTemplateFile))))
        n = lang::placeholderNumber(*templ).value_or(n);
    setText(lang::textFromOtherTemplate(*other, *language_, n));
}

void TfrmEditLang::bbFindClick()
{
    const auto what = prompter().askText(tx(Find), tx(FindWhat), lastFind_);
    // Cancelling or entering nothing leaves lastFind_ unchanged.
    if (!what || what->isEmpty())
        return;
    lastFind_ = *what;
    // find searches forward from the cursor, so repeated Ctrl+F steps through the matches.
    if (!reLang_->find(lastFind_)) {
        // From the start once more before giving up.
        reLang_->moveCursor(QTextCursor::Start);
        if (!reLang_->find(lastFind_))
            prompter().message(tx(NotFound).arg(lastFind_), Severity::Information);
    }
}

void TfrmEditLang::bbReplaceClick()
{
    const auto what = prompter().askText(tx(Replace), tx(FindWhat), lastFind_);
    if (!what || what->isEmpty())
        return;
    // An empty replacement is allowed and deletes the matches; only cancelling stops here.
    const auto with = prompter().askText(tx(Replace), tx(ReplaceWith), QString());
    if (!with)
        return;
    lastFind_ = *what;
    QString t = text();
    // Checked on the plain text first, so a missing string gives a message instead of an edit.
    if (!t.contains(lastFind_)) {
        prompter().message(tx(NotFound).arg(lastFind_), Severity::Information);
        return;
    }
    // One edit, so one undo takes it back.
    QTextCursor c(reLang_->document());
    c.select(QTextCursor::Document);
    // Every occurrence is replaced at once, e.g. replacing "ab" by "x" in "abab" gives "xx".
    c.insertText(t.replace(lastFind_, *with));
}

} // namespace folian
