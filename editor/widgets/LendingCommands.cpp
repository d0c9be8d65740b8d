/*
 * Binds the lending fields panel to the active catalogue panel's current branch and carries out
 * the copy, paste, clear and overdue-display commands. The constructor registers the command
 * handlers, calls follow() on every registry update to rebind the fields, and sends each user edit
 * of the fields back through write(). The binding is kept as a document pointer plus a record item
 * id rather than a node pointer, so bound() looks the node up again on each use. Setting doc_ to
 * null makes the next follow() reload the fields even when the item id is unchanged. Each
 * catalogue panel, tagged 1 or 2, has its own OverdueDisplay holding the overdue marks.
 */
#include "LendingCommands.h"

#include "EditorHost.h"
#include "LendingPanel.h"
#include "LendingTexts.h"
#include "TfrmCtrlEvents.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "store/StoreError.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"
#include "tree/widgets/CataloguePanel.h"

#include <QAction>

namespace folian {

LendingCommands::LendingCommands(EditorHost& host, QObject* parent) : QObject(parent), host_(host)
{
    CommandRegistry& c = host_.commands();
    panel_ = new LendingPanel(c, nullptr);
    c.setHandler("spbCopyV", [this] { spbCopyVClick(); });
    c.setHandler("spbPasteV", [this] { spbPasteVClick(); });
    c.setHandler("bbClear", [this] { bbClearClick(); });
    c.setHandler("optProsr", [this] { spbProsrClick(); });
    // follow() returns early while neither the document nor the item id has changed, so repeated
    // registry updates never overwrite the fields being typed into.
    connect(&c, &CommandRegistry::updated, this, &LendingCommands::follow);
    connect(panel_, &LendingPanel::edited, this, [this] { write(panel_->fields()); });
    for (int n : {1, 2}) {
        CatalogueDocument& doc = host_.panel(n).document();
        // Panels are tagged 1 and 2, and displays_ is indexed by tag minus one.
        displays_[size_t(n - 1)] = std::make_unique<OverdueDisplay>(doc);
        // A catalogue closed or replaced takes its marks with it.
        connect(&doc, &CatalogueDocument::aboutToReset, this, [this, n] {
            displays_[size_t(n - 1)]->reset();
            // The overdue command stays checked while either panel's display is on, and is
            // unchecked only once both are off.
            if (!displays_[0]->isOn() && !displays_[1]->isOn())
                host_.commands().setChecked("optProsr", false);
            // With doc_ null, bound() returns null, so no write reaches a catalogue being reset,
            // and the next follow() rebinds even to the same item id.
            doc_ = nullptr;
        });
    }
}

LendingCommands::~LendingCommands() = default;

TreeNode* LendingCommands::bound() const
{
    if (!doc_ || itemId_ < 0)
        return nullptr;
    // The node is looked up by the bound record's item id on each call, so no node pointer is kept
    // across tree changes.
    return doc_->tree().nodeAt(doc_->tree().findByItemId(itemId_));
}

void LendingCommands::follow()
{
    CatalogueDocument& doc = host_.panel(host_.activePanel()).document();
    // With no open document or no current node, the id is -1, which bound() treats as unbound.
    TreeNode* node = doc.isOpen() ? doc.current() : nullptr;
    const qint32 id = node ? node->itemId : -1;
    if (&doc == doc_ && id == itemId_)
        return;
    doc_ = &doc;
    itemId_ = id;
    const bool closed = !node || doc.currentClosed();
    // A closed current branch gets no record, so its fields are blanked and disabled instead of
    // showing hidden data.
    const std::optional<BranchRecord> r = closed ? std::nullopt : doc.recordOf(node);
    panel_->setFields(r ? lendingOf(*r) : LendingFields{});
    // The fields stay visible but read-only for a review-only catalogue or an edit-protected
    // branch.
    panel_->setEditable(r && !doc.reviewOnly() && !doc.currentEditProtected());
    panel_->setEnabled(bool(r));
}

bool LendingCommands::write(const LendingFields& f)
{
    TreeNode* node = bound();
    // Writes only while the bound node is still the document's current node and is neither closed
    // nor edit-protected, so a paste or clear after the selection moved does nothing and returns
    // false.
    if (!node || doc_->currentClosed() || doc_->currentEditProtected() || node != doc_->current())
        return false;
    try {
        if (!setLending(*doc_, node, f))
            return false;
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return false;
    }
    // The fields are reloaded from the stored record, so the panel shows what was saved rather
    // than what was typed.
    if (const auto r = doc_->recordOf(node))
        panel_->setFields(lendingOf(*r));
    host_.refresh();
    return true;
}

void LendingCommands::spbCopyVClick()
{
    // Copies the stored record, not the panel's fields, so text still being typed in the note is
    // not copied.
    if (TreeNode* node = bound())
        if (const auto r = doc_->recordOf(node))
            clipboard_ = lendingOf(*r);
}

void LendingCommands::spbPasteVClick() { write(clipboard_); }

void LendingCommands::bbClearClick()
{
    // Clearing writes empty fields, then returns focus to the tree of the panel whose tag matches
    // the bound catalogue.
    if (write({}) && doc_)
        host_.panel(doc_->tag()).tree()->setFocus();
}

void LendingCommands::spbProsrClick()
{
    CommandRegistry& c = host_.commands();
    // When the handler runs, the action's check has already flipped, so down is the new state, and
    // a failed panelCheck sets it back.
    const bool down = c["optProsr"]->isChecked();
    if (!host_.panelCheck()) {
        c.setChecked("optProsr", !down);
        return;
    }
    CataloguePanel& p = host_.panel(host_.activePanel());
    if (!down) {
        // Turning off clears the marks in both panels, not only in the active one.
        for (auto& d : displays_)
            d->off();
    } else {
        CatalogTree* tree = p.tree();
        tree->batch = true;
        TreeNode* first = nullptr;
        // The tree's batch flag is raised only while the marks are set; first receives the first
        // marked node, if there is one, and that node becomes current.
        displays_[size_t(p.tag() - 1)]->on(now(), &first);
        tree->batch = false;
        if (first)
            p.document().select(first);
        showEvents(p);
    }
    if (p.tree()->isVisible())
        p.tree()->setFocus();
}

void LendingCommands::showEvents(CataloguePanel& p)
{
    CatalogueDocument& doc = p.document();
    std::vector<LendingEntry> rows = lendingEntries(doc.catalog(), doc.tree(), now());
    // No entries means no events window.
    if (rows.empty())
        return;
    TfrmCtrlEvents events(std::move(rows), now(), host_.settings().colour(Settings::Key::ColorBackFields), p.tree()->window());
    events.onMove = [&doc](const LendingEntry& e) {
        // An entry inside a closed branch cannot be selected, so a message is shown instead.
        if (e.insideClosed)
            prompter().message(tx(texts::InsideClosedBranch), Severity::Information);
        else
            doc.select(e.node);
    };
    // Clearing follows the branch's protection as the fields do.
    events.onClear = [&doc, this](const LendingEntry& e) {
        const int index = doc.tree().absoluteIndex(e.node);
        // A review-only catalogue refuses silently; a closed or edit-protected branch refuses with
        // a message, and the row stays.
        if (doc.reviewOnly())
            return false;
        if (doc.tree().IsInsideClosedBranch(index) || (e.node->protection & ProtectedEdit)) {
            prompter().message(tx(e.insideClosed ? texts::InsideClosedBranch : texts::BranchEditProtected), Severity::Information);
            return false;
        }
        try {
            setLending(doc, e.node, {});
        } catch (const StoreError& err) {
            prompter().message(err.message(), Severity::Error);
            return false;
        }
        // The clear bypasses write(), which would otherwise reload the fields itself.
        doc_ = nullptr; // the fields show the change
        host_.refresh();
        return true;
    };
    // Runs modally, so the captured document reference outlives every callback.
    events.exec();
}

} // namespace folian
