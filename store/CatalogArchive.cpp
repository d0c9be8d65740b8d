#include "CatalogArchive.h"

#include "Catalog.h"
#include "CatalogCrypto.h"
#include "FileLayer.h"
#include "FileSet.h"
#include "store/archive/ZLBArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>

namespace folian {
namespace {

ArchiveProgress& receiver()
{
    static ArchiveProgress r;
    return r;
}

// Shows the progress for the length of one pack or unpack.
class ProgressScope {
public:
    ProgressScope(ArchiveWork work, TZLBArchive& archive)
    {
        const ArchiveProgress& r = receiver();
        if (r.progress)
            archive.OnProgress = r.progress;
        if (r.started)
            r.started(work);
    }
    ~ProgressScope()
    {
        if (receiver().finished)
            receiver().finished();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
};

// Entry names of a catalogue archive, in the order the store first writes them.
const char* const kEntryExtensions[] = {".blb", ".fln", ".idx", ".txt"};
constexpr int kEntryCount = 4;
const QString kEntryBase = QStringLiteral("1");

QString packFailedMessage(const QString& archive)
{
    return QStringLiteral("The catalogue could not be packed into %1.\nThe files saved before are unchanged.")
        .arg(QDir::toNativeSeparators(archive));
}

QString unpackFailedMessage(const QString& archive)
{
    return QStringLiteral("The compressed catalogue %1 could not be unpacked.\nThe file is missing parts or is damaged.")
        .arg(QDir::toNativeSeparators(archive));
}

// Whether the archive starts with the entries the store writes, in its order.
bool madeByStore(const TZLBArchive& archive)
{
    if (archive.FileCount() < kEntryCount)
        return false;
    for (int i = 0; i < kEntryCount; ++i)
        if (archive.GetEntry(i).fileName().compare(kEntryBase + QLatin1String(kEntryExtensions[i]), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// The files to pack, as the catalogue keeps them in its own folder: the
// working copy, or for an encrypted catalogue its .fln and .blb encrypted
// into the staging folder.
QStringList filesToPack(const TCatalog& catalog, const QString& staging)
{
    const CatalogHeader header = catalog.workHeader();
    if (header.encrypted) {
        if (!catalog.Key)
            throw StoreError(QStringLiteral("The catalogue key is not known; the catalogue cannot be written."));
        if (crypto::keyCheck(*catalog.Key) != header.keyCheck)
            throw StoreError(QStringLiteral("The catalogue key does not fit the catalogue; it cannot be written."));
    }
    QStringList files;
    for (const char* ext : kEntryExtensions) {
        const QString work = catalog.workBase() + QLatin1String(ext);
        const bool data = qstrcmp(ext, ".fln") == 0 || qstrcmp(ext, ".blb") == 0;
        if (data && header.encrypted) {
            const QString sealed = staging + QLatin1Char('/') + kEntryBase + QLatin1String(ext);
            crypto::encryptFile(work, sealed, *catalog.Key);
            files << sealed;
        } else {
            files << work;
        }
    }
    return files;
}

// Whether file has the contents of the archive's entry (size and CRC).
bool sameContents(const TZLBArchive& archive, int index, const QString& file)
{
    const TZLBEntry e = archive.GetEntry(index);
    if (QFileInfo(file).size() != qint64(e.size))
        return false;
    const std::optional<quint32> crc = crc32OfFile(file);
    return crc && *crc == e.crc;
}

// A name beside target that nothing uses yet; removes what is left under it
// unless released.
class NameBeside {
public:
    explicit NameBeside(const QString& target)
    {
        QTemporaryFile probe(QFileInfo(target).absolutePath() + QStringLiteral("/.pack~XXXXXX.flz"));
        if (!probe.open())
            throw StoreError(QStringLiteral("Cannot write beside \"%1\".").arg(target));
        name_ = probe.fileName();
    }
    ~NameBeside()
    {
        if (!name_.isEmpty())
            QFile::remove(name_);
    }
    NameBeside(const NameBeside&) = delete;
    NameBeside& operator=(const NameBeside&) = delete;
    const QString& name() const { return name_; }
    void release() { name_.clear(); }

private:
    QString name_;
};

// Builds a new archive beside target and puts it in target's place once it
// has been reopened with the whole catalogue in it.  An archive the store
// did not make loses its first four entries and keeps the rest.
void packBeside(TZLBArchive& archive, const QString& target, const QStringList& files)
{
    QStringList doomed;
    if (archive.IsOpen()) {
        for (int i = 0; i < std::min(kEntryCount, archive.FileCount()); ++i) {
            const TZLBEntry e = archive.GetEntry(i);
            doomed << e.storedPath() + e.fileName();
        }
        archive.CloseArchive();
    }
    NameBeside beside(target);
    if (doomed.isEmpty()) {
        QFile::remove(beside.name());
        archive.CreateArchive(beside.name());
    } else {
        QFile old(target);
        QFile copy(beside.name());
        if (!old.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw StoreError(QStringLiteral("Cannot copy \"%1\".").arg(target));
        fileops::pump(old, copy, target);
        copy.close();
        archive.OpenArchive(beside.name());
        archive.DeleteFiles(doomed);
    }
    // A file that cannot be read would be left out of the archive.
    QStringList unreadable;
    archive.OnErrorLogged = [&](const QString& text) {
        if (!text.endsWith(QLatin1String("already exists in the archive")))
            unreadable << text;
    };
    archive.AddFiles(files, kEntryBase);
    archive.OnErrorLogged = nullptr;
    archive.OpenArchive(beside.name());
    const int first = archive.FileCount() - kEntryCount;
    if (!unreadable.isEmpty() || first < 0)
        throw StoreError(unreadable.value(0, QStringLiteral("The new archive is incomplete.")));
    for (int i = 0; i < kEntryCount; ++i)
        if (archive.GetEntry(first + i).fileName() != kEntryBase + QLatin1String(kEntryExtensions[i]))
            throw StoreError(QStringLiteral("The new archive is incomplete."));
    archive.CloseArchive();
    if (QFileInfo::exists(target))
        QFile::setPermissions(beside.name(), QFile::permissions(target));
    fileops::renameReplace(beside.name(), target);
    beside.release();
}

} // namespace

ArchiveProgress setArchiveProgress(ArchiveProgress r)
{
    ArchiveProgress previous = std::move(receiver());
    receiver() = std::move(r);
    return previous;
}

QString catalogArchivePath(const TCatalog& catalog)
{
    const QString existing = findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".flz"));
    return existing.isEmpty() ? setFilePath(catalog.Folder, catalog.BaseName, QStringLiteral(".flz")) : existing;
}

namespace {

// Packs files (blob, data, index and tree file) into target; `files` may be
// made by prepare, which runs inside the failure handling.
void packFiles(const QString& target, int compressionLevel,
               const std::function<QStringList(const QString& staging)>& prepare)
{
    TZLBArchive archive;
    archive.CompressionLevel = std::clamp(compressionLevel, 0, 3);
    ProgressScope scope(ArchiveWork::Pack, archive);
    try {
        // Encrypted files are staged in the private working folder.
        QTemporaryDir staging(workingFolder() + QStringLiteral("/pack~XXXXXX"));
        if (!staging.isValid())
            throw StoreError(QStringLiteral("Cannot make a folder in \"%1\".").arg(workingFolder()));
        QStringList files = prepare(staging.path());

        if (QFileInfo::exists(target)) {
            archive.OpenArchive(target);
            if (madeByStore(archive)) {
                // One rewrite, beside the archive, replacing it at the end.
                if (sameContents(archive, 0, files.first()))
                    files.removeFirst();
                archive.UpdateFiles(files, kEntryBase);
            } else {
                packBeside(archive, target, files);
            }
        } else {
            packBeside(archive, target, files);
        }
        archive.CloseArchive();
        fileops::syncDir(QFileInfo(target).absolutePath());
    } catch (const ZLBArchiveError& e) {
        archive.CloseArchive();
        throw ArchiveFailed(packFailedMessage(target), e.text());
    } catch (const InjectedFault&) {
        throw;
    } catch (const StoreError& e) {
        archive.CloseArchive();
        throw ArchiveFailed(packFailedMessage(target), e.message());
    }
}

} // namespace

void PackCatalog(const TCatalog& catalog, int compressionLevel)
{
    packFiles(catalogArchivePath(catalog), compressionLevel,
              [&](const QString& staging) { return filesToPack(catalog, staging); });
}

void PackCatalogFiles(const QString& folder, const QString& name, const QString& archivePath, int compressionLevel)
{
    packFiles(archivePath, compressionLevel, [&](const QString&) {
        QStringList files;
        for (const char* ext : kEntryExtensions) {
            const QString f = findFileNoCase(folder, name + QLatin1String(ext));
            if (f.isEmpty())
                throw StoreError(QStringLiteral("\"%1\" was not found.").arg(setFilePath(folder, name, QLatin1String(ext))));
            files << f;
        }
        return files;
    });
}

void UnpackCatalog(const QString& archivePath, const QString& workFolder, const QString& workName)
{
    TZLBArchive archive;
    QStringList written;
    archive.OnFileExtracted = [&](const QString& path) { written << path; };
    ProgressScope scope(ArchiveWork::Unpack, archive);
    auto failed = [&](const QString& detail) {
        archive.CloseArchive();
        for (const QString& f : written)
            QFile::remove(f);
        return ArchiveFailed(unpackFailedMessage(archivePath), detail);
    };
    try {
        archive.OpenArchive(archivePath);
        archive.ExtractAll(workFolder, workName);
        archive.CloseArchive();
    } catch (const ZLBArchiveError& e) {
        throw failed(e.text());
    }
    for (const char* ext : kEntryExtensions)
        if (!QFileInfo::exists(setFilePath(workFolder, workName, QLatin1String(ext))))
            throw failed(QStringLiteral("The archive holds no %1 file.").arg(QLatin1String(ext)));
}

} // namespace folian
