/*
 * Reads and rewrites a single-file archive laid out as the data of each entry, then a directory of
 * fixed-size entry records (zlib-compressed when that succeeds), then a trailer with a CRC-32 of
 * every byte before it, the entry count and the directory offset. load checks the trailer checksum
 * and every directory figure before the entries are trusted and kept in memory. Each change
 * (AddFiles, UpdateFiles, DeleteFiles) copies the data it keeps into a temporary file beside the
 * archive, adds the new data, and writes a fresh directory and trailer. commitRewrite then reloads
 * that file and renames it over the archive, so a failure before the rename leaves the old file as
 * it was. Extraction goes through readEntry, which checks the entry's range and copies or inflates
 * it within its declared size. Offsets and sizes are 32-bit, and failures are thrown as
 * ZLBArchiveError through fail.
 */
#include "store/archive/ZLBArchive.h"

#include "store/archive/ParallelDeflate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace folian {

namespace {

// Size of the copy and inflate buffers; input buffers are smaller when the range itself is
// smaller.
constexpr qint64 kChunk = 256 * 1024;
// Every offset and size is stored in 32 bits; data or positions beyond this are refused with
// kTooLarge.
constexpr quint64 kMaxOffset = std::numeric_limits<quint32>::max();
// deflate cannot expand data by more than about 1032:1; a directory that
// claims more entries than its stored bytes could hold is refused before
// anything is allocated for it.
constexpr qint64 kMaxInflateRatio = 1032;

// Error texts.
const char* const kNotFound = "Archive file not found";
const char* const kUnableToOpen = "Unable to open file (%1)";
const char* const kCorrupted = "The archive file appears to be corrupted";
const char* const kFileList = "Unable to read archive file list";
const char* const kNotOpen = "No archive is currently open";
const char* const kBounds = "Index out of bounds";
const char* const kExists = "File already exists";
const char* const kDestination = "Unable to create destination path";
const char* const kFileCorrupt = "File (%1) is corrupt";
const char* const kAlreadyInArchive = "%1 already exists in the archive";
// Failures the original texts do not cover.
const char* const kUnableToWrite = "Unable to write file (%1)";
const char* const kTooLarge = "The archive cannot hold more than 4 GB (%1)";
const char* const kTooManyEntries = "The archive holds more than %1 entries";
const char* const kTooLargeForMemory = "File (%1) is too large to extract into memory";

// failCorrupt names the entry by its index in the directory.
[[noreturn]] void fail(const QString& text) { throw ZLBArchiveError(text); }
[[noreturn]] void failCorrupt(int index) { fail(QString::fromLatin1(kFileCorrupt).arg(index)); }

// Record fields are little-endian whatever the host's byte order.
quint32 getLE32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

void putLE32(char* p, quint32 v)
{
    p[0] = char(v & 0xff);
    p[1] = char((v >> 8) & 0xff);
    p[2] = char((v >> 16) & 0xff);
    p[3] = char((v >> 24) & 0xff);
}

// zlib's crc32 takes a uInt length, so long ranges are fed in 1 GiB pieces; chaining the pieces
// gives the same value as one pass.
quint32 crcUpdate(quint32 crc, const char* data, qint64 len)
{
    while (len > 0) {
        const uInt n = uInt(std::min<qint64>(len, 1 << 30));
        crc = quint32(crc32(crc, reinterpret_cast<const Bytef*>(data), n));
        data += n;
        len -= n;
    }
    return crc;
}

quint32 crcStart() { return quint32(crc32(0L, Z_NULL, 0)); }

// Names are stored as raw bytes: valid UTF-8 is decoded as such, anything else as Latin-1, which
// accepts every byte. The stateless decoder keeps an error from one call out of the next.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes); // written by a non-Unicode system
    return text;
}

