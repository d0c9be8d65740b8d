/*
 * Keeps a catalogue's four files (.txt, .fln, .idx, .blb) on disk and moves them to and from
 * working copies in a private per-user working folder. Working names come from the packed clock
 * and are recorded in a process-wide set. A .lck file lock guards each name; the lock is shared
 * within the process through a table of weak pointers that one mutex protects. ClaimWorkName
 * combines making a name with locking it, and SweepWorkingFolder later deletes names that no live
 * process locks. CopySetToWork and CopySetFromWork decrypt or encrypt the .fln and .blb files when
 * the .idx header says the catalogue is encrypted. File names are matched without regard to case.
 */
#include "FileSet.h"

#include "BlobInPlace.h"

#include "FileLayer.h"
#include "StoreError.h"
#include "common/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>


namespace folian {

// The order matters: CopySetToWork indexes by position, so [2] is always the .idx file and [3] the
// .blb file, and kBackupExtensions follows the same order.
const QStringList kSetExtensions = {QStringLiteral(".txt"), QStringLiteral(".fln"), QStringLiteral(".idx"),
                                    QStringLiteral(".blb")};
const QStringList kBackupExtensions = {QStringLiteral(".~txt"), QStringLiteral(".~fln"), QStringLiteral(".~idx"),
                                       QStringLiteral(".~blb")};

namespace {

// An empty value selects the default location under the user cache in workingFolder().
QString& configuredWorkingFolder()
{
    static QString folder;
    return folder;
}

// Names MakeWorkName gave out in this process; the shown code only ever inserts, so a name is not
// reused even after its files are gone.
QSet<QString>& handedOutNames()
{
    static QSet<QString> names;
    return names;
}

// Packs year-1980, month, day, hour, minute and seconds/2 into 7, 4, 5, 5, 6 and 5 bits. For
// example, 1980-01-01 00:00:00 gives (1<<21)|(1<<16) = 2162688. From 2044 on, year-1980 is 64 or
// more, which sets the top bit, so the qint32 value and the name are negative. Years outside
// 1980..2099 give 0, and names then count up from "0".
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

// Tests the exact-case paths of the set, recovery note and, unless orLock is false, lock file.
// ClaimWorkName passes false because by then the lock file is its own.
bool anySetFileExists(const QString& folder, const QString& name, bool orLock = true)
{
    QStringList exts = kSetExtensions;
    exts << QStringLiteral(".rcv");
    if (orLock)
        exts << QStringLiteral(".lck");
    for (const QString& ext : exts)
        if (QFileInfo::exists(setFilePath(folder, name, ext)))
            return true;
    return false;
}

// Locks of working names this process holds, shared by everyone in it.
QHash<QString, std::weak_ptr<FileLock>>& heldWorkLocks()
{
    static QHash<QString, std::weak_ptr<FileLock>> held;
    return held;
}

// Serialises every access to heldWorkLocks(): LockWorkName, the lock's deleter and
// SweepWorkingFolder.
QMutex g_workLocksMutex;

// The working name a file of the working folder belongs to: the decimal
// number before its first dot.
QString workNameOf(const QString& fileName)
{
    // "12.fln" and "12.lck" give "12"; ".fln" (dot at 0), "abc.fln" and names without a dot give
    // an empty string, so they are not working names.
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    const QString name = fileName.left(dot);
    bool ok = false;
    name.toInt(&ok);
    return ok ? name : QString();
}

// Removes every entry whose name equals fileName ignoring case, so on a case-sensitive file system
// both "A.fln" and "a.fln" go. Because removeFile comes before "&& ok", later removals still run
// after a failure.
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
    const QString configured = configuredWorkingFolder();
    QString folder;
    if (configured.isEmpty()) {
        // CacheLocation may be empty, in which case a folder under the temporary path is used
        // instead.
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        folder = (cache.isEmpty() ? QDir::tempPath() + QLatin1String("/folian-cache") : cache) + QLatin1String("/work");
    } else {
        // A folder the user chose may be shared with others, or not theirs:
        // it keeps its permissions and the working copies get a private
        // folder of their own inside it.
        if (!QDir().mkpath(configured))
            throw StoreError(QStringLiteral("Cannot create the working folder \"%1\".").arg(configured));
        // Keyed by effective user id, so different users sharing the configured folder each get
        // their own sub-folder.
        folder = QDir(configured).absoluteFilePath(QStringLiteral("folian-%1").arg(::geteuid()));
    }
    // Runs on every call, so a working folder deleted between calls is made again.
    fileops::makePrivateFolder(folder);
    return QDir(folder).absolutePath();
}

void setWorkingFolder(const QString& folder) { configuredWorkingFolder() = folder; }

// For example, ("dir", "12", ".fln") and ("dir/", "12", ".fln") both give "dir/12.fln"; an empty
// folder gives the relative name "12.fln".
QString setFilePath(const QString& folder, const QString& name, const QString& ext)
{
    QString f = folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + name + ext;
}

// The exact name is tried first to avoid listing the folder. Otherwise the first case-insensitive
// match in listing order wins, and an empty folder means the current directory.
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
    // Held as qint64 so that incrementing never overflows a signed type; each candidate is cast
    // back to qint32 to form the name.
    qint64 candidate = packedDosDateTime(folian::now());
    for (;;) {
        const QString name = QString::number(static_cast<qint32>(candidate));
        // The lock and recovery files count here too, so a name another process has locked or left
        // for recovery is skipped.
        if (!handedOutNames().contains(name) && !anySetFileExists(folder, name)) {
            handedOutNames().insert(name);
            return name;
        }
        // The clock would give the same name for up to two seconds: move on
        // instead of waiting for it.
        ++candidate;
    }
}

