/*
 * Works on a blob file that is a SQLite database. Its stamp (the header's user version) and page
 * counts are read straight from the 100-byte header. `copyStamped()` copies a file, patching the
 * stamp bytes on the way. `rollBackInterrupted()` lets SQLite roll a leftover journal back.
 * `applyRows()` and `setDescription()` each change the file in one transaction opened by
 * `openForUpdate()` and finished by `commit()`, and report any SQLite error as a `StoreError`
 * naming the target.
 */
#include "BlobInPlace.h"

#include "FileLayer.h"
#include "Sqlite.h"
#include "StoreError.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

namespace folian::blobfile {
namespace {

constexpr int kHeaderSize = 100;  // SQLite database header
constexpr int kStampOffset = 60;  // its user version, 4 bytes big-endian

bool isDatabaseHeader(const QByteArray& head)
{
    // Needs the full header and the 16-byte SQLite magic, including its terminating NUL. A shorter
    // or different start, such as an encrypted file, is not a database.
    return head.size() >= kHeaderSize && head.startsWith(QByteArray("SQLite format 3\0", 16));
}

std::optional<QByteArray> readHeader(const QString& path)
{
    // A missing or unreadable file, a short file and a non-SQLite file all give nullopt.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = f.read(kHeaderSize);
    if (!isDatabaseHeader(head))
        return std::nullopt;
    return head;
}

quint32 bigEndianAt(const QByteArray& head, int offset)
{
    const auto* b = reinterpret_cast<const uchar*>(head.constData()) + offset;
    // Reads the most significant byte first: bytes 00 00 01 2C give 300. Callers pass offsets
    // whose four bytes lie inside the header.
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

} // namespace

std::optional<quint32> readStamp(const QString& path)
{
    const std::optional<QByteArray> head = readHeader(path);
    return head ? std::optional<quint32>(bigEndianAt(*head, kStampOffset)) : std::nullopt;
}

std::optional<Pages> readPages(const QString& path)
{
    // Offsets of the SQLite header fields for the database size in pages and the freelist page
    // count.
    constexpr int kPageCountOffset = 28, kFreeCountOffset = 36;
    const std::optional<QByteArray> head = readHeader(path);
    if (!head)
        return std::nullopt;
    return Pages{bigEndianAt(*head, kPageCountOffset), bigEndianAt(*head, kFreeCountOffset)};
}

void copyStamped(const QString& src, const QString& dst, quint32 stamp)
{
    QFile in(src);
    // The source is opened before `dst` is touched, so a read failure leaves `dst` alone.
    if (!in.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(src, in.errorString()));
    fileops::writeAtomic(dst, [&](QFileDevice& out) {
        QByteArray head = in.read(kHeaderSize);
        if (!isDatabaseHeader(head))
            throw StoreError(QStringLiteral("The blob file \"%1\" is damaged.").arg(src));
        for (int i = 0; i < 4; ++i)
            head[kStampOffset + i] = char(stamp >> (24 - 8 * i));
        if (out.write(head) != head.size())
            throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(dst, out.errorString()));
        fileops::pump(in, out, dst);
    });
}

QString journalPath(const QString& path) { return path + QLatin1String("-journal"); }

bool hasJournal(const QString& path) { return QFileInfo::exists(journalPath(path)); }

bool rollBackInterrupted(const QString& path)
{
    // Without a journal nothing is done and false is returned.
    if (!hasJournal(path))
        return false;
    try {
        // Opening the file for writing and reading it makes SQLite roll the
        // journal back into it.
        sql::Database db;
        db.open(path, false, false);
        sql::Statement s(db, "SELECT count(*) FROM sqlite_master");
        s.step();
    } catch (const StoreError& e) {
        throw StoreError(QStringLiteral("The interrupted update of \"%1\" cannot be rolled back: %2").arg(path, e.message()));
    }
    // A journal SQLite leaves behind holds nothing to roll back (no one else
    // writes the file while the catalogue's lock is held).
    if (hasJournal(path) && !fileops::removeFile(journalPath(path)))
        throw StoreError(QStringLiteral("Cannot delete \"%1\".").arg(journalPath(path)));
    return true;
}

namespace {

StoreError updateFailed(const QString& target, const StoreError& e)
{
    // Prefixes the SQLite error with the target's path.
    return StoreError(QStringLiteral("Cannot update the blob file \"%1\": %2").arg(target, e.message()));
}

// Opens target for one update with a rollback journal: the journal reaches
// the disk before the file changes, and the file before the journal goes
// (unless tests switched flushes off).
void openForUpdate(sql::Database& db, const QString& target)
{
    db.open(target, false, false);
    // In DELETE mode the journal file is removed at commit, and the temporary `Rows` table stays
    // in memory.
    db.exec("PRAGMA journal_mode=DELETE; PRAGMA temp_store=MEMORY;");
    db.exec(fileops::diskFlushesOn() ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=OFF;");
}

void commit(sql::Database& db, const QString& target)
{
    // The fault hook runs just before COMMIT, while the transaction is still open.
    fileops::faultPoint(FileStep::Commit, target);
    try {
        db.exec("COMMIT");
    } catch (const StoreError& e) {
        throw updateFailed(target, e);
    }
}

} // namespace

void applyRows(const QString& target, const QString& source, const std::vector<qint64>& cids, quint32 stamp)
{
    sql::Database db;
    try {
        openForUpdate(db, target);
        {
            sql::Statement attach(db, "ATTACH DATABASE ? AS w");
            attach.bindText(1, source);
            attach.run();
        }
        // `Rows` is created before BEGIN IMMEDIATE, which takes the write lock before any row
        // changes.
        db.exec("CREATE TEMP TABLE Rows (cID INTEGER PRIMARY KEY); BEGIN IMMEDIATE;");
        {
            // `INSERT OR IGNORE` on a primary key drops duplicate ids, and an empty list changes
            // only the stamp.
            sql::Statement add(db, "INSERT OR IGNORE INTO temp.Rows VALUES (?)");
            for (qint64 c : cids) {
                add.bind(1, c).run();
                // Resets the statement so the next id can be bound and run.
                add.reset();
            }
        }
        // Deleting and then copying makes each listed record's rows equal to the source's, and a
        // record absent from the source ends with no rows.
        db.exec("DELETE FROM main.Blobs WHERE cID IN (SELECT cID FROM temp.Rows);"
                "DELETE FROM main.Badges WHERE cID IN (SELECT cID FROM temp.Rows);"
                "INSERT INTO main.Blobs (cID, HRef, Opis) SELECT cID, HRef, Opis FROM w.Blobs"
                " WHERE cID IN (SELECT cID FROM temp.Rows);"
                "INSERT INTO main.Badges (cID, Badge) SELECT cID, Badge FROM w.Badges"
                " WHERE cID IN (SELECT cID FROM temp.Rows);");
        db.exec(QByteArray("PRAGMA main.user_version = " + QByteArray::number(stamp)).constData());
    } catch (const StoreError& e) {
        throw updateFailed(target, e);
    }
    commit(db, target);
}

void setDescription(const QString& target, qint64 cID, const QByteArray& rtf)
{
    sql::Database db;
    try {
        openForUpdate(db, target);
        db.exec("BEGIN IMMEDIATE;");
        // A record whose blob row went missing gets it back.
        sql::Statement ins(db, "INSERT OR IGNORE INTO Blobs (cID) VALUES (?)");
        ins.bind(1, cID).run();
        sql::Statement set(db, "UPDATE Blobs SET Opis = ? WHERE cID = ?");
        set.bindBlob(1, rtf).bind(2, cID).run();
    } catch (const StoreError& e) {
        throw updateFailed(target, e);
    }
    commit(db, target);
}

} // namespace folian::blobfile