// Extension of a file name, with its dot ("1.blb" -> ".blb"), or empty.
QString extensionOf(const QString& name)
{
    // Example: "a.tar.gz" gives ".gz"; a name with no dot gives an empty string.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString stripThroughColon(const QString& path)
{
    // Drops everything up to and including the first colon, for example a drive: "C:\docs\"
    // becomes "\docs\".
    const int colon = path.indexOf(QLatin1Char(':'));
    return colon < 0 ? path : path.mid(colon + 1);
}

// Comparison key of a stored path plus name: one separator style, case folded.
QString entryKey(const QString& pathAndName)
{
    // Example: "Dir/A.TXT" and "dir\a.txt" give the same key, so lookups ignore case and separator
    // style.
    QString key = pathAndName;
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return key.toCaseFolded();
}

// The key of a stored entry is built from its decoded path followed by its name, just as FindEntry
// and UpdateFiles build keys from disk paths.
QString entryKey(const TZLBEntry& e) { return entryKey(e.storedPath() + e.fileName()); }

bool hasControlCharacter(const QString& s)
{
    // Only category Cc counts here; line and paragraph separators pass.
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// A stored name may only ever be a plain file name.
bool isSafeName(const QString& name)
{
    // Rejects names that are empty, "." or "..", or that hold a separator, a colon or a control
    // character, so that joining the name to a folder cannot leave that folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')))
        return false;
    return !hasControlCharacter(name);
}

// The components of a stored path, relative to the extraction folder, or
// nullopt when the path could lead out of it (parent references, drives).
std::optional<QStringList> safePathComponents(const QString& path)
{
    // Example: "\docs\.\a\" gives ["docs", "a"] and "..\x" gives nullopt. Leading separators
    // vanish with the empty parts, so an absolute path becomes relative to the extraction folder.
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    for (const QString& part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") || part.contains(QLatin1Char(':')) || hasControlCharacter(part))
            return std::nullopt;
        parts << part;
    }
    return parts;
}

// crc is the running checksum that ends up in the trailer; a short write throws, naming the file
// when out is a file.
void writeAll(QIODevice& out, const char* data, qint64 len, quint32& crc)
{
    if (len <= 0)
        return;
    if (out.write(data, len) != len) {
        const auto* file = qobject_cast<QFileDevice*>(&out);
        fail(QString::fromLatin1(kUnableToWrite).arg(file ? file->fileName() : QString()));
    }
    crc = crcUpdate(crc, data, len);
}

// Reads exactly len bytes from in, in blocks, handing each to sink.
bool copyRange(QIODevice& in, qint64 len, const std::function<void(const char*, qint64)>& sink,
               const std::function<void(qint64)>& progress)
{
    // The buffer holds at least one byte, so len 0 reads nothing and returns true; a short read,
    // from an early end or an error, returns false.
    std::vector<char> buf(size_t(std::min(kChunk, std::max<qint64>(len, 1))));
    qint64 done = 0;
    while (done < len) {
        const qint64 want = std::min<qint64>(qint64(buf.size()), len - done);
        const qint64 got = in.read(buf.data(), want);
        if (got != want)
            return false;
        sink(buf.data(), got);
        done += got;
        if (progress)
            progress(done);
    }
    return true;
}

// Inflates one zlib stream of at most inLen bytes from in.  Succeeds only
// when the stream ends cleanly after exactly outLen bytes; never produces
// more than outLen bytes to sink.
bool inflateRange(QIODevice& in, qint64 inLen, qint64 outLen,
                  const std::function<void(const char*, qint64)>& sink,
                  const std::function<void(qint64)>& progress)
{
    // inflateInit expects the zlib format with its header and Adler-32 check, as written by
    // compress2 and deflateInBlocks.
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK)
        return false;
    // Ends the inflate state on every return path, including the early false results.
    struct End {
        z_stream* s;
        ~End() { inflateEnd(s); }
    } end{&zs};

    std::vector<char> inBuf(size_t(std::min(kChunk, std::max<qint64>(inLen, 1))));
    std::vector<char> outBuf(static_cast<size_t>(kChunk));
    qint64 remainingIn = inLen;
    qint64 produced = 0;
    for (;;) {
        // Input is refilled only once the previous piece is used up, and never past inLen, so the
        // bytes after the entry stay unread.
        if (zs.avail_in == 0 && remainingIn > 0) {
            const qint64 want = std::min<qint64>(qint64(inBuf.size()), remainingIn);
            if (in.read(inBuf.data(), want) != want)
                return false;
            remainingIn -= want;
            zs.next_in = reinterpret_cast<Bytef*>(inBuf.data());
            zs.avail_in = uInt(want);
        }
        zs.next_out = reinterpret_cast<Bytef*>(outBuf.data());
        zs.avail_out = uInt(outBuf.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const qint64 got = qint64(outBuf.size()) - zs.avail_out;
        // The check comes before sink, so no more than outLen bytes are ever delivered; with
        // outLen 10, a step that brings the output to 12 fails.
        if (got > outLen - produced)
            return false; // more than the declared size
        if (got > 0) {
            sink(outBuf.data(), got);
            produced += got;
            if (progress)
                progress(produced);
        }
        if (rc == Z_STREAM_END)
            break;
        // Z_BUF_ERROR means no progress: with input still to read the loop refills, but with all
        // input used the stream was cut short.
        if (rc == Z_BUF_ERROR) {
            if (zs.avail_in == 0 && remainingIn == 0)
                return false; // stream cut short
            continue;
        }
        if (rc != Z_OK)
            return false;
    }
    // A stream that ends cleanly but early still fails this size check.
    return produced == outLen;
}

// Data written for one entry.
struct Written {
    // size is the original length, storedSize the length in the archive and crc the checksum of
    // the original bytes; stored is set when the data was not compressed.
    quint32 size = 0;
    quint32 storedSize = 0;
    quint32 crc = 0;
    bool stored = true;
};

// Writes the contents of src at the current end of out: a zlib stream when
// it comes out shorter than the file, else the file unchanged.  Returns
// nullopt, with out and runningCrc as they were, when src cannot be read.
std::optional<Written> writeFileData(QFile& src, QFileDevice& out, quint32& runningCrc, int zlevel,
                                     bool tryCompress, const std::function<void(qint64, qint64)>& progress)
{
    // start and crcAtStart let rewind undo a compression attempt or a failed read.
    const qint64 start = out.pos();
    const quint32 crcAtStart = runningCrc;
    const qint64 srcSize = src.size();
    if (quint64(srcSize) > kMaxOffset)
        fail(QString::fromLatin1(kTooLarge).arg(src.fileName()));
    std::vector<char> inBuf(static_cast<size_t>(kChunk));

    auto rewind = [&]() {
        // Truncating to start and seeking there drops any partial stream; the running archive CRC
        // goes back to its value before this file.
        if (!out.resize(start) || !out.seek(start))
            fail(QString::fromLatin1(kUnableToWrite).arg(out.fileName()));
        runningCrc = crcAtStart;
    };

    // Empty files and level 0 go straight to the stored copy.
    if (tryCompress && srcSize > 0) {
        // One zlib stream, its blocks made on every processor.
        quint32 crc = runningCrc;
        qint64 compressed = 0;
        qint64 taken = 0;
        DeflateTotals totals;
        const DeflateEnd end = deflateInBlocks(
            zlevel,
            [&](char* data, qint64 n) -> qint64 {
                const qint64 got = src.read(data, n);
                // Bytes are counted as read, so a file that grows while it is read is still
                // stopped at the 32-bit limit.
                taken += std::max<qint64>(got, 0);
                if (quint64(taken) > kMaxOffset)
                    fail(QString::fromLatin1(kTooLarge).arg(src.fileName()));
                return got;
            },
            [&](const char* data, qint64 n) {
                writeAll(out, data, n, crc);
                compressed += n;
                // Once the output reaches the source size, returning false stops deflateInBlocks;
                // for a 1000-byte file, compressing stops as soon as 1000 output bytes are
                // written.
                return compressed < srcSize; // can only grow from there: store instead
            },
            [&](qint64 done) {
                if (progress)
                    progress(done, srcSize);
            },
            totals);
        if (end == DeflateEnd::Failed)
            fail(QString::fromLatin1(kUnableToWrite).arg(out.fileName()));
        if (end == DeflateEnd::ReadFailed) {
            rewind();
            return std::nullopt;
        }
        // The stream is kept only when it finished and came out shorter than the input; anything
        // else is rewound and the file is stored instead.
        if (end == DeflateEnd::Finished && compressed < totals.in) {
            runningCrc = crc;
            return Written{quint32(totals.in), quint32(compressed), totals.crc32, false};
        }
        rewind();
        // Storing rereads the source from its start; a failed seek counts as an unreadable file.
        if (!src.seek(0))
            return std::nullopt;
    }

    // Stored unchanged.
    quint32 fileCrc = crcStart();
    qint64 total = 0;
    for (;;) {
        // The stored size is what the reads return, not what src.size reported.
        const qint64 n = src.read(inBuf.data(), qint64(inBuf.size()));
        if (n < 0) {
            rewind();
            return std::nullopt;
        }
        if (n == 0)
            break;
        total += n;
        if (quint64(total) > kMaxOffset)
            fail(QString::fromLatin1(kTooLarge).arg(src.fileName()));
        // The file's own CRC is kept apart from the running archive CRC that writeAll updates.
        fileCrc = crcUpdate(fileCrc, inBuf.data(), n);
        writeAll(out, inBuf.data(), n, runningCrc);
        if (progress)
            progress(total, srcSize);
    }
    return Written{quint32(total), quint32(total), fileCrc, true};
}

// Renames from over to, replacing to in one step.
bool replaceFile(const QString& from, const QString& to)
{
    // std::filesystem::rename replaces an existing target; names go through encodeName for the
    // file system.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    return !ec;
}

} // namespace

int zlibLevelFor(int compressionLevel)
{
    // Example: 0 gives no compression, 1 gives zlib 1, 2 gives zlib's default and 3 gives 9; -5
    // clamps to 0 and 7 clamps to 3.
    switch (std::clamp(compressionLevel, 0, 3)) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 9;
    default: return Z_DEFAULT_COMPRESSION;
    }
}

