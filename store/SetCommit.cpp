#include "SetCommit.h"

#include "FileLayer.h"
#include "FileSet.h"
#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace folian {
namespace {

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
};

struct CommitNote {
    quint64 generation = 0;
    std::vector<Rename> renames;
    QStringList removes;
};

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

QByteArray serializeNote(const CommitNote& note)
{
    QByteArray out = "FolianCommit=1\nGeneration=" + QByteArray::number(note.generation) + '\n';
    for (const Rename& r : note.renames)
        out += "Rename=" + r.staged.toUtf8() + '\t' + r.final.toUtf8() + '\n';
    for (const QString& name : note.removes)
        out += "Remove=" + name.toUtf8() + '\n';
    return out;
}

CommitNote parseNote(const QByteArray& text, const QString& base, const QString& path)
{
    const auto damaged = [&] {
        return StoreError(QStringLiteral("The note of an interrupted save \"%1\" is damaged; the catalogue "
                                         "cannot be repaired automatically.").arg(path));
    };
    CommitNote note;
    bool sawHeader = false;
    for (const QByteArray& raw : text.split('\n')) {
        if (raw.isEmpty())
            continue;
        const qsizetype eq = raw.indexOf('=');
        if (eq <= 0)
            throw damaged();
        const QByteArray key = raw.left(eq);
        const QString value = QString::fromUtf8(raw.mid(eq + 1));
        if (key == "FolianCommit") {
            sawHeader = value == QLatin1String("1");
        } else if (key == "Generation") {
            bool ok = false;
            note.generation = value.toULongLong(&ok);
            if (!ok)
                throw damaged();
        } else if (key == "Rename") {
            const QStringList parts = value.split(QLatin1Char('\t'));
            if (parts.size() != 2 || !isOwnFileName(parts[1], base)
                || parts[0] != parts[1] + QLatin1String(kStagedSuffix))
                throw damaged();
            note.renames.push_back({parts[0], parts[1]});
        } else if (key == "Remove") {
            if (!isOwnFileName(value, base))
                throw damaged();
            note.removes << value;
        } else {
            throw damaged();
        }
    }
    if (!sawHeader)
        throw damaged();
    return note;
}

// Every file of the folder whose name equals base + ext + suffix for some
// known extension, without regard to case.
QStringList ownFilesWithSuffix(const QString& folder, const QString& base, const QString& suffix)
{
    QStringList found;
    const QDir dir(folder);
    for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isOwnFileName(e, base, suffix))
            found << e;
    return found;
}

// Puts a committed version in place: the renames, the deletions, then the
// note goes.  Every step can be repeated, so an interruption here is finished
// by the next call.
void finishCommit(const QString& folder, const CommitNote& note, const QString& notePath)
{
    for (const Rename& r : note.renames) {
        const QString staged = inFolder(folder, r.staged);
        if (QFileInfo::exists(staged))
            fileops::renameReplace(staged, inFolder(folder, r.final), fileops::Sync::None);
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

// Deletes what an uncommitted save left: staged files and half-written
// temporary files of this catalogue.
bool removeUncommitted(const QString& folder, const QString& base)
{
    QStringList leftovers = ownFilesWithSuffix(folder, base, QLatin1String(kStagedSuffix));
    leftovers << ownFilesWithSuffix(folder, base, QLatin1String(kStagedSuffix) + QLatin1String(fileops::kPartSuffix));
    leftovers << ownFilesWithSuffix(folder, base, QLatin1String(fileops::kPartSuffix));
    const QString notePart = existingOrNewName(folder, base, QLatin1String(kCommitNoteExt) + QLatin1String(fileops::kPartSuffix));
    if (QFileInfo::exists(inFolder(folder, notePart)))
        leftovers << notePart;
    for (const QString& name : leftovers)
        if (!fileops::removeFile(inFolder(folder, name)))
            throw StoreError(QStringLiteral("Cannot delete \"%1\".").arg(inFolder(folder, name)));
    return !leftovers.isEmpty();
}

} // namespace

QString existingOrNewName(const QString& folder, const QString& base, const QString& ext)
{
    const QString found = findFileNoCase(folder, base + ext);
    return found.isEmpty() ? base + ext : QFileInfo(found).fileName();
}

SetRecovery RecoverFileSet(const QString& folder, const QString& base)
{
    if (base.isEmpty() || !QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).isDir())
        return SetRecovery::Nothing;
    const QString notePath = findFileNoCase(folder, base + QLatin1String(kCommitNoteExt));
    if (notePath.isEmpty())
        return removeUncommitted(folder, base) ? SetRecovery::RolledBack : SetRecovery::Nothing;
    QFile f(notePath);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(notePath, f.errorString()));
    const CommitNote note = parseNote(f.readAll(), base, notePath);
    f.close();
    finishCommit(folder, note, notePath);
    removeUncommitted(folder, base);
    return SetRecovery::RolledForward;
}

void ReplaceFileSet(const SetReplacement& r)
{
    const QString folder = r.folder;
    RecoverFileSet(folder, r.base);

    CommitNote note;
    note.generation = r.generation;
    QStringList staged;
    try {
        for (const StagedFile& file : r.files) {
            const QString final = existingOrNewName(folder, r.base, file.ext);
            const QString name = final + QLatin1String(kStagedSuffix);
            staged << name;
            file.write(inFolder(folder, name));
            note.renames.push_back({name, final});
        }
        for (const QString& ext : r.keepPrevious) {
            const QString own = findFileNoCase(folder, r.base + ext);
            if (own.isEmpty())
                continue;
            const QString final = existingOrNewName(folder, r.base, QLatin1String(".~") + ext.mid(1));
            const QString name = final + QLatin1String(kStagedSuffix);
            staged << name;
            fileops::linkOrCopy(own, inFolder(folder, name), fileops::Sync::None);
            note.renames.push_back({name, final});
        }
        for (const QString& ext : r.removeAfter) {
            const QString found = findFileNoCase(folder, r.base + ext);
            if (!found.isEmpty())
                note.removes << QFileInfo(found).fileName();
        }
        fileops::syncDir(folder);
        fileops::writeAtomic(inFolder(folder, existingOrNewName(folder, r.base, QLatin1String(kCommitNoteExt))),
                             serializeNote(note));
    } catch (const InjectedFault&) {
        throw; // a crash cleans nothing up; the next opening does
    } catch (...) {
        for (const QString& name : staged)
            QFile::remove(inFolder(folder, name));
        throw;
    }

    // The new version is decided: from here on only finishing remains.
    const QString notePath = findFileNoCase(folder, r.base + QLatin1String(kCommitNoteExt));
    try {
        finishCommit(folder, note, notePath);
    } catch (const InjectedFault&) {
        throw;
    } catch (const StoreError& e) {
        throw StoreError(QStringLiteral("The catalogue was saved, but not all of its files could be put in place "
                                        "(%1).\nOpening it again completes the save.").arg(e.message()));
    }
}

} // namespace folian
