/*
 * A non-modal-style search and replace dialog working on whichever QTextEdit setEditor gives it,
 * plus a callback that says whether that editor may be changed. Every search goes through
 * QTextDocument::find, with flags built from the two check boxes. Replace changes the current
 * selection only when it is exactly the match found from its start, then moves on to the next
 * match. Replace all walks the document from the top inside one edit block. Both emit replaced()
 * when text changed. editor_ is a QPointer, so it reads as null once the editor is destroyed, and
 * every entry point checks that.
 */
#include "descriptions/widgets/ReplaceWindow.h"

#include "common/InterfaceTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace folian {
namespace {

// Interface texts keyed by window and name, each with its default wording; & marks the mnemonic
// letter.
const Text kCaption{"ReplaceWindow", "Caption", "Search & replace"};
const Text kFind{"ReplaceWindow", "Find", "&Find:"};
const Text kWith{"ReplaceWindow", "With", "Replace &with:"};
const Text kMatchCase{"ReplaceWindow", "MatchCase", "Match &case"};
const Text kWholeWord{"ReplaceWindow", "WholeWord", "Whole w&ord"};
const Text kFindNext{"ReplaceWindow", "FindNext", "Find &next"};
const Text kReplace{"ReplaceWindow", "Replace", "&Replace"};
const Text kReplaceAll{"ReplaceWindow", "ReplaceAll", "Replace &all"};
const Text kClose{"ReplaceWindow", "Close", "Close"};

} // namespace

ReplaceWindow::ReplaceWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReplace"));
    setWindowTitle(tx(kCaption));
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("edFind"));
    with_ = new QLineEdit(this);
    with_->setObjectName(QStringLiteral("edReplace"));
    matchCase_ = new QCheckBox(tx(kMatchCase), this);
    matchCase_->setObjectName(QStringLiteral("cbMatchCase"));
    wholeWord_ = new QCheckBox(tx(kWholeWord), this);
    wholeWord_->setObjectName(QStringLiteral("cbWholeWord"));
    findNext_ = new QPushButton(tx(kFindNext), this);
    findNext_->setObjectName(QStringLiteral("bbFindNext"));
    // Enter in either field runs Find next.
    findNext_->setDefault(true);
    replace_ = new QPushButton(tx(kReplace), this);
    replace_->setObjectName(QStringLiteral("bbReplace"));
    replaceAll_ = new QPushButton(tx(kReplaceAll), this);
    replaceAll_->setObjectName(QStringLiteral("bbReplaceAll"));
    auto* close = new QPushButton(tx(kClose), this);
    close->setObjectName(QStringLiteral("bbClose"));

    auto* form = new QFormLayout;
    form->addRow(tx(kFind), find_);
    form->addRow(tx(kWith), with_);
    // The empty labels put the check boxes in the field column, under the edits.
    form->addRow(QString(), matchCase_);
    form->addRow(QString(), wholeWord_);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {findNext_, replace_, replaceAll_, close})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);

    connect(findNext_, &QPushButton::clicked, this, [this] {
        // A beep means there was no match anywhere in the document.
        if (!findNext())
            QApplication::beep();
    });
    connect(replace_, &QPushButton::clicked, this, [this] { replace(); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void ReplaceWindow::setEditor(QTextEdit* editor, std::function<bool()> canEdit)
{
    editor_ = editor;
    canEdit_ = std::move(canEdit);
    // The buttons are enabled once, here; replace() and replaceAll() call editable() again on
    // every use, so a later refusal still holds.
    const bool can = editable();
    replace_->setEnabled(can);
    replaceAll_->setEnabled(can);
}

int ReplaceWindow::findFlags() const
{
    int flags = 0;
    if (matchCase_->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord_->isChecked())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

// All three must hold: the editor still exists, a callback was given, and the callback allows
// editing now.
bool ReplaceWindow::editable() const { return editor_ && canEdit_ && canEdit_(); }

bool ReplaceWindow::selectionIsMatch() const
{
    if (!editor_ || find_->text().isEmpty())
        return false;
    const QTextCursor c = editor_->textCursor();
    if (!c.hasSelection())
        return false;
    // The match the last Find next selected: found again from its start.
    const QTextCursor again = editor_->document()->find(find_->text(), c.selectionStart(), QTextDocument::FindFlags(findFlags()));
    return !again.isNull() && again.selectionStart() == c.selectionStart() && again.selectionEnd() == c.selectionEnd();
}

bool ReplaceWindow::findNext()
{
    if (!editor_ || find_->text().isEmpty())
        return false;
    QTextDocument* doc = editor_->document();
    const QTextDocument::FindFlags flags(findFlags());
    // With a selection, the search starts after its end, so repeated clicks step from match to
    // match.
    QTextCursor hit = doc->find(find_->text(), editor_->textCursor(), flags);
    if (hit.isNull())
        hit = doc->find(find_->text(), 0, flags);
    if (hit.isNull())
        return false;
    editor_->setTextCursor(hit);
    return true;
}

bool ReplaceWindow::replace()
{
    if (!editable())
        return false;
    // A selection that is not a match is left alone, and only the next match is selected.
    if (selectionIsMatch()) {
        QTextCursor c = editor_->textCursor();
        // insertText overwrites the selected match with the replacement.
        c.insertText(with_->text());
        editor_->setTextCursor(c);
        Q_EMIT replaced();
    }
    return findNext();
}

int ReplaceWindow::replaceAll()
{
    if (!editable() || find_->text().isEmpty())
        return 0;
    QTextDocument* doc = editor_->document();
    const QTextDocument::FindFlags flags(findFlags());
    // The edit block opened on this separate cursor spans all the insertions made through hit
    // below.
    QTextCursor edit(doc);
    edit.beginEditBlock();
    int count = 0;
    // Replace all starts at the top of the document, whatever the caret's position.
    QTextCursor hit = doc->find(find_->text(), 0, flags);
    while (!hit.isNull()) {
        hit.insertText(with_->text());
        ++count;
        // Go on after the replacement: a replacement holding the search text
        // is never replaced again.
        hit = doc->find(find_->text(), hit.position(), flags);
    }
    edit.endEditBlock();
    // No signal when nothing matched.
    if (count > 0)
        Q_EMIT replaced();
    return count;
}

} // namespace folian
