#pragma once
// Branch editing without widgets: where a new branch goes, the record it
// gets, the records of a deleted subtree, and lifting the branch passwords a
// typed password opens.  The editor's branch commands and scripts share it.
#include "CatalogueTree.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace folian {

struct BranchRecord;
struct TCatalog;

enum class InsertPlace {
    Before,     // in front of the selected branch
    EndOfLevel, // last branch of the selected branch's level
    FirstChild, // in front of the selected branch's children
    LastChild,  // behind the selected branch's children
};

struct InsertPoint {
    TreeNode* parent = nullptr; // the invisible root for the top level
    int position = -1;          // -1 appends
};

// Where a new branch goes relative to `selected`.  Without a selection the
// branch goes to the end of the top level, whatever the place.
InsertPoint insertPointFor(const CatalogueTree& tree, TreeNode* selected, InsertPlace place);

// What a new branch's record holds besides its place.
struct NewBranch {
    int imageIndex = -1;  // built-in badge (ImageInd), -1 none
    QByteArray opis;      // description (RTF); empty = none
    QByteArray badge;     // branch-specific badge bitmap; empty = none
};

// Appends the record of a new node: ItemID from the catalogue's counter
// (then incremented), NN from the node's line, ImageInd, Opis and Badge as
// given.  Sets node->itemId and clears node->protection.  Throws StoreError;
// the table is then unchanged.
qint64 AddNewBranchRecord(TCatalog& catalog, TreeNode* node, const NewBranch& branch);

// Deletes the records of node and of all its descendants in one transaction.
// Returns the ItemIDs for which no record existed (the rest are deleted).
std::vector<qint32> RemoveSubtreeRecords(TCatalog& catalog, const TreeNode* node);

// True when typed opens the branch: it is the branch's active password
// (`p`) or its lifted one (`sp`).  An empty typed password never matches.
bool opensBranch(const BranchRecord& record, const QString& typed);

// Lifts the protection of every branch whose active password is typed:
// `sp` := `p`, `p` := empty, the node's protection bits := 0.  The lifted
// passwords go back at the next save.  Returns the nodes that changed.
std::vector<TreeNode*> LiftPasswords(TCatalog& catalog, CatalogueTree& tree, const QString& typed);

// The name of a branch made from a line of text: prefix + line, trimmed and
// made safe for a tree-file line.
QString branchNameFromLine(const QString& prefix, const QString& line);

} // namespace folian
