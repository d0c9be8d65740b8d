/*
 * Detects and repairs a catalogue whose tree lines and table records differ. TreeTableMismatch
 * compares the loaded counts. OfferTreeTableRepair asks through the prompter and on Yes calls
 * RepairTreeTable, which matches lines to records by the NN text each record keeps, inside one
 * table transaction, then sets MustSave and marks the tree changed.
 */
#include "TreeRepair.h"

#include "CatalogueSession.h"
#include "TextImport.h"
#include "TreeFile.h"
#include "store/Catalog.h"
#include "common/Prompter.h"
#include "store/StoreError.h"

#include <QHash>

#include <algorithm>
#include <deque>

namespace folian {

QString recoveredRecordsCaption() { return QStringLiteral("Recovered records"); }

// Only the counts are compared here; RepairTreeTable also repairs when a node has no itemId.
QString TreeTableMismatch(const TreeLoadResult& load)
{
    if (load.records == load.nodes)
        return {};
    return QStringLiteral("the table has %1 records but the tree file %2 lines").arg(load.records).arg(load.nodes);
}

TreeRepair RepairTreeTable(TCatalog& catalog, CatalogueTree& tree)
{
    if (!catalog.isOpen())
        throw StoreError(QStringLiteral("The catalogue table is not open."));
    CatalogTable& table = *catalog.Table;
    const std::vector<TreeNode*> nodes = tree.nodes();
    // Nothing is done when the counts match and every node already has a record id (>= 0).
    if (table.recordCount() == int(nodes.size())
        && std::all_of(nodes.begin(), nodes.end(), [](const TreeNode* n) { return n->itemId >= 0; }))
        return {};
    // Each record keeps a copy of its line (NN): lines find their records by
    // it, in order, whatever lines were added or lost around them.
    std::vector<BranchRecord> records;
    // Records with the same NN queue in the order forEachInOrder visits them, so duplicate
    // captions are taken first come first served: two lines "A" and records A(1), A(5) give the
    // first line record 1 and the second record 5.
    QHash<QString, std::deque<size_t>> byLine;
    table.forEachInOrder([&](const BranchRecord& r) {
        byLine[r.NN].push_back(records.size());
        records.push_back(r);
        return true;
    });
    std::vector<bool> shown(records.size(), false);
    TreeRepair repair;
    CatalogTable::Transaction tx(table);
    for (TreeNode* n : nodes) {
        // operator[] adds an empty queue for an unseen NN, which reads as no record left.
        std::deque<size_t>& same = byLine[CatalogueTree::nnOf(n)];
        if (same.empty()) {
            // No matching record remains for this line: AddBranchRecord gives it one, counted as
            // an empty record.
            AddBranchRecord(catalog, n);
            ++repair.emptyRecords;
            continue;
        }
        const BranchRecord& r = records[same.front()];
        shown[same.front()] = true;
        same.pop_front();
        n->itemId = r.ItemID;
        n->protection = r.protectionBits();
        n->imageIndex = r.ImageInd;
    }
    // The gathering branch is made only when some record is left unmatched, and it gets a record
    // of its own.
    TreeNode* gathered = nullptr;
    for (size_t i = 0; i < records.size(); ++i) {
        if (shown[i])
            continue;
        if (!gathered) {
            gathered = tree.insertChild(tree.root(), -1, recoveredRecordsCaption());
            AddBranchRecord(catalog, gathered);
        }
        const BranchRecord& r = records[i];
        // Controls and leading blanks are removed from NN and the rest trimmed; an empty result
        // takes the default branch name.
        QString caption = lineSafeName(withoutControls(r.NN)).trimmed();
        if (caption.isEmpty())
            caption = defaultBranchName();
        TreeNode* n = tree.insertChild(gathered, -1, caption, r.ItemID);
        n->protection = r.protectionBits();
        n->imageIndex = r.ImageInd;
        ++repair.recoveredRecords;
    }
    tx.commit();
    catalog.MustSave = true;
    catalog.setChanged(ChangeFlag::ChangedTree);
    return repair;
}

bool OfferTreeTableRepair(TCatalog& catalog, CatalogueTree& tree, const TreeLoadResult& load)
{
    const QString mismatch = TreeTableMismatch(load);
    if (mismatch.isEmpty())
        return true;
    const QString question =
        QStringLiteral("The catalogue's tree file and its table do not match: %1.\nRepair it? Lines without a record "
                       "get an empty one; records without a line are gathered under \"%2\" at the end.\n"
                       "(No: the catalogue is not opened.)").arg(mismatch, recoveredRecordsCaption());
    // Any answer but Yes leaves the catalogue unrepaired and returns false; Yes is the default.
    if (prompter().ask(catalogueQuestion(catalog.catalogPath(), question), Buttons::YesNo, Answer::Yes) != Answer::Yes)
        return false;
    RepairTreeTable(catalog, tree);
    return true;
}

} // namespace folian
