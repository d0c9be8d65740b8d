#pragma once
// Closing branches with passwords, without widgets: setting a password with
// what it guards, putting lifted passwords back (one branch or all), and
// what a branch's record says about its lock.  Lifting lives beside the
// other branch edits (BranchEditing.h).  The editor's protection commands
// and the command line share it.
#include "CatalogueTree.h"

#include <QString>
#include <vector>

namespace folian {

struct BranchRecord;
struct TCatalog;

// What a password guards.
struct ProtectionFlags {
    bool view = false;   // V: viewing (and so deleting)
    bool edit = false;   // E
    bool del = false;    // D
    bool operator==(const ProtectionFlags&) const = default;
};

// The lock of a branch's record.
enum class BranchLock {
    Open,    // no password
    Closed,  // its password is active (`p` set)
    Lifted,  // its password was lifted (`p` empty, `sp` set) until the next save
};
BranchLock lockOf(const BranchRecord& record);

// Closes node's branch with typed (hashed with the catalogue's branch salt)
// guarding `flags`; the lifted password is discarded.  An empty typed
// password removes the protection for good (`p`, `sp`, V, E, D cleared).
// The node's bits follow; the caller marks the change.  Throws StoreError (too long a password, no
// record); the record is then unchanged.
void SetBranchPassword(TCatalog& catalog, TreeNode* node, const QString& typed, const ProtectionFlags& flags);

// Puts the lifted password of node's branch back (`p` := `sp`); the node's
// bits follow.  False when the branch has no lifted password.
bool RestoreBranchPassword(TCatalog& catalog, TreeNode* node);

// Puts every lifted password back, in one transaction.  Returns the nodes
// whose bits changed.
std::vector<TreeNode*> RestoreAllPasswords(TCatalog& catalog, CatalogueTree& tree);

} // namespace folian