std::optional<quint32> crc32OfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    quint32 crc = crcStart();
    // A file that cannot be opened, or that reads short, gives nullopt.
    if (!copyRange(f, f.size(), [&](const char* d, qint64 n) { crc = crcUpdate(crc, d, n); }, {}))
        return std::nullopt;
    return crc;
}

// ---------------------------------------------------------------- entries

QString TZLBEntry::fileName() const { return decodeText(name); }
QString TZLBEntry::storedPath() const { return decodeText(path); }

// Record layout: a length byte and up to 255 name bytes at 0, the same for the path at 256, then
// size, storedSize, offset and crc as LE32 at 512 to 524, and the stored flag and level at 528 and
// 529. The rest stays zero, and longer names are cut to 255 bytes.
QByteArray TZLBEntry::toBytes() const
{
    QByteArray out(Size, '\0');
    char* p = out.data();
    const qsizetype n = std::min<qsizetype>(name.size(), 255);
    p[0] = char(n);
    std::memcpy(p + 1, name.constData(), size_t(n));
    const qsizetype m = std::min<qsizetype>(path.size(), 255);
    p[256] = char(m);
    std::memcpy(p + 257, path.constData(), size_t(m));
    putLE32(p + 512, size);
    putLE32(p + 516, storedSize);
    putLE32(p + 520, offset);
    putLE32(p + 524, crc);
    p[528] = char(stored);
    p[529] = char(level);
    return out;
}

TZLBEntry TZLBEntry::fromBytes(const char* p)
{
    TZLBEntry e;
    // Lengths are single bytes, so name and path never read past their 255-byte areas; the values
    // are not checked here but later, by checkEntryRange and EntryNameProblem.
    const auto nameLen = quint8(p[0]);
    e.name = QByteArray(p + 1, nameLen);
    const auto pathLen = quint8(p[256]);
    e.path = QByteArray(p + 257, pathLen);
    e.size = getLE32(p + 512);
    e.storedSize = getLE32(p + 516);
    e.offset = getLE32(p + 520);
    e.crc = getLE32(p + 524);
    e.stored = quint8(p[528]);
    e.level = quint8(p[529]);
    return e;
}

// Trailer layout: CRC at 0, count at 4, the constant one at 8, the directory size at 12, the
// directory offset at 16 and the compressed flag at 20.
QByteArray TZLBTrailer::toBytes() const
{
    QByteArray out(Size, '\0');
    char* p = out.data();
    putLE32(p + 0, crc);
    putLE32(p + 4, quint32(count));
    putLE32(p + 8, one);
    putLE32(p + 12, directorySize);
    putLE32(p + 16, directoryOffset);
    p[20] = char(directoryCompressed);
    return out;
}

