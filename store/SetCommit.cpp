#include "SetCommit.h"

#include "BlobInPlace.h"
#include "FileLayer.h"
#include "FileSet.h"
#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace folian {
namespace {

std::chrono::milliseconds& lockWait()
{
    static std::chrono::milliseconds wait{60000};
    return wait;
}

// Every extension a catalogue's own files can have.
const QStringList& knownExtensions()
{
    static const QStringList exts = {
        QStringLiteral(".fln"),  QStringLiteral(".idx"),  QStringLiteral(".blb"),  QStringLiteral(".txt"),
        QStringLiteral(".~fln"), QStringLiteral(".~idx"), QStringLiteral(".~blb"), QStringLiteral(".~txt"),
        QStringLiteral(".flz"),  QStringLiteral(".~flz"),
    };
    return exts;
}

struct Rename {
    QString staged; // file names inside the folder
    QString final;
    std::optional<fileops::FileDigest> digest; // of the staged file; absent in notes of the first form
    int file = -1; // while saving: the index of the file among those of the new version
};

// A file updated in place by the save, with its stamp before and after.
struct InPlaceEntry {
    QString name;
    quint32 from = 0;
    quint32 to = 0;
};

struct CommitNote {
    int version = 2;
    quint64 generation = 0;
    std::vector<Rename> renames;
    QStringList removes;
    std::vector<InPlaceEntry> inPlace; // the catalogue's own blob file last
};

bool isBlobName(const QString& name, const QString& base)
{
    return name.compare(base + QLatin1String(".blb"), Qt::CaseInsensitive) == 0
        || name.compare(base + QLatin1String(".~blb"), Qt::CaseInsensitive) == 0;
}

bool isPreviousVersionName(const QString& name, const QString& base)
{
    return name.size() > base.size() + 1 && name.left(base.size() + 2).compare(base + QLatin1String(".~"), Qt::CaseInsensitive) == 0;
}

QString inFolder(const QString& folder, const QString& name) { return setFilePath(folder, name, QString()); }

// The note is written by this program, but it lies in the user's folder:
// only names of this catalogue's own files are accepted, so a damaged or
// planted note can never rename or delete anything else.
bool isOwnFileName(const QString& name, const QString& base, const QString& suffix = {})
{
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)) || !name.endsWith(suffix))
        return false;
    const QString plain = name.left(name.size() - suffix.size());
    for (const QString& ext : knownExtensions())
        if (plain.compare(base + ext, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A file left by an interrupted save or pack: an own file name followed by
// one or more of ".new~", ".part~" and ".tmp~" + six characters.
bool isOwnLeftover(const QString& name, const QString& base)
{
    QString rest = name;
    bool stripped = false;
    for (;;) {
        if (rest.endsWith(QLatin1String(kStagedSuffix))) {
            rest.chop(qsizetype(qstrlen(kStagedSuffix)));
        } else if (rest.endsWith(QLatin1String(fileops::kPartSuffix))) {
            rest.chop(qsizetype(qstrlen(fileops::kPartSuffix)));
        } else {
            const qsizetype at = rest.size() - 6 - qsizetype(qstrlen(kPackTempSuffix));
            if (at <= 0 || rest.mid(at, qsizetype(qstrlen(kPackTempSuffix))) != QLatin1String(kPackTempSuffix))
                break;
            rest.truncate(at);
        }
        stripped = true;
    }
    return stripped && isOwnFileName(rest, base);
}

QByteArray serializeNote(const CommitNote& note)
{
    QByteArray out = "FolianCommit=2\nGeneration=" + QByteArray::number(note.generation) + '\n';
    for (const Rename& r : note.renames)
        out += "Rename=" + r.staged.toUtf8() + '\t' + r.final.toUtf8() + '\t' + QByteArray::number(r.digest->size)
            + '\t' + r.digest->hash.toHex() + '\n';
    for (const QString& name : note.removes)
        out += "Remove=" + name.toUtf8() + '\n';
    for (const InPlaceEntry& e : note.inPlace)
        out += "InPlace=" + e.name.toUtf8() + '\t' + QByteArray::number(e.from) + '\t' + QByteArray::number(e.to) + '\n';
    return out;
}

StoreError noteDamaged(const QString& path)
{
    return StoreError(QStringLiteral("The note of an interrupted save \"%1\" is damaged; it was left as it is and "
                                     "the catalogue cannot be repaired automatically.").arg(path));
}

CommitNote parseNote(const QByteArray& text, const QString& base, const QString& path)
{
    CommitNote note;
    note.version = 0;
    for (const QByteArray& raw : text.split('\n')) {
        if (raw.isEmpty())
            continue;
        const qsizetype eq = raw.indexOf('=');
        if (eq <= 0)
            throw noteDamaged(path);
        const QByteArray key = raw.left(eq);
        const QString value = QString::fromUtf8(raw.mid(eq + 1));
        if (key == "FolianCommit") {
            note.version = value == QLatin1String("1") ? 1 : value == QLatin1String("2") ? 2 : -1;
        } else if (key == "Generation") {
            bool ok = false;
            note.generation = value.toULongLong(&ok);
            if (!ok)
                throw noteDamaged(path);
        } else if (key == "Rename") {
            const QStringList parts = value.split(QLatin1Char('\t'));
            if (parts.size() != (note.version == 2 ? 4 : 2) || !isOwnFileName(parts[1], base)
                || parts[0] != parts[1] + QLatin1String(kStagedSuffix))
                throw noteDamaged(path);
            Rename r{parts[0], parts[1], std::nullopt};
            if (note.version == 2) {
                bool ok = false;
                fileops::FileDigest d;
                d.size = parts[2].toLongLong(&ok);
                d.hash = QByteArray::fromHex(parts[3].toLatin1());
                if (!ok || d.size < 0 || d.hash.size() != 32)
                    throw noteDamaged(path);
                r.digest = d;
            }
            note.renames.push_back(r);
        } else if (key == "Remove") {
            if (!isOwnFileName(value, base))
                throw noteDamaged(path);
            note.removes << value;
        } else if (key == "InPlace") {
            const QStringList parts = value.split(QLatin1Char('\t'));
            bool okFrom = false, okTo = false;
            if (parts.size() != 3 || !isOwnFileName(parts[0], base) || !isBlobName(parts[0], base))
                throw noteDamaged(path);
            note.inPlace.push_back({parts[0], parts[1].toUInt(&okFrom), parts[2].toUInt(&okTo)});
            if (!okFrom || !okTo || note.inPlace.back().from == note.inPlace.back().to)
                throw noteDamaged(path);
        } else {
            throw noteDamaged(path);
        }
    }
    if (note.version <= 0)
        throw noteDamaged(path);
    return note;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A note is acted upon only when it describes files that are there: every
// staged file present with its size and hash, or already renamed to its
// final name with them; nothing deleted that the new version puts in place.
// A save always stages at least one file.
QString noteMismatch(const QString& folder, const CommitNote& note)
{
    if (note.renames.empty())
        return QStringLiteral("it names no new file");
    for (const QString& name : note.removes)
        for (const Rename& r : note.renames)
            if (sameName(name, r.final))
                return QStringLiteral("it would delete %1, which it also puts in place").arg(name);
    for (const InPlaceEntry& e : note.inPlace)
        if (!QFileInfo::exists(inFolder(folder, e.name)))
            return QStringLiteral("%1 is missing").arg(e.name);
    for (const Rename& r : note.renames) {
        const QString staged = inFolder(folder, r.staged);
        if (!r.digest) {
            // The first form of the note carries no hashes: only a save that
            // had not begun to put its files in place is finished.
            if (!QFileInfo::exists(staged))
                return QStringLiteral("%1 is missing").arg(r.staged);
            continue;
        }
        if (QFileInfo::exists(staged)) {
            if (fileops::digestFile(staged) != r.digest)
                return QStringLiteral("%1 is not the file the save wrote").arg(r.staged);
        } else if (fileops::digestFile(inFolder(folder, r.final)) != r.digest) {
            return QStringLiteral("%1 is missing").arg(r.staged);
        }
    }
    return {};
}

// Puts a committed version in place: the renames, the deletions, then the
// note goes.  Every step can be repeated, so an interruption here is finished
// by the next call; a new file that is neither staged nor in place stops it.
void finishCommit(const QString& folder, const CommitNote& note, const QString& notePath)
{
    for (const Rename& r : note.renames) {
        const QString staged = inFolder(folder, r.staged);
        if (QFileInfo::exists(staged)) {
            fileops::renameReplace(staged, inFolder(folder, r.final), fileops::Sync::None);
            continue;
        }
        if (!r.digest || fileops::digestFile(inFolder(folder, r.final)) != r.digest)
            throw StoreError(QStringLiteral("The new file \"%1\" of the save is missing; the save cannot be "
                                            "completed.").arg(staged));
    }
    fileops::syncDir(folder);
    for (const QString& name : note.removes)
        if (!fileops::removeFile(inFolder(folder, name)))
            throw StoreError(QStringLiteral("Cannot delete \"%1\".").arg(inFolder(folder, name)));
    fileops::syncDir(folder);
    if (!fileops::removeFile(notePath))
        throw StoreError(QStringLiteral("Cannot delete \"%1\".").arg(notePath));
    fileops::syncDir(folder);
}

// Deletes what an uncommitted save or pack left: staged files, half-written
// and temporary files of this catalogue.
bool removeUncommitted(const QString& folder, const QString& base)
{
    QStringList leftovers;
    for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isOwnLeftover(e, base))
            leftovers << e;
    const QString notePart = existingOrNewName(folder, base, QLatin1String(kCommitNoteExt) + QLatin1String(fileops::kPartSuffix));
    if (QFileInfo::exists(inFolder(folder, notePart)))
        leftovers << notePart;
    for (const QString& name : leftovers)
        if (!fileops::removeFile(inFolder(folder, name)))
            throw StoreError(QStringLiteral("Cannot delete \"%1\".").arg(inFolder(folder, name)));
    return !leftovers.isEmpty();
}

// The note of an interrupted save, read and checked against the files;
// nullopt when there is none.
std::optional<CommitNote> pendingNote(const QString& folder, const QString& base, QString* path)
{
    const QString notePath = findFileNoCase(folder, base + QLatin1String(kCommitNoteExt));
    if (notePath.isEmpty())
        return std::nullopt;
    QFile f(notePath);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(notePath, f.errorString()));
    const CommitNote note = parseNote(f.read(1 << 20), base, notePath);
    const QString mismatch = noteMismatch(folder, note);
    if (!mismatch.isEmpty())
        throw StoreError(QStringLiteral("The note of an interrupted save \"%1\" does not match the catalogue's "
                                        "files (%2); it was left as it is and the catalogue cannot be repaired "
                                        "automatically.").arg(notePath, mismatch));
    *path = notePath;
    return note;
}

// The blob files of the catalogue and of its previous version.
QStringList blobFiles(const QString& folder, const QString& base)
{
    QStringList found;
    for (const char* ext : {".~blb", ".blb"}) {
        const QString f = findFileNoCase(folder, base + QLatin1String(ext));
        if (!f.isEmpty())
            found << f;
    }
    return found;
}

StoreError inPlaceMismatch(const QString& notePath, const QString& name)
{
    return StoreError(QStringLiteral("The note of an interrupted save \"%1\" does not match the catalogue's files "
                                     "(%2 carries neither the stamp before the save nor the one after it); it was "
                                     "left as it is and the catalogue cannot be repaired automatically.")
                          .arg(notePath, name));
}

// A save that updated blob files in place is decided by the stamp of the
// catalogue's own blob file (updated last): the new one rolls forward, the
// old one back.  Rolled back after the previous version's blob file got its
// new stamp, the previous version's other files go in place with it.
SetRecovery recoverInPlace(const QString& folder, const QString& base, const CommitNote& note, const QString& notePath)
{
    std::vector<bool> updated;
    for (const InPlaceEntry& e : note.inPlace) {
        const std::optional<quint32> stamp = blobfile::readStamp(inFolder(folder, e.name));
        if (stamp != e.from && stamp != e.to)
            throw inPlaceMismatch(notePath, e.name);
        updated.push_back(stamp == e.to);
    }
    if (updated.back()) {
        for (size_t i = 0; i + 1 < updated.size(); ++i)
            if (!updated[i])
                throw inPlaceMismatch(notePath, note.inPlace[i].name);
        finishCommit(folder, note, notePath);
        removeUncommitted(folder, base);
        return SetRecovery::RolledForward;
    }
    bool previousUpdated = false;
    for (size_t i = 0; i + 1 < updated.size(); ++i)
        previousUpdated = previousUpdated || updated[i];
    CommitNote previous;
    if (previousUpdated)
        for (const Rename& r : note.renames)
            if (isPreviousVersionName(r.final, base))
                previous.renames.push_back(r);
    finishCommit(folder, previous, notePath);
    removeUncommitted(folder, base);
    return SetRecovery::RolledBack;
}

SetRecovery recoverLocked(const QString& folder, const QString& base)
{
    if (base.isEmpty() || !QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).isDir())
        return SetRecovery::Nothing;
    // An interrupted update in place is undone first: until then the blob
    // file may be half written.
    bool rolledBack = false;
    for (const QString& blob : blobFiles(folder, base))
        rolledBack = blobfile::rollBackInterrupted(blob) || rolledBack;
    QString notePath;
    const std::optional<CommitNote> note = pendingNote(folder, base, &notePath);
    if (!note)
        return removeUncommitted(folder, base) || rolledBack ? SetRecovery::RolledBack : SetRecovery::Nothing;
    if (!note->inPlace.empty())
        return recoverInPlace(folder, base, *note, notePath);
    finishCommit(folder, *note, notePath);
    removeUncommitted(folder, base);
    return SetRecovery::RolledForward;
}

