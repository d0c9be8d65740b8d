/*
 * Encrypts and decrypts a catalogue's data files with libsodium's secretstream and derives the
 * catalogue key from a password with Argon2id. Every public entry point that touches libsodium
 * calls ensureInit first. Derived keys are cached for the life of the process under a hash of
 * salt, limits and password, so unlock and deriveKey avoid repeating the costly derivation. New
 * catalogues take their limits from two globals that setNewKdfLimits changes. Existing catalogues
 * keep their own limits in the header, so changing the globals does not affect them.
 */
#include "CatalogCrypto.h"

#include "FileLayer.h"
#include "common/Prompter.h"
#include "StoreError.h"

#include <QFile>
#include <QFileDevice>
#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <sodium.h>

namespace folian::crypto {
namespace {

constexpr char kMagic[] = "FLNCRYP1";
constexpr int kMagicSize = 8;
// Plaintext bytes per chunk. The cipher buffer is this plus the stream's tag overhead, and
// decryptFile rejects any stored length above that size.
constexpr qint64 kChunk = 64 * 1024;
// The key is the hash key when this text is hashed, so the stored check depends on the key without
// revealing it. sizeof minus one leaves out the terminating NUL.
constexpr char kCheckText[] = "Folian catalogue key check";

// The memory limit is kept in KiB; deriveKey multiplies it by 1024 to get bytes. These globals are
// read without a lock.
quint64 g_newOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
quint64 g_newMemKiB = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;


// Guards only the key cache. deriveKey runs the derivation outside the lock, so two threads with
// the same input may both derive; the second insert stores an equal key.
QMutex g_cacheMutex;
QHash<QByteArray, CatalogKey>& cache()
{
    static QHash<QByteArray, CatalogKey> c;
    return c;
}

QByteArray cacheKey(const QString& password, const KdfParams& p)
{
    // The cache is keyed by a hash, so the typed password is not kept.
    const QByteArray pw = password.toUtf8();
    // The salt has a fixed length, checked in deriveKey before this is called, so where the salt
    // ends is unambiguous. The ':' separators keep, for example, ops 12 with mem 3 distinct from
    // ops 1 with mem 23.
    QByteArray material = p.salt + QByteArray::number(p.opsLimit) + ':' + QByteArray::number(p.memLimitKiB) + ':' + pw;
    QByteArray out(32, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), 32,
                       reinterpret_cast<const unsigned char*>(material.constData()), material.size(), nullptr, 0);
    // Wipes the buffer holding the password once the hash is computed.
    sodium_memzero(material.data(), material.size());
    return out;
}

} // namespace

void ensureInit()
{
    // The static local runs sodium_init once. A failure is remembered, so every later call throws
    // again.
    static const int rc = sodium_init();
    if (rc < 0)
        throw StoreError(QStringLiteral("The cryptography library cannot be initialised."));
}

KdfParams newKdfParams()
{
    ensureInit();
    KdfParams p;
    p.salt = randomBytes(crypto_pwhash_SALTBYTES);
    p.opsLimit = g_newOps;
    p.memLimitKiB = g_newMemKiB;
    return p;
}

void setNewKdfLimits(quint64 opsLimit, quint64 memLimitKiB)
{
    g_newOps = opsLimit;
    g_newMemKiB = memLimitKiB;
}

QByteArray randomBytes(int n)
{
    ensureInit();
    QByteArray b(n, Qt::Uninitialized);
    randombytes_buf(b.data(), static_cast<size_t>(n));
    return b;
}