TZLBTrailer TZLBTrailer::fromBytes(const char* p)
{
    TZLBTrailer t;
    t.crc = getLE32(p + 0);
    // count is read as signed, and load rejects negative values.
    t.count = qint32(getLE32(p + 4));
    t.one = getLE32(p + 8);
    t.directorySize = getLE32(p + 12);
    t.directoryOffset = getLE32(p + 16);
    t.directoryCompressed = quint8(p[20]);
    return t;
}

// ---------------------------------------------------------------- archive

struct TZLBArchive::Loaded {
    // Parsed result of load; it is copied into the members only after every check has passed.
    TZLBTrailer trailer;
    QList<TZLBEntry> entries;
};

TZLBArchive::TZLBArchive() = default;
TZLBArchive::~TZLBArchive() = default;

void TZLBArchive::requireOpen() const
{
    // An empty fileName_ means closed; CreateArchive sets a name without writing anything, so a
    // new archive counts as open.
    if (fileName_.isEmpty())
        fail(QString::fromLatin1(kNotOpen));
}

void TZLBArchive::reportProgress(const QString& message, qint64 done, qint64 total)
{
    // Rounded percent: done 1 of 3 gives 33 and 2 of 3 gives 67. Repeats of the same text and
    // percent are not passed on.
    const int percent = total > 0 ? int((done * 100 + total / 2) / total) : 0;
    if (message == progressText_ && percent == lastPercent_)
        return;
    progressText_ = message;
    lastPercent_ = percent;
    if (OnProgress)
        OnProgress(message, percent);
}

void TZLBArchive::resetProgress()
{
    progressText_.clear();
    lastPercent_ = 0;
    // An empty message at 0 tells the listener the work is over.
    if (OnProgress)
        OnProgress(QString(), 0);
}

TZLBArchive::Loaded TZLBArchive::load(QFile& file, const QString& name)
{
    const qint64 size = file.size();
    // A file shorter than the trailer cannot be an archive.
    if (size < TZLBTrailer::Size)
        fail(QString::fromLatin1(kCorrupted));
    const qint64 body = size - TZLBTrailer::Size;

    // Checksum of everything before the trailer.
    quint32 crc = crcStart();
    // The CRC covers every byte before the trailer, so any change there is caught before the
    // directory is parsed.
    if (!file.seek(0)
        || !copyRange(file, body, [&](const char* d, qint64 n) { crc = crcUpdate(crc, d, n); }, {}))
        fail(QString::fromLatin1(kUnableToOpen).arg(name));
    char raw[TZLBTrailer::Size];
    if (file.read(raw, sizeof raw) != qint64(sizeof raw))
        fail(QString::fromLatin1(kUnableToOpen).arg(name));
    Loaded loaded;
    loaded.trailer = TZLBTrailer::fromBytes(raw);
    if (loaded.trailer.crc != crc)
        fail(QString::fromLatin1(kCorrupted));

    // The directory; every figure is checked against the file first.
    const TZLBTrailer& t = loaded.trailer;
    auto listFailed = [] { fail(QString::fromLatin1(kFileList)); };
    // The count is bounded before it is multiplied, and the offset and flag are checked before any
    // seek or allocation.
    if (t.count > kMaxEntries)
        fail(QString::fromLatin1(kTooManyEntries).arg(kMaxEntries));
    if (t.count < 0 || qint64(t.directoryOffset) > body || t.directoryCompressed > 1)
        listFailed();
    const qint64 available = body - qint64(t.directoryOffset);
    // Kept in 64 bits so a count times the record size cannot overflow.
    const qint64 wanted = qint64(t.count) * TZLBEntry::Size;
    if (!file.seek(t.directoryOffset))
        listFailed();
    QByteArray dir;
    auto append = [&](const char* d, qint64 n) { dir.append(d, n); };
    if (t.directoryCompressed) {
        // Example: 10 available bytes allow at most 10 × 1032 + 1024 = 11344 directory bytes.
        if (wanted > available * kMaxInflateRatio + 1024)
            listFailed();
        const QString text = QStringLiteral("Extracting archive registry");
        // The directory is inflated from its offset up to the trailer and must give exactly wanted
        // bytes.
        if (!inflateRange(file, available, wanted, append,
                          [&](qint64 done) { reportProgress(text, done, wanted); }))
            listFailed();
    } else {
        // An uncompressed directory must fit in the bytes between its offset and the trailer.
        if (wanted > available || !copyRange(file, wanted, append, {}))
            listFailed();
    }
    loaded.entries.reserve(t.count);
    // dir holds exactly count records at this point, so each record read stays inside it.
    for (qint32 i = 0; i < t.count; ++i)
        loaded.entries.append(TZLBEntry::fromBytes(dir.constData() + qsizetype(i) * TZLBEntry::Size));
    return loaded;
}

bool TZLBArchive::OpenArchive(const QString& fileName)
{
    // Closing first means a failed open leaves the object closed, because the members are set only
    // after load succeeds.
    CloseArchive();
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        fail(QString::fromLatin1(kNotFound));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QString::fromLatin1(kUnableToOpen).arg(fileName));
    Loaded loaded = load(file, fileName);
    fileName_ = fileName;
    isNew_ = false;
    trailer_ = loaded.trailer;
    entries_ = std::move(loaded.entries);
    if (OnArchiveOpened)
        OnArchiveOpened();
    resetProgress();
    return true;
}

void TZLBArchive::CloseArchive()
{
    fileName_.clear();
    isNew_ = false;
    trailer_ = TZLBTrailer();
    entries_.clear();
    resetProgress();
}

int TZLBArchive::FileCount() const
{
    requireOpen();
    return int(entries_.size());
}

