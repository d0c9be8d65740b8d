/*
 * Reads and changes a branch's password state in its table record, and keeps the tree node's
 * protection bits in step with it. A record's p holds the active hash and sp the lifted one. p set
 * means Closed whatever sp holds, and only sp set means Lifted. Setting a password, restoring one
 * and restoring all each post the changed record and then copy its protectionBits into the node.
 */
#include "BranchProtection.h"

#include "BranchPassword.h"
#include "store/Catalog.h"
#include "store/CatalogHeader.h"
#include "store/StoreError.h"

#include <QHash>

namespace folian {

BranchLock lockOf(const BranchRecord& record)
{
    if (!record.p.isEmpty())
        return BranchLock::Closed;
    return record.sp.isEmpty() ? BranchLock::Open : BranchLock::Lifted;
}

namespace {

BranchRecord recordOf(TCatalog& catalog, const TreeNode* node)
{
    // A null node is treated like a missing record: both throw StoreError before anything is
    // written.
    const auto r = node ? catalog.Table->findByItemId(node->itemId) : std::nullopt;
    if (!r)
        throw StoreError(QStringLiteral("The branch has no record in the catalogue table."));
    return *r;
}

} // namespace

void SetBranchPassword(TCatalog& catalog, TreeNode* node, const QString& typed, const ProtectionFlags& flags)
{
    BranchRecord r = recordOf(catalog, node);
    r.p = BranchPassword::make(typed, catalog.workHeader().branchSalt);
    // Clearing sp means an empty password leaves nothing that a later restore could bring back.
    r.sp.clear();
    // An empty password removes the protection with its flags.
    const bool set = !r.p.isEmpty();
    r.V = set && flags.view;
    r.E = set && flags.edit;
    r.D = set && flags.del;
    catalog.Table->post(r);
    node->protection = r.protectionBits();
}

bool RestoreBranchPassword(TCatalog& catalog, TreeNode* node)
{
    BranchRecord r = recordOf(catalog, node);
    // Closed and Open records are left alone; only a Lifted one has an sp to move back.
    if (lockOf(r) != BranchLock::Lifted)
        return false;
    r.p = r.sp;
    r.sp.clear();
    catalog.Table->post(r);
    node->protection = r.protectionBits();
    return true;
}

std::vector<TreeNode*> RestoreAllPasswords(TCatalog& catalog, CatalogueTree& tree)
{
    std::vector<TreeNode*> changed;
    QHash<qint32, TreeNode*> byItemId; // built at the first lifted record
    CatalogTable::Transaction tx(*catalog.Table);
    for (BranchRecord r : catalog.Table->recordsInOrder()) {
        if (lockOf(r) != BranchLock::Lifted)
            continue;
        r.p = r.sp;
        r.sp.clear();
        catalog.Table->post(r);
        if (byItemId.isEmpty())
            for (TreeNode* n : tree.nodes())
                byItemId.insert(n->itemId, n);
        // A record whose ItemID has no node still gets its password back; only the nodes found are
        // updated and returned.
        if (TreeNode* n = byItemId.value(r.ItemID)) {
            n->protection = r.protectionBits();
            changed.push_back(n);
        }
    }
    tx.commit();
    return changed;
}

} // namespace folian
