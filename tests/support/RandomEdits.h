#pragma once
// Random edits of an open catalogue as a user makes them: branches inserted
// (with their records), subtrees deleted (with theirs, never the last
// branch), long and non-ASCII renames (NN is cut to 80 characters), and
// moves anywhere.  The same seed makes the same edits.
#include "store/Catalog.h"
#include "tree/BranchEditing.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"

#include <QRandomGenerator>

namespace folian::test {

inline int subtreeSize(const TreeNode* node)
{
    int size = 1;
    for (const auto& c : node->children())
        size += subtreeSize(c.get());
    return size;
}

inline void randomEdits(TCatalog& cat, CatalogueTree& tree, QRandomGenerator& rng, int count)
{
    for (int op = 0; op < count; ++op) {
        const int n = tree.count();
        if (n == 0) {
            AddBranchRecord(cat, tree.insertChild(nullptr, -1, QStringLiteral("again")));
            continue;
        }
        TreeNode* node = tree.nodeAt(int(rng.bounded(n)));
        switch (rng.bounded(4)) {
        case 0:
            AddBranchRecord(cat, tree.insertChild(rng.bounded(2) ? node : node->parent(), -1,
                                                  QStringLiteral("n%1 ").arg(op).repeated(1 + int(rng.bounded(15)))));
            break;
        case 1:
            if (subtreeSize(node) < n) {
                RemoveSubtreeRecords(cat, node);
                tree.remove(node);
            }
            break;
        case 2:
            node->text = QStringLiteral("\u00e9t\u00e9 %1 ").arg(op).repeated(1 + int(rng.bounded(10)));
            break;
        case 3:
            tree.move(node, tree.nodeAt(int(rng.bounded(n))), int(rng.bounded(3)));
            break;
        }
    }
}

} // namespace folian::test