TZLBEntry TZLBArchive::GetEntry(int index) const
{
    requireOpen();
    if (index < 0 || index >= entries_.size())
        fail(QString::fromLatin1(kBounds));
    return entries_.at(index);
}

int TZLBArchive::FindEntry(const QString& fileName) const
{
    requireOpen();
    const QFileInfo info(fileName);
    QString path;
    // The key is built just as AddFiles builds it, with the stored path only when SavePaths is
    // set; the first matching entry wins.
    if (SavePaths)
        path = QString::fromUtf8(pathForStorage(fileName));
    const QString key = entryKey(path + info.fileName());
    for (int i = 0; i < entries_.size(); ++i)
        if (entryKey(entries_.at(i)) == key)
            return i;
    return -1;
}

void TZLBArchive::CreateArchive(const QString& fileName)
{
    CloseArchive();
    if (fileName.isEmpty())
        return;
    // Nothing is written yet; the file first appears when commitRewrite renames the temporary
    // file, and isNew_ tells the rewrite methods there is no old data to copy.
    if (QFileInfo::exists(fileName))
        fail(QString::fromLatin1(kExists));
    fileName_ = fileName;
    isNew_ = true;
}

QByteArray TZLBArchive::pathForStorage(const QString& file) const
{
    QString dir = QFileInfo(file).absolutePath();
    dir.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('\\');
    return stripThroughColon(dir).toUtf8();
}

QStringList TZLBArchive::expandFileList(const QStringList& files) const
{
    QStringList out;
    // Each folder lists its files, hidden ones included, by name, and descends into subfolders
    // (symlinks excepted) only when SavePaths is set.
    std::function<void(const QString&)> addFolder = [&](const QString& folder) {
        const QDir dir(folder);
        const auto found = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                             QDir::Name);
        for (const QFileInfo& f : found)
            out << f.absoluteFilePath();
        if (SavePaths) {
            const auto subs = dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot
                                                    | QDir::NoSymLinks,
                                                QDir::Name);
            for (const QFileInfo& s : subs)
                addFolder(s.absoluteFilePath());
        }
    };
    for (const QString& f : files) {
        // Folders are expanded only when RecursePaths is set and are dropped otherwise; plain
        // files pass through as given.
        if (QFileInfo(f).isDir()) {
            if (RecursePaths)
                addFolder(f);
        } else {
            out << f;
        }
    }
    return out;
}

quint32 TZLBArchive::writeDirectoryTo(QIODevice& out, const QList<TZLBEntry>& entries, quint32 crc)
{
    // The directory goes at the current end of out, and that offset must fit in 32 bits.
    const qint64 offset = out.size();
    if (quint64(offset) > kMaxOffset)
        fail(QString::fromLatin1(kTooLarge).arg(fileName_));
    if (!out.seek(offset))
        fail(QString::fromLatin1(kUnableToWrite).arg(fileName_));
    QByteArray raw;
    raw.reserve(entries.size() * TZLBEntry::Size);
    for (const TZLBEntry& e : entries)
        raw += e.toBytes();

    const QString text = QStringLiteral("Writing archive registry");
    reportProgress(text, 0, 1);
    TZLBTrailer t;
    t.count = qint32(entries.size());
    t.one = 1;
    t.directoryOffset = quint32(offset);
    uLongf compressedLen = compressBound(uLong(raw.size()));
    QByteArray compressed(qsizetype(compressedLen), '\0');
    // compress2 writes a zlib stream, the form load inflates; if it fails, the raw records are
    // written instead with the flag cleared.
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedLen,
                  reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()),
                  zlibLevelFor(CompressionLevel))
        == Z_OK) {
        writeAll(out, compressed.constData(), qint64(compressedLen), crc);
        t.directorySize = quint32(compressedLen);
        t.directoryCompressed = 1;
    } else {
        writeAll(out, raw.constData(), raw.size(), crc);
        t.directorySize = 0;
        t.directoryCompressed = 0;
    }
    reportProgress(text, 1, 1);
    t.crc = crc;
    const QByteArray trailer = t.toBytes();
    // The trailer's own bytes stay out of the checksum, matching the range load checks.
    quint32 ignored = 0;
    writeAll(out, trailer.constData(), trailer.size(), ignored);
    return crc;
}

void TZLBArchive::WriteDirectory(QIODevice& stream)
{
    requireOpen();
    quint32 crc = crcStart();
    const qint64 size = stream.size();
    // The CRC is recomputed over everything already in the stream before the directory of the
    // current entries is added after it.
    if (!stream.seek(0)
        || !copyRange(stream, size, [&](const char* d, qint64 n) { crc = crcUpdate(crc, d, n); }, {}))
        fail(QString::fromLatin1(kUnableToWrite).arg(fileName_));
    writeDirectoryTo(stream, entries_, crc);
}

void TZLBArchive::commitRewrite(QTemporaryFile& temp, const QList<TZLBEntry>& entries, quint32 crc)
{
    writeDirectoryTo(temp, entries, crc);
    // The data is flushed and synced before the rename, so the replacing file is complete on disk.
    if (!temp.flush() || ::fsync(temp.handle()) != 0)
        fail(QString::fromLatin1(kUnableToWrite).arg(fileName_));

    // The new file must open as an archive before it replaces the old one.
    Loaded loaded;
    {
        QFile check(temp.fileName());
        if (!check.open(QIODevice::ReadOnly))
            fail(QString::fromLatin1(kUnableToOpen).arg(temp.fileName()));
        // The temporary file must pass the same checks as any opened archive before it replaces
        // the old one.
        loaded = load(check, temp.fileName());
    }
    const QFileInfo old(fileName_);
    // Keeps the old archive's permissions; a first save gets owner read-write and read for group
    // and others.
    if (old.exists())
        temp.setPermissions(QFile::permissions(fileName_));
    else
        temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                            | QFileDevice::ReadOther);
    temp.close();
    // After the rename the file lives under the archive's name, so auto-removal is switched off.
    if (!replaceFile(temp.fileName(), fileName_))
        fail(QString::fromLatin1(kUnableToWrite).arg(fileName_));
    temp.setAutoRemove(false);

    isNew_ = false;
    trailer_ = loaded.trailer;
    // The members are taken from the verified copy, so memory matches the file on disk.
    entries_ = std::move(loaded.entries);
    if (OnArchiveOpened)
        OnArchiveOpened();
    resetProgress();
}

