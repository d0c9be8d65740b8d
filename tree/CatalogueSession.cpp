/*
 * Turns a catalogue path into a working copy and back. OpenCatalogueFiles splits the path, refuses
 * a write-protected file when editing, and claims a work name. It then takes the set lock, copies
 * or unpacks the files into the working folder, checks the stored user version and converts
 * reversible branch passwords to the one-way form. Any failure inside its try block deletes the
 * working set and resets the catalogue before rethrowing. The rest create an empty catalogue, add
 * or import branch records into the open table, ask before a save replaces files of either form,
 * and write the files back through SaveCatalogue.
 */
#include "CatalogueSession.h"

#include "BranchEditing.h"
#include "BranchPassword.h"
#include "CatalogueSave.h"
#include "CatalogueTexts.h"
#include "common/TextScrambler.h"
#include "TreeFile.h"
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

// A function-local static holds the installed unpacker for the whole run; while it is empty,
// unpack falls back to UnpackCatalog.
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

// Older catalogues kept branch passwords reversibly: in the clear before
// 6.3, scrambled in 6.3 and 6.4.  Each becomes the one-way form with the
// catalogue's branch salt; a branch that had a password before 6.3 becomes
// closed against viewing (those versions had no protection fields).  Returns
// whether any password was converted.
enum class OldPasswords { Plain, Scrambled };

QString typedPasswordOf(const QString& stored, OldPasswords form)
{
    if (form == OldPasswords::Plain)
        return stored;
    // A stored string with any character outside Latin-1 changes on this round trip and is taken
    // unchanged; otherwise its bytes are unscrambled and decoded.
    const QByteArray bytes = stored.toLatin1();
    if (QString::fromLatin1(bytes) != stored)
        return stored; // not the scrambled byte form: take it as typed
    return decodeTextLine(scramble(bytes));
}

bool convertOldPasswords(TCatalog& catalog, OldPasswords form)
{
    // Works on a copy of the header and compares it with `before` at the end, so the .idx is
    // rewritten only when a field really changed.
    CatalogHeader header = catalog.workHeader();
    const CatalogHeader before = header;
    // A salt of any length other than 16 bytes, an empty one included, is replaced by fresh random
    // bytes before any password is hashed with it.
    if (header.branchSalt.size() != 16)
        header.branchSalt = crypto::randomBytes(16);
    header.userMajor = QLatin1String(kCurrentUserMajor);
    header.userMinor = QLatin1String(kCurrentUserMinor);
    bool converted = false;
    CatalogTable table;
    table.open(catalog.workBase());
    // The count decides whether a transaction and a full pass over the records are needed at all;
    // a table whose p and sp are only empty or already in the argon2id form is left untouched.
    qint64 reversible = 0;
    {
        sql::Statement q(table.database(), "SELECT count(*) FROM Catalog WHERE (p <> '' AND p NOT LIKE '$argon2id$%')"
                                           " OR (sp <> '' AND sp NOT LIKE '$argon2id$%')");
        q.step();
        reversible = q.int64(0);
    }
    if (reversible > 0) {
        CatalogTable::Transaction tx(table);
        for (BranchRecord r : table.recordsInOrder()) {
            bool changed = false;
            for (QString* field : {&r.p, &r.sp}) {
                // Empty fields and fields already well formed are skipped, so running the
                // conversion twice changes nothing.
                if (field->isEmpty() || BranchPassword::isWellFormed(*field))
                    continue;
                *field = BranchPassword::make(typedPasswordOf(*field, form).left(BranchPassword::kMaxTypedLength),
                                              header.branchSalt);
                changed = true;
            }
            if (!changed)
                continue;
            // V is set only for the Plain form and only when p holds a password; a branch with an
            // sp password alone keeps its V.
            if (form == OldPasswords::Plain && !r.p.isEmpty())
                r.V = true;
            table.post(r);
            converted = true;
        }
        tx.commit();
    }
    table.close();
    // The version fields count as changes, so opening an older table always rewrites the header
    // with the current version.
    if (converted || header.branchSalt != before.branchSalt || header.userMinor != before.userMinor
        || header.userMajor != before.userMajor)
        header.write(catalog.workBase() + QLatin1String(".idx"));
    return converted;
}