namespace {

// The index file names the stamp of the blob file saved with it; a blob
// file of another save is never used with it.
void requireBlobOfThisSave(const CatalogHeader& header, const QString& copied, const QString& own)
{
    // Neither an encrypted set nor a header whose blobGeneration is 0 is checked.
    if (header.encrypted || header.blobGeneration == 0)
        return;
    // Reads the stamp from the working copy just written; a missing stamp (nullopt) never equals
    // the expected value, so it throws and reports "none".
    const std::optional<quint32> stamp = blobfile::readStamp(copied);
    if (stamp != header.blobGeneration)
        throw StoreError(QStringLiteral("The blob file \"%1\" does not belong to the catalogue's index file (it was "
                                        "written by another save: stamp %2, the index file expects %3).  The "
                                        "catalogue was not opened; its previous version (the \".~\" files) may be "
                                        "whole.")
                             .arg(own, stamp ? QString::number(*stamp) : QStringLiteral("none"))
                             .arg(header.blobGeneration));
}

} // namespace

// Every source file is found before anything is written, so a missing file leaves the working
// folder untouched. Files are then written in kSetExtensions order, and any failure except
// InjectedFault removes whatever was written so far.
std::optional<CatalogKey> CopySetToWork(const QString& folder, const QString& name, const QString& workFolder,
                                        const QString& workName, const QStringList& passwords)
{
    QString src[4];
    for (int i = 0; i < 4; ++i) {
        src[i] = findFileNoCase(folder, name + kSetExtensions[i]);
        if (src[i].isEmpty())
            throw StoreError(QStringLiteral("The catalogue file \"%1\" was not found.")
                                 .arg(setFilePath(folder, name, kSetExtensions[i])));
    }
    // A blob file with a journal beside it is half updated until recovery
    // rolls the journal back (an opening for editing does, first thing).
    if (blobfile::hasJournal(src[3]))
        throw StoreError(QStringLiteral("A save of the catalogue %1 was interrupted; opening it for editing "
                                        "completes it.").arg(setFilePath(folder, name, QString())));
    // The header is read from the catalogue's own .idx (src[2]), not from a copy.
    const CatalogHeader header = CatalogHeader::read(src[2]);
    std::optional<CatalogKey> key;
    if (header.encrypted)
        key = crypto::unlock(header, passwords, setFilePath(folder, name, QStringLiteral(".fln")));
    QStringList written;
    try {
        for (int i = 0; i < 4; ++i) {
            const QString dst = setFilePath(workFolder, workName, kSetExtensions[i]);
            // Only the record and blob files carry encrypted data; .txt and .idx are copied as
            // they are.
            const bool data = kSetExtensions[i] == QLatin1String(".fln") || kSetExtensions[i] == QLatin1String(".blb");
            if (data && key) {
                crypto::decryptFile(src[i], dst, *key);
            } else {
                // This refuses encrypted data when the header claims the catalogue is not
                // encrypted, so ciphertext never reaches the working copy as plain data.
                if (data && crypto::isEncryptedFile(src[i]))
                    throw StoreError(QStringLiteral("The file \"%1\" is encrypted but its index file says it is not.").arg(src[i]));
                fileops::copyAtomic(src[i], dst, fileops::Sync::None);
            }
            written << dst;
        }
        // Runs after all four files are written; written[3] is the .blb file because written
        // follows kSetExtensions order.
        requireBlobOfThisSave(header, written[3], src[3]);
    } catch (const InjectedFault&) {
        throw;
    } catch (...) {
        // Failures of QFile::remove are ignored; the original exception is rethrown.
        for (const QString& f : written)
            QFile::remove(f);
        throw;
    }
    return key;
}