namespace {

// A temporary file beside the archive, so that the final rename stays on one
// file system and replaces the archive in one step.
std::unique_ptr<QTemporaryFile> openTemporaryBeside(const QString& archive)
{
    // Named after the archive, so whoever finds it after a crash knows
    // whose it is (the store removes those of its catalogues).
    auto temp = std::make_unique<QTemporaryFile>(QFileInfo(archive).absoluteFilePath() + QStringLiteral(".tmp~XXXXXX"));
    // QTemporaryFile replaces XXXXXX with a unique suffix.
    if (!temp->open())
        fail(QString::fromLatin1(kUnableToWrite).arg(temp->fileTemplate()));
    return temp;
}

} // namespace

void TZLBArchive::AddFiles(const QStringList& files, const QString& newBaseName)
{
    requireOpen();
    const QStringList list = expandFileList(files);
    auto temp = openTemporaryBeside(fileName_);
    quint32 crc = crcStart();

    if (!isNew_) {
        QFile old(fileName_);
        if (!old.open(QIODevice::ReadOnly))
            fail(QString::fromLatin1(kUnableToOpen).arg(fileName_));
        // Only the data area up to the old directory is copied; the old directory and trailer are
        // replaced by new ones in commitRewrite.
        if (!copyRange(old, trailer_.directoryOffset,
                       [&](const char* d, qint64 n) { writeAll(*temp, d, n, crc); }, {}))
            fail(QString::fromLatin1(kCorrupted));
    }

    QList<TZLBEntry> entries = entries_;
    QSet<QString> keys;
    for (const TZLBEntry& e : entries)
        keys.insert(entryKey(e));
    const int level = std::clamp(CompressionLevel, 0, 3);

    for (const QString& file : list) {
        const QFileInfo info(file);
        const QString own = info.fileName();
        // Example: newBaseName "report" with "a.txt" gives "report.txt"; every file added in the
        // call gets the same base name.
        const QString entryName = newBaseName.isEmpty() ? own : newBaseName + extensionOf(own);
        TZLBEntry entry;
        entry.name = entryName.toUtf8();
        if (SavePaths)
            entry.path = pathForStorage(file);
        auto logUnreadable = [&] {
            if (OnErrorLogged)
                OnErrorLogged(QString::fromLatin1(kUnableToOpen).arg(file));
        };
        // A name or path over 255 bytes would not fit a record, so the file is logged and skipped.
        if (entry.name.size() > 255 || entry.path.size() > 255 || info.isDir()) {
            logUnreadable();
            continue;
        }
        const QString key = entryKey(entry);
        // A duplicate key is only reported; the file is still appended as another entry with the
        // same key.
        if (keys.contains(key) && OnErrorLogged)
            OnErrorLogged(QString::fromLatin1(kAlreadyInArchive).arg(entry.storedPath() + entryName));

        QFile src(file);
        if (!src.open(QIODevice::ReadOnly)) {
            logUnreadable();
            continue;
        }
        // The entry's offset is the temporary file's position before its data is written.
        const qint64 offset = temp->pos();
        if (quint64(offset) > kMaxOffset)
            fail(QString::fromLatin1(kTooLarge).arg(fileName_));
        const QString text = QStringLiteral("Updating %1").arg(own);
        const auto written = writeFileData(src, *temp, crc, zlibLevelFor(level), level > 0,
                                           [&](qint64 done, qint64 total) {
                                               reportProgress(text, done, total);
                                           });
        // writeFileData has already rewound the output, so skipping the file leaves the temporary
        // file and the CRC consistent.
        if (!written) {
            logUnreadable();
            continue;
        }
        entry.offset = quint32(offset);
        entry.size = written->size;
        entry.storedSize = written->storedSize;
        entry.crc = written->crc;
        entry.stored = written->stored ? 1 : 0;
        // A level is recorded only for compressed data.
        entry.level = written->stored ? 0 : quint8(level);
        entries.append(entry);
        keys.insert(key);
    }
    commitRewrite(*temp, entries, crc);
}