// The file whose mode and group a new file takes: the one it replaces, else
// the catalogue's own file of either form.
QString modeReference(const QString& folder, const QString& base, const QString& finalName)
{
    if (QFileInfo::exists(inFolder(folder, finalName)))
        return inFolder(folder, finalName);
    for (const char* ext : {".fln", ".flz"}) {
        const QString own = findFileNoCase(folder, base + QLatin1String(ext));
        if (!own.isEmpty())
            return own;
    }
    return {};
}

std::optional<ReplacedSet::Blob> blobAsLeft(const QString& folder, const QString& base, const char* ext)
{
    const QString path = findFileNoCase(folder, base + QLatin1String(ext));
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<fileops::FileIdentity> id = fileops::fileIdentity(path);
    const std::optional<quint32> stamp = blobfile::readStamp(path);
    if (!id || !stamp || blobfile::hasJournal(path))
        return std::nullopt;
    return ReplacedSet::Blob{*id, *stamp, fileops::linkCount(path)};
}

} // namespace

SetLock::SetLock(const QString& folder, const QString& base, Mode mode) : folder_(folder), base_(base), mode_(mode)
{
    const QString path = setFilePath(folder, base.toLower(), QStringLiteral(".lock~"));
    const QString what = setFilePath(folder, base, QString());
    if (lock_.lock(path, mode == Mode::Exclusive ? FileLock::Kind::Exclusive : FileLock::Kind::Shared, lockWait()))
        return;
    if (lock_.errorString().isEmpty())
        throw StoreError(QStringLiteral("The catalogue %1 is being saved by another program; try again when it "
                                        "has finished.").arg(what));
    if (mode == Mode::Shared)
        return; // a folder nobody can write: nothing there can change either
    throw StoreError(QStringLiteral("Cannot lock the catalogue %1 for saving (%2): %3")
                         .arg(what, QDir::toNativeSeparators(path), lock_.errorString()));
}