void CopySetFromWork(const QString& workFolder, const QString& workName, const QString& folder, const QString& name,
                     const std::optional<CatalogKey>& key)
{
    // The header comes from the working .idx. The key is checked against its keyCheck before any
    // file is written, so a wrong key writes nothing.
    const CatalogHeader header = CatalogHeader::read(setFilePath(workFolder, workName, QStringLiteral(".idx")));
    if (header.encrypted) {
        if (!key)
            throw StoreError(QStringLiteral("The catalogue key is not known; the catalogue cannot be written."));
        if (crypto::keyCheck(*key) != header.keyCheck)
            throw StoreError(QStringLiteral("The catalogue key does not fit the catalogue; it cannot be written."));
    }
    // Each file is replaced separately in kSetExtensions order, so a failure part-way leaves the
    // earlier files already replaced.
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
    // All eight names are always attempted; ok becomes false if any removal fails.
    for (const QStringList* list : {&kSetExtensions, &kBackupExtensions})
        for (const QString& ext : *list)
            ok = removeAllCases(folder, name + ext) && ok;
    // A journal left by an interrupted update in place belongs to the blob
    // file that went: left behind, it would be rolled into a new one.
    for (const char* ext : {".blb", ".~blb"})
        ok = removeAllCases(folder, blobfile::journalPath(name + QLatin1String(ext))) && ok;
    return ok;
}

bool DeleteArchiveSet(const QString& folder, const QString& name)
{
    // Both removals are done before the results are combined, so a failure on the first still lets
    // the second run.
    const bool a = removeAllCases(folder, name + QLatin1String(".flz"));
    const bool b = removeAllCases(folder, name + QLatin1String(".~flz"));
    return a && b;
}

bool DeleteWorkSet(const QString& workFolder, const QString& workName)
{
    // Without this check the prefix would be ".", which matches every hidden entry in the folder.
    if (workName.isEmpty())
        return true;
    bool ok = true;
    const QDir dir(workFolder);
    const QString prefix = workName + QLatin1Char('.');
    // The prefix includes the dot, so "12." matches "12.fln" but not "123.fln". Matching is
    // case-sensitive. A symbolic link to a folder is removed as a link and is not followed.
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = e.fileName();
        if (!name.startsWith(prefix) || name == prefix + QLatin1String("lck"))
            continue;
        if (e.isDir() && !e.isSymLink())
            ok = QDir(e.absoluteFilePath()).removeRecursively() && ok;
        else
            ok = fileops::removeFile(e.absoluteFilePath()) && ok;
    }
    return ok;
}

WorkNameLock LockWorkName(const QString& workName)
{
    // workingFolder() also creates the folder, so the lock file's parent exists.
    const QString path = setFilePath(workingFolder(), workName, QStringLiteral(".lck"));
    QMutexLocker guard(&g_workLocksMutex);
    // A live entry gives this process's existing lock; an expired weak pointer gives null, and a
    // new lock is taken.
    if (WorkNameLock held = heldWorkLocks().value(path).lock())
        return held;
    auto lock = std::make_unique<FileLock>();
    // An exclusive tryLock that fails means another holder has the file, so the caller gets
    // nullptr.
    if (!lock->tryLock(path, FileLock::Kind::Exclusive))
        return nullptr;
    // The lock file goes with the last holder in this process.
    WorkNameLock shared(lock.release(), [path](FileLock* l) {
        {
            QMutexLocker g(&g_workLocksMutex);
            heldWorkLocks().remove(path);
        }
        l->removeFile();
        delete l;
    });
    // Only a weak pointer is stored, so the table does not keep the lock alive after its last
    // holder lets go.
    heldWorkLocks().insert(path, shared);
    return shared;
}

WorkClaim ClaimWorkName()
{
    const QString folder = workingFolder();
    // Each MakeWorkName call marks its name as handed out, so the 1000 attempts never try the same
    // name twice.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = MakeWorkName(folder);
        if (WorkNameLock lock = LockWorkName(name)) {
            // Held now: nothing of another process can appear under it.
            if (!anySetFileExists(folder, name, false))
                return {name, lock};
        }
    }
    throw StoreError(QStringLiteral("No working name is free in \"%1\".").arg(folder));
}

