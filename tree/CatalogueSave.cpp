#include "CatalogueSave.h"

#include "CatalogueSession.h"
#include "store/BlobInPlace.h"
#include "store/Catalog.h"
#include "store/CatalogArchive.h"
#include "store/CatalogCrypto.h"
#include "store/FileLayer.h"
#include "store/FileSet.h"
#include "common/Prompter.h"
#include "store/SetCommit.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace folian {
namespace {

ArchivePacker& installedPacker()
{
    static ArchivePacker p;
    return p;
}

void pack(const QString& workFolder, const QString& workName, const QString& archivePath, int level)
{
    if (installedPacker())
        installedPacker()(workFolder, workName, archivePath, level);
    else
        PackCatalogFiles(workFolder, workName, archivePath, level);
}

// One more than the generation of the version on disk (or of the working
// copy, when that is newer or the files cannot be read).
quint64 nextGeneration(const TCatalog& catalog, const CatalogHeader& work)
{
    quint64 g = work.generation;
    const QString idx = findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".idx"));
    if (!idx.isEmpty()) {
        try {
            g = std::max(g, CatalogHeader::read(idx).generation);
        } catch (const StoreError&) {
            // A damaged index file is about to be replaced.
        }
    }
    return g + 1;
}

// The snapshot is scratch: failing to delete it must not turn a good save
// into an error.
void dropSnapshot(const QString& work, const QString& snap)
{
    try {
        DeleteWorkSet(work, snap);
    } catch (const InjectedFault&) {
        throw;
    } catch (const StoreError&) {
    }
}

// The version being replaced is kept unless the place was taken over by
// Save as, or the files there hold passwords in a reversible form.
bool dropsPrevious(const TCatalog& catalog, const SaveSettings& settings)
{
    return settings.replaceTarget || catalog.ReversiblePasswordsOnDisk;
}

bool keepsPrevious(const TCatalog& catalog, const SaveSettings& settings)
{
    return settings.keepPreviousVersion && !dropsPrevious(catalog, settings);
}

bool isDataFile(const QString& ext) { return ext == QLatin1String(".fln") || ext == QLatin1String(".blb"); }

// The working copy's records renumbered into tree order, with the tree file
// and a header of the next generation, under a fresh working name.
void makeSnapshot(const TCatalog& catalog, const CatalogueTree& tree, const QString& work, const QString& snap,
                  CatalogHeader& header)
{
    const QString from = catalog.workBase();
    const QString to = setFilePath(work, snap, QString());
    fileops::copyAtomic(from + QLatin1String(".fln"), to + QLatin1String(".fln"), fileops::Sync::None);
    // Renumbering writes only the record file: the blob file (descriptions,
    // the bulk of a catalogue) is shared with the working copy, not copied.
    fileops::linkOrCopy(from + QLatin1String(".blb"), to + QLatin1String(".blb"), fileops::Sync::None);
    fileops::writeAtomic(to + QLatin1String(".txt"), serializeTree(tree.toLines()), fileops::Sync::None);
    header = catalog.workHeader();
    header.generation = nextGeneration(catalog, header);
    fileops::writeAtomic(to + QLatin1String(".idx"), header.serialize(), fileops::Sync::None);
    TCatalog snapshot;
    snapshot.WorkName = snap;
    snapshot.Table = std::make_unique<CatalogTable>();
    snapshot.Table->open(to);
    RenumberBranches(snapshot, tree);
    snapshot.Table->close();
}

