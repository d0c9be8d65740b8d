/*
 * Converts the catalogue's index header between its struct form and a key=value text with one pair
 * per line, reads and writes that text as a file, and makes fresh random table descriptions.
 * serialize writes the known keys in a fixed order, then the unknown keys kept in `extra`. parse
 * accepts keys in any order and stores unknown ones in `extra`, so a parse followed by serialize
 * keeps them. It throws StoreError on a malformed line, number or hex value, or on missing
 * required keys. read hands parse at most one byte past the 1 MiB limit, and write goes through
 * fileops::writeAtomic.
 */
#include "CatalogHeader.h"

#include "FileLayer.h"
#include "StoreError.h"

#include <QFile>
#include <QRandomGenerator>

namespace folian {

bool CatalogHeader::reviewOnly() const
{
    // False when the description is too short to hold byte 33, for example an empty description
    // from a header that was never given one.
    return description.size() > kReviewOnlyByte
        && (static_cast<unsigned char>(description.at(kReviewOnlyByte)) & kReviewOnlyBit) != 0;
}

void CatalogHeader::setReviewOnly(bool on)
{
    // A description that is not exactly 50 bytes is replaced by fresh random bytes, so whatever it
    // held is lost; the lines below then set the bit either way.
    if (description.size() != kDescriptionSize)
        description = MakeDescription(on);
    unsigned char b = static_cast<unsigned char>(description.at(kReviewOnlyByte));
    // Only bit 0x80 changes and the other seven bits are kept: 0x15 with on gives 0x95, and 0x95
    // with off gives 0x15.
    b = on ? (b | kReviewOnlyBit) : (b & ~kReviewOnlyBit);
    description[kReviewOnlyByte] = static_cast<char>(b);
}

QByteArray CatalogHeader::serialize() const
{
    QByteArray out;
    auto put = [&](const char* key, const QByteArray& value) {
        out += key;
        out += '=';
        out += value;
        out += '\n';
    };
    put("FolianIndex", QByteArray::number(formatVersion));
    put("UserMajor", userMajor.toUtf8());
    put("UserMinor", userMinor.toUtf8());
    // 50 bytes become 100 hex digits; parse turns them back with fromHex.
    put("Description", description.toHex());
    put("BlobBlockSize", QByteArray::number(blobBlockSize));
    put("Encrypted", encrypted ? "1" : "0");
    if (encrypted) {
        put("KdfSalt", kdf.salt.toHex());
        put("KdfOps", QByteArray::number(kdf.opsLimit));
        put("KdfMemKiB", QByteArray::number(kdf.memLimitKiB));
        put("KeyCheck", keyCheck.toHex());
    }
    put("BranchSalt", branchSalt.toHex());
    put("Generation", QByteArray::number(generation));
    // A zero is left out, so parse keeps the default 0 that means the blob file has no stamp to
    // check.
    if (blobGeneration != 0)
        put("BlobGeneration", QByteArray::number(blobGeneration));
    for (const auto& [k, v] : extra)
        put(k.toUtf8().constData(), v.toUtf8());
    return out;
}

namespace {

// An empty string passes, since it has no bad characters and even length; "0a1" fails on its odd
// length.
bool isHex(const QByteArray& s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return s.size() % 2 == 0;
}

} // namespace

CatalogHeader CatalogHeader::parse(const QByteArray& text, const QString& path)
{
    auto damaged = [&](const QString& why) {
        return StoreError(QStringLiteral("The index file \"%1\" is damaged (%2).").arg(path, why));
    };
    // 1 << 20 is 1,048,576 bytes.
    if (text.size() > 1 << 20)
        throw damaged(QStringLiteral("too large"));
    CatalogHeader h;
    h.description.clear();
    bool seenMagic = false, seenMajor = false, seenMinor = false, seenDescription = false;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        // -1 means there is no '=' and 0 means an empty key; the value runs from the first '=' on,
        // so it may itself contain '='.
        if (eq <= 0)
            throw damaged(QStringLiteral("a line without a key"));
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        bool ok = true;
        // Every call passes -1, so only the hex form is checked here; the lengths of salt and key
        // check are tested after the loop.
        auto hex = [&](qsizetype expected) {
            if (!isHex(value) || (expected >= 0 && value.size() != expected * 2))
                throw damaged(QString::fromUtf8(key));
            return QByteArray::fromHex(value);
        };
        // A key seen twice keeps its last value; an unknown key seen twice is appended to `extra`
        // twice.
        if (key == "FolianIndex") {
            h.formatVersion = value.toInt(&ok);
            if (!ok || h.formatVersion < 1)
                throw damaged(QStringLiteral("format"));
            if (h.formatVersion > 1)
                throw StoreError(QStringLiteral("The index file \"%1\" was written by a newer version of the program.").arg(path));
            seenMagic = true;
        } else if (key == "UserMajor") {
            h.userMajor = QString::fromUtf8(value);
            seenMajor = true;
        } else if (key == "UserMinor") {
            h.userMinor = QString::fromUtf8(value);
            seenMinor = true;
        } else if (key == "Description") {
            h.description = hex(-1); // its length is checked by whoever needs it
            seenDescription = true;
        } else if (key == "BlobBlockSize") {
            h.blobBlockSize = value.toInt(&ok);
        } else if (key == "Encrypted") {
            // The flag is set before the check, but any value other than "0" or "1" makes ok false
            // and throws below.
            h.encrypted = value == "1";
            ok = value == "0" || value == "1";
        } else if (key == "KdfSalt") {
            h.kdf.salt = hex(-1);
        } else if (key == "KdfOps") {
            h.kdf.opsLimit = value.toULongLong(&ok);
        } else if (key == "KdfMemKiB") {
            h.kdf.memLimitKiB = value.toULongLong(&ok);
        } else if (key == "KeyCheck") {
            h.keyCheck = hex(-1);
        } else if (key == "BranchSalt") {
            h.branchSalt = hex(-1);
        } else if (key == "Generation") {
            h.generation = value.toULongLong(&ok);
        } else if (key == "BlobGeneration") {
            h.blobGeneration = value.toUInt(&ok);
        } else {
            h.extra.append({QString::fromUtf8(key), QString::fromUtf8(value)});
        }
        // The text keys leave ok at true, so only the numeric and flag keys can fail here.
        if (!ok)
            throw damaged(QString::fromUtf8(key));
    }
    if (!seenMagic)
        throw damaged(QStringLiteral("not an index file"));
    if (!seenMajor || !seenMinor || !seenDescription)
        throw damaged(QStringLiteral("missing table properties"));
    if (h.encrypted) {
        // Bounds keep a damaged or hostile file from asking for absurd work.
        if (h.kdf.salt.size() != 16 || h.kdf.opsLimit < 1 || h.kdf.opsLimit > 16
            || h.kdf.memLimitKiB < 8 || h.kdf.memLimitKiB > (1u << 20) || h.keyCheck.size() != 32)
            throw damaged(QStringLiteral("encryption parameters"));
    }
    return h;
}

CatalogHeader CatalogHeader::read(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read the index file \"%1\": %2").arg(path, f.errorString()));
    // At most 1 MiB + 1 bytes are read, so an oversized file fails parse's "too large" check
    // without being loaded whole.
    return parse(f.read((1 << 20) + 1), path);
}

void CatalogHeader::write(const QString& path) const
{
    fileops::writeAtomic(path, serialize());
}

QByteArray MakeDescription(bool reviewOnly)
{
    QByteArray d(kDescriptionSize, Qt::Uninitialized);
    QRandomGenerator* rng = QRandomGenerator::global();
    // bounded(255) yields 0..254, so no byte is 0xFF.
    for (int i = 0; i < kDescriptionSize; ++i)
        d[i] = static_cast<char>(rng->bounded(255)); // 0..254
    unsigned char b = static_cast<unsigned char>(d.at(kReviewOnlyByte));
    b = reviewOnly ? (b | kReviewOnlyBit) : (b & ~kReviewOnlyBit);
    d[kReviewOnlyByte] = static_cast<char>(b);
    return d;
}

} // namespace folian
