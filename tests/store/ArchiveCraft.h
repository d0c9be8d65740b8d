/*
 * Lays out an archive as all entry data back to back, then the directory of fixed 532-byte
 * records, zlib-compressed or not, then a 36-byte trailer whose first field is a CRC-32 of every
 * byte before it. craftArchive drives the whole path: for each CraftEntry it appends the data,
 * builds that entry's directory record from the true or overridden values, and finally appends the
 * directory and the trailer. The overrides let a test plant false sizes, offsets, CRCs or counts
 * while the trailer checksum still matches. fixTrailerCrc re-seals bytes that were changed after
 * building. All numeric fields are little-endian 32-bit.
 */
#pragma once
// Builds archive bytes by hand, independently of TZLBArchive, so tests can
// check that the component reads what another writer of the format makes,
// and can feed it hostile directories with a valid checksum.
#include <QByteArray>
#include <QList>

#include <zlib.h>

#include <utility>

namespace folian::test {

// Writes v low byte first into four bytes that must already exist; 0x01020304 becomes 04 03 02 01.
inline void putLE32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// Each byte goes through quint8 first, so bytes of 0x80 and up are not sign-extended into the
// higher bits.
inline quint32 getLE32(const QByteArray& b, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(b[at + i])) << (8 * i);
    return v;
}

inline quint32 crcOf(const QByteArray& b)
{
    // crc32(0, nullptr, 0) yields zlib's starting value, and the whole array is then checksummed
    // in one call.
    return quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(b.constData()),
                         uInt(b.size())));
}

inline QByteArray zlibCompress(const QByteArray& in, int level = Z_DEFAULT_COMPRESSION)
{
    // compressBound is the worst-case output size; the buffer is then cut to the length compress2
    // reports.
    uLongf len = compressBound(uLong(in.size()));
    QByteArray out(qsizetype(len), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &len,
              reinterpret_cast<const Bytef*>(in.constData()), uLong(in.size()), level);
    out.resize(qsizetype(len));
    return out;
}

struct CraftEntry {
    // Entries are compressed by default; passing false stores the contents as they are.
    CraftEntry(QByteArray n, QByteArray p, QByteArray c, bool z = true)
        : name(std::move(n)), path(std::move(p)), contents(std::move(c)), compress(z) { }
    QByteArray name;
    QByteArray path;
    QByteArray contents;
    bool compress = true;
    // Overrides for hostile entries; -1 keeps the true value.
    qint64 size = -1;
    qint64 storedSize = -1;
    qint64 offset = -1;
    qint64 crc = -1;
    // Data bytes written instead of the real stored form.
    QByteArray rawData;
    // Only this flag selects rawData, so even an empty rawData can be written on purpose.
    bool useRawData = false;
};

// Each record is 532 bytes: a length byte and the name from 0, a length byte and the path from
// 256, then size, stored size, offset and CRC at 512 to 527, a stored flag at 528 and the level at
// 529, which is 0 for stored entries.
inline QByteArray directoryEntry(const QByteArray& name, const QByteArray& path, quint32 size,
                                 quint32 stored, quint32 offset, quint32 crc, bool raw, int level)
{
    QByteArray e(532, '\0');
    e[0] = char(name.size());
    for (int i = 0; i < name.size(); ++i)
        e[1 + i] = name[i];
    e[256] = char(path.size());
    for (int i = 0; i < path.size(); ++i)
        e[257 + i] = path[i];
    putLE32(e, 512, size);
    putLE32(e, 516, stored);
    putLE32(e, 520, offset);
    putLE32(e, 524, crc);
    e[528] = char(raw ? 1 : 0);
    e[529] = char(raw ? 0 : level);
    return e;
}

// Appends a trailer whose CRC covers everything before it.
inline QByteArray withTrailer(QByteArray body, qint32 count, quint32 dirOffset, quint32 dirSize,
                              bool dirCompressed)
{
    // Trailer fields: CRC at 0, entry count at 4, the constant 1 at 8, directory size at 12,
    // directory offset at 16 and the compression flag at 20; the rest stays zero.
    QByteArray t(36, '\0');
    putLE32(t, 0, crcOf(body));
    putLE32(t, 4, quint32(count));
    putLE32(t, 8, 1);
    putLE32(t, 12, dirSize);
    putLE32(t, 16, dirOffset);
    t[20] = char(dirCompressed ? 1 : 0);
    return body + t;
}

// Recomputes the trailer CRC of a complete archive in place.
inline void fixTrailerCrc(QByteArray& archive)
{
    // Bytes shorter than a trailer are left as they are; otherwise the CRC field at size - 36
    // covers everything before the trailer.
    if (archive.size() < 36)
        return;
    putLE32(archive, int(archive.size() - 36), crcOf(archive.left(archive.size() - 36)));
}

inline QByteArray craftArchive(const QList<CraftEntry>& entries, bool dirCompressed = true,
                               qint64 countOverride = -1)
{
    QByteArray body;
    QByteArray dir;
    for (const CraftEntry& c : entries) {
        // Taken before this entry's data is appended, so it is where that data starts, counted
        // from the beginning of the archive.
        const quint32 offset = quint32(body.size());
        QByteArray data;
        // The stored flag follows compress even when rawData replaces the data.
        bool raw = !c.compress;
        if (c.useRawData) {
            data = c.rawData;
        } else if (c.compress) {
            data = zlibCompress(c.contents);
        } else {
            data = c.contents;
        }
        body += data;
        // The size and CRC default to the uncompressed contents and the stored size to the bytes
        // actually written; every record claims level 2.
        dir += directoryEntry(c.name, c.path,
                              c.size >= 0 ? quint32(c.size) : quint32(c.contents.size()),
                              c.storedSize >= 0 ? quint32(c.storedSize) : quint32(data.size()),
                              c.offset >= 0 ? quint32(c.offset) : offset,
                              c.crc >= 0 ? quint32(c.crc) : crcOf(c.contents), raw, 2);
    }
    const quint32 dirOffset = quint32(body.size());
    // Stays 0 for an uncompressed directory.
    quint32 dirSize = 0;
    if (dirCompressed) {
        const QByteArray z = zlibCompress(dir);
        dirSize = quint32(z.size());
        body += z;
    } else {
        body += dir;
    }
    // A count override lets the trailer disagree with the number of records written.
    const qint32 count = countOverride >= 0 ? qint32(countOverride) : qint32(entries.size());
    return withTrailer(body, count, dirOffset, dirSize, dirCompressed);
}

} // namespace folian::test
