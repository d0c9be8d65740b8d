#include "CatalogArchive.h"

#include "Catalog.h"
#include "CatalogCrypto.h"
#include "FileLayer.h"
#include "CatalogLimits.h"
#include "FileSet.h"
#include "SetCommit.h"
#include "store/archive/ZLBArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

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
        // Named after the target, so the next opening of the catalogue knows
        // a leftover of an interrupted pack for its own.
        QTemporaryFile probe(QFileInfo(target).absoluteFilePath() + QLatin1String(kPackTempSuffix) + QStringLiteral("XXXXXX"));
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
        // Encrypted files are staged in the private working folder, under a
        // working name this process holds.
        const WorkClaim claim = ClaimWorkName();
        const QString staging = setFilePath(workingFolder(), claim.name, QStringLiteral(".pack"));
        struct Cleanup {
            QString name;
            ~Cleanup() { DeleteWorkSet(workingFolder(), name); }
        } cleanup{claim.name};
        if (!QDir().mkdir(staging))
            throw StoreError(QStringLiteral("Cannot make a folder in \"%1\".").arg(workingFolder()));
        QStringList files = prepare(staging);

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

namespace {

// A file this unpacking creates: written beside its name, then given the
// name only if nothing took it meanwhile (a second name for the data, so an
// existing file is never replaced), else refused.
class NewFile {
public:
    explicit NewFile(const QString& target) : target_(target), part_(target + QLatin1String(fileops::kPartSuffix))
    {
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            throw exists();
        out_.setFileName(part_);
        if (!out_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(part_, out_.errorString()));
    }
    ~NewFile()
    {
        out_.close();
        QFile::remove(part_);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    void write(const char* data, qint64 n)
    {
        if (out_.write(data, n) != n)
            throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(part_, out_.errorString()));
    }
    // Gives the file its name; false (nothing changed) when it exists.
    void finish()
    {
        if (!out_.flush())
            throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(part_, out_.errorString()));
        out_.close();
        const QByteArray from = QFile::encodeName(part_), to = QFile::encodeName(target_);
        if (::link(from.constData(), to.constData()) != 0) {
            if (errno == EEXIST)
                throw exists();
            // A file system without second names: the name is checked, then taken.
            if (QFileInfo::exists(target_) || ::rename(from.constData(), to.constData()) != 0)
                throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(target_, QString::fromLocal8Bit(std::strerror(errno))));
        }
    }

private:
    StoreError exists() const
    {
        return StoreError(QStringLiteral("\"%1\" exists already; unpacking never overwrites files.").arg(target_));
    }
    QString target_, part_;
    QFile out_;
};

// The index of the entry holding the catalogue file with this extension:
// the last one named "1" + ext (a later entry was added later).
int catalogueEntry(const TZLBArchive& archive, const char* ext)
{
    int found = -1;
    for (int i = 0; i < archive.FileCount(); ++i)
        if (archive.GetEntry(i).fileName().compare(kEntryBase + QLatin1String(ext), Qt::CaseInsensitive) == 0)
            found = i;
    return found;
}

QString limitText(qint64 bytes) { return QStringLiteral("%1 MiB").arg(bytes >> 20); }

} // namespace

void UnpackCatalog(const QString& archivePath, const QString& workFolder, const QString& workName)
{
    TZLBArchive archive;
    ProgressScope scope(ArchiveWork::Unpack, archive);
    QStringList created;
    auto undo = [&] {
        archive.CloseArchive();
        for (const QString& f : created)
            QFile::remove(f);
    };
    auto damaged = [&](const QString& detail) {
        undo();
        return ArchiveFailed(unpackFailedMessage(archivePath), detail);
    };
    const QByteArray folder = QFile::encodeName(workFolder);
    if (::access(folder.constData(), W_OK | X_OK) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw ArchiveFailed(QStringLiteral("The compressed catalogue %1 could not be unpacked: the folder %2 is not "
                                           "writable (%3).").arg(QDir::toNativeSeparators(archivePath),
                                                                 QDir::toNativeSeparators(workFolder), reason),
                            reason);
    }
    try {
        archive.OpenArchive(archivePath);
        // Only the catalogue's four files are ever written; whatever else the
        // archive holds stays in it.
        int index[kEntryCount];
        qint64 total = 0;
        for (int k = 0; k < kEntryCount; ++k) {
            const char* ext = kEntryExtensions[k];
            index[k] = catalogueEntry(archive, ext);
            if (index[k] < 0)
                throw damaged(QStringLiteral("The archive holds no %1 file.").arg(QLatin1String(ext)));
            const qint64 size = archive.GetEntry(index[k]).size;
            const bool tree = qstrcmp(ext, ".txt") == 0;
            const qint64 limit = tree ? kMaxTreeFileSize : kMaxUnpackedFileSize;
            if (size > limit)
                throw ArchiveFailed(
                    QStringLiteral("The compressed catalogue %1 is not unpacked: its %2 file would take %3 bytes, "
                                   "more than the %4 a catalogue may.").arg(QDir::toNativeSeparators(archivePath),
                                   QLatin1String(ext), QString::number(size), limitText(limit)),
                    QStringLiteral("entry %1 is too large").arg(index[k]));
            total += size;
        }
        if (total > kMaxUnpackedTotalSize)
            throw ArchiveFailed(QStringLiteral("The compressed catalogue %1 is not unpacked: its files would take "
                                               "%2 bytes, more than the %3 a catalogue may.")
                                    .arg(QDir::toNativeSeparators(archivePath), QString::number(total),
                                         limitText(kMaxUnpackedTotalSize)),
                                QStringLiteral("the entries are too large"));
        for (int k = 0; k < kEntryCount; ++k) {
            const char* ext = kEntryExtensions[k];
            const QString target = setFilePath(workFolder, workName, QLatin1String(ext));
            NewFile out(target);
            archive.ExtractEntry(index[k], [&](const char* d, qint64 n) { out.write(d, n); });
            out.finish();
            created << target;
        }
        archive.CloseArchive();
    } catch (const ZLBArchiveError& e) {
        throw damaged(e.text());
    } catch (const InjectedFault&) {
        throw;
    } catch (const ArchiveFailed&) {
        undo();
        throw;
    } catch (const StoreError& e) {
        // Writing failed: the archive is not to blame.
        undo();
        throw ArchiveFailed(QStringLiteral("The compressed catalogue %1 could not be unpacked into %2.\n%3")
                                .arg(QDir::toNativeSeparators(archivePath), QDir::toNativeSeparators(workFolder),
                                     e.message()),
                            e.message());
    }
}

} // namespace folian