CatalogKey deriveKey(const QString& password, const KdfParams& params)
{
    ensureInit();
    // crypto_pwhash reads exactly SALTBYTES from the salt, so any other length is refused before
    // the cache or the derivation uses it.
    if (params.salt.size() != crypto_pwhash_SALTBYTES)
        throw StoreError(QStringLiteral("Bad key derivation salt."));
    const QByteArray ck = cacheKey(password, params);
    {
        QMutexLocker lock(&g_cacheMutex);
        auto it = cache().constFind(ck);
        if (it != cache().constEnd())
            return *it;
    }
    CatalogKey key{};
    QByteArray pw = password.toUtf8();
    const int rc = crypto_pwhash(key.data(), key.size(), pw.constData(), static_cast<unsigned long long>(pw.size()),
                                 reinterpret_cast<const unsigned char*>(params.salt.constData()), params.opsLimit,
                                 static_cast<size_t>(params.memLimitKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(pw.data(), pw.size());
    // Any nonzero result from crypto_pwhash is reported as a memory shortage.
    if (rc != 0)
        throw StoreError(QStringLiteral("Not enough memory to derive the catalogue key."));
    QMutexLocker lock(&g_cacheMutex);
    cache().insert(ck, key);
    return key;
}

QByteArray keyCheck(const CatalogKey& key)
{
    ensureInit();
    QByteArray out(32, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), 32,
                       reinterpret_cast<const unsigned char*>(kCheckText), sizeof kCheckText - 1, key.data(), key.size());
    return out;
}

void enableEncryption(CatalogHeader& header, const QString& password)
{
    header.encrypted = true;
    header.kdf = newKdfParams();
    header.keyCheck = keyCheck(deriveKey(password, header.kdf));
}

CatalogKey unlock(const CatalogHeader& header, const QStringList& passwords, const QString& what)
{
    // The lengths are compared first, then the contents with sodium_memcmp, which takes constant
    // time. A header whose check has a different length never fits.
    auto fits = [&](const CatalogKey& k) {
        const QByteArray check = keyCheck(k);
        return check.size() == header.keyCheck.size()
            && sodium_memcmp(check.constData(), header.keyCheck.constData(), check.size()) == 0;
    };
    QStringList tried;
    // Repeated passwords are skipped, so each distinct password is tried once and in the order
    // given.
    for (const QString& password : passwords) {
        if (tried.contains(password))
            continue;
        tried << password;
        const CatalogKey key = deriveKey(password, header.kdf);
        if (fits(key))
            return key;
    }
    CatalogKey key{};
    while (!fits(key)) {
        // The prompt repeats until a typed password gives a fitting key. A cancelled prompt (no
        // value) throws PasswordCancelled.
        const std::optional<QString> typed = prompter().askPassword(
            catalogueQuestion(what, QStringLiteral("The catalogue is encrypted with another password. Password:")));
        if (!typed)
            throw PasswordCancelled(QStringLiteral("The catalogue \"%1\" is encrypted with another password and was not opened.").arg(what));
        key = deriveKey(*typed, header.kdf);
    }
    return key;
}

bool isEncryptedFile(const QString& path)
{
    QFile f(path);
    // False when the file cannot be opened or is shorter than the mark.
    return f.open(QIODevice::ReadOnly) && f.read(kMagicSize) == QByteArray(kMagic, kMagicSize);
}

void encryptFile(const QString& src, const QString& dst, const CatalogKey& key)
{
    ensureInit();
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(src, in.errorString()));
    fileops::writeAtomic(dst, [&](QFileDevice& out) {
        crypto_secretstream_xchacha20poly1305_state st;
        unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
        // init_push creates the random stream header. decryptFile needs it, so it is written right
        // after the mark.
        crypto_secretstream_xchacha20poly1305_init_push(&st, header, key.data());
        auto put = [&](const void* data, qint64 n) {
            if (out.write(static_cast<const char*>(data), n) != n)
                throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(dst, out.errorString()));
        };
        put(kMagic, kMagicSize);
        put(header, sizeof header);
        QByteArray plain(kChunk, Qt::Uninitialized);
        QByteArray cipher(kChunk + crypto_secretstream_xchacha20poly1305_ABYTES, Qt::Uninitialized);
        const qint64 total = in.size();
        qint64 done = 0;
        do {
            const qint64 n = in.read(plain.data(), kChunk);
            if (n < 0)
                throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(src, in.errorString()));
            done += n;
            // total is taken once before the loop. For a 128 KiB file, the first read gives done
            // 64 KiB, which is not last. The second gives done 128 KiB, which is at least total,
            // so it is tagged final. An empty file reads n 0, which is less than kChunk, so it
            // yields one final chunk holding only the tag. Each file therefore ends with a
            // final-tagged chunk.
            const bool last = n < kChunk || done >= total;
            unsigned long long clen = 0;
            crypto_secretstream_xchacha20poly1305_push(
                &st, reinterpret_cast<unsigned char*>(cipher.data()), &clen,
                reinterpret_cast<const unsigned char*>(plain.constData()), static_cast<unsigned long long>(n), nullptr,
                0, last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
            uchar len[4];
            // The prefix holds the ciphertext length, the plaintext length plus ABYTES, in
            // little-endian order.
            qToLittleEndian<quint32>(static_cast<quint32>(clen), len);
            put(len, 4);
            put(cipher.constData(), static_cast<qint64>(clen));
            if (last)
                break;
        } while (true);
        sodium_memzero(plain.data(), plain.size());
    });
}

