#pragma once
// A catalogue whose tree file and table do not match: more lines than
// records (branches without a record) or more records than lines (records
// no branch shows).  Line i and record i belong together, so every edit of
// such a catalogue would attach records to the wrong branches; it is found
// when the catalogue opens and repaired before it is changed.
#include "CatalogueTree.h"

#include <QString>

namespace folian {

struct TCatalog;

// The caption of the branch that gathers records no line showed.
QString recoveredRecordsCaption();

// Why the loaded catalogue cannot be edited as it is, or empty when its
// tree file and table match.
QString TreeTableMismatch(const TreeLoadResult& load);

struct TreeRepair {
    int emptyRecords = 0;     // lines that got an empty record
    int recoveredRecords = 0; // records gathered under the recovered branch
    bool changed() const { return emptyRecords + recoveredRecords > 0; }
};

// Makes the loaded tree and the working table match, losing nothing.  Each
// line takes the first record, in ItemID order, whose NN is that line (the
// copy every save keeps), so records stay with their branches whatever lines
// were added or lost; a line without one gets an empty record; the records
// no line takes, in their order, become the children of a new top-level
// branch at the end (recoveredRecordsCaption), captioned from their NN.  The
// catalogue is then written at the next save without asking (MustSave).
// Nothing to do when every line has a record and every record a line.
// Throws StoreError; the table is then unchanged.
TreeRepair RepairTreeTable(TCatalog& catalog, CatalogueTree& tree);

// For an opening that will edit: when the tree file and the table do not
// match, asks (prompter) whether to repair them; Yes repairs.  False when the
// user declined: the catalogue must not be edited then.
bool OfferTreeTableRepair(TCatalog& catalog, CatalogueTree& tree, const TreeLoadResult& load);

} // namespace folian