void TZLBArchive::UpdateFiles(const QStringList& files, const QString& newBaseName)
{
    requireOpen();
    const QStringList list = expandFileList(files);
    // Entry key -> the listed file that replaces that entry.
    QHash<QString, QString> replacements;
    for (const QString& file : list) {
        const QString own = QFileInfo(file).fileName();
        const QString entryName = newBaseName.isEmpty() ? own : newBaseName + extensionOf(own);
        const QString path = SavePaths ? QString::fromUtf8(pathForStorage(file)) : QString();
        // A later file with the same key replaces an earlier one in the map; listed files that
        // match no entry are never added.
        replacements.insert(entryKey(path + entryName), file);
    }

    auto temp = openTemporaryBeside(fileName_);
    quint32 crc = crcStart();
    QFile old(fileName_);
    // A new archive has no entries, so old is opened only when data exists to copy.
    if (!isNew_ && !old.open(QIODevice::ReadOnly))
        fail(QString::fromLatin1(kUnableToOpen).arg(fileName_));
    const int level = std::clamp(CompressionLevel, 0, 3);

    QList<TZLBEntry> entries = entries_;
    for (int i = 0; i < entries.size(); ++i) {
        TZLBEntry& entry = entries[i];
        const qint64 offset = temp->pos();
        if (quint64(offset) > kMaxOffset)
            fail(QString::fromLatin1(kTooLarge).arg(fileName_));
        const auto match = replacements.find(entryKey(entry));
        if (match != replacements.end()) {
            QFile src(match.value());
            if (!src.open(QIODevice::ReadOnly))
                fail(QString::fromLatin1(kUnableToOpen).arg(fileName_));
            const QString text = QStringLiteral("Updating %1").arg(QFileInfo(match.value()).fileName());
            const auto written = writeFileData(src, *temp, crc, zlibLevelFor(level), level > 0,
                                               [&](qint64 done, qint64 total) {
                                                   reportProgress(text, done, total);
                                               });
            if (!written)
                fail(QString::fromLatin1(kUnableToOpen).arg(fileName_));
            entry.size = written->size;
            entry.storedSize = written->storedSize;
            entry.crc = written->crc;
            entry.stored = written->stored ? 1 : 0;
            entry.level = written->stored ? 0 : quint8(level);
            // Erasing the match means a second entry with the same key is copied from the old data
            // rather than rewritten.
            replacements.erase(match);
        } else {
            // Copying old bytes needs the entry's range checked against the old directory offset.
            checkEntryRange(i, entry);
            if (!old.seek(entry.offset)
                || !copyRange(old, entry.storedSize,
                              [&](const char* d, qint64 n) { writeAll(*temp, d, n, crc); }, {}))
                failCorrupt(i);
        }
        // Every entry gets its new position in the temporary file, whether it was rewritten or
        // copied.
        entry.offset = quint32(offset);
    }
    commitRewrite(*temp, entries, crc);
}

void TZLBArchive::DeleteFiles(const QStringList& names)
{
    requireOpen();
    QSet<QString> doomed;
    for (const QString& name : names) {
        QString n = name;
        n.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const int slash = n.lastIndexOf(QLatin1Char('/'));
        // Example: "C:\docs\a.txt" becomes "C:/docs/a.txt", the path "/docs/" and the key of
        // "\docs\a.txt", which matches an entry stored as "\docs\" plus "a.txt"; a bare name
        // matches only entries stored without a path.
        const QString path = slash < 0 ? QString() : stripThroughColon(n.left(slash + 1));
        doomed.insert(entryKey(path + n.mid(slash + 1)));
    }

    auto temp = openTemporaryBeside(fileName_);
    quint32 crc = crcStart();
    QFile old(fileName_);
    if (!isNew_ && !old.open(QIODevice::ReadOnly))
        fail(QString::fromLatin1(kUnableToOpen).arg(fileName_));
    QList<TZLBEntry> kept;
    // Kept entries keep their order and are packed together with new offsets.
    for (int i = 0; i < entries_.size(); ++i) {
        TZLBEntry entry = entries_.at(i);
        if (doomed.contains(entryKey(entry)))
            continue;
        checkEntryRange(i, entry);
        const qint64 offset = temp->pos();
        if (quint64(offset) > kMaxOffset)
            fail(QString::fromLatin1(kTooLarge).arg(fileName_));
        if (!old.seek(entry.offset)
            || !copyRange(old, entry.storedSize,
                          [&](const char* d, qint64 n) { writeAll(*temp, d, n, crc); }, {}))
            failCorrupt(i);
        entry.offset = quint32(offset);
        kept.append(entry);
    }
    commitRewrite(*temp, kept, crc);
}

void TZLBArchive::checkEntryRange(int index, const TZLBEntry& e) const
{
    // The stored flag must be 0 or 1, and the data must end before the directory, using a 64-bit
    // sum so it cannot wrap; with offset 100, storedSize 50 and a directory at 120, the entry is
    // corrupt.
    if (e.stored > 1)
        failCorrupt(index);
    if (quint64(e.offset) + e.storedSize > trailer_.directoryOffset)
        failCorrupt(index);
    // A stored entry is copied for size bytes, so size must not exceed the bytes it occupies.
    if (e.stored == 1 && e.size > e.storedSize)
        failCorrupt(index);
}

void TZLBArchive::readEntry(QFile& archive, int index,
                            const std::function<void(const char*, qint64)>& sink,
                            const QString& progressText)
{
    const TZLBEntry& e = entries_.at(index);
    checkEntryRange(index, e);
    if (!archive.seek(e.offset))
        failCorrupt(index);
    const qint64 total = e.size;
    auto progress = [&](qint64 done) { reportProgress(progressText, done, total); };
    // Stored data is copied as it is; compressed data must inflate to exactly size bytes, and any
    // failure is reported as a corrupt entry.
    const bool ok = e.stored ? copyRange(archive, e.size, sink, progress)
                             : inflateRange(archive, e.storedSize, e.size, sink, progress);
    if (!ok)
        failCorrupt(index);
}

