#pragma once
// Rearranging a catalogue's tree without widgets: where a moved or pasted
// branch goes relative to a target (the placement modes of dropping and
// pasting), whether a drop is allowed, sorting by name, and the local branch
// clipboard (a copied branch with its sub-branches and their records) with
// pasting it into the same or another catalogue.
#include "BranchEditing.h"
#include "CatalogueTree.h"
#include "store/Catalog.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QCollator;

namespace folian {

// The placement modes of dropping and pasting, numbered as the drop-mode
// setting (0 there means: ask each time).
enum class Placement { Before = 1, LevelEnd = 2, FirstChild = 3, LastChild = 4 };
// The place a branch put at `placement` relative to target goes to.
InsertPlace insertPlaceOf(Placement placement);
// A placement from its number; nullopt for 0 (ask) or a number out of range.
std::optional<Placement> placementFromNumber(int n);

// True when dragged may move to `placement` relative to target: not onto
// itself or into its own sub-branches, and never as a child of a closed
// branch (nor into one).
bool canMoveTo(const TreeNode* dragged, const TreeNode* target, Placement placement);

// The order of names: the user's locale, case-sensitive.
QCollator nameCollator();
// Sorts the children of parent (nullptr: the top level) by name.
void sortLevel(CatalogueTree& tree, TreeNode* parent, const QCollator& collator);
// "Sort all": the top level, then the children of each top-level branch
// (deeper levels keep their order; a closed branch keeps its children's).
void sortTopTwoLevels(CatalogueTree& tree, const QCollator& collator);

// One copied branch: its caption, badge and record contents, in tree order.
struct CopiedBranch {
    QString name;
    int imageIndex = -1;      // the node's picture (a built-in badge 1..80 or none)
    bool hasRecord = false;   // the source record was found
    BranchRecord record;      // p, sp, V, D, E of the source
    QByteArray opis;          // description (RTF)
    QByteArray badge;         // branch bitmap, empty = none
    std::vector<std::unique_ptr<CopiedBranch>> children;
};

// The local branch clipboard: lives until the next copy or the end of the
// program; it is not the system clipboard.
struct BranchClipboard {
    std::unique_ptr<CopiedBranch> root;
    int sourcePanel = 0; // the panel it was copied from
    bool isEmpty() const { return !root; }
};

// Copies node with its sub-branches, reading each record's description,
// badge and protection from the catalogue (a record that is missing leaves
// the copy with name and picture only).  Throws StoreError.
std::unique_ptr<CopiedBranch> CopyBranch(TCatalog& catalog, const TreeNode* node);

// Builds the tree nodes and records of a copy in catalog: every record gets a
// new ItemID; with full duplication the description, badge and protection
// travel (a copied password leaves the node with its protection bits),
// without it only the name and a built-in badge.  The returned subtree is
// not yet in a tree (CatalogueTree::insertSubtree puts it there).  One
// transaction: on failure (StoreError) no record was added.  bitmapIndex
// gives the picture index of a branch bitmap (nullptr: none shown).
std::unique_ptr<TreeNode> PasteBranch(TCatalog& catalog, const CopiedBranch& copy, bool fullDuplication,
                                      const std::function<int(const QByteArray&)>& bitmapIndex = {});

} // namespace folian
