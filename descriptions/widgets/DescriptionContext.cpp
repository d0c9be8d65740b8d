/*
 * Keeps the shared state of the description commands. The two editors and two trees sit in slots 0
 * and 1; panel 2 maps to slot 1 and any other number to slot 0. The active panel follows focus: an
 * editor's entered signal or a tree's FocusIn goes through editorEntered. That sets the panel,
 * restores the panel's history button states, refreshes the commands and asks for a tool-bar sync.
 * addFacts turns the active editor's state into Facts for the command registry.
 */
#include "descriptions/widgets/DescriptionContext.h"

#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/DescriptionRecord.h"
#include "descriptions/EmbeddedFile.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionTexts.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

namespace folian {

DescriptionContext::DescriptionContext(CommandRegistry& commands, Settings& settings, QObject* parent)
    : QObject(parent), commands_(commands), settings_(settings)
{
    // Only the Bookmarks key is relayed, so listeners hear the new mode whoever changed the
    // setting.
    connect(&settings_, &Settings::changed, this, [this](Settings::Key k) {
        if (k == Settings::Key::Bookmarks)
            Q_EMIT bookmarksChanged(bookmarksOn());
    });
}

void DescriptionContext::refreshCommands() { commands_.update(); }

bool DescriptionContext::bookmarksOn() const { return settings_.boolean(Settings::Key::Bookmarks); }

void DescriptionContext::setBookmarksOn(bool on) { settings_.setBoolean(Settings::Key::Bookmarks, on); }

// With no editor or no record every record-based fact is false; TextSelected, CanUndo and CanRedo
// need only an editor. Example: a record shown in an editable catalogue in TXT view gives
// CanEditText true but CanFormat and AttachmentAtCaret false.
void DescriptionContext::addFacts(Facts& facts) const
{
    const DescriptionEdit* e = activeEditor();
    const bool shown = e && e->hasRecord();
    facts.set(Fact::RecordShown, shown);
    facts.set(Fact::DescriptionsEditable, shown && !e->reviewOnly());
    facts.set(Fact::CanEditText, shown && e->editingAllowed());
    facts.set(Fact::CanFormat, shown && e->editingAllowed() && !e->isTxtView());
    facts.set(Fact::TextSelected, e && e->textCursor().hasSelection());
    facts.set(Fact::CanUndo, e && e->document()->isUndoAvailable());
    facts.set(Fact::CanRedo, e && e->document()->isRedoAvailable());
    facts.set(Fact::HasBackground, shown && e->storedBackground());
    facts.set(Fact::AttachmentAtCaret, shown && !e->isTxtView() && e->attachmentAtCaret().has_value());
}

DescriptionContext::~DescriptionContext() = default;

void DescriptionContext::setEditor(int panel, DescriptionEdit* editor)
{
    // Panel 2 goes to slot 1 and every other value to slot 0.
    const int i = panel == 2 ? 1 : 0;
    if (editors_[i])
        disconnect(editors_[i], nullptr, this, nullptr);
    editors_[i] = editor;
    if (!editor)
        return;
    connect(editor, &DescriptionEdit::entered, this, &DescriptionContext::editorEntered);
    connect(editor, &DescriptionEdit::left, this, &DescriptionContext::editorLeft);
    connect(editor, &DescriptionEdit::userEdited, this, [this, editor] { markModified(editor); });
    // A selection change refreshes the commands only for the active editor, since the TextSelected
    // fact reads that editor's cursor.
    connect(editor, &QTextEdit::copyAvailable, this, [this, editor] {
        if (editor == activeEditor())
            refreshCommands();
    });
    // While the find dialog shows, Return and Enter in the editor are swallowed and reported as
    // enterIntercepted.
    editor->setEnterInterceptor([this] { return findDialogShowing(); });
}

DescriptionEdit* DescriptionContext::editor(int panel) const
{
    return editors_[panel == 2 ? 1 : 0];
}

void DescriptionContext::setActivePanel(int panel)
{
    // Any value other than 2 becomes 1, and an unchanged panel emits nothing.
    panel = panel == 2 ? 2 : 1;
    if (panel == activePanel_)
        return;
    activePanel_ = panel;
    Q_EMIT activeEditorChanged(activeEditor());
}

DescriptionEdit* DescriptionContext::activeEditor() const
{
    // Falls back to panel 1's editor when the active panel has none.
    if (DescriptionEdit* e = editor(activePanel_))
        return e;
    return editor(1);
}

DescriptionRecord* DescriptionContext::activeRecord() const
{
    DescriptionEdit* e = activeEditor();
    return e ? e->record() : nullptr;
}

DescriptionEdit* DescriptionContext::editorFor(QObject* sender) const
{
    if (auto* e = qobject_cast<DescriptionEdit*>(sender))
        return e;
    return activeEditor();
}

bool DescriptionContext::activeReviewOnly() const
{
    DescriptionEdit* e = activeEditor();
    // No editor or no record counts as review only.
    return !e || !e->hasRecord() || e->reviewOnly();
}

bool DescriptionContext::canFormat() const
{
    DescriptionEdit* e = activeEditor();
    return e && e->editingAllowed() && !e->isTxtView();
}

void DescriptionContext::markModified()
{
    markModified(activeEditor());
}

void DescriptionContext::markModified(DescriptionEdit* editor)
{
    // Does nothing without a record or in a review-only catalogue.
    if (editor && editor->hasRecord() && !editor->reviewOnly())
        editor->record()->markModified();
}

bool DescriptionContext::panelCheck()
{
    if (!secondCatalogueOpen())
        return true;
    QWidget* focus = nullptr;
    // Passes when panel 1's tree or editor holds the focus.
    for (QWidget* w : {tree(1), static_cast<QWidget*>(editor(1))}) {
        if (w && w->hasFocus())
            focus = w;
    }
    if (focus || activePanel_ == 2)
        return true;
    prompter().message(tx(texts::PanelCheck), Severity::Information);
    return false;
}

void DescriptionContext::setTree(int panel, QWidget* tree)
{
    const int i = panel == 2 ? 1 : 0;
    if (trees_[i])
        trees_[i]->removeEventFilter(this);
    trees_[i] = tree;
    if (tree) {
        // The tree's Tag is its panel number, 1 or 2.
        tree->setProperty("Tag", i + 1);
        // The filter turns the tree's focus changes into panel entry and exit, just as an editor's
        // signals do.
        tree->installEventFilter(this);
    }
}

QWidget* DescriptionContext::tree(int panel) const
{
    return trees_[panel == 2 ? 1 : 0];
}

bool DescriptionContext::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 2; ++i) {
        if (watched == trees_[i].data()) {
            if (event->type() == QEvent::FocusIn)
                editorEntered(i + 1);
            else if (event->type() == QEvent::FocusOut)
                editorLeft(i + 1);
        }
    }
    // Never consumes the event, so the tree still receives it.
    return QObject::eventFilter(watched, event);
}

bool DescriptionContext::descriptionVisible() const
{
    // Without a callback the panel counts as visible.
    if (descriptionVisible_)
        return descriptionVisible_();
    return true;
}

void DescriptionContext::setHistoryActions(QAction* back, QAction* forward)
{
    back_ = back;
    forward_ = forward;
}

void DescriptionContext::editorEntered(int panel)
{
    setActivePanel(panel);
    DescriptionEdit* e = editor(panel);
    // The history buttons take the states stored on the record when this panel was last left;
    // nothing changes if either action is gone.
    if (e && e->record() && back_ && forward_) {
        const LinkButtonsState s = e->record()->linkButtonsState();
        back_->setEnabled(s.back);
        forward_->setEnabled(s.forward);
    }
    Q_EMIT panelEntered(panel);
    refreshCommands();
    // Emitted last, after the commands are refreshed for the new panel.
    Q_EMIT syncRequested();
}

void DescriptionContext::editorLeft(int panel)
{
    DescriptionEdit* e = editor(panel);
    // Stores the buttons' current states on the record, so each panel keeps its own history state
    // across switches.
    if (e && e->record() && back_ && forward_)
        e->record()->setLinkButtonsState({back_->isEnabled(), forward_->isEnabled()});
}

} // namespace folian
