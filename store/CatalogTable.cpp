#include "CatalogTable.h"

#include "StoreError.h"
#include "TextLimits.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace folian {

int BranchRecord::protectionBits() const
{
    // With p empty the flags count for nothing; with p set and V and E true the result is 1 | 2 =
    // 3, and D adds 4.
    if (p.isEmpty())
        return 0;
    return (V ? 1 : 0) | (E ? 2 : 0) | (D ? 4 : 0);
}

namespace {

// page_size comes first so it applies to the new file. The unique PrimaryIdx makes an insert with
// a taken ItemID fail.
constexpr const char* kCreateMain =
    "PRAGMA page_size=4096;"
    "CREATE TABLE Catalog ("
    " ItemID INTEGER NOT NULL,"
    " KomuUKogo TEXT,"
    " Kogda TEXT,"
    " ZabrOtd TEXT,"
    " ImageInd INTEGER NOT NULL DEFAULT -1,"
    " p TEXT NOT NULL DEFAULT '',"
    " sp TEXT NOT NULL DEFAULT '',"
    " NN TEXT NOT NULL DEFAULT '',"
    " BM INTEGER NOT NULL DEFAULT 0,"
    " c INTEGER NOT NULL DEFAULT 0,"
    " cID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " V INTEGER NOT NULL DEFAULT 0,"
    " D INTEGER NOT NULL DEFAULT 0,"
    " E INTEGER NOT NULL DEFAULT 0);"
    "CREATE UNIQUE INDEX PrimaryIdx ON Catalog(ItemID);"
    "CREATE UNIQUE INDEX IndcID ON Catalog(cID);";

// Badges live in a table of their own: only the few branches with a bitmap
// have a row, so loading the tree finds them without reading descriptions.
constexpr const char* kCreateBlobs =
    "CREATE TABLE Blobs (cID INTEGER PRIMARY KEY, HRef TEXT, Opis BLOB);"
    "CREATE TABLE Badges (cID INTEGER PRIMARY KEY, Badge BLOB NOT NULL);";

// readRow reads these columns by position 0..14, so a change of order here needs the same change
// there; column 14 is 1 when a Badges row exists and 0 otherwise.
constexpr const char* kColumns =
    "c.ItemID, c.KomuUKogo, c.Kogda, c.ZabrOtd, c.ImageInd, c.p, c.sp, c.NN, c.BM, c.c, c.cID, c.V, c.D, c.E,"
    " EXISTS (SELECT 1 FROM blb.Badges b WHERE b.cID = c.cID)";

// An invalid date becomes a null string, and readRow's fromString turns empty text back into an
// invalid QDate.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

BranchRecord normalized(const BranchRecord& in)
{
    BranchRecord r = in;
    // NN is cut to 80 characters without complaint, while a KomuUKogo, p or sp that is too long
    // throws instead.
    r.NN = cutToChars(r.NN, kNNSize);
    if (charCount(r.KomuUKogo) > kKomuUKogoSize)
        throw StoreError(QStringLiteral("The lending note may hold at most %1 characters.").arg(kKomuUKogoSize));
    if (charCount(r.p) > kPasswordFieldSize || charCount(r.sp) > kPasswordFieldSize)
        throw StoreError(QStringLiteral("The stored branch password is too long."));
    return r;
}

} // namespace

struct CatalogTable::Statements {
    // These statements name blb tables, so they can only be prepared after the attach in open,
    // which is why prepare runs last there.
    explicit Statements(sql::Database& db)
        : byItemId(db, (QByteArray("SELECT ") + kColumns + " FROM Catalog c WHERE c.ItemID = ?").constData()),
          byCid(db, (QByteArray("SELECT ") + kColumns + " FROM Catalog c WHERE c.cID = ?").constData()),
          count(db, "SELECT count(*) FROM Catalog"),
          maxItem(db, "SELECT max(ItemID) FROM Catalog"),
          readOpis(db, "SELECT Opis FROM blb.Blobs WHERE cID = ?"),
          readHRef(db, "SELECT HRef FROM blb.Blobs WHERE cID = ?"),
          readBadge(db, "SELECT Badge FROM blb.Badges WHERE cID = ?")
    {
    }
    sql::Statement byItemId, byCid, count, maxItem, readOpis, readHRef, readBadge;
};


CatalogTable::CatalogTable() = default;
// close tells the listener kEveryRecord when the table is still open.
CatalogTable::~CatalogTable() { close(); }

