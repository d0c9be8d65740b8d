#pragma once
// Branch passwords (`p`, `sp`) are stored one-way, in a self-describing form:
//
//   $argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt, base64>$<hash, base64>
//
// New passwords are hashed with the catalogue's own branch salt (CatalogHeader
// ::branchSalt); a stored value carries its salt and limits, so branches
// copied between catalogues keep working.  Checking hashes the typed password
// with the stored value's salt and limits and compares in constant time.
// Derivations are remembered per (salt, limits, typed password) for the
// process, so lifting every branch closed with one password costs one
// derivation per distinct salt.
#include <QByteArray>
#include <QString>

namespace folian {

class BranchPassword {
public:
    // Typed passwords are at most this many characters.
    static constexpr int kMaxTypedLength = 10;

    // The stored form of typed ("" for an empty password, which removes the
    // protection).  Throws StoreError when typed is longer than 10 characters
    // or salt is not 16 bytes.
    static QString make(const QString& typed, const QByteArray& salt);

    // True when typed is the password of the stored value.  An empty stored
    // value, an empty or too long typed password, or a malformed stored value
    // never match.
    static bool verify(const QString& typed, const QString& stored);

    // True when stored has the form above with sane limits.
    static bool isWellFormed(const QString& stored);

    // Limits for new values (tests lower the cost).  Defaults: Argon2id
    // "interactive" limits.
    static void setNewLimits(quint64 passes, quint64 memKiB);
    // Forgets the remembered derivations.
    static void clearCache();
    // Key derivations run so far in this process (remembered ones not counted).
    static quint64 derivationCount();
};

} // namespace folian
