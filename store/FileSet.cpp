#include "FileSet.h"

#include "FileLayer.h"
#include "StoreError.h"
#include "common/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>


namespace folian {

const QStringList kSetExtensions = {QStringLiteral(".txt"), QStringLiteral(".fln"), QStringLiteral(".idx"),
                                    QStringLiteral(".blb")};
const QStringList kBackupExtensions = {QStringLiteral(".~txt"), QStringLiteral(".~fln"), QStringLiteral(".~idx"),
                                       QStringLiteral(".~blb")};

namespace {

QString& configuredWorkingFolder()
{
    static QString folder;
    return folder;
}

QSet<QString>& handedOutNames()
{
    static QSet<QString> names;
    return names;
}

qint32 packedDosDateTime(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    if (d.year() < 1980 || d.year() > 2099)
        return 0;
    const quint32 v = (quint32(d.year() - 1980) << 25) | (quint32(d.month()) << 21) | (quint32(d.day()) << 16)
        | (quint32(t.hour()) << 11) | (quint32(t.minute()) << 5) | quint32(t.second() / 2);
    return static_cast<qint32>(v);
}

bool anySetFileExists(const QString& folder, const QString& name)
{
    for (const QString& ext : kSetExtensions)
        if (QFileInfo::exists(setFilePath(folder, name, ext)))
            return true;
    return false;
}

bool removeAllCases(const QString& folder, const QString& fileName)
{
    bool ok = true;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            ok = fileops::removeFile(dir.filePath(e)) && ok;
    return ok;
}

} // namespace

QString workingFolder()
{
    QString folder = configuredWorkingFolder();
    if (folder.isEmpty()) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        folder = (cache.isEmpty() ? QDir::tempPath() + QLatin1String("/folian-cache") : cache) + QLatin1String("/work");
    }
    fileops::makePrivateFolder(folder);
    return QDir(folder).absolutePath();
}

void setWorkingFolder(const QString& folder) { configuredWorkingFolder() = folder; }

QString setFilePath(const QString& folder, const QString& name, const QString& ext)
{
    QString f = folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + name + ext;
}