// The on-disk name of base + ext in folder (any case), or empty.
QString onDisk(const QString& folder, const QString& base, const QString& ext)
{
    return findFileNoCase(folder, base + ext);
}

// The base name of an existing file name ("Mixed.FLZ" -> "Mixed").
QString baseOf(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 does not start an extension, so ".flz" is all base name.
    return dot > 0 ? name.left(dot) : name;
}

// Makes the working copy from the catalogue's own files (the lock on them
// is held).  Sets BaseName to the name found on disk.
void copyToWork(TCatalog& catalog, const SplitPath& sp, const QStringList& passwords, const QString& work)
{
    // Any extension but .fln is the compressed form: the .flz archive and the file with the given
    // extension must both exist. The archive gives BaseName its case on disk; the named file is
    // what gets unpacked.
    if (catalog.Ext != QLatin1String(".fln")) {
        const QString archive = onDisk(sp.folder, sp.base, QStringLiteral(".flz"));
        const QString named = onDisk(sp.folder, sp.base, catalog.Ext);
        if (archive.isEmpty() || named.isEmpty())
            throw StoreError(QStringLiteral("The catalogue %1 was not found.").arg(sp.folder + sp.base + QLatin1String(".flz")));
        catalog.BaseName = baseOf(archive);
        unpack(named, work, catalog.WorkName);
        // The archive carries the catalogue encrypted as it was stored;
        // bring an encrypted working copy to plain form.
        const CatalogHeader h = catalog.workHeader();
        // Each decrypted file takes the encrypted file's name, so later code reads the working set
        // under its usual names. A file already plain is left as it is, and catalog.Key keeps the
        // unlocked key.
        if (h.encrypted) {
            catalog.Key = crypto::unlock(h, passwords, catalog.catalogPath());
            for (const char* e : {".fln", ".blb"}) {
                const QString f = catalog.workBase() + QLatin1String(e);
                if (crypto::isEncryptedFile(f)) {
                    crypto::decryptFile(f, f + QLatin1String(".plain"), *catalog.Key);
                    fileops::renameReplace(f + QLatin1String(".plain"), f, fileops::Sync::None);
                }
            }
        }
        return;
    }
    // The data file is the one the user named: without it the catalogue is
    // not there at all; without a companion it is incomplete.
    if (onDisk(sp.folder, sp.base, QStringLiteral(".fln")).isEmpty())
        throw StoreError(QStringLiteral("The catalogue %1 was not found.").arg(catalog.catalogPath()));
    // Every companion extension must be found, whatever its case, before anything is copied.
    for (const QString& ext : kSetExtensions)
        if (onDisk(sp.folder, sp.base, ext).isEmpty())
            throw StoreError(QStringLiteral("The catalogue %1 is incomplete: %2 is missing.")
                                 .arg(catalog.catalogPath(), sp.base + ext));
    // BaseName takes the case found on disk: a path typed as "mixed.fln" that finds "Mixed.fln"
    // continues as "Mixed".
    catalog.BaseName = baseOf(onDisk(sp.folder, sp.base, QStringLiteral(".fln")));
    catalog.Key = CopySetToWork(sp.folder, catalog.BaseName, work, catalog.WorkName, passwords);
}

} // namespace

void setArchiveUnpacker(ArchiveUnpacker u) { installedUnpacker() = std::move(u); }

VersionHandling versionHandling(const QString& major, const QString& minor)
{
    // An exact text match on major.minor: major "6" with minor "04" gives "6.04", which is
    // Unsupported.
    const QString v = major + QLatin1Char('.') + minor;
    if (v == QLatin1String("6.4"))
        return VersionHandling::Current;
    if (v == QLatin1String("6.3"))
        return VersionHandling::Lift;
    if (v == QLatin1String("5.1") || v == QLatin1String("6.0") || v == QLatin1String("6.1") || v == QLatin1String("6.2"))
        return VersionHandling::Convert;
    return VersionHandling::Unsupported;
}

