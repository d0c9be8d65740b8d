#pragma once
// Thin RAII wrappers over the SQLite C interface used by the catalogue table.
#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace folian::sql {

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens path; readOnly opens without write access; create allows creating
    // a missing file (otherwise a missing file is an error).  Throws StoreError.
    void open(const QString& path, bool readOnly, bool create);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    // Runs one or more statements without results; throws StoreError.
    void exec(const char* sql);
    QString lastError() const;
    qint64 lastInsertRowId() const;
    int changes() const;
    // Defines the SQL function name(haystack, needle) on this connection:
    // 1 when the bytes of needle occur in those of haystack, else 0 (NULL
    // haystack: 0).  Plain bytes, no pattern: one pass over the haystack.
    void defineBytesContain(const char* name);

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, qint64 value);
    Statement& bind(int index, const QString& value);     // null QString binds NULL
    Statement& bindText(int index, const QString& value); // always text ("" for null)
    Statement& bindBlob(int index, const QByteArray& value); // null QByteArray binds NULL
    Statement& bindNull(int index);

    // Steps once: true when a row is available.  Throws StoreError.
    bool step();
    // Steps to completion (for statements without rows).
    void run();
    void reset();

    qint64 int64(int column) const;
    QString text(int column) const;       // NULL reads as a null QString
    QByteArray blob(int column) const;    // NULL reads as a null QByteArray
    bool isNull(int column) const;

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace folian::sql
