/*
 * Adapts an open catalogue to the link code's BranchLookup: the cID finds a record in the table,
 * its ItemID finds a tree node, and that node supplies the caption and the closed state.
 */
#include "links/CatalogueLinks.h"

#include "store/CatalogTable.h"
#include "tree/CatalogueTree.h"

namespace folian::links {

BranchLookup catalogueBranchLookup(CatalogTable& table, const CatalogueTree& tree)
{
    return [&table, &tree](qint64 cID) -> std::optional<LinkedBranch> {
        const std::optional<BranchRecord> record = table.findByCid(cID);
        if (!record)
            return std::nullopt;
        const int index = tree.findByItemId(record->ItemID);
        const TreeNode* node = tree.nodeAt(index);
        if (!node)
            return std::nullopt;
        return LinkedBranch{record->ItemID, node->text, tree.IsInsideClosedBranch(index)};
    };
}

} // namespace folian::links
