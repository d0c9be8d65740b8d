/*
 * Implements the tree rearranging helpers: placement mapping, drop checks, locale sorting, and
 * copying and pasting branches. CopyBranch walks a node recursively, reading each record from
 * catalog.Table into a CopiedBranch tree. PasteBranch replays that tree into a scratch
 * CatalogueTree, adds a record for each node inside one table transaction and returns the detached
 * subtree. RecordCount is restored when anything throws.
 */
#include "BranchArrangement.h"

#include <QCollator>
#include <QLocale>

namespace folian {

InsertPlace insertPlaceOf(Placement placement)
{
    switch (placement) {
    case Placement::Before:
        return InsertPlace::Before;
    case Placement::LevelEnd:
        return InsertPlace::EndOfLevel;
    case Placement::FirstChild:
        return InsertPlace::FirstChild;
    case Placement::LastChild:
        break;
    }
    // LastChild and any value outside the enum leave the switch and land here.
    return InsertPlace::LastChild;
}

std::optional<Placement> placementFromNumber(int n)
{
    if (n < 1 || n > 4)
        return std::nullopt;
    // The enum numbers match the setting's numbers, so a plain cast works: 3 gives FirstChild.
    return Placement(n);
}

bool canMoveTo(const TreeNode* dragged, const TreeNode* target, Placement placement)
{
    if (!dragged || !target || dragged == target)
        return false;
    // Walking up from target finds dragged when target lies inside dragged's own subtree.
    for (const TreeNode* n = target; n; n = n->parent())
        if (n == dragged)
            return false;
    const bool asChild = placement == Placement::FirstChild || placement == Placement::LastChild;
    // With Before or LevelEnd the new parent is target's parent, and that parent and all its
    // ancestors are checked for a closed branch.
    const TreeNode* newParent = asChild ? target : target->parent();
    // Nothing goes into a closed branch.
    for (const TreeNode* n = newParent; n; n = n->parent())
        if (n->protection & ProtectedView)
            return false;
    return true;
}

QCollator nameCollator()
{
    QCollator c{QLocale()};
    // Without numeric mode, digits compare one by one: "item10" sorts before "item2".
    c.setCaseSensitivity(Qt::CaseSensitive);
    c.setNumericMode(false);
    return c;
}

void sortLevel(CatalogueTree& tree, TreeNode* parent, const QCollator& collator)
{
    tree.sortChildren(parent, [&collator](const TreeNode* a, const TreeNode* b) {
        return collator.compare(a->text, b->text) < 0;
    });
}

void sortTopTwoLevels(CatalogueTree& tree, const QCollator& collator)
{
    sortLevel(tree, tree.root(), collator);
    for (const auto& top : tree.root()->children())
        if (!(top->protection & ProtectedView))
            sortLevel(tree, top.get(), collator);
}

std::unique_ptr<CopiedBranch> CopyBranch(TCatalog& catalog, const TreeNode* node)
{
    auto copy = std::make_unique<CopiedBranch>();
    copy->name = node->text;
    copy->imageIndex = node->imageIndex;
    // When the record is missing, hasRecord stays false and only the name and picture are copied.
    if (const auto r = catalog.Table->findByItemId(node->itemId)) {
        copy->hasRecord = true;
        copy->record = *r;
        copy->opis = catalog.Table->opis(r->cID);
        if (r->hasBadge)
            copy->badge = catalog.Table->badge(r->cID);
    }
    // Children are copied depth-first in their tree order, so pasting rebuilds the same order.
    for (const auto& c : node->children())
        copy->children.push_back(CopyBranch(catalog, c.get()));
    return copy;
}

namespace {

void pasteNode(CatalogueTree& scratch, TreeNode* parent, TCatalog& catalog,
                                    const CopiedBranch& copy, bool full,
                                    const std::function<int(const QByteArray&)>& bitmapIndex)
{
    TreeNode* node = scratch.insertChild(parent, -1, copy.name);
    // The record's own badge: a built-in one by its number; a branch bitmap
    // only with full duplication.
    const int builtIn = copy.hasRecord ? copy.record.ImageInd : (copy.imageIndex <= 80 ? copy.imageIndex : -1);
    NewBranch b;
    b.imageIndex = builtIn;
    if (full && copy.hasRecord) {
        b.opis = copy.opis;
        b.badge = copy.badge;
    }
    const qint64 cid = AddNewBranchRecord(catalog, node, b);
    node->imageIndex = builtIn;
    // The badge is non-empty only with full duplication, and the bitmap index replaces the
    // built-in one only when a callback is given.
    if (!b.badge.isEmpty() && bitmapIndex)
        node->imageIndex = bitmapIndex(b.badge);
    // A second post is made only when the source had password data; the record is read back by its
    // new cID so the fields are added to the record AddNewBranchRecord created.
    if (full && copy.hasRecord && (!copy.record.p.isEmpty() || !copy.record.sp.isEmpty())) {
        BranchRecord r = *catalog.Table->findByCid(cid);
        r.p = copy.record.p;
        r.sp = copy.record.sp;
        r.V = copy.record.V;
        r.D = copy.record.D;
        r.E = copy.record.E;
        catalog.Table->post(r);
        node->protection = r.protectionBits();
    }
    for (const auto& c : copy.children)
        pasteNode(scratch, node, catalog, *c, full, bitmapIndex);
}

} // namespace

std::unique_ptr<TreeNode> PasteBranch(TCatalog& catalog, const CopiedBranch& copy, bool fullDuplication,
                                      const std::function<int(const QByteArray&)>& bitmapIndex)
{
    CatalogueTree scratch;
    // The counter is saved before the transaction so a failed paste leaves RecordCount as it was,
    // matching the rolled-back table.
    const qint32 counter = catalog.RecordCount;
    CatalogTable::Transaction tx(*catalog.Table);
    try {
        pasteNode(scratch, scratch.root(), catalog, copy, fullDuplication, bitmapIndex);
        tx.commit();
    } catch (...) {
        catalog.RecordCount = counter;
        throw;
    }
    // The scratch root's first child is the pasted branch; take detaches it before the scratch
    // tree is destroyed on return.
    return scratch.take(scratch.root()->child(0));
}

} // namespace folian
