#include "CatalogueSession.h"

#include "BranchEditing.h"
#include "BranchPassword.h"
#include "CatalogueSave.h"
#include "descriptions/RtfPlainText.h"
#include "store/Catalog.h"
#include "store/CatalogArchive.h"
#include "store/FileLayer.h"
#include "store/FileSet.h"
#include "store/SetCommit.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>

namespace folian {
namespace {

ArchiveUnpacker& installedUnpacker()
{
    static ArchiveUnpacker u;
    return u;
}

void unpack(const QString& archivePath, const QString& workFolder, const QString& workName)
{
    if (installedUnpacker())
        installedUnpacker()(archivePath, workFolder, workName);
    else
        UnpackCatalog(archivePath, workFolder, workName);
}

// Older catalogues kept branch passwords in the clear: hash them with the
// catalogue's branch salt and close the branches against viewing.
void convertOldPasswords(TCatalog& catalog)
{
    CatalogHeader header = catalog.workHeader();
    if (header.branchSalt.size() != 16) {
        header.branchSalt = crypto::randomBytes(16);
    }
    header.userMajor = QLatin1String(kCurrentUserMajor);
    header.userMinor = QLatin1String(kCurrentUserMinor);
    CatalogTable table;
    table.open(catalog.workBase());
    {
        CatalogTable::Transaction tx(table);
        for (BranchRecord r : table.recordsInOrder()) {
            if (r.p.isEmpty() || BranchPassword::isWellFormed(r.p))
                continue;
            r.p = BranchPassword::make(r.p.left(BranchPassword::kMaxTypedLength), header.branchSalt);
            r.V = true;
            table.post(r);
        }
        tx.commit();
    }
    table.close();
    header.write(catalog.workBase() + QLatin1String(".idx"));
}

} // namespace

void setArchiveUnpacker(ArchiveUnpacker u) { installedUnpacker() = std::move(u); }

VersionHandling versionHandling(const QString& major, const QString& minor)
{
    const QString v = major + QLatin1Char('.') + minor;
    if (v == QLatin1String("6.4"))
        return VersionHandling::Current;
    if (v == QLatin1String("6.3"))
        return VersionHandling::Lift;
    if (v == QLatin1String("5.1") || v == QLatin1String("6.0") || v == QLatin1String("6.1") || v == QLatin1String("6.2"))
        return VersionHandling::Convert;
    return VersionHandling::Unsupported;
}

bool isWriteProtected(const QString& file) { return !(QFileInfo(file).permissions() & QFileDevice::WriteOwner); }

SplitPath splitCataloguePath(const QString& path)
{
    const QFileInfo info(path);
    SplitPath s;
    QString dir = info.path();
    s.folder = dir.isEmpty() ? QString() : QDir(dir).absolutePath() + QLatin1Char('/');
    const QString file = info.fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        s.base = file.left(dot);
        s.ext = file.mid(dot).toLower();
    } else {
        s.base = file;
    }
    return s;
}

