/*
 * Keeps a SQLite table of description texts, case-folded to UTF-8 and keyed by cID, and answers
 * which ItemIDs may contain a searched text. The catalogue table's description listener calls
 * changed(). A change to every record forces a full rebuild, while single changes are collected as
 * stale cIDs. candidates() first brings the index up to date (rebuild or refresh), then runs the
 * `holds` byte search over the folded bodies. It finally merges the sorted cIDs with the table's
 * cID-to-ItemID list.
 */
#include "SearchIndex.h"

#include "descriptions/RtfPlainText.h"
#include "store/CatalogTable.h"

#include <QFile>

#include <vector>

namespace folian {
namespace {

// One row per description that has text.  Large pages keep a full scan to
// few page reads; `holds` is the byte search defined on the connection.
constexpr char kSchema[] =
    "PRAGMA page_size = 65536;"
    "CREATE TABLE texts (id INTEGER PRIMARY KEY, body BLOB NOT NULL);";

// A proper pair is stepped over as a whole, so only a lone high or low half counts.
bool hasLoneSurrogate(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return true;
    }
    return false;
}

// Plain UTF-8 encoding in one to four bytes; d must have room for four.
char* putUtf8(char* d, char32_t c)
{
    if (c < 0x80) {
        *d++ = char(c);
    } else if (c < 0x800) {
        *d++ = char(0xC0 | (c >> 6));
        *d++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *d++ = char(0xE0 | (c >> 12));
        *d++ = char(0x80 | ((c >> 6) & 0x3F));
        *d++ = char(0x80 | (c & 0x3F));
    } else {
        *d++ = char(0xF0 | (c >> 18));
        *d++ = char(0x80 | ((c >> 12) & 0x3F));
        *d++ = char(0x80 | ((c >> 6) & 0x3F));
        *d++ = char(0x80 | (c & 0x3F));
    }
    return d;
}

} // namespace

QByteArray SearchIndex::folded(QStringView text)
{
    // At most four bytes per UTF-16 unit, whatever the folding gives.
    QByteArray out;
    // An ASCII unit gives one byte, any other BMP character at most three, and a pair (two units)
    // four, so four per unit always suffices.
    out.resize(text.size() * 4);
    char* d = out.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) { // most text: folded here, one byte
            *d++ = char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
            ++i;
            continue;
        }
        char32_t c = u;
        ++i;
        // A lone half becomes U+FFFD so the output stays valid UTF-8 and matches the needle's
        // folding.
        if (QChar::isHighSurrogate(u) && i < n && text[i].isLowSurrogate())
            c = QChar::surrogateToUcs4(u, text[i++].unicode());
        else if (QChar::isSurrogate(u))
            c = QChar::ReplacementCharacter;
        // Simple folding, one code point for one: 'Ä' becomes the two bytes of 'ä'.
        d = putUtf8(d, QChar::toCaseFolded(c));
    }
    out.truncate(d - out.constData());
    return out;
}

SearchIndex::SearchIndex(CatalogTable& table, const QString& file)
    : table_(table)
    , file_(file)
{
    // A leftover file is removed so the index always starts empty.
    if (!file_.isEmpty())
        QFile::remove(file_);
    db_.open(file_.isEmpty() ? QStringLiteral(":memory:") : file_, false, true);
    // The index is rebuilt whenever it is doubted: it needs no journal and
    // no flushing to survive a crash.
    db_.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    db_.exec(kSchema);
    db_.defineBytesContain("holds");
    // The lambda captures this, which is why the destructor clears the listener before anything
    // else.
    table_.setDescriptionListener([this](qint64 cID) { changed(cID); });
}

SearchIndex::~SearchIndex()
{
    table_.setDescriptionListener({});
    db_.close();
    if (!file_.isEmpty())
        QFile::remove(file_);
}

void SearchIndex::changed(qint64 cID)
{
    // Single changes are only collected once the index is built; until then the rebuild reads
    // everything anyway.
    if (cID == CatalogTable::kEveryRecord)
        built_ = false;
    else if (built_)
        stale_.insert(cID);
}

void SearchIndex::store(qint64 cID, const QByteArray& rtf)
{
    // Deleting first makes one path serve added, rewritten, emptied and removed descriptions.
    sql::Statement del(db_, "DELETE FROM texts WHERE id = ?");
    del.bind(1, cID).run();
    if (rtf.isEmpty())
        return;
    const QByteArray text = folded(rtfToPlainText(rtf));
    if (text.isEmpty())
        return;
    sql::Statement ins(db_, "INSERT INTO texts (id, body) VALUES (?, ?)");
    ins.bind(1, cID).bindBlob(2, text).run();
}

void SearchIndex::rebuild()
{
    stale_.clear();
    // The whole rebuild is one transaction. On failure it is rolled back and built_ stays false,
    // so the next query tries again.
    db_.exec("BEGIN; DELETE FROM texts;");
    try {
        sql::Statement ins(db_, "INSERT INTO texts (id, body) VALUES (?, ?)");
        table_.forEachDescription([&](qint64 cID, const QByteArray& rtf) {
            const QByteArray text = folded(rtfToPlainText(rtf));
            if (!text.isEmpty())
                ins.bind(1, cID).bindBlob(2, text).run();
            return true;
        });
        db_.exec("COMMIT;");
    } catch (...) {
        db_.exec("ROLLBACK;");
        throw;
    }
    built_ = true;
}

void SearchIndex::refresh()
{
    if (!built_) {
        rebuild();
        return;
    }
    if (stale_.isEmpty())
        return;
    db_.exec("BEGIN;");
    try {
        for (qint64 cID : std::as_const(stale_)) {
            // A record no longer found is stored as empty, which just deletes its row.
            store(cID, table_.findByCid(cID) ? table_.opis(cID) : QByteArray());
            ++refreshed_;
        }
        db_.exec("COMMIT;");
    } catch (...) {
        db_.exec("ROLLBACK;");
        // After a failed refresh the stale set may be half applied, so the next call rebuilds
        // instead; rebuild clears stale_.
        built_ = false;
        throw;
    }
    stale_.clear();
}

std::optional<QSet<qint32>> SearchIndex::candidates(QStringView needle)
{
    // nullopt tells the caller to look at every description.
    if (needle.isEmpty() || hasLoneSurrogate(needle))
        return std::nullopt;
    refresh();
    std::vector<qint64> cids;
    sql::Statement q(db_, "SELECT id FROM texts WHERE holds(body, ?) ORDER BY id");
    q.bindBlob(1, folded(needle));
    while (q.step())
        cids.push_back(q.int64(0));
    // Both in cID order: one pass over the table's keys gives the ItemIDs.
    QSet<qint32> items;
    items.reserve(qsizetype(cids.size()));
    auto next = cids.cbegin();
    for (const auto& [cID, itemId] : table_.itemIdsByCid()) {
        while (next != cids.cend() && *next < cID)
            ++next;
        if (next == cids.cend())
            break;
        if (*next == cID)
            items.insert(itemId);
    }
    return items;
}

} // namespace folian