// What the blob file of a save is made from: the working copy's blob file
// as it is now (which file, its size and time, the table's own change
// counter) and the key it is encrypted with.  Empty when it cannot be read.
QByteArray blobWorkState(const QString& blobPath, const CatalogHeader& header)
{
    const std::optional<fileops::FileIdentity> id = fileops::fileIdentity(blobPath);
    QFile f(blobPath);
    if (!id || !f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(28); // the change counter is at 24..27
    if (head.size() != 28)
        return {};
    QByteArray state;
    for (qint64 v : {qint64(id->device), qint64(id->inode), id->size, id->modifiedNs})
        state += QByteArray::number(v) + ' ';
    state += head.mid(24).toHex() + ' ' + (header.encrypted ? header.keyCheck.toHex() : QByteArray("plain"));
    return state;
}

// The catalogue's own blob file, when the last save wrote it from a working
// blob file in the state the new version is made from and it is still there
// unchanged.
std::optional<KeptFile> unchangedBlob(const TCatalog& catalog, const QByteArray& workState)
{
    const auto& saved = catalog.LastSavedBlob;
    if (!saved || workState.isEmpty() || saved->workState != workState)
        return std::nullopt;
    const QString own = findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".blb"));
    if (own.isEmpty() || fileops::fileIdentity(own) != saved->own)
        return std::nullopt;
    return KeptFile{own, saved->own, saved->digest};
}

// The blob files' updates in place for this save of a plain catalogue, when
// the last save of this session left them and nothing has touched them
// since: the previous version's takes the rows that save changed (so it
// becomes that save's state), then the catalogue's own takes the rows
// changed since.  nullopt: the blob file is written whole.
std::optional<std::vector<InPlaceFile>> inPlaceUpdates(const TCatalog& catalog, const SaveSettings& settings,
                                                       const CatalogTable::BlobChanges& changes, quint32 stamp,
                                                       const QString& workBlob)
{
    const auto& last = catalog.LastInPlace;
    if (!settings.blobInPlace || !last || changes.whole || changes.opening != last->tableOpening
        || dropsPrevious(catalog, settings) || last->ownStamp == stamp)
        return std::nullopt;
    const auto asLeft = [](const QString& path, const fileops::FileIdentity& identity, quint32 expected) {
        return !path.isEmpty() && fileops::fileIdentity(path) == identity && fileops::linkCount(path) == 1
            && blobfile::readStamp(path) == expected && !blobfile::hasJournal(path);
    };
    const QString own = findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".blb"));
    if (!asLeft(own, last->own, last->ownStamp))
        return std::nullopt;
    try {
        const CatalogHeader onDisk = CatalogHeader::read(findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".idx")));
        if (onDisk.encrypted || onDisk.blobGeneration != last->ownStamp)
            return std::nullopt;
    } catch (const StoreError&) {
        return std::nullopt;
    }
    std::vector<InPlaceFile> updates;
    if (keepsPrevious(catalog, settings)) {
        const QString previous = findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".~blb"));
        if (!last->previous || last->lastSaveWhole || last->previousStamp == last->ownStamp
            || !asLeft(previous, *last->previous, last->previousStamp))
            return std::nullopt;
        updates.push_back({QStringLiteral(".~blb"), *last->previous, last->previousStamp, last->ownStamp,
                           [own, rows = last->rowsOfLastSave, to = last->ownStamp](const QString& path) {
                               blobfile::applyRows(path, own, rows, to);
                           }});
    }
    updates.push_back({QStringLiteral(".blb"), last->own, last->ownStamp, stamp,
                       [workBlob, rows = changes.cids, stamp](const QString& path) {
                           blobfile::applyRows(path, workBlob, rows, stamp);
                       }});
    return updates;
}

