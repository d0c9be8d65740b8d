/*
 * Runs the popup link window. showBranch() points it at an open catalogue document and calls
 * load(), which puts one branch's description into the read-only text control and colours its
 * typed links. Mouse presses on the control's viewport go through eventFilter(). A right press
 * opens the menu, and a press on a link goes to followLink(), which loads linked branches in place
 * and records each jump. Back and Forward go through step(), and updateActions() sets their
 * enabled state from the history.
 */
#include "links/widgets/TfrmPopupLink.h"

#include "common/Prompter.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/DesktopOpener.h"
#include "descriptions/DescriptionCodec.h"
#include "links/CatalogueLinks.h"
#include "links/LinkFollowing.h"
#include "links/widgets/LinkTexts.h"
#include "links/widgets/LinkView.h"
#include "tree/CatalogueDocument.h"

#include <QAction>
#include <QHideEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace folian {

TfrmPopupLink::TfrmPopupLink(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPopupLink"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dbrWork_ = new QTextEdit(this);
    dbrWork_->setObjectName(QStringLiteral("dbrWork"));
    dbrWork_->setReadOnly(true);
    dbrWork_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The control's own menu is off; eventFilter shows pumWork_ on right-button presses instead.
    dbrWork_->setContextMenuPolicy(Qt::NoContextMenu);
    dbrWork_->viewport()->installEventFilter(this);
    dbrWork_->viewport()->setMouseTracking(true);
    layout->addWidget(dbrWork_);

    pumWork_ = new QMenu(this);
    pumWork_->setObjectName(QStringLiteral("pumWork"));
    auto add = [this](const char* name, const Text& text, const char* key, const char* icon) {
        auto* a = new QAction(QIcon::fromTheme(QLatin1String(icon)), tx(text), this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(QLatin1String(key)));
        a->setShortcutContext(Qt::WindowShortcut);
        // Each action is added to the window as well as to the menu, so its shortcut works while
        // the menu is closed.
        addAction(a);
        pumWork_->addAction(a);
        return a;
    };
    optBackHRef_ = add("optBackHRef", texts::PopupBack, "Alt+Left", "go-previous-view");
    optForwHRef_ = add("optForwHRef", texts::PopupForward, "Alt+Right", "go-next-view");
    pumWork_->addSeparator();
    optCopy_ = add("optCopy", texts::PopupCopy, "Ctrl+C", "edit-copy");
    optSelect_ = add("optSelect", texts::PopupSelectAll, "Ctrl+A", "edit-select-all");
    connect(optBackHRef_, &QAction::triggered, this, &TfrmPopupLink::optBackHRefClick);
    connect(optForwHRef_, &QAction::triggered, this, &TfrmPopupLink::optForwHRefClick);
    connect(optCopy_, &QAction::triggered, dbrWork_, &QTextEdit::copy);
    connect(optSelect_, &QAction::triggered, dbrWork_, &QTextEdit::selectAll);
    updateActions();
    resize(480, 360);
}

void TfrmPopupLink::showBranch(CatalogueDocument& document, qint64 cID)
{
    doc_ = &document;
    // Each showBranch starts a fresh history, so Back never leads into a branch shown before.
    history_.history().clear();
    updateActions();
    load(cID);
}

bool TfrmPopupLink::load(qint64 cID)
{
    // Nothing loads when doc_ has become null because its document was deleted, or when the
    // document is closed; the shown branch then stays.
    if (!doc_ || !doc_->isOpen())
        return false;
    const links::BranchLookup lookup = links::catalogueBranchLookup(*doc_->catalog().Table, doc_->tree());
    const std::optional<links::LinkedBranch> branch = lookup(cID);
    if (!branch)
        return false;
    BusyCursor busy;
    setWindowTitle(branch->caption.trimmed());
    // The new document is a child of the text control, and the check below uses that to tell
    // loaded documents from the control's own first one.
    auto* doc = new QTextDocument(dbrWork_);
    descr::loadDescription(*doc, doc_->catalog().Table->opis(cID));
    // The control deletes only the document it made itself; the loaded ones
    // are the window's to free.
    QTextDocument* old = dbrWork_->document();
    if (old && old->parent() != dbrWork_)
        old = nullptr;
    dbrWork_->setDocument(doc);
    // deleteLater frees the old document only once control returns to the event loop, after the
    // press that may have led here is done.
    if (old)
        old->deleteLater();
    // The marks hold cursors into a single document, so they are rebuilt for each new one.
    dbrWork_->setExtraSelections(links::textLinkMarks(*doc, colours_));
    shown_ = cID;
    return true;
}

void TfrmPopupLink::followLink(const QString& target, Qt::MouseButton button)
{
    if (!doc_ || !doc_->isOpen())
        return;
    const links::BranchLookup lookup = links::catalogueBranchLookup(*doc_->catalog().Table, doc_->tree());
    const links::LinkAction action =
        links::resolveLinkClick({target, button, {}, links::LinkPlace::Popup}, lookup, doc_->catalog().Folder);
    switch (action.kind) {
    case links::LinkAction::Ignore: return;
    case links::LinkAction::Dial:
    case links::LinkAction::OpenFile:
    case links::LinkAction::OpenUrl:
        // As the desktop handles it; a failure is not reported here.
        openWithDesktop(action.url);
        return;
    case links::LinkAction::NoSuchBranch:
    case links::LinkAction::BranchClosed:
        prompter().message(links::linkRefusalMessage(action), Severity::Warning);
        return;
    case links::LinkAction::JumpToBranch:
    case links::LinkAction::ShowPopup: {
        // The source is taken before load() overwrites shown_. A failed load leaves shown_ as it
        // was and records no jump.
        const qint64 source = shown_;
        if (!load(action.cID))
            return;
        history_.history().recordJump({source, {}}, {action.cID, {}});
        updateActions();
        return;
    }
    }
}

void TfrmPopupLink::step(bool back)
{
    links::LinkHistory h = history_.history();
    Thl entry;
    const auto go = [this](const Thl& e) { return load(e.cID); };
    const links::LinkHistory::Step result = back ? h.back(go, &entry) : h.forward(go, &entry);
    // A history entry whose branch no longer loads is reported as a missing branch, with the
    // entry's cID.
    if (result == links::LinkHistory::Step::Missing) {
        links::LinkAction gone;
        gone.kind = links::LinkAction::NoSuchBranch;
        gone.cID = entry.cID;
        prompter().message(links::linkRefusalMessage(gone), Severity::Warning);
    }
    updateActions();
}

void TfrmPopupLink::optBackHRefClick() { step(true); }
void TfrmPopupLink::optForwHRefClick() { step(false); }

void TfrmPopupLink::updateActions()
{
    const LinkButtonsState s = history_.history().buttons();
    optBackHRef_->setEnabled(s.back);
    optForwHRef_->setEnabled(s.forward);
}

bool TfrmPopupLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbrWork_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton) {
            // The right button always opens the menu, even over a link, and the press goes no
            // further.
            pumWork_->popup(m->globalPosition().toPoint());
            return true;
        }
        // A press on a link with any other button follows it, passing that button to the resolver,
        // and is consumed. Presses elsewhere reach the control as usual.
        if (const auto link = links::linkAtPoint(*dbrWork_, m->position().toPoint())) {
            followLink(link->target, m->button());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPopupLink::hideEvent(QHideEvent* e)
{
    // However the window goes (closed, Escape), its history goes with it.
    history_.history().clear();
    updateActions();
    QDialog::hideEvent(e);
}

} // namespace folian