void CatalogTable::create(const QString& basePath)
{
    const QString fln = basePath + QLatin1String(".fln"), blb = basePath + QLatin1String(".blb");
    if (QFileInfo::exists(fln) || QFileInfo::exists(blb))
        throw StoreError(QStringLiteral("A table named \"%1\" exists already.").arg(fln));
    // Both Database objects live only inside the try block, so their handles are closed before the
    // catch removes the half-made files.
    try {
        sql::Database main;
        main.open(fln, false, true);
        main.exec(kCreateMain);
        sql::Database blobs;
        blobs.open(blb, false, true);
        blobs.exec(kCreateBlobs);
    } catch (const StoreError& e) {
        QFile::remove(fln);
        QFile::remove(blb);
        throw StoreError(QStringLiteral("Cannot create the table \"%1\": %2").arg(fln, e.message()));
    }
}

void CatalogTable::open(const QString& basePath, Mode mode)
{
    close();
    // close tells the listener only when something was open; this call tells it in every case,
    // before the open can fail.
    descriptionChanged(kEveryRecord);
    const QString fln = basePath + QLatin1String(".fln"), blb = basePath + QLatin1String(".blb");
    for (const QString& f : {fln, blb})
        if (!QFileInfo(f).isFile())
            throw StoreError(QStringLiteral("The file \"%1\" is missing.").arg(f));
    readOnly_ = mode == Mode::ReadOnly;
    try {
        db_.open(fln, readOnly_, false);
    } catch (const StoreError& e) {
        throw StoreError(QStringLiteral("The data file \"%1\" cannot be opened: %2").arg(fln, e.message()));
    }
    try {
        sql::Statement attach(db_, "ATTACH DATABASE ? AS blb");
        attach.bindText(1, blb);
        attach.run();
    } catch (const StoreError& e) {
        db_.close();
        throw StoreError(QStringLiteral("The blob file \"%1\" cannot be opened: %2").arg(blb, e.message()));
    }
    // basePath_ is set before validateSchema because the file names in its messages are built from
    // it.
    basePath_ = basePath;
    try {
        validateSchema();
        if (!readOnly_)
            // Tables are only opened on working copies, which (like every
            // working file) are not flushed to the disk: the catalogue's own
            // files, replaced durably by a save, are what a power loss falls
            // back to.  A crash of the program itself loses nothing.
            db_.exec("PRAGMA main.synchronous=OFF; PRAGMA blb.synchronous=OFF;");
        // A negative cache_size is a size in KiB, here about 16 MB for each of the two databases.
        db_.exec("PRAGMA cache_size=-16000; PRAGMA blb.cache_size=-16000;");
        if (!readOnly_)
            startBlobLog();
        prepare();
    } catch (...) {
        // Any failure leaves the table closed with no prepared statements, so isOpen reports
        // false.
        st_.reset();
        db_.close();
        basePath_.clear();
        throw;
    }
}

void CatalogTable::validateSchema()
{
    auto check = [&](const char* sql, const QString& file) {
        // A missing table or column fails while preparing or stepping; an empty table passes
        // because only the query's validity is tested.
        try {
            sql::Statement s(db_, sql);
            s.step();
        } catch (const StoreError& e) {
            throw StoreError(QStringLiteral("The file \"%1\" is damaged or is not a catalogue file (%2).").arg(file, e.message()));
        }
    };
    check("SELECT ItemID, KomuUKogo, Kogda, ZabrOtd, ImageInd, p, sp, NN, BM, c, cID, V, D, E FROM main.Catalog LIMIT 1",
          basePath_ + QLatin1String(".fln"));
    check("SELECT cID, HRef, Opis FROM blb.Blobs LIMIT 1", basePath_ + QLatin1String(".blb"));
    check("SELECT cID, Badge FROM blb.Badges LIMIT 1", basePath_ + QLatin1String(".blb"));
}