void decryptFile(const QString& src, const QString& dst, const CatalogKey& key)
{
    ensureInit();
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(src, in.errorString()));
    auto damaged = [&]() { return StoreError(QStringLiteral("The file \"%1\" is damaged or truncated.").arg(src)); };
    // The mark is checked before any output is opened, so a plain file is refused with its own
    // message.
    if (in.read(kMagicSize) != QByteArray(kMagic, kMagicSize))
        throw StoreError(QStringLiteral("The file \"%1\" is not an encrypted catalogue file.").arg(src));
    unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    if (in.read(reinterpret_cast<char*>(header), sizeof header) != qint64(sizeof header))
        throw damaged();
    fileops::writeAtomic(dst, [&](QFileDevice& out) {
        crypto_secretstream_xchacha20poly1305_state st;
        if (crypto_secretstream_xchacha20poly1305_init_pull(&st, header, key.data()) != 0)
            throw damaged();
        QByteArray cipher(kChunk + crypto_secretstream_xchacha20poly1305_ABYTES, Qt::Uninitialized);
        QByteArray plain(kChunk, Qt::Uninitialized);
        for (;;) {
            uchar len[4];
            if (in.read(reinterpret_cast<char*>(len), 4) != 4)
                throw damaged();
            const quint32 clen = qFromLittleEndian<quint32>(len);
            // A length below ABYTES cannot hold the tag, and one above the buffer cannot have come
            // from encryptFile. Both count as damage.
            if (clen < crypto_secretstream_xchacha20poly1305_ABYTES || clen > quint32(cipher.size()))
                throw damaged();
            if (in.read(cipher.data(), clen) != qint64(clen))
                throw damaged();
            unsigned long long mlen = 0;
            unsigned char tag = 0;
            // This fails for a wrong key, altered bytes or chunks out of order. A wrong key is
            // therefore only detected here, at the first chunk.
            if (crypto_secretstream_xchacha20poly1305_pull(
                    &st, reinterpret_cast<unsigned char*>(plain.data()), &mlen, &tag,
                    reinterpret_cast<const unsigned char*>(cipher.constData()), clen, nullptr, 0) != 0)
                throw damaged();
            if (out.write(plain.constData(), static_cast<qint64>(mlen)) != qint64(mlen))
                throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(dst, out.errorString()));
            // Input that ends before a final-tagged chunk fails on the next length read instead.
            if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL)
                break;
        }
        // Bytes left after the final chunk also mark the file as damaged.
        if (!in.atEnd())
            throw damaged();
        sodium_memzero(plain.data(), plain.size());
    }, fileops::Sync::None);
}

} // namespace folian::crypto
