#pragma once
// Encryption of a catalogue's own data files.
//
// An encrypted catalogue keeps its ".fln" and ".blb" encrypted whole in its
// own folder; the working copy is plain (in the private working folder).  The
// key is derived from the catalogue password with Argon2id (libsodium
// crypto_pwhash) and the salt and limits kept in the ".idx".  Files are
// encrypted with crypto_secretstream_xchacha20poly1305 in 64 KiB chunks:
//   "FLNCRYP1" | stream header | { u32 little-endian length | chunk }...
// the last chunk tagged final, so truncation and tampering are detected.
#include "CatalogHeader.h"

#include <QString>
#include <QStringList>
#include <array>

namespace folian {

using CatalogKey = std::array<unsigned char, 32>;

namespace crypto {

// Initialises libsodium; throws StoreError when it cannot be.
void ensureInit();

// Limits used for new catalogues (Argon2id "interactive" by default).
KdfParams newKdfParams();
// Tests lower the cost of new derivations with this.
void setNewKdfLimits(quint64 opsLimit, quint64 memLimitKiB);

// Random bytes (salts).
QByteArray randomBytes(int n);

// Derives the key; remembered per (salt, limits, password) for the process.
CatalogKey deriveKey(const QString& password, const KdfParams& params);
// The value kept in the .idx to recognise the right key.
QByteArray keyCheck(const CatalogKey& key);

// Prepares header for encryption with password: new salt, limits, key check.
void enableEncryption(CatalogHeader& header, const QString& password);

// The key of an encrypted catalogue: from the first of `passwords` that fits
// (the configured password, then the built-in one); when none does, the user
// is asked (prompter) until the key fits or the user cancels
// (PasswordCancelled).  `what` names the catalogue in the question.
CatalogKey unlock(const CatalogHeader& header, const QStringList& passwords, const QString& what);
inline CatalogKey unlock(const CatalogHeader& header, const QString& password, const QString& what)
{
    return unlock(header, QStringList{password}, what);
}

// True when the file starts with the encrypted-file mark.
bool isEncryptedFile(const QString& path);

// Encrypts src into dst (written atomically).
void encryptFile(const QString& src, const QString& dst, const CatalogKey& key);
// Decrypts src into dst (written atomically); throws StoreError when src is
// damaged or truncated.
// The working copy is written without flushing it to the disk.
void decryptFile(const QString& src, const QString& dst, const CatalogKey& key);

} // namespace crypto
} // namespace folian
