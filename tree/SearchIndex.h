#pragma once
// A search index over the plain text of every description of one open
// catalogue, so that Find next skips at once the descriptions that cannot
// hold the text.  It lives beside the working copy (or in memory), never in
// the catalogue's own files, and is built on first use.
//
// The index keeps each description's text case-folded character by
// character, the way a case-insensitive comparison folds it, as UTF-8 bytes
// in a plain table: a description holds a text, with or without regard to
// case and word boundaries, only if its folded bytes hold the text's folded
// bytes.  A query is one pass over those bytes.  So the index only narrows
// the walk: the walk still looks at every candidate as before and finds the
// same hits in the same order.
//
// The table tells the index which records' descriptions changed (written,
// added, removed); those are read again before the next query.
#include "store/Sqlite.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

namespace folian {

class CatalogTable;

class SearchIndex {
public:
    // file: where the index database is made (replaced if it exists);
    // empty: in memory.
    explicit SearchIndex(CatalogTable& table, const QString& file = QString());
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // The ItemIDs of the branches whose descriptions may hold needle;
    // nothing when every description may (an empty text, or one holding
    // half a surrogate pair, which may match inside a whole one).  Brings
    // the index up to date first.
    std::optional<QSet<qint32>> candidates(QStringView needle);

    // Reads every description again (done by the first query).
    void rebuild();
    // Descriptions read again since the index was made (for tests).
    qsizetype refreshedCount() const { return refreshed_; }

    // The text as the index holds it: each character case-folded, in UTF-8
    // (half a surrogate pair as the replacement character).
    static QByteArray folded(QStringView text);

private:
    void changed(qint64 cID);
    void refresh();
    void store(qint64 cID, const QByteArray& rtf);

    CatalogTable& table_;
    sql::Database db_;
    QString file_;
    bool built_ = false;
    QSet<qint64> stale_;
    qsizetype refreshed_ = 0;
};

} // namespace folian