int SweepWorkingFolder()
{
    const QString folder = workingFolder();
    const QDir dir(folder);
    QSet<QString> names;
    for (const QString& e : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = workNameOf(e);
        if (!name.isEmpty())
            names.insert(name);
    }
    int swept = 0;
    // Each name goes through the same steps: skip a name with a recovery note, skip this process's
    // own locks, try the lock, check the note again, then delete.
    for (const QString& name : names) {
        if (QFileInfo::exists(setFilePath(folder, name, QStringLiteral(".rcv"))))
            continue; // offered for recovery
        {
            QMutexLocker guard(&g_workLocksMutex);
            // Names this process holds are left alone without touching their lock file.
            if (heldWorkLocks().contains(setFilePath(folder, name, QStringLiteral(".lck"))))
                continue; // this process's own
        }
        FileLock lock;
        if (!lock.tryLock(setFilePath(folder, name, QStringLiteral(".lck")), FileLock::Kind::Exclusive))
            continue; // a live process holds it
        // Checked again under the lock, because a recovery note may have appeared between the
        // first check and taking the lock.
        if (QFileInfo::exists(setFilePath(folder, name, QStringLiteral(".rcv"))))
            continue;
        // The name is counted whether or not DeleteWorkSet removed everything. The lock file is
        // removed after the contents, and the lock itself is released when lock is destroyed at
        // the end of the iteration.
        DeleteWorkSet(folder, name);
        lock.removeFile();
        ++swept;
    }
    return swept;
}

void BackupFileSet(const TCatalog& catalog)
{
    // If the main file is missing, nothing is backed up.
    const QString file = findFileNoCase(catalog.Folder, catalog.BaseName + catalog.Ext);
    if (file.isEmpty())
        return;
    // For example, ".FLN" becomes "fln", so the backup is BaseName.~fln.
    const QString ext = catalog.Ext.mid(1).toLower();
    fileops::linkOrCopy(file, setFilePath(catalog.Folder, catalog.BaseName, QLatin1String(".~") + ext));
    if (ext != QLatin1String("fln"))
        return;
    // A missing sibling has its old backup removed, so the .~ files never mix two saves; the
    // result of that removal is ignored.
    for (const char* e : {"txt", "idx", "blb"}) {
        const QString own = findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1Char('.') + QLatin1String(e));
        const QString backup = setFilePath(catalog.Folder, catalog.BaseName, QLatin1String(".~") + QLatin1String(e));
        if (own.isEmpty())
            fileops::removeFile(backup);
        else
            fileops::linkOrCopy(own, backup);
    }
}

QString WriteProtection(const QString& catalogueFile)
{
    const QByteArray path = QFile::encodeName(catalogueFile);
    struct stat st {};
    // If stat fails, for example because the file does not exist, the empty result means no
    // objection.
    if (::stat(path.constData(), &st) != 0)
        return {};
    const QString shown = QDir::toNativeSeparators(catalogueFile);
    // 0222 is the three write bits; a file with none of them set is refused even when access()
    // would allow the write.
    if (!(st.st_mode & 0222) || ::access(path.constData(), W_OK) != 0)
        return QStringLiteral("The catalogue file %1 is write-protected.\nIt cannot be opened.").arg(shown);
    const QByteArray folder = QFile::encodeName(QFileInfo(catalogueFile).absolutePath());
    // The folder needs write permission and search permission (X_OK) so files can be created and
    // renamed beside the catalogue.
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("The folder of the catalogue %1 is write-protected.\nIt cannot be opened.").arg(shown);
    return {};
}

bool ReadReviewOnly(const TCatalog& catalog) { return catalog.workHeader().reviewOnly(); }

std::pair<QString, QString> ReadUserVersion(const QString& idxPath)
{
    // Parses the whole header even though only the two version fields are returned.
    const CatalogHeader h = CatalogHeader::read(idxPath);
    return {h.userMajor, h.userMinor};
}

void CreateCatalogTable(bool encrypted, TCatalog& catalog, const QString& password)
{
    const QString folder = workingFolder();
    // Holding claim.lock while the files are made keeps the sweep of other processes away from
    // them.
    const WorkClaim claim = ClaimWorkName();
    const QString& workName = claim.name;
    const QString base = setFilePath(folder, workName, QString());
    for (const QString& ext : kSetExtensions)
        if (QFileInfo::exists(base + ext))
            throw StoreError(QStringLiteral("The working file \"%1\" exists already.").arg(base + ext));
    CatalogHeader header;
    header.description = MakeDescription(false);
    // A fresh 16-byte random salt is drawn for each new catalogue.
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
        // If writing the header or the tree file fails, the whole working set is deleted before
        // rethrowing.
        DeleteWorkSet(folder, workName);
        throw;
    }
    // The catalog is changed only after every file exists. WorkLock holds a reference to the
    // shared lock, so the lock outlives claim when this function returns.
    catalog.WorkName = workName;
    catalog.WorkLock = claim.lock;
    catalog.Key = key;
    catalog.UserMajor = header.userMajor;
    catalog.UserMinor = header.userMinor;
    catalog.ReviewOnly = false;
}

} // namespace folian