// Every statement that writes a blob row, of this program or any other
// code on the connection, notes the record in a table of the connection's
// own (temporary) database; a save applies just those rows.
void CatalogTable::startBlobLog()
{
    // The triggers live in the temp database, so only this connection fires them. An update logs
    // both the old and the new cID in case the key itself changed, and INSERT OR IGNORE on the
    // primary key keeps each cID once.
    db_.exec("CREATE TEMP TABLE IF NOT EXISTS BlobChanged (cID INTEGER PRIMARY KEY);"
             "CREATE TEMP TRIGGER IF NOT EXISTS BlobsIns AFTER INSERT ON blb.Blobs"
             " BEGIN INSERT OR IGNORE INTO BlobChanged VALUES (NEW.cID); END;"
             "CREATE TEMP TRIGGER IF NOT EXISTS BlobsUpd AFTER UPDATE ON blb.Blobs"
             " BEGIN INSERT OR IGNORE INTO BlobChanged VALUES (OLD.cID); INSERT OR IGNORE INTO BlobChanged VALUES (NEW.cID); END;"
             "CREATE TEMP TRIGGER IF NOT EXISTS BlobsDel AFTER DELETE ON blb.Blobs"
             " BEGIN INSERT OR IGNORE INTO BlobChanged VALUES (OLD.cID); END;"
             "CREATE TEMP TRIGGER IF NOT EXISTS BadgesIns AFTER INSERT ON blb.Badges"
             " BEGIN INSERT OR IGNORE INTO BlobChanged VALUES (NEW.cID); END;"
             "CREATE TEMP TRIGGER IF NOT EXISTS BadgesUpd AFTER UPDATE ON blb.Badges"
             " BEGIN INSERT OR IGNORE INTO BlobChanged VALUES (OLD.cID); INSERT OR IGNORE INTO BlobChanged VALUES (NEW.cID); END;"
             "CREATE TEMP TRIGGER IF NOT EXISTS BadgesDel AFTER DELETE ON blb.Badges"
             " BEGIN INSERT OR IGNORE INTO BlobChanged VALUES (OLD.cID); END;");
    // The counter is shared by every CatalogTable in the process, so each read-write opening gets
    // its own nonzero number. A read-only opening keeps the 0 that close set.
    static quint64 openings = 0;
    opening_ = ++openings;
    blobsRebuilt_ = false;
    // This baseline is what blobChanges compares against to notice commits made by other
    // connections.
    blobDataVersion_ = blobDataVersion();
}

// Changes once another connection (which the triggers do not see) commits
// a change to the blob file.
qint64 CatalogTable::blobDataVersion()
{
    sql::Statement s(db_, "PRAGMA blb.data_version");
    return s.step() ? s.int64(0) : -1;
}

CatalogTable::BlobChanges CatalogTable::blobChanges()
{
    requireWritable();
    BlobChanges c;
    // Either a compact on this connection or a commit by another connection since the last clear
    // makes the cID list incomplete.
    c.whole = blobsRebuilt_ || blobDataVersion() != blobDataVersion_;
    c.opening = opening_;
    sql::Statement s(db_, "SELECT cID FROM temp.BlobChanged ORDER BY cID");
    while (s.step())
        c.cids.push_back(s.int64(0));
    return c;
}

void CatalogTable::clearBlobChanges()
{
    requireWritable();
    db_.exec("DELETE FROM temp.BlobChanged");
    blobsRebuilt_ = false;
    // Taking a new baseline means a later whole flag reflects only foreign commits made after this
    // clear.
    blobDataVersion_ = blobDataVersion();
}

void CatalogTable::prepare() { st_ = std::make_unique<Statements>(db_); }

void CatalogTable::close()
{
    if (db_.isOpen())
        descriptionChanged(kEveryRecord);
    st_.reset();
    db_.close();
    basePath_.clear();
    // Resetting opening_ to 0 makes a log taken before this close match no later opening.
    txDepth_ = 0;
    opening_ = 0;
}

bool CatalogTable::isOpen() const { return db_.isOpen(); }

void CatalogTable::requireOpen() const
{
    if (!db_.isOpen())
        throw StoreError(QStringLiteral("The catalogue table is not open."));
}

void CatalogTable::requireWritable() const
{
    requireOpen();
    if (readOnly_)
        throw StoreError(QStringLiteral("The catalogue table is open for reading only."));
}

BranchRecord CatalogTable::readRow(const sql::Statement& s)
{
    BranchRecord r;
    // The stored integers are narrowed to the record's 32- and 16-bit fields.
    r.ItemID = static_cast<qint32>(s.int64(0));
    r.KomuUKogo = s.text(1);
    r.Kogda = QDate::fromString(s.text(2), Qt::ISODate);
    r.ZabrOtd = QDate::fromString(s.text(3), Qt::ISODate);
    r.ImageInd = static_cast<qint16>(s.int64(4));
    r.p = s.text(5);
    r.sp = s.text(6);
    r.NN = s.text(7);
    r.BM = static_cast<qint32>(s.int64(8));
    r.c = s.int64(9) != 0;
    r.cID = s.int64(10);
    r.V = s.int64(11) != 0;
    r.D = s.int64(12) != 0;
    r.E = s.int64(13) != 0;
    r.hasBadge = s.int64(14) != 0;
    return r;
}

