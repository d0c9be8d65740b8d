/*
 * Writes a working copy's record file back into its catalogue, either by replacing the .fln file
 * or by updating three entries of the .flz archive. WriteBackRecords reads the working .idx bytes
 * once, parses the header from them, and picks the path by the catalogue's extension. Each path
 * passes one write callback to ReplaceFileSet. The callback compares the catalogue's current index
 * with those bytes before writing, so the check and the write happen inside the same replacement.
 * The record file is encrypted on the way out when the header says so.
 */
#include "RecordWriteBack.h"

#include "Catalog.h"
#include "CatalogCrypto.h"
#include "CatalogHeader.h"
#include "FileLayer.h"
#include "FileSet.h"
#include "SetCommit.h"
#include "archive/ZLBArchive.h"

#include <QFile>

namespace folian {
namespace {

// The base name of the entries inside the archive; the index entry is looked up as "1.idx".
const QString kEntryBase = QStringLiteral("1");

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString()));
    return f.readAll();
}

// The record file as the catalogue keeps it: encrypted when its index says so.
void writeRecordFile(const TCatalog& catalog, const CatalogHeader& header, const QString& target)
{
    // The source is always the working copy's .fln.
    const QString src = catalog.workBase() + QLatin1String(".fln");
    if (header.encrypted) {
        // A missing key, or one that does not fit the header's keyCheck, stops the write before
        // any byte is staged.
        if (!catalog.Key || crypto::keyCheck(*catalog.Key) != header.keyCheck)
            throw StoreError(QStringLiteral("The catalogue key is not known; the catalogue cannot be written."));
        crypto::encryptFile(src, target, *catalog.Key);
    } else {
        fileops::copyAtomic(src, target);
    }
}

// Compared byte for byte; an empty own index (none found) differs from any non-empty working
// index.
void requireSameIndex(const QByteArray& own, const QByteArray& work)
{
    if (own != work)
        throw CatalogueChangedMeanwhile();
}

// Replaces the one file of extension ext, written by write, under the
// catalogue's lock; nothing else of the catalogue changes.
void replaceOne(const TCatalog& catalog, const CatalogHeader& header, const QString& ext,
                const std::function<void(const QString& staged)>& write)
{
    SetReplacement r;
    r.folder = catalog.Folder;
    r.base = catalog.BaseName;
    // The generation comes from the working header, and files holds a single entry, so only that
    // file is replaced.
    r.generation = header.generation;
    r.files.push_back({ext, write, {}});
    ReplaceFileSet(r);
}

void writeBackUncompressed(const TCatalog& catalog, const QByteArray& workIndex, const CatalogHeader& header)
{
    replaceOne(catalog, header, QStringLiteral(".fln"), [&](const QString& staged) {
        // The catalogue's .idx is looked up inside the callback, so it is read at the moment of
        // writing rather than earlier.
        const QString idx = findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".idx"));
        requireSameIndex(idx.isEmpty() ? QByteArray() : readWhole(idx), workIndex);
        writeRecordFile(catalog, header, staged);
    });
}

void writeBackCompressed(const TCatalog& catalog, const QByteArray& workIndex, const CatalogHeader& header)
{
    // The archive is located before a name is claimed, so a missing archive fails before anything
    // is staged.
    const QString archive = findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".flz"));
    if (archive.isEmpty())
        throw StoreError(QStringLiteral("The catalogue file \"%1\" was not found.")
                             .arg(setFilePath(catalog.Folder, catalog.BaseName, QStringLiteral(".flz"))));
    // The three files under a working name this process holds, as the
    // catalogue keeps them.
    const WorkClaim claim = ClaimWorkName();
    // Declared after claim, so it is destroyed first: the staged files are deleted, on return or
    // on an exception, while the name's lock is still held.
    struct Cleanup {
        QString name;
        ~Cleanup() { DeleteWorkSet(workingFolder(), name); }
    } cleanup{claim.name};
    const QString stage = setFilePath(workingFolder(), claim.name, QString());
    writeRecordFile(catalog, header, stage + QLatin1String(".fln"));
    // The index and tree files are staged exactly as the working copy has them, without
    // encryption.
    for (const char* ext : {".idx", ".txt"})
        fileops::copyAtomic(catalog.workBase() + QLatin1String(ext), stage + QLatin1String(ext), fileops::Sync::None);

    replaceOne(catalog, header, QStringLiteral(".flz"), [&](const QString& staged) {
        TZLBArchive zip;
        try {
            zip.OpenArchive(archive);
            const int idx = zip.FindEntry(kEntryBase + QLatin1String(".idx"));
            // A negative FindEntry result (no index entry) compares as empty bytes and so as a
            // change.
            requireSameIndex(idx < 0 ? QByteArray() : zip.ExtractToBuffer(idx), workIndex);
            // The archive is closed before staged is linked or copied from it.
            zip.CloseArchive();
            // The update writes a new archive beside the staged name and
            // renames it over: the catalogue's own archive is only read.
            fileops::linkOrCopy(archive, staged, fileops::Sync::None);
            zip.CompressionLevel = 2;
            zip.OpenArchive(staged);
            zip.UpdateFiles({stage + QLatin1String(".fln"), stage + QLatin1String(".idx"),
                             stage + QLatin1String(".txt")},
                            kEntryBase);
            zip.CloseArchive();
        } catch (const ZLBArchiveError& e) {
            zip.CloseArchive();
            throw StoreError(QStringLiteral("The archive \"%1\" could not be updated: %2")
                                 .arg(archive, e.text()));
        }
    });
}

} // namespace

void WriteBackRecords(const TCatalog& catalog)
{
    // New catalogues have nothing on disk to write back into, so they are refused like closed
    // ones.
    if (!catalog.isOpen() || catalog.BaseName.isEmpty() || catalog.isNew())
        throw StoreError(QStringLiteral("The catalogue is not open."));
    const QByteArray workIndex = readWhole(catalog.workBase() + QLatin1String(".idx"));
    const CatalogHeader header = CatalogHeader::parse(workIndex, catalog.workBase() + QLatin1String(".idx"));
    // The extension is compared ignoring case, so ".FLN" takes the uncompressed path; any other
    // extension is treated as an archive.
    if (catalog.Ext.compare(QLatin1String(".fln"), Qt::CaseInsensitive) == 0)
        writeBackUncompressed(catalog, workIndex, header);
    else
        writeBackCompressed(catalog, workIndex, header);
}

} // namespace folian
