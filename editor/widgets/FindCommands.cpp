#include "FindCommands.h"

#include "EditorHost.h"
#include "FindWindow.h"

#include "common/InterfaceTexts.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/ReplaceWindow.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CataloguePanel.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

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

// The index of the hit at `at` among all hits of needle in text, counted
// from the start (the same hit in another rendering of the same text).
int occurrenceOf(QStringView text, QStringView needle, qsizetype at, MatchOptions o)
{
    o.backward = false;
    int n = 0;
    for (qsizetype i = findText(text, needle, 0, o); i >= 0 && i < at; i = findText(text, needle, i + 1, o))
        ++n;
    return n;
}

qsizetype nthOccurrence(QStringView text, QStringView needle, int n, MatchOptions o)
{
    o.backward = false;
    qsizetype first = findText(text, needle, 0, o);
    qsizetype i = first;
    for (; i >= 0 && n > 0; --n)
        i = findText(text, needle, i + 1, o);
    return i >= 0 ? i : first;
}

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
    for (int panel : {1, 2})
        if (DescriptionEdit* e = ctx_.editor(panel))
            connect(e, &DescriptionEdit::enterIntercepted, this, [this] { fdFindTxtFind(); });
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
    if (!find_ || find_->text().isEmpty())
        return;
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
    // The shown description is searched as the editor holds it (with edits
    // not yet posted); every other one from its stored text.
    const DescriptionTextFn textOf = [&doc, editor](const TreeNode* node) -> QString {
        if (node == doc.current())
            return editor->document()->toPlainText();
        const auto rec = doc.catalog().Table->findByItemId(node->itemId);
        return rec ? rtfToPlainText(doc.catalog().Table->opis(rec->cID)) : QString();
    };
    int walked = 0;
    const QPointer<FindWindow> window = find_;
    const CancelFn cancelled = [&walked, window] {
        if (++walked % kEventsEvery == 0)
            QApplication::processEvents();
        return !window || !window->isVisible();
    };
    SearchHit hit;
    DescriptionSearch::Outcome outcome;
    {
        BusyCursor busy;
        outcome = descriptions_.findNext(doc.tree(), textOf, remembered_, options, &hit, cancelled,
                                         doc.searchCandidates(remembered_));
    }
    if (outcome == DescriptionSearch::Outcome::Cancelled)
        return;
    if (outcome == DescriptionSearch::Outcome::NotFound) {
        QApplication::beep();
        prompter().message(tx(kNotFound).arg(remembered_), Severity::Information);
        return;
    }
    TreeNode* node = doc.tree().nodeAt(hit.nodeIndex);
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
