/*
 * Wraps one SQLite connection (Database) and the prepared statements run on it (Statement), and
 * turns each failing call into a StoreError whose text comes from lastError. A Statement holds a
 * reference to its Database, which must stay open while the statement is stepped. A statement is
 * used by binding, stepping until step returns false (or calling run), then resetting before the
 * next use. Text crosses as UTF-8, and NULL maps to a null QString or QByteArray both when binding
 * and when reading.
 */
#include "Sqlite.h"

#include "StoreError.h"

#include <cstring>

#include <QFile>
#include <sqlite3.h>

namespace folian::sql {

Database::~Database() { close(); }

void Database::open(const QString& path, bool readOnly, bool create)
{
    // Any connection already open is closed first, so open can be called again on the same object.
    close();
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create && !readOnly)
        flags |= SQLITE_OPEN_CREATE;
    // SQLITE_OPEN_CREATE is added only for a writable open, so a read-only open of a missing file
    // fails.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can fail and still return a handle that carries the reason, and that
        // handle must still be closed before throwing.
        const QString why = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        close();
        throw StoreError(QStringLiteral("Cannot open \"%1\": %2").arg(path, why));
    }
    // With extended codes on, an I/O error reports its subtype; lastError masks the code back to
    // the primary one with & 0xff.
    sqlite3_extended_result_codes(db_, 1);
    // The catalogue table waits for a lock about as long as 15 retries of 100 ms.
    sqlite3_busy_timeout(db_, 1500);
}

void Database::close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Database::exec(const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        throw StoreError(lastError());
    }
}

QString Database::lastError() const
{
    // For the disk-related codes below, the system errno text and the main file's name are
    // appended; sqlite3_system_errno gives 0 when no system error was recorded, and then no reason
    // is added.
    QString why = QString::fromUtf8(sqlite3_errmsg(db_));
    // A failure of the disk says where it happened and the system's reason.
    switch (sqlite3_errcode(db_) & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: {
        if (const int sys = sqlite3_system_errno(db_))
            why += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(sys));
        if (const char* file = sqlite3_db_filename(db_, "main"); file && *file)
            why += QStringLiteral(" (in \"%1\")").arg(QFile::decodeName(file));
        break;
    }
    default:
        break;
    }
    return why;
}
qint64 Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }

void Database::defineBytesContain(const char* name)
{
    const auto contains = [](sqlite3_context* context, int, sqlite3_value** args) {
        const void* haystack = sqlite3_value_blob(args[0]);
        const int haystackSize = sqlite3_value_bytes(args[0]);
        const void* needle = sqlite3_value_blob(args[1]);
        const int needleSize = sqlite3_value_bytes(args[1]);
        // An empty needle matches any haystack with a non-null pointer. Example: haystack "abcd"
        // with needle "bc" gives 1, and with needle "ce" gives 0.
        const bool found = haystack && (needleSize == 0 || memmem(haystack, size_t(haystackSize), needle, size_t(needleSize)));
        sqlite3_result_int(context, found ? 1 : 0);
    };
    // DETERMINISTIC declares that equal arguments give equal results; DIRECTONLY keeps the
    // function out of triggers and views.
    if (sqlite3_create_function_v2(db_, name, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                   contains, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw StoreError(lastError());
}

Statement::Statement(Database& db, const char* sql) : db_(db)
{
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK)
        throw StoreError(db.lastError());
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int i, qint64 v)
{
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
}

Statement& Statement::bind(int i, const QString& v)
{
    if (v.isNull())
        return bindNull(i);
    return bindText(i, v);
}

Statement& Statement::bindText(int i, const QString& v)
{
    const QByteArray u = v.toUtf8();
    // u dies when this method returns, so SQLITE_TRANSIENT makes SQLite copy the bytes now; a null
    // QString binds empty text here.
    sqlite3_bind_text(stmt_, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindBlob(int i, const QByteArray& v)
{
    if (v.isNull())
        return bindNull(i);
    sqlite3_bind_blob64(stmt_, i, v.constData(), static_cast<sqlite3_uint64>(v.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int i)
{
    sqlite3_bind_null(stmt_, i);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error text is read before sqlite3_reset, and the reset leaves the statement ready to run
    // again after the exception.
    const QString why = db_.lastError();
    sqlite3_reset(stmt_);
    throw StoreError(why);
}

void Statement::run()
{
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

qint64 Statement::int64(int c) const { return sqlite3_column_int64(stmt_, c); }

QString Statement::text(int c) const
{
    if (sqlite3_column_type(stmt_, c) == SQLITE_NULL)
        return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    const int n = sqlite3_column_bytes(stmt_, c);
    return QString::fromUtf8(p, n);
}

QByteArray Statement::blob(int c) const
{
    if (sqlite3_column_type(stmt_, c) == SQLITE_NULL)
        return {};
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, c));
    const int n = sqlite3_column_bytes(stmt_, c);
    // A zero-length blob comes back as a null pointer; returning an empty but non-null array keeps
    // it distinct from NULL.
    return p ? QByteArray(p, n) : QByteArray("", 0);
}

bool Statement::isNull(int c) const { return sqlite3_column_type(stmt_, c) == SQLITE_NULL; }

} // namespace folian::sql
