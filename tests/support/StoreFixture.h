#pragma once
// Test setup for suites that touch catalogues: a throwaway working folder,
// cheap key derivations, and helpers to make and compare files.
#include "store/CatalogCrypto.h"
#include "store/FileSet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace folian::test {

// Call from initTestCase(): throwaway settings and working folder, and Argon2
// limits low enough for tests (the stored values carry their limits, so the
// code paths are the same).
inline void useTestStore(QTemporaryDir& dir)
{
    QStandardPaths::setTestModeEnabled(true);
    setWorkingFolder(dir.filePath(QStringLiteral("work")));
    crypto::setNewKdfLimits(1, 8 * 1024);
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}

// A digest of every file in a folder (name -> hash), to prove nothing was
// written.
inline QMap<QString, QByteArray> folderDigest(const QString& folder)
{
    QMap<QString, QByteArray> m;
    const QDir d(folder);
    for (const QString& e : d.entryList(QDir::Files | QDir::Hidden))
        m.insert(e, QCryptographicHash::hash(readAll(d.filePath(e)), QCryptographicHash::Sha256));
    return m;
}

} // namespace folian::test