SetLock::~SetLock()
{
    if (!lock_.isLocked())
        return;
    // The lock file goes with the last holder: whoever gets it alone.
    if (mode_ == Mode::Exclusive || lock_.tryLock(lock_.path(), FileLock::Kind::Exclusive))
        lock_.removeFile();
}

void SetLock::setWait(std::chrono::milliseconds wait) { lockWait() = wait; }

QString existingOrNewName(const QString& folder, const QString& base, const QString& ext)
{
    const QString found = findFileNoCase(folder, base + ext);
    return found.isEmpty() ? base + ext : QFileInfo(found).fileName();
}

SetRecovery RecoverFileSet(const SetLock& lock)
{
    Q_ASSERT(lock.mode() == SetLock::Mode::Exclusive);
    return recoverLocked(lock.folder(), lock.base());
}

SetRecovery RecoverFileSet(const QString& folder, const QString& base)
{
    if (base.isEmpty() || !QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).isDir())
        return SetRecovery::Nothing;
    const SetLock lock(folder, base, SetLock::Mode::Exclusive);
    return recoverLocked(folder, base);
}

void RequireNoPendingSave(const QString& folder, const QString& base)
{
    QString notePath;
    bool interrupted = pendingNote(folder, base, &notePath).has_value();
    for (const QString& blob : blobFiles(folder, base))
        interrupted = interrupted || blobfile::hasJournal(blob);
    if (interrupted)
        throw StoreError(QStringLiteral("A save of the catalogue %1 was interrupted; opening it for editing "
                                        "completes it.").arg(setFilePath(folder, base, QString())));
}

