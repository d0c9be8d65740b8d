/*
 * Hashes and checks branch passwords with libsodium's Argon2id, in the self-describing string
 * form. make and verify both go through derive. derive takes a BLAKE2b digest (crypto_generichash)
 * of salt, limits and the UTF-8 password and looks it up in a process-wide cache guarded by
 * g_mutex. Only on a miss does it run crypto_pwhash and store the 16-byte result. verify first
 * validates a stored string strictly through parse, then uses that string's own salt and limits.
 * The limits for new values are process globals changed through setNewLimits.
 */
#include "BranchPassword.h"

#include "store/CatalogCrypto.h"
#include "store/StoreError.h"
#include "store/TextLimits.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include <sodium.h>

#include <atomic>

namespace folian {
namespace {

constexpr int kHashBytes = 16;
constexpr int kSaltBytes = 16;
// Defaults for new values: libsodium's interactive operations limit, and its memory limit
// converted from bytes to KiB.
quint64 g_passes = crypto_pwhash_OPSLIMIT_INTERACTIVE;
quint64 g_memKiB = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;

QMutex g_mutex;
std::atomic<quint64> g_derivations{0};
// A function-local static, so the cache exists from first use; each access in this file holds
// g_mutex.
QHash<QByteArray, QByteArray>& cache()
{
    static QHash<QByteArray, QByteArray> c;
    return c;
}

struct Parsed {
    quint64 memKiB = 0, passes = 0;
    QByteArray salt, hash;
};

constexpr auto kB64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

bool parse(const QString& stored, Parsed& out)
{
    // "", "argon2id", "v=19", "m=..,t=..,p=1", salt, hash
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Splitting a value that starts with '$' yields an empty first part, so exactly six parts with
    // parts[0] empty are required.
    if (parts.size() != 6 || !parts[0].isEmpty() || parts[1] != QLatin1String("argon2id")
        || parts[2] != QLatin1String("v=19"))
        return false;
    const QStringList params = parts[3].split(QLatin1Char(','));
    if (params.size() != 3 || !params[0].startsWith(QLatin1String("m=")) || !params[1].startsWith(QLatin1String("t="))
        || params[2] != QLatin1String("p=1"))
        return false;
    bool ok1 = false, ok2 = false;
    out.memKiB = params[0].mid(2).toULongLong(&ok1);
    out.passes = params[1].mid(2).toULongLong(&ok2);
    // Limits outside 1..16 passes or 8 KiB..1<<20 KiB are refused, so a stored value can only ask
    // for a derivation within these bounds.
    if (!ok1 || !ok2 || out.passes < 1 || out.passes > 16 || out.memKiB < 8 || out.memKiB > (1u << 20))
        return false;
    auto decode = [](const QString& s, QByteArray& into) {
        // Decoding aborts on any invalid character, so a corrupt field fails the whole parse
        // instead of decoding partly.
        const auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            return false;
        into = *r;
        return true;
    };
    if (!decode(parts[4], out.salt) || !decode(parts[5], out.hash))
        return false;
    // The sizes must match exactly what make writes: a 16-byte salt and a 16-byte hash.
    return out.salt.size() == kSaltBytes && out.hash.size() == kHashBytes;
}

QByteArray derive(const QString& typed, const QByteArray& salt, quint64 passes, quint64 memKiB)
{
    crypto::ensureInit();
    QByteArray pw = typed.toUtf8();
    QByteArray ck(32, Qt::Uninitialized);
    {
        // The cache key covers salt, passes, memory and password, so another salt or other limits
        // derive anew. The ':' separators keep passes 1 with memory 23 ("1:23:") apart from passes
        // 12 with memory 3 ("12:3:").
        QByteArray material = salt + QByteArray::number(passes) + ':' + QByteArray::number(memKiB) + ':' + pw;
        crypto_generichash(reinterpret_cast<unsigned char*>(ck.data()), 32,
                           reinterpret_cast<const unsigned char*>(material.constData()), material.size(), nullptr, 0);
        // The buffer holding the plain password is wiped as soon as the digest is taken.
        sodium_memzero(material.data(), material.size());
    }
    {
        // The lock covers only the lookup. Two threads missing at once may both derive, and the
        // later insert stores the same value again.
        QMutexLocker lock(&g_mutex);
        auto it = cache().constFind(ck);
        if (it != cache().constEnd()) {
            sodium_memzero(pw.data(), pw.size());
            return *it;
        }
    }
    QByteArray out(kHashBytes, Qt::Uninitialized);
    // The count is taken before the call, so a failing derivation is counted too.
    g_derivations.fetch_add(1);
    const int rc = crypto_pwhash(reinterpret_cast<unsigned char*>(out.data()), kHashBytes, pw.constData(),
                                 static_cast<unsigned long long>(pw.size()),
                                 reinterpret_cast<const unsigned char*>(salt.constData()), passes,
                                 static_cast<size_t>(memKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(pw.data(), pw.size());
    // A nonzero result from crypto_pwhash becomes a StoreError with a memory message; pw was
    // already wiped above.
    if (rc != 0)
        throw StoreError(QStringLiteral("Not enough memory to check the password."));
    QMutexLocker lock(&g_mutex);
    cache().insert(ck, out);
    return out;
}

} // namespace

QString BranchPassword::make(const QString& typed, const QByteArray& salt)
{
    // An empty password gives an empty stored value, which lockOf reads as no password.
    if (typed.isEmpty())
        return {};
    if (charCount(typed) > kMaxTypedLength)
        throw StoreError(QStringLiteral("A password may have at most %1 characters.").arg(kMaxTypedLength));
    if (salt.size() != kSaltBytes)
        throw StoreError(QStringLiteral("The catalogue has no valid salt for branch passwords."));
    const QByteArray hash = derive(typed, salt, g_passes, g_memKiB);
    // The current globals are written into the value, so setNewLimits affects only values made
    // afterwards; older values keep their own limits.
    return QStringLiteral("$argon2id$v=19$m=%1,t=%2,p=1$%3$%4")
        .arg(g_memKiB)
        .arg(g_passes)
        .arg(QString::fromLatin1(salt.toBase64(kB64)), QString::fromLatin1(hash.toBase64(kB64)));
}

bool BranchPassword::verify(const QString& typed, const QString& stored)
{
    if (typed.isEmpty() || stored.isEmpty() || charCount(typed) > kMaxTypedLength)
        return false;
    Parsed p;
    if (!parse(stored, p))
        return false;
    const QByteArray h = derive(typed, p.salt, p.passes, p.memKiB);
    // sodium_memcmp compares all 16 bytes in constant time.
    return sodium_memcmp(h.constData(), p.hash.constData(), kHashBytes) == 0;
}

bool BranchPassword::isWellFormed(const QString& stored)
{
    Parsed p;
    return parse(stored, p);
}

void BranchPassword::setNewLimits(quint64 passes, quint64 memKiB)
{
    g_passes = passes;
    g_memKiB = memKiB;
}

quint64 BranchPassword::derivationCount() { return g_derivations.load(); }

void BranchPassword::clearCache()
{
    QMutexLocker lock(&g_mutex);
    cache().clear();
}

} // namespace folian
