#pragma once
// The catalogue's ".idx" file: a small versioned key=value text that holds
// the table properties and can be read without opening the table.
//
//   FolianIndex=1
//   UserMajor=6
//   UserMinor=4
//   Description=<100 hex digits: the 50-byte table description>
//   BlobBlockSize=512
//   Encrypted=0|1
//   KdfSalt=<hex>  KdfOps=<n>  KdfMemKiB=<n>  KeyCheck=<hex>   (encryption)
//   BranchSalt=<hex>      salt for new branch passwords
//   Generation=<n>        save generation shared by the four files
//   BlobGeneration=<n>    the stamp the blob file of a plain catalogue carries
//                         (absent: a file saved before stamps, not checked)
//
// Unknown keys are kept and written back unchanged, so newer programs can add
// keys that older ones preserve.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace folian {

inline constexpr int kDescriptionSize = 50;
inline constexpr int kReviewOnlyByte = 33;      // the 34th byte
inline constexpr unsigned char kReviewOnlyBit = 0x80;
inline constexpr int kBlobBlockSize = 512;
inline constexpr const char* kCurrentUserMajor = "6";
inline constexpr const char* kCurrentUserMinor = "4";

struct KdfParams {
    QByteArray salt;        // crypto_pwhash_SALTBYTES bytes
    quint64 opsLimit = 0;
    quint64 memLimitKiB = 0;
    bool operator==(const KdfParams&) const = default;
};

struct CatalogHeader {
    int formatVersion = 1;
    QString userMajor = QLatin1String(kCurrentUserMajor);
    QString userMinor = QLatin1String(kCurrentUserMinor);
    QByteArray description;          // exactly kDescriptionSize bytes
    int blobBlockSize = kBlobBlockSize;
    bool encrypted = false;
    KdfParams kdf;                   // valid when encrypted
    QByteArray keyCheck;             // proves a derived key right before decrypting
    QByteArray branchSalt;           // salt for new branch password hashes
    quint64 generation = 0;
    quint32 blobGeneration = 0;      // 0 = the blob file carries no stamp to check
    QList<QPair<QString, QString>> extra; // keys this version does not know

    bool reviewOnly() const;
    void setReviewOnly(bool on);

    QByteArray serialize() const;
    // Parses an .idx text; throws StoreError naming `path` when it is damaged.
    static CatalogHeader parse(const QByteArray& text, const QString& path);
    // Reads and parses path; throws StoreError when missing or damaged.
    static CatalogHeader read(const QString& path);
    // Writes path atomically.
    void write(const QString& path) const;
};

// A new 50-byte table description: random bytes 0..254, the review-only bit
// of the 34th byte set or cleared as asked.
QByteArray MakeDescription(bool reviewOnly);

} // namespace folian
