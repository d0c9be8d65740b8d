#pragma once
// A plain catalogue's blob file updated where it lies, row by row.
//
// The blob file is a SQLite database; its header's user version carries the
// save stamp: the generation of the save that last wrote it (0 for a file
// written before stamps).  The index file names the stamp of the blob file
// it belongs to, so an opening can tell a blob file of another save.
//
// An update runs as one SQLite transaction with a rollback journal beside
// the file (name + "-journal") flushed to the disk before the file changes:
// an interruption leaves that journal, and rolling it back restores the file
// as it was.  Nothing may copy or read the file while a journal is there.
#include <QString>

#include <optional>
#include <vector>

namespace folian::blobfile {

// The stamp a save of this generation gives the blob file (a positive
// 31-bit number, as the header holds it).
inline quint32 stampFor(quint64 generation)
{
    const quint32 s = quint32(generation & 0x7fffffffu);
    return s == 0 ? 1 : s;
}

// The stamp in the file's header; nullopt when it is not a plain database
// (missing, unreadable, encrypted).
std::optional<quint32> readStamp(const QString& path);

// The file's size in pages and how many of them are free (left by rows
// deleted or rewritten, reused by later writes), from its header; nullopt
// when it is not a plain database.
struct Pages {
    quint32 total = 0;
    quint32 free = 0;
};
std::optional<Pages> readPages(const QString& path);

// Copies src to dst atomically (flushed), the copy carrying `stamp`.
void copyStamped(const QString& src, const QString& dst, quint32 stamp);

// The rollback journal of path, and whether one is there.
QString journalPath(const QString& path);
bool hasJournal(const QString& path);

// Rolls back an interrupted update of path (its journal), so the file is as
// it was before it.  False when there was none.  Only under the
// catalogue's exclusive lock.  StoreError when it cannot be done.
bool rollBackInterrupted(const QString& path);

// Makes the rows of the records `cids` in target what they are in source
// (rows missing from source are deleted) and sets target's stamp, in one
// transaction flushed to the disk.  The fault hook sees FileStep::Commit
// just before the commit.  StoreError (target unchanged) on failure.
void applyRows(const QString& target, const QString& source, const std::vector<qint64>& cids, quint32 stamp);

// Sets the description (RTF) of record cID in target, in one transaction
// flushed to the disk; the stamp stays.  The fault hook sees
// FileStep::Commit just before the commit.  StoreError (target unchanged)
// on failure.
void setDescription(const QString& target, qint64 cID, const QByteArray& rtf);

} // namespace folian::blobfile
