#pragma once
// TZLBArchive: the archiver behind compressed catalogues (.flz).
//
// Container layout, all integers little-endian:
//   file data     each entry's stored bytes, one after the other from offset 0
//   directory     one 532-byte entry per file, as one zlib stream (or raw)
//   trailer       36 bytes: CRC-32 of everything before it, entry count,
//                 the constant 1, compressed directory size, directory offset,
//                 directory-is-compressed flag, 15 zero bytes
//
// An archive is outside input: every count, offset and size read from one is
// checked against the file before it is used, inflation never produces more
// than the declared size, and extraction refuses names and stored paths that
// would leave the target folder.  Rewrites go to a temporary file beside the
// archive that replaces it only after it has been reopened successfully.
//
// Errors are thrown as ZLBArchiveError with fixed English texts; the store
// catches them and shows its own message.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

class QFile;
class QIODevice;
class QTemporaryFile;

namespace folian {

class ZLBArchiveError : public std::runtime_error {
public:
    explicit ZLBArchiveError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) { }
    QString text() const { return text_; }

private:
    QString text_;
};

// One directory entry, decoded.  Names and paths keep their stored bytes so
// that an entry written back is the entry that was read.
struct TZLBEntry {
    static constexpr int Size = 532;

    QByteArray name;        // at most 255 bytes
    QByteArray path;        // at most 255 bytes; empty unless paths are saved
    quint32 size = 0;       // uncompressed size
    quint32 storedSize = 0; // bytes in the archive
    quint32 offset = 0;     // data offset from the start of the archive
    quint32 crc = 0;        // CRC-32 of the uncompressed contents
    quint8 stored = 0;      // 1 = stored unchanged, 0 = zlib stream
    quint8 level = 0;       // compression level used (0..3)

    QString fileName() const;   // name as text
    QString storedPath() const; // path as text

    QByteArray toBytes() const;                  // exactly Size bytes, zero-filled
    static TZLBEntry fromBytes(const char* data); // reads Size bytes
};

struct TZLBTrailer {
    static constexpr int Size = 36;

    quint32 crc = 0;
    qint32 count = 0;
    quint32 one = 1;
    quint32 directorySize = 0;
    quint32 directoryOffset = 0;
    quint8 directoryCompressed = 0;

    QByteArray toBytes() const;
    static TZLBTrailer fromBytes(const char* data);
};

class TZLBArchive {
public:
    // A directory of more entries is refused when the archive is opened
    // ("Unable to read archive file list"), before anything is allocated
    // for it.
    static constexpr int kMaxEntries = 1024;
    // ExtractToBuffer keeps an entry in memory only up to this size.
    static constexpr quint32 kMaxBufferSize = 64u << 20;

    // Why extracting this entry would be refused (empty name, "." or "..",
    // path separators or control characters in the name, a stored path that
    // is absolute or leads out of the folder); empty when it is safe.
    static QString EntryNameProblem(const TZLBEntry& entry);

    TZLBArchive();
    ~TZLBArchive();
    TZLBArchive(const TZLBArchive&) = delete;
    TZLBArchive& operator=(const TZLBArchive&) = delete;

    // Properties.
    int CompressionLevel = 2;      // 0 none, 1 fastest, 2 default, 3 maximum
    bool ExtractWithPath = false;  // extraction recreates stored paths
    bool CheckCRC = false;         // extraction compares each file's CRC
    bool SavePaths = false;        // entries keep their file's folder
    bool RecursePaths = false;     // folders in a file list add their files

    // Events; any of them may be left empty.
    std::function<void(const QString& message, int percent)> OnProgress;
    std::function<void()> OnArchiveOpened;
    // Decides whether an existing file may be overwritten; without it the
    // file is overwritten.
    std::function<void(const QString& target, bool& allow)> OnReplaceFile;
    std::function<void(const QString& path)> OnFileExtracted;
    std::function<void(int index)> OnStreamExtracted;
    std::function<void(const QString& message)> OnErrorLogged;

    // Closes any open archive and opens this one.  An empty name opens
    // nothing and returns false; failures throw.
    bool OpenArchive(const QString& fileName);
    void CloseArchive();
    bool IsOpen() const { return !fileName_.isEmpty(); }
    QString FileName() const { return fileName_; }
    TZLBTrailer Trailer() const { return trailer_; }

    int FileCount() const;
    TZLBEntry GetEntry(int index) const;
    // Index of the entry stored for this file (path as the SavePaths setting
    // would store it, plus name, without regard to case), or -1.
    int FindEntry(const QString& fileName) const;

    // Starts a new archive under a name that must not exist yet; AddFiles
    // writes the file.
    void CreateArchive(const QString& fileName);
    // Appends the files; with a new base name each entry is that name plus
    // the file's extension.
    void AddFiles(const QStringList& files, const QString& newBaseName = QString());
    // Rewrites the archive with new data for the entries matching the files.
    void UpdateFiles(const QStringList& files, const QString& newBaseName = QString());
    // Rewrites the archive without the entries matching the names.
    void DeleteFiles(const QStringList& names);
    // Writes every entry into the folder; with a new base name each file is
    // that name plus the entry's extension.
    void ExtractAll(const QString& folder, const QString& newBaseName = QString());
    // Appends the directory and the trailer to a stream that holds the file
    // data of the current entries.  The stream must be readable (the trailer
    // CRC covers all of it).
    void WriteDirectory(QIODevice& stream);

    // Additions used by the store and the command-line tool.
    // Streams the contents of one entry to sink in blocks of at most 256 KiB
    // (raises OnStreamExtracted); "File (%d) is corrupt" when its data is
    // damaged (or, with CheckCRC, its checksum differs).  Whatever sink
    // throws passes through.
    void ExtractEntry(int index, const std::function<void(const char* data, qint64 size)>& sink);
    // The contents of one entry, in memory (raises OnStreamExtracted); an
    // entry above kMaxBufferSize is refused.
    QByteArray ExtractToBuffer(int index);
    // Inflates one entry without writing it and compares its CRC; false when
    // the data is damaged or does not match.
    bool VerifyEntry(int index);

private:
    struct Loaded;
    void requireOpen() const;
    void reportProgress(const QString& message, qint64 done, qint64 total);
    void resetProgress();
    QStringList expandFileList(const QStringList& files) const;
    QByteArray pathForStorage(const QString& file) const;
    quint32 writeDirectoryTo(QIODevice& out, const QList<TZLBEntry>& entries, quint32 crc);
    void commitRewrite(QTemporaryFile& temp, const QList<TZLBEntry>& entries, quint32 crc);
    Loaded load(QFile& file, const QString& name);
    void checkEntryRange(int index, const TZLBEntry& entry) const;
    // Streams the uncompressed contents of an entry to sink; throws
    // "File (%d) is corrupt" on any failure.
    void readEntry(QFile& archive, int index, const std::function<void(const char*, qint64)>& sink,
                   const QString& progressText);

    QString fileName_;
    bool isNew_ = false;
    TZLBTrailer trailer_;
    QList<TZLBEntry> entries_;

    // Progress state: current message and the last value reported.
    QString progressText_;
    int lastPercent_ = -1;
};

// Maps CompressionLevel 0..3 to zlib's level.
int zlibLevelFor(int compressionLevel);

// CRC-32 of a file's contents, as the directory keeps it; nullopt when the
// file cannot be read.
std::optional<quint32> crc32OfFile(const QString& path);

} // namespace folian