bool sameCataloguePath(const QString& a, const QString& b)
{
    // cleanPath normalises both paths first, so "A/./b.fln" equals "a/B.FLN"; symbolic links are
    // not resolved.
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

QString chosenCatalogueExtension(const FileChoice& c, int compressedFilter)
{
    // A typed .fln or .flz wins over the filter; any other extension, or none, goes by the filter
    // entry and defaults to .fln.
    const QString ext = splitCataloguePath(c.path).ext;
    if (ext == u".fln" || ext == u".flz")
        return ext;
    return c.filterIndex == compressedFilter ? QStringLiteral(".flz") : QStringLiteral(".fln");
}

namespace {

// The catalogue files of one form at folder/base, with their previous
// versions.
QStringList filesOfForm(const QString& folder, const QString& base, bool compressed)
{
    const QStringList exts = compressed ? QStringList{QStringLiteral(".flz"), QStringLiteral(".~flz")}
                                        : kSetExtensions + kBackupExtensions;
    QStringList found;
    for (const QString& e : exts) {
        const QString f = findFileNoCase(folder, base + e);
        if (!f.isEmpty())
            found << QFileInfo(f).fileName();
    }
    return found;
}

} // namespace

bool mayReplaceCatalogue(const QString& folder, const QString& base, const QString& ext)
{
    // Files of the other form are asked about first; only when there are none does an existing
    // file of the chosen form raise the question. The default answer is No.
    const bool compressed = ext == u".flz";
    const QStringList other = filesOfForm(folder, base, !compressed);
    QString question;
    if (!other.isEmpty())
        question = tx(compressed ? texts::ReplacesUncompressed : texts::ReplacesCompressed)
                       .arg(other.join(QStringLiteral(", ")));
    else if (!filesOfForm(folder, base, compressed).isEmpty())
        question = tx(texts::FileExists);
    else
        return true;
    return prompter().ask(catalogueQuestion(folder + base + ext, question), Buttons::YesNo, Answer::No) == Answer::Yes;
}

SplitPath splitCataloguePath(const QString& path)
{
    const QFileInfo info(path);
    SplitPath s;
    QString dir = info.path();
    s.folder = dir.isEmpty() ? QString() : QDir(dir).absolutePath() + QLatin1Char('/');
    const QString file = info.fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // The extension keeps its dot and is lower-cased: "Dir/Cat.FLN" gives base "Cat" and ext
    // ".fln"; a leading dot, as in ".cat", leaves the whole name as the base.
    if (dot > 0) {
        s.base = file.left(dot);
        s.ext = file.mid(dot).toLower();
    } else {
        s.base = file;
    }
    return s;
}

void OpenCatalogueFiles(TCatalog& catalog, const QString& path, const QString& password, OpenPurpose purpose,
                        const std::function<void()>& converting)
{
    const SplitPath sp = splitCataloguePath(path);
    if (sp.base.isEmpty())
        throw StoreError(QStringLiteral("No catalogue file was given."));
    // The reset comes before any check, so no earlier catalogue's fields survive a refused open.
    catalog.reset();
    const QString ext = sp.ext.isEmpty() ? QStringLiteral(".fln") : sp.ext;
    // Only a file that can be written back is opened for editing.
    if (purpose == OpenPurpose::Edit) {
        // Write protection is checked on the .fln for the plain form and on the .flz for any other
        // extension; a missing file skips the check and fails later in copyToWork.
        const QString own = onDisk(sp.folder, sp.base, ext == QLatin1String(".fln") ? ext : QStringLiteral(".flz"));
        const QString protection = own.isEmpty() ? QString() : WriteProtection(own);
        if (!protection.isEmpty())
            throw StoreError(protection);
    }
    catalog.Folder = sp.folder;
    catalog.BaseName = sp.base;
    catalog.Ext = ext;
    const QString work = workingFolder();
    WorkClaim claim = ClaimWorkName();
    catalog.WorkName = claim.name;
    catalog.WorkLock = claim.lock;
    // The configured password, then the built-in one, then the user.
    QStringList passwords{password, defaultCataloguePassword()};
    try {
        {
            // A save running in another process is waited for.  A save that
            // was interrupted is finished (or undone) before anything reads the
            // files, by an opening for editing; an opening that only reads
            // changes nothing and refuses.
            const SetLock lock(sp.folder, sp.base,
                               purpose == OpenPurpose::Edit ? SetLock::Mode::Exclusive : SetLock::Mode::Shared);
            if (purpose == OpenPurpose::Edit)
                RecoverFileSet(lock);
            else
                RequireNoPendingSave(sp.folder, sp.base);
            // The lock's scope ends after copying, so the version check and the conversion work on
            // the working copy alone.
            copyToWork(catalog, sp, passwords, work);
        }
        CatalogHeader header = catalog.workHeader();
        catalog.UserMajor = header.userMajor;
        catalog.UserMinor = header.userMinor;
        bool converted = false;
        // Current and Lift both convert scrambled passwords; Lift also sets MustSave so the raised
        // version gets written. Convert runs the callback first, converts plain passwords and
        // marks the descriptions changed as well.
        switch (versionHandling(header.userMajor, header.userMinor)) {
        case VersionHandling::Current:
            converted = convertOldPasswords(catalog, OldPasswords::Scrambled);
            break;
        case VersionHandling::Lift:
            converted = convertOldPasswords(catalog, OldPasswords::Scrambled);
            catalog.MustSave = true;
            break;
        case VersionHandling::Convert:
            if (converting)
                converting();
            converted = convertOldPasswords(catalog, OldPasswords::Plain);
            catalog.MustSave = true;
            catalog.setChanged(ChangeFlag::Opis);
            break;
        case VersionHandling::Unsupported:
            throw StoreError(QStringLiteral("The catalogue version %1.%2 is not supported.")
                                 .arg(header.userMajor, header.userMinor));
        }
        if (converted) {
            // The converted form is written at the next save, and no copy of
            // the reversible one is kept.
            catalog.MustSave = true;
            catalog.setChanged(ChangeFlag::p);
            catalog.ReversiblePasswordsOnDisk = true;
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
    // Tables are closed before their files are deleted; a catalogue without a WorkName is only
    // reset.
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
    // The working copy is made before Folder, BaseName and Ext are set; if opening the tables
    // fails, it is discarded again.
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
    // Starts the ItemID count, so the first branch added gets ItemID 0.
    catalog.RecordCount = 0;
}

qint64 AddBranchRecord(TCatalog& catalog, TreeNode* node, const QByteArray& opisRtf)
{
    return AddNewBranchRecord(catalog, node, NewBranch{-1, opisRtf, {}});
}

void BuildFromImport(TCatalog& catalog, CatalogueTree& tree, const TextImportResult& imported)
{
    // One transaction holds every record added; it is committed only after the last branch.
    CatalogTable::Transaction tx(*catalog.Table);
    std::vector<TreeNode*> path; // path[l] = last node made at level l
    for (size_t i = 0; i < imported.branches.size(); ++i) {
        const ImportedBranch& b = imported.branches[i];
        // An empty description gives a null QByteArray, which keeps the existing description of a
        // reused first node.
        const QByteArray rtf = b.description.isEmpty()
            ? QByteArray()
            : plainTextToRtf(b.description.join(QLatin1Char('\n')));
        // With a tree that already has nodes, the first imported branch reuses node 0: it is
        // renamed, its record is found by itemId and gets the new NN, and path starts with it at
        // level 0.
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
        // Levels are clamped to 0..path.size(), so a skipped level nests under the deepest node so
        // far: levels 0, 2 put the second branch under the first. Cutting path to `level` entries
        // makes its last node the parent; level 0 goes under the root.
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
    // The other settings keep their defaults: compression level 2 and the blob file updated in
    // place.
    SaveSettings settings;
    settings.keepPreviousVersion = false;
    SaveCatalogue(catalog, tree, settings);
}

} // namespace folian
