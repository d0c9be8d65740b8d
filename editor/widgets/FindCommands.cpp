#include "FindCommands.h"

#include "EditorHost.h"
#include "common/widgets/FindWindow.h"

#include "common/InterfaceTexts.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/CommandRegistry.h"
#include "common/widgets/HiddenWhileWalking.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/ReplaceWindow.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CataloguePanel.h"

#include <QApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace folian {
namespace {

using F = Fact;

// clang-format off
const CommandSpec kFindCommands[] = {
    {"optFindRepl", "poptFindRepl", "spbFindRepl", "Search && &replace...", "Search and replace in the description",
     "Ctrl+H", "edit-find-replace", F::CanEditText},
};
// clang-format on

const Text kNotFound{"Messages", "TextNotFound", "\"%1\" was not found."};

// Branches walked between two looks at the window's events: often enough
// that closing the window ends a long walk at once.
constexpr int kEventsEvery = 32;

} // namespace

FindCommands::FindCommands(EditorHost& host, DescriptionContext& context, QWidget* window, QObject* parent)
    : QObject(parent), host_(host), ctx_(context), window_(window)
{
    CommandRegistry& c = host_.commands();
    c.add(kFindCommands);
    c.setHandler("optFindNote", [this] { spbFindClick(true); });
    c.setHandler("optFindNode", [this] { spbFindClick(false); });
    c.setHandler("optFindRepl", [this] { spbFindReplClick(); });
    ctx_.setFindDialogShowing([this] { return findShowing(); });
    for (int panel : {1, 2}) {
        if (DescriptionEdit* e = ctx_.editor(panel)) {
            connect(e, &DescriptionEdit::enterIntercepted, this, [this] { fdFindTxtFind(); });
            connect(e, &DescriptionEdit::leftPressed, this, [this, panel] { editorClicked(panel); });
        }
    }
}

void FindCommands::editorClicked(int panel)
{
    if (!findShowing() || walking_)
        return;
    // The clicked description is the one searched, from the click on.
    if (panel != searched_) {
        searched_ = panel;
        restartDescriptions();
    } else if (DescriptionEdit* e = host_.panel(panel).description()) {
        descriptions_.setPosition(e->textCursor().position());
    }
}

bool FindCommands::findShowing() const { return find_ && find_->isVisible() && find_->descriptionsMode(); }

void FindCommands::applyTransparency(QWidget* w)
{
    const int percent = qBound(0, host_.settings().integer(Settings::Key::TransparentPercent), 90);
    w->setWindowOpacity(1.0 - percent / 100.0);
}

void FindCommands::spbFindClick(bool descriptions)
{
    if (!host_.panelCheck())
        return;
    if (!find_) {
        find_ = new FindWindow(window_);
        connect(find_, &FindWindow::findNextRequested, this, &FindCommands::fdFindTxtFind);
    }
    find_->close();
    find_->setDescriptionsMode(descriptions);
    searched_ = host_.activePanel();
    CatalogueDocument& doc = host_.panel(searched_).document();
    if (descriptions) {
        // A selected word becomes the search text.
        if (DescriptionEdit* e = host_.panel(searched_).description(); e && e->textCursor().hasSelection()) {
            const QString selected = e->textCursor().selectedText();
            find_->setText(selected);
        }
        remembered_ = find_->text();
        restartDescriptions();
    } else {
        remembered_ = find_->text();
        names_.restart(doc.tree(), doc.current() ? doc.tree().absoluteIndex(doc.current()) : -1);
    }
    applyTransparency(find_);
    find_->show();
    find_->raise();
    find_->activateWindow();
}

void FindCommands::restartDescriptions()
{
    CataloguePanel& p = host_.panel(searched_);
    const CatalogueDocument& doc = p.document();
    const int start = doc.current() ? doc.tree().absoluteIndex(doc.current()) : 0;
    const qsizetype caret = p.description() ? p.description()->textCursor().position() : 0;
    descriptions_.restart(start, caret);
    options_ = {find_->matchCase(), find_->wholeWord(), false};
}

void FindCommands::fdFindTxtFind()
{
    // Find next pressed again while a walk lets events run: that walk goes on.
    if (!find_ || find_->text().isEmpty() || walking_)
        return;
    const QScopedValueRollback<bool> walking(walking_, true);
    if (find_->descriptionsMode())
        findInDescriptions();
    else
        findInNames();
}