QString findFileNoCase(const QString& folder, const QString& fileName)
{
    const QString exact = setFilePath(folder, fileName, QString());
    if (QFileInfo::exists(exact))
        return exact;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

QString MakeWorkName(const QString& folder)
{
    qint64 candidate = packedDosDateTime(folian::now());
    for (;;) {
        const QString name = QString::number(static_cast<qint32>(candidate));
        if (!handedOutNames().contains(name) && !anySetFileExists(folder, name)) {
            handedOutNames().insert(name);
            return name;
        }
        // The clock would give the same name for up to two seconds: move on
        // instead of waiting for it.
        ++candidate;
    }
}

std::optional<CatalogKey> CopySetToWork(const QString& folder, const QString& name, const QString& workFolder,
                                        const QString& workName, const QString& password)
{
    QString src[4];
    for (int i = 0; i < 4; ++i) {
        src[i] = findFileNoCase(folder, name + kSetExtensions[i]);
        if (src[i].isEmpty())
            throw StoreError(QStringLiteral("The catalogue file \"%1\" was not found.")
                                 .arg(setFilePath(folder, name, kSetExtensions[i])));
    }
    const CatalogHeader header = CatalogHeader::read(src[2]);
    std::optional<CatalogKey> key;
    if (header.encrypted)
        key = crypto::unlock(header, password, setFilePath(folder, name, QStringLiteral(".fln")));
    QStringList written;
    try {
        for (int i = 0; i < 4; ++i) {
            const QString dst = setFilePath(workFolder, workName, kSetExtensions[i]);
            const bool data = kSetExtensions[i] == QLatin1String(".fln") || kSetExtensions[i] == QLatin1String(".blb");
            if (data && key) {
                crypto::decryptFile(src[i], dst, *key);
            } else {
                if (data && crypto::isEncryptedFile(src[i]))
                    throw StoreError(QStringLiteral("The file \"%1\" is encrypted but its index file says it is not.").arg(src[i]));
                fileops::copyAtomic(src[i], dst, fileops::Sync::None);
            }
            written << dst;
        }
    } catch (const InjectedFault&) {
        throw;
    } catch (...) {
        for (const QString& f : written)
            QFile::remove(f);
        throw;
    }
    return key;
}

void CopySetFromWork(const QString& workFolder, const QString& workName, const QString& folder, const QString& name,
                     const std::optional<CatalogKey>& key)
{
    const CatalogHeader header = CatalogHeader::read(setFilePath(workFolder, workName, QStringLiteral(".idx")));
    if (header.encrypted) {
        if (!key)
            throw StoreError(QStringLiteral("The catalogue key is not known; the catalogue cannot be written."));
        if (crypto::keyCheck(*key) != header.keyCheck)
            throw StoreError(QStringLiteral("The catalogue key does not fit the catalogue; it cannot be written."));
    }
    for (const QString& ext : kSetExtensions) {
        const QString src = setFilePath(workFolder, workName, ext);
        const QString dst = setFilePath(folder, name, ext);
        const bool data = ext == QLatin1String(".fln") || ext == QLatin1String(".blb");
        if (data && header.encrypted)
            crypto::encryptFile(src, dst, *key);
        else
            fileops::copyAtomic(src, dst);
    }
}

bool DeleteFileSet(const QString& folder, const QString& name)
{
    bool ok = true;
    for (const QStringList* list : {&kSetExtensions, &kBackupExtensions})
        for (const QString& ext : *list)
            ok = removeAllCases(folder, name + ext) && ok;
    return ok;
}

bool DeleteArchiveSet(const QString& folder, const QString& name)
{
    const bool a = removeAllCases(folder, name + QLatin1String(".flz"));
    const bool b = removeAllCases(folder, name + QLatin1String(".~flz"));
    return a && b;
}

bool DeleteWorkSet(const QString& workFolder, const QString& workName)
{
    bool ok = true;
    for (const QString& ext : kSetExtensions) {
        const QString f = setFilePath(workFolder, workName, ext);
        ok = fileops::removeFile(f) && ok;
        fileops::removeFile(f + QLatin1String(fileops::kPartSuffix));
        fileops::removeFile(f + QLatin1String("-journal"));
    }
    // The note that offers the working copy for recovery goes with it.
    fileops::removeFile(setFilePath(workFolder, workName, QStringLiteral(".rcv")));
    fileops::removeFile(setFilePath(workFolder, workName, QStringLiteral(".lck")));
    return ok;
}

void BackupFileSet(const TCatalog& catalog)
{
    const QString file = findFileNoCase(catalog.Folder, catalog.BaseName + catalog.Ext);
    if (file.isEmpty())
        return;
    const QString ext = catalog.Ext.mid(1).toLower();
    fileops::linkOrCopy(file, setFilePath(catalog.Folder, catalog.BaseName, QLatin1String(".~") + ext));
    if (ext != QLatin1String("fln"))
        return;
    for (const char* e : {"txt", "idx", "blb"}) {
        const QString own = findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1Char('.') + QLatin1String(e));
        const QString backup = setFilePath(catalog.Folder, catalog.BaseName, QLatin1String(".~") + QLatin1String(e));
        if (own.isEmpty())
            fileops::removeFile(backup);
        else
            fileops::linkOrCopy(own, backup);
    }
}

bool ReadReviewOnly(const TCatalog& catalog) { return catalog.workHeader().reviewOnly(); }

std::pair<QString, QString> ReadUserVersion(const QString& idxPath)
{
    const CatalogHeader h = CatalogHeader::read(idxPath);
    return {h.userMajor, h.userMinor};
}

void CreateCatalogTable(bool encrypted, TCatalog& catalog, const QString& password)
{
    const QString folder = workingFolder();
    const QString workName = MakeWorkName(folder);
    const QString base = setFilePath(folder, workName, QString());
    for (const QString& ext : kSetExtensions)
        if (QFileInfo::exists(base + ext))
            throw StoreError(QStringLiteral("The working file \"%1\" exists already.").arg(base + ext));
    CatalogHeader header;
    header.description = MakeDescription(false);
    header.branchSalt = crypto::randomBytes(16);
    std::optional<CatalogKey> key;
    if (encrypted) {
        crypto::enableEncryption(header, password);
        key = crypto::deriveKey(password, header.kdf);
    }
    CatalogTable::create(base);
    try {
        header.write(base + QLatin1String(".idx"));
        fileops::writeAtomic(base + QLatin1String(".txt"), QByteArray());
    } catch (...) {
        DeleteWorkSet(folder, workName);
        throw;
    }
    catalog.WorkName = workName;
    catalog.Key = key;
    catalog.UserMajor = header.userMajor;
    catalog.UserMinor = header.userMinor;
    catalog.ReviewOnly = false;
}

} // namespace folian