SetReplacement uncompressedForm(const TCatalog& catalog, const QString& snapBase, const CatalogHeader& header,
                                const SaveSettings& settings, const QByteArray& blobState,
                                std::optional<std::vector<InPlaceFile>> inPlace)
{
    SetReplacement r;
    for (const QString& ext : kSetExtensions) {
        const QString src = snapBase + ext;
        const bool blob = ext == QLatin1String(".blb");
        if (blob && inPlace)
            continue;
        if (isDataFile(ext) && header.encrypted) {
            const CatalogKey key = *catalog.Key;
            r.files.push_back({ext, [src, key](const QString& staged) { crypto::encryptFile(src, staged, key); }, {}});
            // An unchanged encrypted blob file stays as it is.
            if (blob)
                r.files.back().keep = unchangedBlob(catalog, blobState);
        } else if (blob) {
            const quint32 stamp = header.blobGeneration;
            r.files.push_back({ext, [src, stamp](const QString& staged) { blobfile::copyStamped(src, staged, stamp); }, {}});
        } else {
            // The snapshot's file itself becomes the staged one (nothing
            // writes the snapshot any more): no second copy.
            r.files.push_back({ext, [src](const QString& staged) { fileops::linkOrCopyFlushed(src, staged); }, {}});
        }
    }
    if (keepsPrevious(catalog, settings) && !findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".fln")).isEmpty()) {
        r.keepPrevious = kSetExtensions;
        if (inPlace)
            r.keepPrevious.removeAll(QStringLiteral(".blb"));
    }
    if (inPlace)
        r.inPlace = std::move(*inPlace);
    r.removeAfter = QStringList{QStringLiteral(".flz"), QStringLiteral(".~flz")};
    if (dropsPrevious(catalog, settings))
        r.removeAfter += kBackupExtensions;
    return r;
}

SetReplacement compressedForm(const TCatalog& catalog, const QString& work, const QString& snap,
                              const CatalogHeader& header, const SaveSettings& settings)
{
    // The archive carries the data files as the catalogue stores them.
    if (header.encrypted)
        for (const char* ext : {".fln", ".blb"}) {
            const QString f = setFilePath(work, snap, QLatin1String(ext));
            crypto::encryptFile(f, f, *catalog.Key);
        }
    SetReplacement r;
    const int level = settings.compressionLevel;
    // Packing into the archive keeps what else it holds.  The pack reads the
    // archive and writes its new form beside it, never into it, so the
    // staged name starts as a second name of the existing archive.
    const QString existing = findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".flz"));
    r.files.push_back({QStringLiteral(".flz"),
                       [work, snap, level, existing](const QString& staged) {
                           if (!existing.isEmpty())
                               fileops::linkOrCopy(existing, staged, fileops::Sync::None);
                           pack(work, snap, staged, level);
                       },
                       {}});
    if (keepsPrevious(catalog, settings) && !findFileNoCase(catalog.Folder, catalog.BaseName + QLatin1String(".flz")).isEmpty())
        r.keepPrevious = QStringList{QStringLiteral(".flz")};
    r.removeAfter = kSetExtensions + kBackupExtensions;
    if (dropsPrevious(catalog, settings))
        r.removeAfter << QStringLiteral(".~flz");
    return r;
}

// What the next save needs to update the blob files in place: they are as
// this save left them, each with one name.
void rememberBlobs(TCatalog& catalog, const ReplacedSet& written, const CatalogTable::BlobChanges& changes,
                   quint32 stamp, bool previousKept)
{
    if (!written.blob || written.blob->links != 1 || written.blob->stamp != stamp)
        return;
    TCatalog::InPlaceBlobs b;
    b.tableOpening = changes.opening;
    b.own = written.blob->identity;
    b.ownStamp = stamp;
    b.rowsOfLastSave = changes.cids;
    b.lastSaveWhole = changes.whole;
    if (previousKept && written.previousBlob && written.previousBlob->links == 1) {
        b.previous = written.previousBlob->identity;
        b.previousStamp = written.previousBlob->stamp;
    }
    catalog.LastInPlace = std::move(b);
}

