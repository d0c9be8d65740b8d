/*
 * Builds real catalogue files for the editor's window tests through the store's own calls.
 * useTestCatalogues comes first: it puts standard paths in test mode, moves the working folder
 * into the temporary directory and replaces the key-derivation and branch-password limits.
 * makeCatalogue then reads a flat BranchSpec list in order, with levels giving depth, builds the
 * tree, stores each branch record with its description, badge and protection, writes the files and
 * discards the working copy. setHeader later edits the header of the saved catalogue.
 */
#pragma once
// Catalogues for the editor's window tests, made through the store: a list
// of branches (level, name, badge, protection) becomes a saved .fln set.
#include "store/Catalog.h"
#include "store/CatalogCrypto.h"
#include "store/CatalogHeader.h"
#include "store/FileSet.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

namespace folian::test {

// A branch becomes the child of the nearest earlier branch one level up; level 0 goes under the
// root.
struct BranchSpec {
    int level = 0;
    QString name;
    // Only a value of 0 or more is written, so -1 keeps the badge AddBranchRecord gave.
    int imageInd = -1;
    int protection = 0; // ProtectedView / ProtectedEdit / ProtectedDelete
    QString text;       // plain description
};

inline void useTestCatalogues(QTemporaryDir& dir)
{
    QStandardPaths::setTestModeEnabled(true);
    setWorkingFolder(dir.filePath(QStringLiteral("work")));
    crypto::setNewKdfLimits(1, 8 * 1024);
    BranchPassword::setNewLimits(1, 8 * 1024);
}

// Writes the catalogue folder/name.fln (with .idx, .blb, .txt).
inline QString makeCatalogue(const QString& folder, const QString& name, const std::vector<BranchSpec>& branches,
                             bool encrypted = false, const QString& password = QStringLiteral("builtin1"))
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".fln"));
    TCatalog cat;
    CreateNewCatalogue(cat, path, encrypted, password);
    CatalogueTree tree;
    std::vector<TreeNode*> stack;
    const QByteArray salt = cat.workHeader().branchSalt;
    for (const BranchSpec& b : branches) {
        // The stack keeps the path from the root to the last branch. Trimming it to the level
        // makes back() the parent, and a level that is too deep is clamped: level 5 right after a
        // level-0 branch (stack size 1) becomes that branch's child.
        stack.resize(size_t(std::min<int>(b.level, int(stack.size()))));
        TreeNode* parent = stack.empty() ? tree.root() : stack.back();
        TreeNode* node = tree.insertChild(parent, -1, b.name);
        // An empty text stores an empty description; any other text is wrapped in a minimal RTF
        // paragraph.
        const QByteArray rtf = b.text.isEmpty()
            ? QByteArray()
            : QByteArray("{\\rtf1\\ansi ") + b.text.toUtf8() + QByteArray("\\par}");
        const qint64 cid = AddBranchRecord(cat, node, rtf);
        // A record is read back and posted again only when it has a badge or a protection.
        if (b.imageInd >= 0 || b.protection) {
            BranchRecord r = *cat.Table->findByCid(cid);
            r.ImageInd = qint16(b.imageInd);
            if (b.protection) {
                // Every protected branch gets the password "pw", with the catalogue's branch salt
                // when it is 16 bytes long and a fixed 16-byte salt otherwise.
                r.p = BranchPassword::make(QStringLiteral("pw"), salt.size() == 16 ? salt : QByteArray(16, 's'));
                r.V = b.protection & ProtectedView;
                r.E = b.protection & ProtectedEdit;
                r.D = b.protection & ProtectedDelete;
            }
            cat.Table->post(r);
        }
        stack.push_back(node);
    }
    // The files are written from the tree before the working copy is discarded.
    WriteCatalogueFiles(cat, tree);
    DiscardWorkingCopy(cat);
    return path;
}

// Rewrites the catalogue's .idx with another user version or review-only mark.
inline void setHeader(const QString& flnPath, const QString& major, const QString& minor, bool reviewOnly = false)
{
    QString idx = flnPath;
    // Swaps the last four characters, ".fln", for ".idx".
    idx.replace(idx.size() - 4, 4, QStringLiteral(".idx"));
    CatalogHeader h = CatalogHeader::read(idx);
    h.userMajor = major;
    h.userMinor = minor;
    h.setReviewOnly(reviewOnly);
    h.write(idx);
}

// A three-level catalogue with badges and protected branches.
inline std::vector<BranchSpec> threeLevels()
{
    // Diary (view-protected) has a child, and Records (delete-protected) has two children.
    return {
        {0, QStringLiteral("Books"), 1, 0, QStringLiteral("All my books")},
        {1, QStringLiteral("Novels"), 11, 0, QStringLiteral("Fiction")},
        {2, QStringLiteral("War and Peace"), 21, 0, QStringLiteral("Lent to Ann")},
        {2, QStringLiteral("Ulysses"), 31, ProtectedEdit, QStringLiteral("Edit protected")},
        {1, QStringLiteral("Poetry"), 12, 0, QStringLiteral("Verse")},
        {2, QStringLiteral("Sonnets"), 41, 0, {}},
        {0, QStringLiteral("Diary"), 45, ProtectedView, QStringLiteral("Secret")},
        {1, QStringLiteral("2026"), 51, 0, QStringLiteral("Inside a closed branch")},
        {0, QStringLiteral("Records"), 61, ProtectedDelete, QStringLiteral("Do not delete")},
        {1, QStringLiteral("Vinyl"), 71, 0, {}},
        {1, QStringLiteral("Overdue"), 0, 0, {}},
    };
}

} // namespace folian::test
