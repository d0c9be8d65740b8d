#include "SearchIndex.h"

#include "descriptions/RtfPlainText.h"
#include "store/CatalogTable.h"

#include <QFile>

namespace folian {
namespace {

// Trigram tokens compare code points exactly: the folding is done here.
// Without token positions (detail none) the table is built in about half
// the time; a query then asks for every trigram of the text, anywhere in
// the description, which still rules out only descriptions that cannot
// hold it.
constexpr char kSchema[] =
    "CREATE VIRTUAL TABLE texts USING fts5(body, tokenize = 'trigram case_sensitive 1', detail = none);";

// Below three characters a trigram index cannot narrow anything.
constexpr qsizetype kShortest = 3;

// The code point at i, moving i past it (a lone surrogate stands for itself).
char32_t nextCodePoint(QStringView s, qsizetype& i)
{
    const QChar c = s[i++];
    if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i++]);
    return c.unicode();
}

qsizetype codePoints(QStringView s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); nextCodePoint(s, i))
        ++n;
    return n;
}

// Any trigrams of a text narrow as well as all of them for ordinary texts;
// a long pasted text stays a short query.
constexpr qsizetype kMostTerms = 32;

// The trigrams of text (at most kMostTerms), each a quoted term of the query
// language, all required.
QString everyTrigram(QStringView text)
{
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); nextCodePoint(text, i))
        starts.append(i);
    starts.append(text.size());
    QStringList terms;
    for (qsizetype k = 0; k + 3 < starts.size() && terms.size() < kMostTerms; ++k) {
        QString t = text.mid(starts[k], starts[k + 3] - starts[k]).toString();
        t.replace(u'"', QStringLiteral("\"\""));
        terms.append(u'"' + t + u'"');
    }
    terms.removeDuplicates();
    return terms.join(QStringLiteral(" AND "));
}

} // namespace

QString SearchIndex::folded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = QChar::toCaseFolded(nextCodePoint(text, i));
        if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(char16_t(c)));
        }
    }
    return out;
}

SearchIndex::SearchIndex(CatalogTable& table, const QString& file)
    : table_(table)
    , file_(file)
{
    if (!file_.isEmpty())
        QFile::remove(file_);
    db_.open(file_.isEmpty() ? QStringLiteral(":memory:") : file_, false, true);
    // The index is rebuilt whenever it is doubted: it needs no journal and
    // no flushing to survive a crash.
    db_.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    db_.exec(kSchema);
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
    if (cID == CatalogTable::kEveryRecord)
        built_ = false;
    else if (built_)
        stale_.insert(cID);
}

void SearchIndex::store(qint64 cID, const QByteArray& rtf)
{
    sql::Statement del(db_, "DELETE FROM texts WHERE rowid = ?");
    del.bind(1, cID).run();
    if (rtf.isEmpty())
        return;
    const QString text = folded(rtfToPlainText(rtf));
    if (text.isEmpty())
        return;
    sql::Statement ins(db_, "INSERT INTO texts (rowid, body) VALUES (?, ?)");
    ins.bind(1, cID).bindText(2, text).run();
}

void SearchIndex::rebuild()
{
    stale_.clear();
    db_.exec("BEGIN; DELETE FROM texts;");
    try {
        sql::Statement ins(db_, "INSERT INTO texts (rowid, body) VALUES (?, ?)");
        table_.forEachInOrder([&](const BranchRecord& r) {
            const QString text = folded(rtfToPlainText(table_.opis(r.cID)));
            if (!text.isEmpty())
                ins.bind(1, r.cID).bindText(2, text).run();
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
            store(cID, table_.findByCid(cID) ? table_.opis(cID) : QByteArray());
            ++refreshed_;
        }
        db_.exec("COMMIT;");
    } catch (...) {
        db_.exec("ROLLBACK;");
        built_ = false;
        throw;
    }
    stale_.clear();
}

std::optional<QSet<qint32>> SearchIndex::candidates(QStringView needle)
{
    if (codePoints(needle) < kShortest)
        return std::nullopt;
    refresh();
    QSet<qint32> items;
    sql::Statement q(db_, "SELECT rowid FROM texts WHERE texts MATCH ?");
    q.bindText(1, everyTrigram(folded(needle)));
    while (q.step()) {
        if (const auto r = table_.findByCid(q.int64(0)))
            items.insert(r->ItemID);
    }
    return items;
}

} // namespace folian
