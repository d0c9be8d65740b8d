#pragma once
// Catalogues for the tree and saving tests, made through the session
// functions: one branch per tree line, each described as "about " + name.
#include "descriptions/RtfPlainText.h"
#include "store/Catalog.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"
#include "tree/TreeFile.h"

#include <vector>

namespace folian::test {

// Closes the branch with record cid of an open catalogue with a password
// that guards viewing.
inline void closeBranch(TCatalog& cat, qint64 cid, const QString& password)
{
    BranchRecord r = *cat.Table->findByCid(cid);
    r.p = BranchPassword::make(password, cat.workHeader().branchSalt);
    r.V = true;
    cat.Table->post(r);
}

// Writes the catalogue path (".fln") and returns path.
inline QString makeLinesCatalogue(const QString& path, const std::vector<TreeLine>& lines, bool encrypted = false,
                                  const QString& password = QString())
{
    TCatalog cat;
    CreateNewCatalogue(cat, path, encrypted, password);
    CatalogueTree tree;
    std::vector<TreeNode*> parents;
    for (const TreeLine& l : lines) {
        parents.resize(static_cast<size_t>(l.level));
        TreeNode* n = tree.insertChild(l.level ? parents.back() : nullptr, -1, l.name);
        AddBranchRecord(cat, n, plainTextToRtf(QStringLiteral("about ") + l.name));
        parents.push_back(n);
    }
    WriteCatalogueFiles(cat, tree);
    DiscardWorkingCopy(cat);
    return path;
}

} // namespace folian::test