void TZLBArchive::ExtractAll(const QString& folder, const QString& newBaseName)
{
    requireOpen();
    QFile archive(fileName_);
    // The archive is opened only when there is something to extract.
    if (!entries_.isEmpty() && !archive.open(QIODevice::ReadOnly))
        fail(QString::fromLatin1(kUnableToOpen).arg(fileName_));

    for (int i = 0; i < entries_.size(); ++i) {
        const TZLBEntry& e = entries_.at(i);
        const QString name = e.fileName();
        // An unsafe name or path stops the whole extraction; files already extracted stay.
        if (!isSafeName(name))
            failCorrupt(i);
        QString target = folder;
        target.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (ExtractWithPath) {
            const auto parts = safePathComponents(e.storedPath());
            if (!parts)
                failCorrupt(i);
            if (!parts->isEmpty())
                target += QLatin1Char('/') + parts->join(QLatin1Char('/'));
        }
        target = QDir::cleanPath(target);
        QDir().mkpath(target);
        // The result of mkpath is judged by whether the target is a folder afterwards.
        if (!QFileInfo(target).isDir())
            fail(QString::fromLatin1(kDestination));

        const QString fileName = newBaseName.isEmpty() ? name : newBaseName + extensionOf(name);
        const QString path = target + QLatin1Char('/') + fileName;
        // A handler can set allow to false to skip the file; without a handler an existing file is
        // replaced.
        if (QFileInfo::exists(path) && OnReplaceFile) {
            bool allow = true;
            OnReplaceFile(path, allow);
            if (!allow)
                continue;
        }

        // Written under a temporary name and renamed when complete, so a
        // damaged entry never leaves a half-written file in place of a good
        // one.  Not synced: extraction makes working copies, not the saved
        // catalogue.
        QTemporaryFile out(target + QStringLiteral("/.zlbXXXXXX"));
        if (!out.open())
            fail(QString::fromLatin1(kUnableToOpen).arg(path));
        quint32 crc = crcStart();
        readEntry(archive, i,
                  [&](const char* d, qint64 n) {
                      if (out.write(d, n) != n)
                          fail(QString::fromLatin1(kUnableToWrite).arg(path));
                      // The CRC is computed only when CheckCRC is set.
                      if (CheckCRC)
                          crc = crcUpdate(crc, d, n);
                  },
                  QStringLiteral("Extracting %1").arg(fileName));
        // A mismatch throws before the rename, and the temporary file is removed when out goes out
        // of scope.
        if (CheckCRC && crc != e.crc)
            failCorrupt(i);
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                           | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (!out.flush())
            fail(QString::fromLatin1(kUnableToWrite).arg(path));
        out.close();
        if (!replaceFile(out.fileName(), path))
            fail(QString::fromLatin1(kUnableToWrite).arg(path));
        out.setAutoRemove(false);
        if (OnFileExtracted)
            OnFileExtracted(path);
    }
    resetProgress();
}

void TZLBArchive::ExtractEntry(int index, const std::function<void(const char*, qint64)>& sink)
{
    requireOpen();
    if (index < 0 || index >= entries_.size())
        fail(QString::fromLatin1(kBounds));
    QFile archive(fileName_);
    if (!archive.open(QIODevice::ReadOnly))
        fail(QString::fromLatin1(kUnableToOpen).arg(fileName_));
    quint32 crc = crcStart();
    readEntry(archive, index,
              [&](const char* d, qint64 n) {
                  if (CheckCRC)
                      crc = crcUpdate(crc, d, n);
                  sink(d, n);
              },
              QStringLiteral("Extracting %1").arg(entries_.at(index).fileName()));
    // The sink has already received every byte when the CRC is compared, so a mismatch throws
    // after delivery.
    if (CheckCRC && crc != entries_.at(index).crc)
        failCorrupt(index);
    if (OnStreamExtracted)
        OnStreamExtracted(index);
    resetProgress();
}

QByteArray TZLBArchive::ExtractToBuffer(int index)
{
    requireOpen();
    if (index < 0 || index >= entries_.size())
        fail(QString::fromLatin1(kBounds));
    QByteArray data;
    // The declared size is not trusted for the allocation: the data grows
    // as it is inflated, up to the limit.
    ExtractEntry(index, [&](const char* d, qint64 n) {
        // The check runs on each piece before it is appended, so the buffer never exceeds
        // kMaxBufferSize.
        if (data.size() + n > qint64(kMaxBufferSize))
            fail(QString::fromLatin1(kTooLargeForMemory).arg(index));
        data.append(d, n);
    });
    return data;
}

QString TZLBArchive::EntryNameProblem(const TZLBEntry& e)
{
    // Returns a null QString when no check fails; the first failing check decides the text. The
    // checks use only the entry, so no archive needs to be open.
    const QString name = e.fileName();
    if (name.isEmpty())
        return QStringLiteral("its name is empty");
    if (hasControlCharacter(name))
        return QStringLiteral("its name holds a control character");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("its name is \"%1\"").arg(name);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return QStringLiteral("its name holds a path separator");
    const QString path = e.storedPath();
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')) || path.contains(QLatin1Char(':')))
        return QStringLiteral("its stored path is absolute");
    if (!safePathComponents(path))
        return QStringLiteral("its stored path leads out of the folder");
    return {};
}

bool TZLBArchive::VerifyEntry(int index)
{
    requireOpen();
    if (index < 0 || index >= entries_.size())
        fail(QString::fromLatin1(kBounds));
    QFile archive(fileName_);
    if (!archive.open(QIODevice::ReadOnly))
        fail(QString::fromLatin1(kUnableToOpen).arg(fileName_));
    quint32 crc = crcStart();
    // The CRC is always computed here, whatever CheckCRC says; range and inflate errors become
    // false, while a bad index or an unopenable file still throws.
    try {
        readEntry(archive, index, [&](const char* d, qint64 n) { crc = crcUpdate(crc, d, n); },
                  QStringLiteral("Checking %1").arg(entries_.at(index).fileName()));
    } catch (const ZLBArchiveError&) {
        return false;
    }
    return crc == entries_.at(index).crc;
}

} // namespace folian
