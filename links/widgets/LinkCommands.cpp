/*
 * Connects the description editors and the command registry to the link logic. The constructor
 * binds each command name to a handler. watchEditor routes an editor's viewport mouse events
 * through eventFilter, which shows hover hints and passes left clicks on links to followLink; it
 * also recolours the links after content changes. followLink asks resolveLinkClick what a click
 * means, then opens the desktop, warns, shows the popup window, or selects the branch and records
 * the jump in the link history that historyStep walks. The make-link handlers collect input from
 * dialogs and insert through the link builders.
 */
#include "links/widgets/LinkCommands.h"

#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/CommandRegistry.h"
#include "common/widgets/DesktopOpener.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "links/CatalogueLinks.h"
#include "links/LinkFollowing.h"
#include "links/LinkHistory.h"
#include "links/widgets/LinkCommandTable.h"
#include "links/widgets/LinkHost.h"
#include "links/widgets/LinkTexts.h"
#include "links/widgets/LinkView.h"
#include "links/widgets/TfrmMakeLink.h"
#include "links/widgets/TfrmPhoneLink.h"
#include "links/widgets/TfrmPopupLink.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CataloguePanel.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTimer>

namespace folian {
namespace {

// Built afresh for each call from the document's catalogue table and tree.
links::BranchLookup lookupOf(CatalogueDocument& d)
{
    return links::catalogueBranchLookup(*d.catalog().Table, d.tree());
}

links::EditorView viewOf(const DescriptionEdit* e)
{
    return e->isTxtView() ? links::EditorView::Source : links::EditorView::Rich;
}

void showNotFound(qint64 cID)
{
    // The action is built only to reuse the refusal text that followLink shows for a missing
    // branch.
    links::LinkAction gone;
    gone.kind = links::LinkAction::NoSuchBranch;
    gone.cID = cID;
    prompter().message(links::linkRefusalMessage(gone), Severity::Warning);
}

// Links may be made in the shown description: a catalogue with branches, not
// review only, and an editor that may be edited.
bool mayMakeLinks(CataloguePanel& p)
{
    const CatalogueDocument& d = p.document();
    // All four must hold; spbInsLinkClick checks again after its dialog closes.
    return d.isOpen() && !d.reviewOnly() && d.hasBranches() && p.description()->editingAllowed();
}

} // namespace

LinkCommands::LinkCommands(LinkHost& host, QObject* parent) : QObject(parent), host_(host)
{
    CommandRegistry& c = host_.commands();
    // The specs are added before any handler is set on their names.
    c.add(linkCommands());
    c.setHandler("optInsLink", [this] { spbInsLinkClick(); });
    c.setHandler("optInsCont", [this] { spbInsContClick(); });
    c.setHandler("optMakePhone", [this] { spbMakePhoneClick(); });
    c.setHandler("optBack", [this] { spbHRefBackClick(); });
    c.setHandler("optForw", [this] { spbHRefForwClick(); });
    c.setHandler("optRememberBranch", [this] { optRememberBranchClick(); });
    c.setHandler("optBackToBranch", [this] { optBackToBranchClick(); });
}

LinkCommands::~LinkCommands() = default;

CataloguePanel& LinkCommands::active() const { return host_.panel(host_.activePanel()); }

links::LinkColours LinkCommands::colours() const { return links::linkColours(host_.settings()); }

void LinkCommands::fillMenu(QMenu* menu) const
{
    host_.commands().addToMenu(menu, {"optInsLink", "optInsCont", "optMakePhone", nullptr, "optBack", "optForw",
                                      "optRememberBranch", "optBackToBranch"});
}

void LinkCommands::addFacts(Facts& facts) const
{
    const CatalogueDocument& d = active().document();
    const bool open = d.isOpen();
    // LinkButtonsState holds Back at index 0 and Forward at 1; all three facts are false while no
    // catalogue is open.
    facts.set(Fact::LinkBack, open && d.catalog().LinkButtonsState[0]);
    facts.set(Fact::LinkForward, open && d.catalog().LinkButtonsState[1]);
    // Insert branch contents also needs a current branch that has children and is not closed.
    facts.set(Fact::BranchHasChildren, open && d.current() && d.current()->hasChildren() && !d.currentClosed());
}

// ---------------------------------------------------------------- the editors

void LinkCommands::watchEditor(DescriptionEdit* editor)
{
    editors_.append(editor);
    // A text edit gets its mouse events on the viewport, so the filter goes there. Mouse tracking
    // makes MouseMove arrive with no button pressed, which the hover hint needs.
    editor->viewport()->installEventFilter(this);
    editor->viewport()->setMouseTracking(true);
    // Replaced content is marked at once; user edits go through the queue.
    connect(editor, &DescriptionEdit::contentReplaced, this, [this, editor] { remark(editor); });
    connect(editor, &DescriptionEdit::userEdited, this, [this, editor] { queueRemark(editor); });
    remark(editor);
}

void LinkCommands::queueRemark(DescriptionEdit* editor)
{
    // Typing runs many changes in a row; the links are found again once.
    if (remarkQueued_.contains(editor))
        return;
    remarkQueued_.append(editor);
    // With the editor as context, the call is dropped if the editor is destroyed first. The entry
    // is removed before remarking, so a later edit can queue again.
    QTimer::singleShot(0, editor, [this, editor] {
        remarkQueued_.removeAll(editor);
        remark(editor);
    });
}

void LinkCommands::remark(DescriptionEdit* editor)
{
    editor->setLinkMarks(links::textLinkMarks(*editor->document(), colours()));
}

DescriptionEdit* LinkCommands::editorOfViewport(QObject* viewport) const
{
    // Entries of destroyed editors read as null and are skipped.
    for (const QPointer<DescriptionEdit>& e : editors_)
        if (e && e->viewport() == viewport)
            return e;
    return nullptr;
}

bool LinkCommands::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only presses and moves are handled here; every other event goes on to the base filter.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    DescriptionEdit* e = editorOfViewport(watched);
    if (!e)
        return QObject::eventFilter(watched, event);
    const auto* m = static_cast<QMouseEvent*>(event);
    const QPoint at = m->position().toPoint();
    if (type == QEvent::MouseMove) {
        // Hovering never consumes the move, so the editor still sees it.
        showHint(e, at);
        return QObject::eventFilter(watched, event);
    }
    // Only a left click follows a link; the right button keeps its menu.
    if (m->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    const std::optional<links::DescriptionLink> link = links::linkAtPoint(*e, at);
    if (!link)
        return QObject::eventFilter(watched, event);
    followLink(e, link->target, m->button(), m->modifiers());
    // Returning true consumes the press, so the editor does not also move its caret or start a
    // selection there.
    return true;
}

void LinkCommands::showHint(DescriptionEdit* editor, const QPoint& point)
{
    const std::optional<links::DescriptionLink> link = links::linkAtPoint(*editor, point);
    // The cursor shape is set on every move, over a link or not.
    editor->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QString hint;
    if (link) {
        CatalogueDocument& d = host_.panel(editor->panel()).document();
        if (d.isOpen())
            hint = links::hoverHint(link->target, lookupOf(d));
    }
    // The status bar is touched only when the hint changes; leaving a link gives an empty hint,
    // which clears it.
    if (hint == hint_)
        return;
    hint_ = hint;
    host_.showStatus(hint);
}

// ---------------------------------------------------------------- following

void LinkCommands::followLink(DescriptionEdit* editor, const QString& target, Qt::MouseButton button,
                              Qt::KeyboardModifiers modifiers)
{
    CataloguePanel& panel = host_.panel(editor->panel());
    CatalogueDocument& d = panel.document();
    // Clicks in a panel without an open catalogue do nothing.
    if (!d.isOpen())
        return;
    const links::LinkAction action = links::resolveLinkClick({target, button, modifiers, links::LinkPlace::Editor},
                                                             lookupOf(d), d.catalog().Folder);
    switch (action.kind) {
    case links::LinkAction::Ignore: return;
    case links::LinkAction::Dial:
    case links::LinkAction::OpenUrl:
        // A web, mail or phone address the desktop does not take is not
        // reported.
        openWithDesktop(action.url);
        return;
    case links::LinkAction::OpenFile: {
        // The busy cursor's scope ends before the warning, so the message box is not shown under
        // it.
        bool opened = false;
        {
            BusyCursor busy;
            opened = openWithDesktop(action.url);
        }
        if (!opened)
            prompter().message(tx(texts::CannotOpenLink).arg(action.url.toLocalFile()), Severity::Warning);
        return;
    }
    case links::LinkAction::NoSuchBranch:
    case links::LinkAction::BranchClosed:
        prompter().message(links::linkRefusalMessage(action), Severity::Warning);
        return;
    case links::LinkAction::ShowPopup: {
        QTextCursor c = editor->textCursor();
        // The selection is dropped but the caret stays before the popup window is shown.
        c.clearSelection();
        editor->setTextCursor(c);
        TfrmPopupLink* w = popupWindow();
        w->setLinkColours(colours());
        w->showBranch(d, action.cID);
        w->show();
        w->raise();
        return;
    }
    case links::LinkAction::JumpToBranch: {
        // The source branch is read before selectCid changes the current branch; a jump made with
        // no current branch is not recorded.
        const std::optional<BranchRecord> source = d.current() ? d.recordOf(d.current()) : std::nullopt;
        // If the branch cannot be selected, nothing is recorded or refreshed.
        if (!d.selectCid(action.cID))
            return;
        if (source)
            links::LinkHistory(d.catalog()).recordJump({source->cID, target}, {action.cID, action.anchor});
        if (!action.anchor.isEmpty()) {
            // The anchor is looked for after the selection, in the panel's description. A missing
            // anchor leaves the caret where the selection put it.
            const int at = links::findAnchor(*panel.description()->document(), action.anchor);
            if (at >= 0)
                panel.setCaret(at);
        }
        host_.refresh();
        return;
    }
    }
}

TfrmPopupLink* LinkCommands::popupWindow()
{
    if (!popup_) {
        // The first watched editor's window owns the popup, or nothing when that editor is gone.
        // Because popup_ is a QPointer, the window is made again if it was deleted.
        QWidget* owner = editors_.isEmpty() || !editors_.first() ? nullptr : editors_.first()->window();
        popup_ = new TfrmPopupLink(owner);
        // While the popup is up, the program's other windows take no input.
        popup_->setWindowModality(Qt::ApplicationModal);
    }
    return popup_;
}

// ---------------------------------------------------------------- history

bool LinkCommands::showEntry(CataloguePanel& panel, const Thl& entry)
{
    CatalogueDocument& d = panel.document();
    const std::optional<BranchRecord> record = d.catalog().Table->findByCid(entry.cID);
    // The branch must exist in the table and still have an item in the tree; otherwise false goes
    // back to the history.
    if (!record || d.tree().findByItemId(record->ItemID) < 0)
        return false;
    BusyCursor busy;
    d.selectItemId(record->ItemID);
    // The entry's text serves as the anchor that places the caret, as after a jump.
    if (!entry.text.isEmpty()) {
        const int at = links::findAnchor(*panel.description()->document(), entry.text);
        if (at >= 0)
            panel.setCaret(at);
    }
    return true;
}

void LinkCommands::historyStep(bool back)
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& panel = active();
    CatalogueDocument& d = panel.document();
    if (!d.isOpen())
        return;
    links::LinkHistory h(d.catalog());
    Thl entry;
    const auto go = [this, &panel](const Thl& e) { return showEntry(panel, e); };
    // On Missing, the warning names the entry.cID the step left behind.
    if ((back ? h.back(go, &entry) : h.forward(go, &entry)) == links::LinkHistory::Step::Missing)
        showNotFound(entry.cID);
    // The host refreshes whether or not the step moved.
    host_.refresh();
}

