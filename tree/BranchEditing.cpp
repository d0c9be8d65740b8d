/*
 * Widget-free branch edits over a catalogue's table and its in-memory tree. It works out where a
 * new branch goes, writes a new branch's record, deletes a subtree's records, matches and lifts
 * branch passwords, and turns a text line into a branch name. Each function that writes the table
 * does so inside one CatalogTable transaction, committed after its last write. AddNewBranchRecord
 * changes the node and the record counter only after that commit. Tree nodes and table records are
 * tied together by itemId.
 */
#include "BranchEditing.h"

#include "BranchPassword.h"
#include "TreeFile.h"
#include "store/Catalog.h"

#include <QHash>

namespace folian {

InsertPoint insertPointFor(const CatalogueTree& tree, TreeNode* selected, InsertPlace place)
{
    // Without a selection, or with the invisible root selected, every place appends to the top
    // level.
    if (!selected || selected == tree.root())
        return {tree.root(), -1};
    switch (place) {
    case InsertPlace::Before:
        // The selected branch's own index puts the new branch in front of it: a branch at index 2
        // gives {its parent, 2}.
        return {selected->parent(), selected->indexInParent()};
    case InsertPlace::EndOfLevel:
        return {selected->parent(), -1};
    case InsertPlace::FirstChild:
        return {selected, 0};
    case InsertPlace::LastChild:
        break;
    }
    return {selected, -1};
}

qint64 AddNewBranchRecord(TCatalog& catalog, TreeNode* node, const NewBranch& branch)
{
    BranchRecord r;
    // ItemIDs follow the record counter, so with 5 records the new one gets ItemID 5; the counter
    // moves on only after the commit.
    r.ItemID = catalog.RecordCount;
    r.NN = CatalogueTree::nnOf(node);
    // Any negative index is stored as -1 (none); the value is narrowed to 16 bits.
    r.ImageInd = static_cast<qint16>(branch.imageIndex < 0 ? -1 : branch.imageIndex);
    CatalogTable::Transaction tx(*catalog.Table);
    const qint64 cid = catalog.Table->insert(r);
    if (!branch.opis.isEmpty())
        catalog.Table->setOpis(cid, branch.opis);
    if (!branch.badge.isEmpty())
        catalog.Table->setBadge(cid, branch.badge);
    tx.commit();
    // The node takes its ItemID and loses any protection only once the record is committed, so a
    // failing insert leaves it untouched.
    node->itemId = r.ItemID;
    node->protection = 0;
    ++catalog.RecordCount;
    catalog.setChanged(ChangeFlag::ChangedTree);
    return cid;
}

std::vector<qint32> RemoveSubtreeRecords(TCatalog& catalog, const TreeNode* node)
{
    std::vector<qint32> missing;
    // An explicit stack walks the subtree depth-first without recursion; the order does not matter
    // because all removals share one transaction.
    std::vector<const TreeNode*> stack{node};
    CatalogTable::Transaction tx(*catalog.Table);
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        // A record that is already gone is not an error: its ItemID is reported and the walk still
        // goes on to the node's children.
        if (!catalog.Table->removeByItemId(n->itemId))
            missing.push_back(n->itemId);
        for (const auto& c : n->children())
            stack.push_back(c.get());
    }
    tx.commit();
    catalog.setChanged(ChangeFlag::ChangedTree);
    return missing;
}

bool opensBranch(const BranchRecord& record, const QString& typed)
{
    if (typed.isEmpty())
        return false;
    // Either the active or the lifted hash may match, so a branch lifted earlier still opens with
    // its password.
    return BranchPassword::verify(typed, record.p) || BranchPassword::verify(typed, record.sp);
}

std::vector<TreeNode*> LiftPasswords(TCatalog& catalog, CatalogueTree& tree, const QString& typed)
{
    std::vector<TreeNode*> changed;
    if (typed.isEmpty())
        return changed;
    QHash<qint32, TreeNode*> byItemId; // built at the first match
    CatalogTable::Transaction tx(*catalog.Table);
    for (BranchRecord r : catalog.Table->recordsInOrder()) {
        if (r.p.isEmpty() || !BranchPassword::verify(typed, r.p))
            continue;
        // The hash moves to sp rather than being dropped, so RestoreAllPasswords can put it back
        // later.
        r.sp = r.p;
        r.p.clear();
        catalog.Table->post(r);
        // The ItemID lookup is filled only when a first record matches, so a password that opens
        // nothing never walks the tree.
        if (byItemId.isEmpty())
            for (TreeNode* n : tree.nodes())
                byItemId.insert(n->itemId, n);
        if (TreeNode* n = byItemId.value(r.ItemID)) {
            n->protection = 0;
            changed.push_back(n);
        }
    }
    tx.commit();
    return changed;
}

QString branchNameFromLine(const QString& prefix, const QString& line)
{
    // A name made from text: its control characters (TABs of the text) become blanks.
    return lineSafeName(withoutControls(prefix + line).trimmed()).trimmed();
}

} // namespace folian