ReplacedSet ReplaceFileSet(const SetReplacement& r)
{
    const QString folder = r.folder;
    const SetLock lock(folder, r.base, SetLock::Mode::Exclusive);
    recoverLocked(folder, r.base);

    CommitNote note;
    note.generation = r.generation;
    QStringList staged;
    // Per file of r.files: the file as put in place.
    std::vector<KeptFile> result(r.files.size());
    std::vector<QString> inPlacePaths;
    try {
        for (size_t i = 0; i < r.files.size(); ++i) {
            const StagedFile& file = r.files[i];
            const QString final = existingOrNewName(folder, r.base, file.ext);
            // A file whose contents the new version keeps stays as it is:
            // it belongs to the previous version and to the new one alike.
            if (file.keep && sameName(QFileInfo(file.keep->path).fileName(), final)
                && QFileInfo(file.keep->path).absolutePath() == QFileInfo(inFolder(folder, final)).absolutePath()
                && fileops::fileIdentity(file.keep->path) == file.keep->identity) {
                result[i] = *file.keep;
                continue;
            }
            const QString name = final + QLatin1String(kStagedSuffix);
            staged << name;
            file.write(inFolder(folder, name));
            // A new file keeps who may read and write the one it replaces.
            const QString reference = modeReference(folder, r.base, final);
            if (!reference.isEmpty() && !fileops::copyModeAndGroup(reference, inFolder(folder, name)))
                throw StoreError(QStringLiteral("Cannot set the permissions of \"%1\".").arg(inFolder(folder, name)));
            note.renames.push_back({name, final, std::nullopt});
            note.renames.back().file = int(i);
        }
        for (const QString& ext : r.keepPrevious) {
            const QString own = findFileNoCase(folder, r.base + ext);
            if (own.isEmpty())
                continue;
            // A second name of the current file: its mode is the file's own.
            const QString final = existingOrNewName(folder, r.base, QLatin1String(".~") + ext.mid(1));
            const QString name = final + QLatin1String(kStagedSuffix);
            staged << name;
            fileops::linkOrCopy(own, inFolder(folder, name), fileops::Sync::None);
            note.renames.push_back({name, final, std::nullopt});
        }
        for (const QString& ext : r.removeAfter) {
            const QString found = findFileNoCase(folder, r.base + ext);
            if (!found.isEmpty())
                note.removes << QFileInfo(found).fileName();
        }
        // A file is updated in place only while it is the one the last save
        // left, with one name and the stamp it had then.
        for (const InPlaceFile& f : r.inPlace) {
            const QString path = findFileNoCase(folder, r.base + f.ext);
            if (path.isEmpty() || fileops::fileIdentity(path) != f.identity || fileops::linkCount(path) != 1
                || blobfile::readStamp(path) != f.from || blobfile::hasJournal(path))
                throw StoreError(QStringLiteral("The file \"%1\" was changed since the catalogue was last saved; "
                                                "save again to write it whole.").arg(inFolder(folder, r.base + f.ext)));
            inPlacePaths.push_back(path);
            note.inPlace.push_back({QFileInfo(path).fileName(), f.from, f.to});
        }
        fileops::syncDir(folder);
        // What the note promises is checked as it is on the disk, last thing
        // before the note.
        for (Rename& rename : note.renames) {
            const QString path = inFolder(folder, rename.staged);
            const std::optional<fileops::FileIdentity> before = fileops::fileIdentity(path);
            const auto known = std::find_if(r.known.begin(), r.known.end(), [&](const fileops::KnownDigest& k) {
                return before && k.identity == *before;
            });
            rename.digest = known != r.known.end() ? std::optional(known->digest) : fileops::digestFile(path);
            if (!rename.digest)
                throw StoreError(QStringLiteral("The new file \"%1\" of the save is missing or cannot be read.")
                                     .arg(inFolder(folder, rename.staged)));
            // A rename keeps the file's identity: a later save may keep it.
            if (rename.file >= 0 && before && before == fileops::fileIdentity(path))
                result[size_t(rename.file)] = {inFolder(folder, rename.final), *before, *rename.digest};
        }
        fileops::writeAtomic(inFolder(folder, existingOrNewName(folder, r.base, QLatin1String(kCommitNoteExt))),
                             serializeNote(note));
    } catch (const InjectedFault&) {
        throw; // a crash cleans nothing up; the next opening does
    } catch (...) {
        for (const QString& name : staged)
            QFile::remove(inFolder(folder, name));
        throw;
    }

    const QString notePath = findFileNoCase(folder, r.base + QLatin1String(kCommitNoteExt));
    // The files updated in place, one after the other: the commit of the
    // catalogue's own blob file decides the new version.
    ReplacedSet replaced;
    try {
        for (size_t i = 0; i < r.inPlace.size(); ++i)
            r.inPlace[i].apply(inPlacePaths[i]);
    } catch (const InjectedFault&) {
        throw;
    } catch (const StoreError& e) {
        // Settled now if it can be: back, or forward when the commit went
        // through; otherwise the next opening settles it.
        try {
            recoverLocked(folder, r.base);
        } catch (const StoreError&) {
            throw StoreError(QStringLiteral("The catalogue could not be saved (%1).\nOpening it again completes "
                                            "or undoes the save.").arg(e.message()));
        }
        throw;
    }

    // The new version is decided: from here on only finishing remains.
    try {
        finishCommit(folder, note, notePath);
    } catch (const InjectedFault&) {
        throw;
    } catch (const StoreError& e) {
        throw StoreError(QStringLiteral("The catalogue was saved, but not all of its files could be put in place "
                                        "(%1).\nOpening it again completes the save.").arg(e.message()));
    }
    replaced.files = std::move(result);
    replaced.blob = blobAsLeft(folder, r.base, ".blb");
    replaced.previousBlob = blobAsLeft(folder, r.base, ".~blb");
    return replaced;
}

} // namespace folian