void FindCommands::findInDescriptions()
{
    if (find_->text() != remembered_ || find_->matchCase() != options_.matchCase || find_->wholeWord() != options_.wholeWord) {
        remembered_ = find_->text();
        restartDescriptions();
    }
    MatchOptions options{find_->matchCase(), find_->wholeWord(), find_->upward()};
    CataloguePanel& panel = host_.panel(searched_);
    CatalogueDocument& doc = panel.document();
    DescriptionEdit* editor = panel.description();
    if (!doc.isOpen() || !editor)
        return;
    // Another branch chosen since the last step: the walk goes on from it.
    if (doc.current() && doc.tree().absoluteIndex(doc.current()) != descriptions_.currentIndex())
        descriptions_.moveTo(doc.tree().absoluteIndex(doc.current()), editor->textCursor().position());
    // The shown description is searched as the editor holds it (with edits
    // not yet posted); every other one from its stored text.
    const DescriptionTextFn textOf = [&doc, editor](const TreeNode* node) -> QString {
        if (node == doc.current())
            return editor->document()->toPlainText();
        const auto rec = doc.catalog().Table->findByItemId(node->itemId);
        return rec ? rtfToPlainText(doc.catalog().Table->opis(rec->cID)) : QString();
    };
    // Every few branches: the branch about to be searched in the status bar,
    // and the window's events, so that closing the find window ends the
    // walk (as does the catalogue closing or changing shape meanwhile).  A
    // walk that long hides the editors first: they are not repainted, nor
    // typed into, while it runs; a quick hit never blanks them.
    int walked = 0;
    const int count = doc.tree().count();
    const QPointer<FindWindow> window = find_;
    std::optional<HiddenWhileWalking> hidden;
    const CancelFn cancelled = [&] {
        if (++walked % kEventsEvery == 0) {
            if (!hidden)
                hidden.emplace(QList<QWidget*>{ctx_.editor(1), ctx_.editor(2)});
            host_.showStatus(u' ' + doc.tree().nodeAt(descriptions_.currentIndex())->text);
            QApplication::processEvents();
        }
        return !window || !window->isVisible() || !doc.isOpen() || doc.tree().count() != count;
    };
    SearchHit hit;
    DescriptionSearch::Outcome outcome;
    {
        BusyCursor busy;
        outcome = descriptions_.findNext(doc.tree(), textOf, remembered_, options, &hit, cancelled,
                                         doc.searchCandidates(remembered_));
    }
    hidden.reset();
    if (outcome != DescriptionSearch::Outcome::Found) {
        if (outcome == DescriptionSearch::Outcome::NotFound) {
            QApplication::beep();
            prompter().message(tx(kNotFound).arg(remembered_), Severity::Information);
        }
        if (DescriptionEdit* e = host_.panel(searched_).description(); e && doc.isOpen())
            e->setFocus();
        return;
    }
    TreeNode* node = doc.tree().nodeAt(hit.nodeIndex);
    host_.showStatus(u' ' + node->text);
    qsizetype at = hit.offset;
    if (node != doc.current()) {
        // The stored text and the editor's rendering of it may place the hit
        // differently: the editor shows the same occurrence.
        const int occurrence = occurrenceOf(textOf(node), remembered_, hit.offset, options);
        doc.select(node);
        at = nthOccurrence(editor->document()->toPlainText(), remembered_, occurrence, options);
    }
    if (at < 0)
        return;
    QTextCursor c(editor->document());
    c.setPosition(int(at));
    c.setPosition(int(at + remembered_.size()), QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    editor->setFocus();
    descriptions_.setPosition(options.backward ? at : at + 1);
    host_.refresh();
}

void FindCommands::findInNames()
{
    CatalogueDocument& doc = host_.panel(searched_).document();
    if (find_->text() != remembered_) {
        remembered_ = find_->text();
        names_.restart(doc.tree(), doc.current() ? doc.tree().absoluteIndex(doc.current()) : -1);
    }
    const std::optional<int> hit = names_.findNext(doc.tree(), remembered_);
    if (!hit) {
        find_->close();
        return;
    }
    doc.select(doc.tree().nodeAt(*hit));
    host_.refresh();
}

void FindCommands::spbFindReplClick()
{
    if (!host_.panelCheck())
        return;
    DescriptionEdit* editor = ctx_.activeEditor();
    if (!editor || editor->reviewOnly())
        return;
    if (!replace_) {
        replace_ = new ReplaceWindow(window_);
        connect(replace_, &ReplaceWindow::replaced, this, [this] {
            if (replace_)
                ctx_.markModified();
        });
    }
    replace_->setEditor(editor, [editor] { return editor->editingAllowed() && !editor->reviewOnly(); });
    applyTransparency(replace_);
    replace_->show();
    replace_->raise();
    replace_->activateWindow();
}

} // namespace folian
