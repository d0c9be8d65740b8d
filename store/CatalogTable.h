#pragma once
// The catalogue table: one record per branch, on SQLite.
//
// A table is two SQLite files with a common base path:
//   base.fln  table "Catalog": every field except the blobs, cID as
//             INTEGER PRIMARY KEY AUTOINCREMENT (never reused), a unique
//             index on ItemID (the primary index) and the unique index IndcID
//             on cID;
//   base.blb  the blob fields keyed by cID, attached as "blb": table "Blobs"
//             (cID, HRef, Opis) with a row per record, and table "Badges"
//             (cID, Badge) with a row per record that has a badge bitmap.
// The table is only ever opened on a working copy (plain files in the
// private working folder); the catalogue's own files are replaced only by a
// save.  The table properties (user version, description, encryption) live
// in the ".idx" (CatalogHeader).
//
// Field sizes are enforced in characters when a record is written: `NN` is
// cut to 80, `KomuUKogo` longer than 25 is refused with StoreError.
// Every failure throws StoreError.
#include "Sqlite.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace folian {

inline constexpr int kNNSize = 80;
inline constexpr int kKomuUKogoSize = 25;
// `p`/`sp` hold a self-describing one-way password form; this bounds it.
inline constexpr int kPasswordFieldSize = 160;

// One branch record without its blob fields.  Field names as in the table.
struct BranchRecord {
    qint64 cID = 0;          // 0 until inserted
    qint32 ItemID = 0;
    QString KomuUKogo;       // lending note, at most 25 characters; empty = none
    QDate Kogda;             // null = empty
    QDate ZabrOtd;           // null = empty
    qint16 ImageInd = -1;    // built-in badge, -1 = none
    QString p;               // branch password (one-way form), empty = unprotected
    QString sp;              // lifted password, restored into p at the next save
    QString NN;              // level tabs + caption, at most 80 characters
    qint32 BM = 0;           // bookmark (caret position)
    bool c = false;          // in the viewer's selection list
    bool V = false;          // protected from viewing and deleting
    bool D = false;          // protected from deleting
    bool E = false;          // protected from editing
    bool hasBadge = false;   // read only: the Badge blob is not null

    // Protection bits of the node (1 viewing, 2 editing, 4 deleting); 0 when
    // p is empty whatever V, D, E hold.
    int protectionBits() const;
    bool operator==(const BranchRecord&) const = default;
};

enum class BlobField { Opis, HRef, Badge };

class CatalogTable {
public:
    enum class Mode { ReadWrite, ReadOnly };

    CatalogTable();
    ~CatalogTable();
    CatalogTable(const CatalogTable&) = delete;
    CatalogTable& operator=(const CatalogTable&) = delete;

    // Creates the empty table files base.fln and base.blb.  Refuses (StoreError)
    // when either exists: nothing is overwritten.
    static void create(const QString& basePath);

    // Opens base.fln with base.blb attached.  Both must exist and hold the
    // catalogue schema, else StoreError names the damaged file.
    void open(const QString& basePath, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const;
    bool isReadOnly() const { return readOnly_; }
    QString basePath() const { return basePath_; }

    int recordCount();
    // All records in primary-index (ItemID) order.
    std::vector<BranchRecord> recordsInOrder();
    // The records in ItemID order, one at a time, until visit returns false;
    // memory does not grow with the table.
    void forEachInOrder(const std::function<bool(const BranchRecord&)>& visit);
    // Every record's stored description that is not null, in cID order,
    // one at a time until visit returns false (for building search texts).
    void forEachDescription(const std::function<bool(qint64 cID, const QByteArray& rtf)>& visit);
    // Every record's (cID, ItemID), in cID order: one pass, no lookups.
    std::vector<std::pair<qint64, qint32>> itemIdsByCid();
    // Every record's ItemID, ascending.
    std::vector<qint32> itemIdsInOrder();
    std::optional<BranchRecord> findByItemId(qint32 itemId);
    std::optional<BranchRecord> findByCid(qint64 cID);
    qint32 maxItemId(); // -1 when empty

    // Inserts r (its ItemID must be free) with an empty blob row; sets r.cID.
    qint64 insert(BranchRecord& r);
    // Writes every field of r to the record r.cID ("post").  Throws when no
    // such record exists or a field does not fit.
    void post(const BranchRecord& r);
    // Deletes the record and its blobs; false when there is none.
    bool remove(qint64 cID);
    bool removeByItemId(qint32 itemId);
    // Deletes every record (the engine's empty-table operation).
    void emptyTable();

    // Blob fields.  A null QByteArray is an empty (null) field.
    QByteArray opis(qint64 cID);
    void setOpis(qint64 cID, const QByteArray& rtf);
    QString href(qint64 cID);
    void setHRef(qint64 cID, const QString& value);
    QByteArray badge(qint64 cID);
    void setBadge(qint64 cID, const QByteArray& image);

    // Small field writes used by loops over all records.
    void setItemId(qint64 cID, qint32 itemId);
    void setNN(qint64 cID, const QString& nn);

    // Groups writes into one atomic, fast unit.  Nested use joins the outer one.
    class Transaction {
    public:
        explicit Transaction(CatalogTable& table);
        ~Transaction(); // rolls back unless committed
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        CatalogTable& table_;
        bool outer_ = false;
        bool done_ = false;
    };

    // Rebuilds both files compactly (the engine's optimisation).
    void compact();
    // Told the cID of every record whose description may have changed
    // (written, added, removed), or kEveryRecord when any may have (emptied,
    // opened, closed).  Called inside the write, before it commits: a
    // listener treats the record as changed whether or not it commits.
    static constexpr qint64 kEveryRecord = -1;
    void setDescriptionListener(std::function<void(qint64 cID)> listener) { listener_ = std::move(listener); }


    // Which records' blob rows (description, link, badge) were written,
    // inserted or deleted since the table was opened read-write or the log
    // was last cleared; every write path is caught (the log is kept by
    // triggers).  `whole` when the blob file was rebuilt as a whole
    // (compact), so only a copy of all of it says what changed.  `opening`
    // tells which opening of the table the log belongs to: a log of another
    // opening (or of none) says nothing about what changed, and neither
    // does a log while another connection has written the blob file.
    struct BlobChanges {
        std::vector<qint64> cids;
        bool whole = false;
        quint64 opening = 0;
    };
    BlobChanges blobChanges();
    void clearBlobChanges();
    // The underlying connection, for whole-table statements of the store.
    sql::Database& database() { return db_; }

private:
    void requireOpen() const;
    void requireWritable() const;
    void validateSchema();
    void prepare();
    void startBlobLog();
    qint64 blobDataVersion();
    void writeBlob(qint64 cID, const char* column, const QByteArray& value, bool asText);
    static BranchRecord readRow(const sql::Statement& s);
    void descriptionChanged(qint64 cID) const
    {
        if (listener_)
            listener_(cID);
    }

    sql::Database db_;
    QString basePath_;
    bool readOnly_ = false;
    int txDepth_ = 0;
    bool blobsRebuilt_ = false;
    quint64 opening_ = 0;
    qint64 blobDataVersion_ = 0;
    struct Statements;
    std::unique_ptr<Statements> st_;
    std::function<void(qint64)> listener_;
};

} // namespace folian