bool sameCataloguePath(const QString& a, const QString& b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

QString chosenCatalogueExtension(const FileChoice& c, int compressedFilter)
{
    const QString ext = splitCataloguePath(c.path).ext;
    if (ext == u".fln" || ext == u".flz")
        return ext;
    return c.filterIndex == compressedFilter ? QStringLiteral(".flz") : QStringLiteral(".fln");
}

bool catalogueFilesExist(const QString& folder, const QString& base, const QString& ext)
{
    if (ext == u".flz")
        return !findFileNoCase(folder, base + QStringLiteral(".flz")).isEmpty();
    for (const QString& e : kSetExtensions)
        if (!findFileNoCase(folder, base + e).isEmpty())
            return true;
    return false;
}

void OpenCatalogueFiles(TCatalog& catalog, const QString& path, const QString& password, OpenPurpose purpose,
                        const std::function<void()>& converting)
{
    const SplitPath sp = splitCataloguePath(path);
    if (sp.base.isEmpty())
        throw StoreError(QStringLiteral("No catalogue file was given."));
    catalog.reset();
    // A save that was interrupted is finished (or undone) before anything
    // reads the files.
    RecoverFileSet(sp.folder, sp.base);
    catalog.Folder = sp.folder;
    catalog.BaseName = sp.base;
    catalog.Ext = sp.ext.isEmpty() ? QStringLiteral(".fln") : sp.ext;
    const QString work = workingFolder();
    catalog.WorkName = MakeWorkName(work);
    try {
        if (catalog.Ext != QLatin1String(".fln")) {
            const QString archive = findFileNoCase(sp.folder, sp.base + QLatin1String(".flz"));
            if (archive.isEmpty())
                throw StoreError(QStringLiteral("The catalogue %1 was not found.").arg(sp.folder + sp.base + QLatin1String(".flz")));
            if (purpose == OpenPurpose::Edit && isWriteProtected(archive))
                throw StoreError(QStringLiteral("The catalogue file %1 is write-protected.\nIt cannot be opened.").arg(archive));
            unpack(setFilePath(sp.folder, sp.base, catalog.Ext), work, catalog.WorkName);
            // The archive carries the catalogue encrypted as it was stored;
            // bring an encrypted working copy to plain form.
            const CatalogHeader h = catalog.workHeader();
            if (h.encrypted) {
                catalog.Key = crypto::unlock(h, password, catalog.catalogPath());
                for (const char* e : {".fln", ".blb"}) {
                    const QString f = catalog.workBase() + QLatin1String(e);
                    if (crypto::isEncryptedFile(f)) {
                        crypto::decryptFile(f, f + QLatin1String(".plain"), *catalog.Key);
                        fileops::renameReplace(f + QLatin1String(".plain"), f);
                    }
                }
            }
        } else {
            // The data file is the one the user named: without it the
            // catalogue is not there at all; without a companion it is
            // incomplete.
            const QString fln = findFileNoCase(sp.folder, sp.base + QLatin1String(".fln"));
            if (fln.isEmpty())
                throw StoreError(QStringLiteral("The catalogue %1 was not found.").arg(catalog.catalogPath()));
            for (const QString& ext : kSetExtensions)
                if (findFileNoCase(sp.folder, sp.base + ext).isEmpty())
                    throw StoreError(QStringLiteral("The catalogue %1 is incomplete: %2 is missing.")
                                         .arg(catalog.catalogPath(), sp.base + ext));
            if (purpose == OpenPurpose::Edit && isWriteProtected(fln))
                throw StoreError(QStringLiteral("The catalogue file %1 is write-protected.\nIt cannot be opened.").arg(fln));
            catalog.Key = CopySetToWork(sp.folder, sp.base, work, catalog.WorkName, password);
        }
        CatalogHeader header = catalog.workHeader();
        catalog.UserMajor = header.userMajor;
        catalog.UserMinor = header.userMinor;
        switch (versionHandling(header.userMajor, header.userMinor)) {
        case VersionHandling::Current:
            break;
        case VersionHandling::Lift:
            header.userMajor = QLatin1String(kCurrentUserMajor);
            header.userMinor = QLatin1String(kCurrentUserMinor);
            header.write(catalog.workBase() + QLatin1String(".idx"));
            catalog.MustSave = true;
            break;
        case VersionHandling::Convert:
            if (converting)
                converting();
            convertOldPasswords(catalog);
            catalog.MustSave = true;
            catalog.setChanged(ChangeFlag::Opis);
            break;
        case VersionHandling::Unsupported:
            throw StoreError(QStringLiteral("The catalogue version %1.%2 is not supported.")
                                 .arg(header.userMajor, header.userMinor));
        }
        catalog.ReviewOnly = ReadReviewOnly(catalog);
    } catch (...) {
        DeleteWorkSet(work, catalog.WorkName);
        catalog.reset();
        throw;
    }
}

void DiscardWorkingCopy(TCatalog& catalog)
{
    catalog.closeTables();
    if (!catalog.WorkName.isEmpty())
        DeleteWorkSet(workingFolder(), catalog.WorkName);
    catalog.reset();
}

void CreateNewCatalogue(TCatalog& catalog, const QString& path, bool encrypted, const QString& password)
{
    const SplitPath sp = splitCataloguePath(path);
    if (sp.base.isEmpty())
        throw StoreError(QStringLiteral("No catalogue file was given."));
    catalog.reset();
    CreateCatalogTable(encrypted, catalog, password);
    catalog.Folder = sp.folder;
    catalog.BaseName = sp.base;
    catalog.Ext = sp.ext.isEmpty() ? QStringLiteral(".fln") : sp.ext;
    try {
        catalog.openTables();
    } catch (...) {
        DiscardWorkingCopy(catalog);
        throw;
    }
    catalog.RecordCount = 0;
}

qint64 AddBranchRecord(TCatalog& catalog, TreeNode* node, const QByteArray& opisRtf)
{
    return AddNewBranchRecord(catalog, node, NewBranch{-1, opisRtf, {}});
}

void BuildFromImport(TCatalog& catalog, CatalogueTree& tree, const TextImportResult& imported)
{
    CatalogTable::Transaction tx(*catalog.Table);
    std::vector<TreeNode*> path; // path[l] = last node made at level l
    for (size_t i = 0; i < imported.branches.size(); ++i) {
        const ImportedBranch& b = imported.branches[i];
        const QByteArray rtf = b.description.isEmpty()
            ? QByteArray()
            : plainTextToRtf(b.description.join(QLatin1Char('\n')));
        if (i == 0 && !tree.isEmpty()) {
            TreeNode* first = tree.nodeAt(0);
            first->text = b.name;
            const std::optional<BranchRecord> r = catalog.Table->findByItemId(first->itemId);
            if (r) {
                catalog.Table->setNN(r->cID, CatalogueTree::nnOf(first));
                if (!rtf.isNull())
                    catalog.Table->setOpis(r->cID, rtf);
            }
            path.assign(1, first);
            continue;
        }
        const int level = std::clamp(b.level, 0, static_cast<int>(path.size()));
        path.resize(static_cast<size_t>(level));
        TreeNode* parent = level == 0 ? tree.root() : path.back();
        TreeNode* node = tree.insertChild(parent, -1, b.name);
        AddBranchRecord(catalog, node, rtf);
        path.push_back(node);
    }
    tx.commit();
}

void WriteCatalogueFiles(TCatalog& catalog, const CatalogueTree& tree)
{
    SaveSettings settings;
    settings.keepPreviousVersion = false;
    SaveCatalogue(catalog, tree, settings);
}

} // namespace folian
