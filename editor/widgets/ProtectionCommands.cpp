/*
 * Carries out the branch-password commands on the active panel's current branch and keeps the
 * unlock box in step. Each command checks panelCheck() first, acts on the document, refreshes the
 * host and then calls applyProtectionState(), which shows the unlock box whenever the current
 * branch is closed. The unlock box's submitted signal goes to bbOK1Click(), which lifts the
 * passwords when the typed one verifies.
 */
#include "ProtectionCommands.h"

#include "EditorHost.h"
#include "common/Prompter.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/CommandRegistry.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"
#include "tree/widgets/CataloguePanel.h"
#include "tree/widgets/UnlockBox.h"

#include <QLineEdit>

namespace folian {

ProtectionCommands::ProtectionCommands(EditorHost& host, UnlockBox* box, QObject* parent)
    : QObject(parent), host_(host), box_(box)
{
    CommandRegistry& c = host_.commands();
    c.setHandler("optPswrd", [this] { spbPswrdClick(); });
    c.setHandler("optRestPswrd", [this] { spbRestPswrdClick(); });
    c.setHandler("optRestAllPswrd", [this] { spbRestAllPswrdClick(); });
    connect(box_, &UnlockBox::submitted, this, &ProtectionCommands::bbOK1Click);
}

CataloguePanel& ProtectionCommands::active() const { return host_.panel(host_.activePanel()); }

void ProtectionCommands::spbPswrdClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& p = active();
    CatalogueDocument& d = p.document();
    TreeNode* n = d.current();
    // No password can be set on a closed or review-only catalogue, on a missing node, or on a
    // branch that is already closed.
    if (!d.isOpen() || d.reviewOnly() || !n || d.lockOf(n) == BranchLock::Closed)
        return;
    const std::optional<BranchRecord> r = d.recordOf(n);
    ProtectionChoice preset;
    // The dialog starts from the branch's stored view, edit and delete choices, or from defaults
    // when there is no record.
    if (r) {
        preset.view = r->V;
        preset.edit = r->E;
        preset.del = r->D;
    }
    const std::optional<ProtectionChoice> choice = prompter().askProtection(preset);
    if (!choice)
        return;
    if (!d.setPassword(choice->password, {choice->view, choice->edit, choice->del}))
        return;
    // An empty password sets no password, so the branch is not collapsed into its closed look.
    if (!choice->password.isEmpty())
        showClosedState(p);
    host_.refresh();
    applyProtectionState();
}

void ProtectionCommands::spbRestPswrdClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& p = active();
    // Collapses only when a password was actually restored; the refresh and protection state still
    // run either way.
    if (p.document().restorePassword())
        showClosedState(p);
    host_.refresh();
    applyProtectionState();
}

void ProtectionCommands::spbRestAllPswrdClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& p = active();
    {
        // The busy cursor covers only the restore and the collapse, and is gone before the current
        // node is selected again.
        const BusyCursor busy;
        p.document().restoreAllPasswords();
        p.tree()->collapseBranch(nullptr);
    }
    // After the collapse, the current node is made current in the tree again so it stays shown.
    if (TreeNode* n = p.document().current())
        p.tree()->setCurrentNode(n);
    host_.refresh();
    applyProtectionState();
}

void ProtectionCommands::bbOK1Click(const QString& typed)
{
    CataloguePanel& p = active();
    CatalogueDocument& d = p.document();
    TreeNode* n = d.current();
    const std::optional<BranchRecord> r = d.recordOf(n);
    // Only the active password opens a closed branch; a wrong one is not
    // announced.
    if (r && lockOf(*r) == BranchLock::Closed && BranchPassword::verify(typed, r->p)) {
        // On success the box is emptied and focus goes to the tree; passing false keeps
        // applyProtectionState() from taking focus back to a box that was already shown.
        d.liftPasswords(typed);
        p.tree()->expandNode(n);
        box_->passwordBox()->clear();
        host_.refresh();
        applyProtectionState(false);
        p.tree()->setFocus();
        return;
    }
    // A wrong password only clears and refocuses the box.
    box_->clearAndFocus();
}

void ProtectionCommands::showClosedState(CataloguePanel& p)
{
    TreeNode* n = p.document().current();
    if (!n)
        return;
    p.tree()->collapseBranch(n);
}

void ProtectionCommands::applyProtectionState(bool focus)
{
    const CatalogueDocument& d = active().document();
    // A document that is not open counts as not closed, so the box is hidden.
    const bool closed = d.isOpen() && d.currentClosed();
    const bool wasShown = host_.unlockBoxShown();
    host_.showUnlockBox(closed);
    // The box takes focus when asked or when it has just appeared; called with false while it is
    // already shown, it leaves focus alone.
    if (closed && (focus || !wasShown))
        box_->clearAndFocus();
}

} // namespace folian
