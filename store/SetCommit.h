#pragma once
// Replacing a catalogue's own files by a new version in one step that no
// interruption can split.
//
// Every file of the new version (and every kept previous version, ".~" +
// ext) is first written whole beside its final name as name + ".new~" and
// flushed.  Then a small commit note, base + ".commit~", is written
// atomically: from that moment the new version is decided.  The staged files
// are renamed over their final names, the files of the other form are
// deleted, and the note is removed.
//
// A later opening calls RecoverFileSet first: with a commit note it finishes
// the renames and deletions (roll forward); without one it deletes the staged
// leftovers (the previous version never changed).  Either way the folder then
// holds one whole version, never a mix of two.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace folian {

// One file of the new version.
struct StagedFile {
    QString ext;                                        // ".fln", ".txt", ".flz", ...
    std::function<void(const QString& stagedPath)> write; // writes the whole file there (atomically, flushed)
};

struct SetReplacement {
    QString folder;
    QString base;
    quint64 generation = 0;       // save generation, recorded in the commit note
    std::vector<StagedFile> files;
    // Extensions whose current file is kept as the previous version: "x.fln"
    // is kept as "x.~fln" (a second name of the same file, or a copy).
    QStringList keepPrevious;
    // Extensions deleted once the new version is in place (the other form,
    // previous versions that no longer belong to it).
    QStringList removeAfter;
};

// Suffix of a staged file and name of the commit note.
inline constexpr const char* kStagedSuffix = ".new~";
inline constexpr const char* kCommitNoteExt = ".commit~";

// Writes the new version and puts it in place.  A failure before the commit
// note is written removes what was staged and leaves every file of the
// catalogue as it was (StoreError); a failure after it leaves the note, so
// the next opening completes the save (StoreError says so).
void ReplaceFileSet(const SetReplacement& replacement);

enum class SetRecovery { Nothing, RolledBack, RolledForward };

// Completes or discards a replacement that was interrupted.  Throws
// StoreError when the folder cannot be repaired (for example it cannot be
// written).
SetRecovery RecoverFileSet(const QString& folder, const QString& base);

// The name of base + ext in folder as it exists (any case), else base + ext.
QString existingOrNewName(const QString& folder, const QString& base, const QString& ext);

} // namespace folian