void LinkCommands::spbHRefBackClick() { historyStep(true); }
void LinkCommands::spbHRefForwClick() { historyStep(false); }

void LinkCommands::optRememberBranchClick()
{
    if (!host_.panelCheck())
        return;
    CatalogueDocument& d = active().document();
    if (d.isOpen() && d.current())
        links::rememberBranch(d.catalog(), d.current()->itemId, d.tree().count());
    host_.refresh();
}

void LinkCommands::optBackToBranchClick()
{
    if (!host_.panelCheck())
        return;
    CatalogueDocument& d = active().document();
    if (!d.isOpen())
        return;
    // Nothing is selected when no branch is remembered; the refresh still runs.
    if (const std::optional<qint32> id = links::rememberedBranch(d.catalog()))
        d.selectItemId(*id);
    host_.refresh();
}

// ---------------------------------------------------------------- making links

TfrmMakeLink* LinkCommands::makeLinkDialog()
{
    // Made once, parented to the window of the description active at that time, and reused while
    // it lives.
    if (!makeLink_)
        makeLink_ = new TfrmMakeLink(active().description()->window());
    return makeLink_;
}

void LinkCommands::spbInsLinkClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& panel = active();
    if (!mayMakeLinks(panel))
        return;
    DescriptionEdit* e = panel.description();
    TfrmMakeLink* dialog = makeLinkDialog();
    // The dialog gets the tree, the panel's tag and the selected text.
    dialog->prepare(panel.document().tree(), panel.tag(), e->textCursor().selectedText());
    // The modal dialog runs its own event loop, so the panel is checked again after it closes.
    if (dialog->exec() != QDialog::Accepted || !mayMakeLinks(panel))
        return;
    links::MakeLinkRequest request;
    request.friendlyName = dialog->friendlyName();
    if (dialog->fileMode()) {
        request.mode = links::MakeLinkRequest::File;
        request.fileName = dialog->fileName();
    } else {
        const std::optional<BranchRecord> record =
            panel.document().catalog().Table->findByItemId(dialog->selectedItemId());
        // A branch whose record is gone inserts nothing.
        if (!record)
            return;
        request.cID = record->cID;
        request.label = dialog->label();
        request.popup = dialog->popupLink();
    }
    QTextCursor c = e->textCursor();
    // The cursor is put back only when something was inserted; focus returns to the editor either
    // way.
    if (links::insertMadeLink(c, request, viewOf(e), e->currentAttributes(), colours()))
        e->setTextCursor(c);
    e->setFocus();
}

