#pragma once
// Branch lookups for links over an open catalogue: the table finds the
// record by cID, the tree gives its caption and whether it is closed.
#include "links/LinkFollowing.h"

namespace folian {
class CatalogTable;
class CatalogueTree;
} // namespace folian

namespace folian::links {

// A lookup over `table` (the panel's lookup table) and `tree`; both must
// outlive it.  A record without a node in the tree counts as missing.
BranchLookup catalogueBranchLookup(CatalogTable& table, const CatalogueTree& tree);

} // namespace folian::links