int CatalogTable::recordCount()
{
    requireOpen();
    st_->count.step();
    const int n = static_cast<int>(st_->count.int64(0));
    // The shared statement is reset after each use so the next call runs the query again.
    st_->count.reset();
    return n;
}

qint32 CatalogTable::maxItemId()
{
    requireOpen();
    st_->maxItem.step();
    // max over an empty table is NULL, which becomes -1.
    const qint32 n = st_->maxItem.isNull(0) ? -1 : static_cast<qint32>(st_->maxItem.int64(0));
    st_->maxItem.reset();
    return n;
}

std::vector<BranchRecord> CatalogTable::recordsInOrder()
{
    requireOpen();
    std::vector<BranchRecord> out;
    forEachInOrder([&](const BranchRecord& r) {
        out.push_back(r);
        return true;
    });
    return out;
}

void CatalogTable::forEachInOrder(const std::function<bool(const BranchRecord&)>& visit)
{
    requireOpen();
    // The statement is prepared on each call; a false from visit stops the scan at once.
    sql::Statement s(db_, (QByteArray("SELECT ") + kColumns + " FROM Catalog c ORDER BY c.ItemID").constData());
    while (s.step())
        if (!visit(readRow(s)))
            break;
}

void CatalogTable::forEachDescription(const std::function<bool(qint64 cID, const QByteArray& rtf)>& visit)
{
    requireOpen();
    // The join skips blob rows without a Catalog record and descriptions that are null.
    sql::Statement s(db_, "SELECT c.cID, b.Opis FROM Catalog c JOIN blb.Blobs b ON b.cID = c.cID"
                          " WHERE b.Opis IS NOT NULL ORDER BY c.cID");
    while (s.step())
        if (!visit(s.int64(0), s.blob(1)))
            break;
}

std::vector<std::pair<qint64, qint32>> CatalogTable::itemIdsByCid()
{
    requireOpen();
    std::vector<std::pair<qint64, qint32>> out;
    sql::Statement s(db_, "SELECT cID, ItemID FROM Catalog ORDER BY cID");
    while (s.step())
        out.emplace_back(s.int64(0), static_cast<qint32>(s.int64(1)));
    return out;
}

std::vector<qint32> CatalogTable::itemIdsInOrder()
{
    requireOpen();
    std::vector<qint32> ids;
    sql::Statement s(db_, "SELECT ItemID FROM Catalog ORDER BY ItemID");
    while (s.step())
        ids.push_back(qint32(s.int64(0)));
    return ids;
}

std::optional<BranchRecord> CatalogTable::findByItemId(qint32 itemId)
{
    requireOpen();
    sql::Statement& s = st_->byItemId;
    s.bind(1, itemId);
    std::optional<BranchRecord> r;
    if (s.step())
        r = readRow(s);
    // The reset leaves the shared statement ready for the next lookup, which binds a new value.
    s.reset();
    return r;
}

std::optional<BranchRecord> CatalogTable::findByCid(qint64 cID)
{
    requireOpen();
    sql::Statement& s = st_->byCid;
    s.bind(1, cID);
    std::optional<BranchRecord> r;
    if (s.step())
        r = readRow(s);
    s.reset();
    return r;
}