// Line i and record i belong together once saved: a tree whose branches and
// records are not one to one is never written.
void requireTreeMatchesTable(TCatalog& catalog, const CatalogueTree& tree)
{
    // The usual case, cheaply: the branches' ItemIDs are exactly the
    // records' (which the table keeps unique).
    std::vector<qint32> branches;
    branches.reserve(tree.nodes().size());
    for (const TreeNode* n : tree.nodes())
        branches.push_back(n->itemId);
    std::sort(branches.begin(), branches.end());
    if (branches == catalog.Table->itemIdsInOrder())
        return;
    // Otherwise what is wrong, for the message.
    QSet<qint32> shown;
    QString problem;
    for (const TreeNode* n : tree.nodes()) {
        if (n->itemId < 0 || shown.contains(n->itemId)) {
            problem = QStringLiteral("the branch \"%1\" has no record of its own").arg(n->text);
            break;
        }
        shown.insert(n->itemId);
    }
    int records = 0;
    if (problem.isEmpty())
        catalog.Table->forEachInOrder([&](const BranchRecord& r) {
            ++records;
            if (!shown.contains(r.ItemID))
                problem = QStringLiteral("the record with cID %1 has no branch").arg(r.cID);
            return problem.isEmpty();
        });
    if (problem.isEmpty() && records != int(shown.size()))
        problem = QStringLiteral("the table has %1 records but the tree %2 branches").arg(records).arg(shown.size());
    if (!problem.isEmpty())
        throw StoreError(QStringLiteral("The catalogue's tree and table do not match (%1); it was not saved.  "
                                        "Repairing the catalogue puts them together.").arg(problem));
}

} // namespace

void setArchivePacker(ArchivePacker p) { installedPacker() = std::move(p); }

void SaveCatalogue(TCatalog& catalog, const CatalogueTree& tree, const SaveSettings& settings)
{
    if (!catalog.isOpen())
        throw StoreError(QStringLiteral("The catalogue is not open."));
    if (catalog.BaseName.isEmpty() || catalog.isNew())
        throw StoreError(QStringLiteral("The catalogue has no file name yet."));
    if (!QFileInfo(catalog.Folder).isDir())
        throw StoreError(QStringLiteral("The folder \"%1\" does not exist.").arg(catalog.Folder));
    const bool compressed = catalog.Ext.compare(QLatin1String(".fln"), Qt::CaseInsensitive) != 0;
    const CatalogHeader current = catalog.workHeader();
    if (current.encrypted && (!catalog.Key || crypto::keyCheck(*catalog.Key) != current.keyCheck))
        throw StoreError(QStringLiteral("The catalogue key is not known; the catalogue cannot be written."));
    requireTreeMatchesTable(catalog, tree);

    const QString work = workingFolder();
    const WorkClaim claim = ClaimWorkName();
    const QString& snap = claim.name;
    try {
        CatalogHeader header;
        makeSnapshot(catalog, tree, work, snap, header);
        const QString snapBase = setFilePath(work, snap, QString());
        const QString snapBlob = snapBase + QLatin1String(".blb");
        // The index names the stamp of the blob file that goes with it.
        const CatalogTable::BlobChanges changes = catalog.Table->blobChanges();
        std::optional<std::vector<InPlaceFile>> inPlace;
        if (header.encrypted) {
            header.blobGeneration = 0;
        } else if (compressed) {
            header.blobGeneration = blobfile::readStamp(snapBlob).value_or(0);
        } else {
            header.blobGeneration = blobfile::stampFor(header.generation);
            inPlace = inPlaceUpdates(catalog, settings, changes, header.blobGeneration, snapBlob);
        }
        fileops::writeAtomic(snapBase + QLatin1String(".idx"), header.serialize(), fileops::Sync::None);
        const bool plain = !compressed && !header.encrypted;
        const QByteArray blobState = compressed || plain ? QByteArray() : blobWorkState(snapBlob, header);
        SetReplacement r = compressed ? compressedForm(catalog, work, snap, header, settings)
                                      : uncompressedForm(catalog, snapBase, header, settings, blobState, std::move(inPlace));
        r.folder = catalog.Folder;
        r.base = catalog.BaseName;
        r.generation = header.generation;
        r.known = std::move(catalog.LastSavedFiles);
        catalog.LastSavedFiles.clear();
        catalog.LastSavedBlob.reset();
        catalog.LastInPlace.reset();
        const ReplacedSet written = ReplaceFileSet(r);
        for (const KeptFile& f : written.files)
            if (!f.path.isEmpty())
                catalog.LastSavedFiles.push_back({f.identity, f.digest});
        const qsizetype blob = kSetExtensions.indexOf(QStringLiteral(".blb"));
        if (!blobState.isEmpty() && !written.files.at(size_t(blob)).path.isEmpty())
            catalog.LastSavedBlob = TCatalog::SavedBlob{blobState, written.files[size_t(blob)].identity,
                                                        written.files[size_t(blob)].digest};
        if (plain)
            rememberBlobs(catalog, written, changes, header.blobGeneration, keepsPrevious(catalog, settings));
        catalog.Table->clearBlobChanges();
    } catch (const InjectedFault&) {
        throw;
    } catch (...) {
        dropSnapshot(work, snap);
        throw;
    }
    dropSnapshot(work, snap);
    catalog.Ext = compressed ? QStringLiteral(".flz") : QStringLiteral(".fln");
    catalog.MustSave = false;
    catalog.ReversiblePasswordsOnDisk = false;
}