void LinkCommands::spbInsContClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& panel = active();
    CatalogueDocument& d = panel.document();
    if (!mayMakeLinks(panel) || !d.current() || d.currentClosed())
        return;
    std::vector<links::ChildBranch> children;
    // Children without a record are skipped, and an empty list inserts nothing.
    for (const auto& child : d.current()->children())
        if (const std::optional<BranchRecord> record = d.recordOf(child.get()))
            children.push_back({record->cID, child->text});
    if (children.empty())
        return;
    // The popup check keeps the state last used in the Insert link window.
    const bool popup = makeLink_ && makeLink_->popupLink();
    DescriptionEdit* e = panel.description();
    QTextCursor c = e->textCursor();
    links::insertBranchContents(c, children, popup, viewOf(e), e->currentAttributes(), colours());
    e->setTextCursor(c);
}

void LinkCommands::spbMakePhoneClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& panel = active();
    DescriptionEdit* e = panel.description();
    // Unlike the other make-link commands, this one needs no branches.
    if (!panel.document().isOpen() || panel.document().reviewOnly() || !e->editingAllowed())
        return;
    // The number comes from the selection before the dialog opens, and it is what gets inserted;
    // the dialog only supplies the friendly name.
    const QString number = links::phoneNumberOf(e->textCursor().selectedText());
    // The dialog lives on the stack for this call only.
    TfrmPhoneLink dialog(number, e->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextCursor c = e->textCursor();
    if (links::insertPhoneLink(c, number, dialog.friendlyName(), viewOf(e), e->currentAttributes(), colours()))
        e->setTextCursor(c);
}

} // namespace folian