qint64 CatalogTable::insert(BranchRecord& in)
{
    requireWritable();
    // Normalizing first makes a field that is too long throw before the transaction begins.
    const BranchRecord r = normalized(in);
    Transaction tx(*this);
    sql::Statement s(db_, "INSERT INTO Catalog (ItemID, KomuUKogo, Kogda, ZabrOtd, ImageInd, p, sp, NN, BM, c, V, D, E)"
                          " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    s.bind(1, r.ItemID).bind(2, r.KomuUKogo.isEmpty() ? QString() : r.KomuUKogo).bind(3, dateText(r.Kogda))
        .bind(4, dateText(r.ZabrOtd)).bind(5, r.ImageInd).bindText(6, r.p).bindText(7, r.sp).bindText(8, r.NN)
        .bind(9, r.BM).bind(10, r.c).bind(11, r.V).bind(12, r.D).bind(13, r.E);
    try {
        s.run();
    } catch (const StoreError& e) {
        throw StoreError(QStringLiteral("Cannot add the branch record (ItemID %1): %2").arg(r.ItemID).arg(e.message()));
    }
    // This is the AUTOINCREMENT cID of the new Catalog row, reused as the key of its blob row.
    const qint64 cID = db_.lastInsertRowId();
    descriptionChanged(cID);
    sql::Statement b(db_, "INSERT INTO blb.Blobs (cID) VALUES (?)");
    b.bind(1, cID).run();
    tx.commit();
    // The caller's record gets its cID and the cut NN only after the commit, so a failed insert
    // leaves it as it was.
    in.cID = cID;
    in.NN = r.NN;
    return cID;
}

void CatalogTable::post(const BranchRecord& in)
{
    requireWritable();
    const BranchRecord r = normalized(in);
    sql::Statement s(db_, "UPDATE Catalog SET ItemID=?, KomuUKogo=?, Kogda=?, ZabrOtd=?, ImageInd=?, p=?, sp=?, NN=?,"
                          " BM=?, c=?, V=?, D=?, E=? WHERE cID=?");
    // An empty KomuUKogo is bound as a null QString.
    s.bind(1, r.ItemID).bind(2, r.KomuUKogo.isEmpty() ? QString() : r.KomuUKogo).bind(3, dateText(r.Kogda))
        .bind(4, dateText(r.ZabrOtd)).bind(5, r.ImageInd).bindText(6, r.p).bindText(7, r.sp).bindText(8, r.NN)
        .bind(9, r.BM).bind(10, r.c).bind(11, r.V).bind(12, r.D).bind(13, r.E).bind(14, r.cID);
    try {
        s.run();
    } catch (const StoreError& e) {
        throw StoreError(QStringLiteral("Cannot write the branch record (cID %1): %2").arg(r.cID).arg(e.message()));
    }
    // changes() counts the rows the UPDATE matched, so 0 means no record has that cID. post writes
    // no blob, so the listener is not called.
    if (db_.changes() == 0)
        throw StoreError(QStringLiteral("There is no branch record with cID %1.").arg(r.cID));
}

bool CatalogTable::remove(qint64 cID)
{
    requireWritable();
    // The listener is told even when no record has this cID; the blob and badge rows are deleted
    // either way, and only the Catalog delete decides the result.
    descriptionChanged(cID);
    Transaction tx(*this);
    sql::Statement s(db_, "DELETE FROM Catalog WHERE cID = ?");
    s.bind(1, cID).run();
    const bool removed = db_.changes() > 0;
    sql::Statement b(db_, "DELETE FROM blb.Blobs WHERE cID = ?");
    b.bind(1, cID).run();
    sql::Statement g(db_, "DELETE FROM blb.Badges WHERE cID = ?");
    g.bind(1, cID).run();
    tx.commit();
    return removed;
}

bool CatalogTable::removeByItemId(qint32 itemId)
{
    const std::optional<BranchRecord> r = findByItemId(itemId);
    // No lookup match gives false without calling remove.
    return r && remove(r->cID);
}

void CatalogTable::emptyTable()
{
    requireWritable();
    descriptionChanged(kEveryRecord);
    Transaction tx(*this);
    // The blob tables have triggers when the table is writable, so each deleted blob and badge row
    // is logged in BlobChanged.
    db_.exec("DELETE FROM Catalog; DELETE FROM blb.Blobs; DELETE FROM blb.Badges;");
    tx.commit();
}

namespace {

// Reads the one column of a prepared single-row query for cID; an absent
// row reads as the empty value.
template <typename T, typename Get>
T readOne(sql::Statement& s, qint64 cID, Get get)
{
    s.bind(1, cID);
    // An absent row leaves the default value, a null QByteArray or null QString.
    T v;
    if (s.step())
        v = get(s);
    s.reset();
    return v;
}

} // namespace

QByteArray CatalogTable::opis(qint64 cID)
{
    requireOpen();
    return readOne<QByteArray>(st_->readOpis, cID, [](sql::Statement& s) { return s.blob(0); });
}

QString CatalogTable::href(qint64 cID)
{
    requireOpen();
    return readOne<QString>(st_->readHRef, cID, [](sql::Statement& s) { return s.text(0); });
}

QByteArray CatalogTable::badge(qint64 cID)
{
    requireOpen();
    return readOne<QByteArray>(st_->readBadge, cID, [](sql::Statement& s) { return s.blob(0); });
}

void CatalogTable::writeBlob(qint64 cID, const char* column, const QByteArray& value, bool asText)
{
    requireWritable();
    // column is pasted into the SQL text; the callers pass "Opis" and "HRef".
    const QByteArray sqlText = QByteArray("UPDATE blb.Blobs SET ") + column + " = ? WHERE cID = ?";
    Transaction tx(*this);
    if (!findByCid(cID))
        throw StoreError(QStringLiteral("There is no branch record with cID %1.").arg(cID));
    // A record whose blob row went missing gets it back.
    sql::Statement ins(db_, "INSERT OR IGNORE INTO blb.Blobs (cID) VALUES (?)");
    ins.bind(1, cID).run();
    sql::Statement s(db_, sqlText.constData());
    if (asText)
        s.bind(1, value.isNull() ? QString() : QString::fromUtf8(value));
    else
        s.bindBlob(1, value);
    s.bind(2, cID).run();
    tx.commit();
}

void CatalogTable::setOpis(qint64 cID, const QByteArray& rtf)
{
    // The listener is told before writeBlob checks that the record exists, so it can hear of a cID
    // whose write then throws.
    descriptionChanged(cID);
    writeBlob(cID, "Opis", rtf, false);
}
void CatalogTable::setHRef(qint64 cID, const QString& v)
{
    writeBlob(cID, "HRef", v.isNull() ? QByteArray() : v.toUtf8(), true);
}
void CatalogTable::setBadge(qint64 cID, const QByteArray& image)
{
    requireWritable();
    Transaction tx(*this);
    if (!findByCid(cID))
        throw StoreError(QStringLiteral("There is no branch record with cID %1.").arg(cID));
    // Only a null image deletes the badge; an empty but non-null array stores an empty blob, and
    // hasBadge then reads true.
    if (image.isNull()) {
        sql::Statement s(db_, "DELETE FROM blb.Badges WHERE cID = ?");
        s.bind(1, cID).run();
    } else {
        sql::Statement s(db_, "INSERT OR REPLACE INTO blb.Badges (cID, Badge) VALUES (?, ?)");
        s.bind(1, cID).bindBlob(2, image).run();
    }
    tx.commit();
}

void CatalogTable::setItemId(qint64 cID, qint32 itemId)
{
    requireWritable();
    sql::Statement s(db_, "UPDATE Catalog SET ItemID = ? WHERE cID = ?");
    // No transaction and no check of changes(): a cID with no record changes nothing, and a taken
    // ItemID fails on the unique index.
    s.bind(1, itemId).bind(2, cID).run();
}

void CatalogTable::setNN(qint64 cID, const QString& nn)
{
    requireWritable();
    sql::Statement s(db_, "UPDATE Catalog SET NN = ? WHERE cID = ?");
    // NN is cut to 80 characters here, as normalized does for whole records.
    s.bindText(1, cutToChars(nn, kNNSize)).bind(2, cID).run();
}

void CatalogTable::compact()
{
    requireWritable();
    // SQLite does not allow VACUUM inside a transaction.
    if (txDepth_ > 0)
        throw StoreError(QStringLiteral("The table cannot be compacted inside a transaction."));
    db_.exec("VACUUM main; VACUUM blb;");
    // The next blobChanges reports whole, since the rebuild rewrote every row without firing the
    // triggers.
    blobsRebuilt_ = true;
}

CatalogTable::Transaction::Transaction(CatalogTable& table) : table_(table)
{
    table_.requireOpen();
    outer_ = table_.txDepth_ == 0;
    if (outer_)
        table_.db_.exec("BEGIN IMMEDIATE");
    ++table_.txDepth_;
}

CatalogTable::Transaction::~Transaction()
{
    if (done_)
        return;
    // An uncommitted inner transaction only lowers the depth; the outer one rolls back when its
    // own destructor runs without a commit.
    --table_.txDepth_;
    if (outer_ && table_.db_.isOpen()) {
        try {
            // Errors are swallowed because this runs in a destructor, possibly while another
            // exception is unwinding.
            table_.db_.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void CatalogTable::Transaction::commit()
{
    if (done_)
        return;
    if (outer_)
        table_.db_.exec("COMMIT");
    --table_.txDepth_;
    done_ = true;
}

} // namespace folian