Modification TestModified(const TCatalog& catalog, bool force, bool saveAsPending, bool bookmarksDown)
{
    if (saveAsPending || catalog.MustSave)
        return Modification::Changes;
    if (!catalog.ReviewOnly) {
        if (force)
            return Modification::Changes;
        for (ChangeFlag f : {ChangeFlag::Opis, ChangeFlag::KomuUKogo, ChangeFlag::Kogda, ChangeFlag::ZabrOtd,
                             ChangeFlag::ImageInd, ChangeFlag::p, ChangeFlag::NN, ChangeFlag::c, ChangeFlag::HRef,
                             ChangeFlag::Badge, ChangeFlag::cID, ChangeFlag::ChangedTree})
            if (catalog.changed(f))
                return Modification::Changes;
    }
    if (bookmarksDown && catalog.changed(ChangeFlag::BM))
        return Modification::BookmarksOnly;
    return Modification::None;
}

void OptimizeCatalogue(TCatalog& catalog)
{
    if (catalog.ReviewOnly || !catalog.isOpen())
        return;
    catalog.Table->compact();
    catalog.setChanged(ChangeFlag::Opis);
}

CloseResult CloseCatalog(TCatalog& catalog, CatalogueTree& tree, const CloseOptions& options, bool* saved)
{
    if (saved)
        *saved = false;
    if (options.autoOptimize)
        OptimizeCatalogue(catalog);
    Modification m = TestModified(catalog, options.force, options.saveAsPending, options.bookmarksDown);
    if (m != Modification::None && !catalog.MustSave && !options.saveAsPending && !options.force) {
        const QString question = m == Modification::BookmarksOnly ? QStringLiteral("Save the bookmarks?")
                                                                   : QStringLiteral("Save the changes?");
        if (prompter().ask(catalogueQuestion(catalog.catalogPath(), question), Buttons::YesNo, Answer::Yes)
            != Answer::Yes)
            m = Modification::None;
    }
    if (m != Modification::None) {
        try {
            if (options.saveAsPending) {
                CatalogHeader h = catalog.workHeader();
                if (!h.encrypted
                    && prompter().ask(catalogueQuestion(catalog.catalogPath(), QStringLiteral("Encrypt the catalogue?")),
                                      Buttons::YesNo, Answer::No) == Answer::Yes) {
                    crypto::enableEncryption(h, options.cataloguePassword);
                    h.write(catalog.workBase() + QLatin1String(".idx"));
                    catalog.Key = crypto::deriveKey(options.cataloguePassword, h.kdf);
                }
            }
            SaveCatalogue(catalog, tree, options.save);
        } catch (const StoreError& e) {
            prompter().message(catalogueQuestion(catalog.catalogPath(),
                                                 QStringLiteral("The catalogue could not be saved.\n%1").arg(e.message())),
                               Severity::Error);
            return CloseResult::Failed;
        }
        if (saved)
            *saved = true;
    }
    catalog.MustSave = false;
    if (options.close) {
        tree.clear();
        DiscardWorkingCopy(catalog);
    } else {
        catalog.clearChanges();
    }
    return CloseResult::Done;
}

} // namespace folian
