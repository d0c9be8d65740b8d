#pragma once
// Replacing a catalogue's own files by a new version in one step that no
// interruption can split.
//
// Every file of the new version (and every kept previous version, ".~" +
// ext) is first written whole beside its final name as name + ".new~",
// flushed, and given the mode and group of the file it replaces (a file
// whose contents do not change stays in place untouched).  Then a
// small commit note, base + ".commit~", is written atomically; it lists each
// staged file with its size and a hash: from that moment the new version is
// decided.  The staged files are renamed over their final names, the files
// of the other form are deleted, and the note is removed.
//
// A later opening for editing calls RecoverFileSet first: with a commit note
// whose files all match it, it finishes the renames and deletions (roll
// forward); without a note it deletes the staged leftovers and the
// temporary files of an interrupted pack (the previous version never
// changed).  A note that does not match the files is left alone and
// reported.  Either way the folder never holds a mix of two versions.
//
// A plain catalogue's blob file can instead be updated where it lies
// (InPlaceFile): the note, written before, names the file with its stamp
// before and after, and the update is one SQLite transaction with its own
// rollback journal.  The stamp the file carries then decides: recovery first
// rolls back an interrupted transaction (its journal), then rolls the save
// forward when the blob file has the new stamp and back when it has the old
// one.  The previous version's blob file is updated the same way before the
// catalogue's (never both at once); when the save is rolled back after the
// previous version's update, the previous version's other files are put in
// place with it, so each version stays whole.
//
// Saving, recovery and packing hold the catalogue's lock (SetLock)
// exclusively; an opening that only reads holds it shared while it copies,
// and never renames or deletes anything.
#include "FileLayer.h"
#include "FileLock.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace folian {

// The advisory lock on a catalogue's file set: the file base + ".lock~"
// (base in lower case) beside the catalogue.
class SetLock {
public:
    enum class Mode { Shared, Exclusive };

    // Waits for another holder up to the lock wait.  Exclusive: StoreError
    // when the lock cannot be had (another program keeps saving, or the
    // folder cannot be written).  Shared: StoreError only while another
    // program keeps saving; in a folder that cannot be written (where no
    // save can happen either) it goes on without a lock.
    SetLock(const QString& folder, const QString& base, Mode mode);
    ~SetLock();
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;

    const QString& folder() const { return folder_; }
    const QString& base() const { return base_; }
    Mode mode() const { return mode_; }

    // How long a lock is waited for (tests shorten it).
    static void setWait(std::chrono::milliseconds wait);

private:
    QString folder_, base_;
    Mode mode_;
    FileLock lock_;
};

// One of the catalogue's own files as a save put it in place: which file it
// is and its digest, both taken while the save held the lock.
struct KeptFile {
    QString path;
    fileops::FileIdentity identity;
    fileops::FileDigest digest;
};

// One file of the new version.
struct StagedFile {
    QString ext;                                        // ".fln", ".txt", ".flz", ...
    std::function<void(const QString& stagedPath)> write; // writes the whole file there (atomically, flushed)
    // The catalogue's own file of this extension, when the new version has
    // the same contents: while it is still that file it stays in place as it
    // is (belonging to the previous version and the new one alike), and
    // write is not called.
    std::optional<KeptFile> keep;
};

// One of the catalogue's files updated where it lies (".blb" or ".~blb").
struct InPlaceFile {
    QString ext;
    fileops::FileIdentity identity;  // the file as the last save left it
    quint32 from = 0;                // its stamp now
    quint32 to = 0;                  // its stamp after the update
    std::function<void(const QString& path)> apply; // the update: one transaction, with the new stamp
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
    // Files updated in place, in this order, after the note and before the
    // renames: the previous version's before the catalogue's own.
    std::vector<InPlaceFile> inPlace;
    // Digests already known: a staged file that is one of these files (a
    // second name of it, same identity) is not read again for the note.
    std::vector<fileops::KnownDigest> known;
};

struct ReplacedSet {
    // For replacement.files in their order, each file as put in place (its
    // identity and digest taken together while the lock was held), for a
    // later save to keep; an empty path for a file not written.
    std::vector<KeptFile> files;
    // The catalogue's blob file and its previous version's (".blb",
    // ".~blb") as the save left them, taken while the lock was held; nullopt
    // when missing or not a plain database file.
    struct Blob {
        fileops::FileIdentity identity;
        quint32 stamp = 0;
        int links = 0;
    };
    std::optional<Blob> blob, previousBlob;
};

// Suffix of a staged file and name of the commit note.
inline constexpr const char* kStagedSuffix = ".new~";
inline constexpr const char* kCommitNoteExt = ".commit~";
// Suffix of the temporary files of a pack (archive name + suffix + 6 characters).
inline constexpr const char* kPackTempSuffix = ".tmp~";

// Writes the new version and puts it in place, holding the catalogue's lock.
// A failure before the commit note is written removes what was staged and
// leaves every file of the catalogue as it was (StoreError); a failure after
// it leaves the note, so the next opening completes the save (StoreError
// says so).
ReplacedSet ReplaceFileSet(const SetReplacement& replacement);

enum class SetRecovery { Nothing, RolledBack, RolledForward };

// Completes or discards a replacement that was interrupted; `lock` must be
// the catalogue's exclusive lock.  Throws StoreError when the folder cannot be
// repaired (for example it cannot be written) or the note does not match the
// files (then nothing is touched).
SetRecovery RecoverFileSet(const SetLock& lock);
// The same, taking the lock itself.
SetRecovery RecoverFileSet(const QString& folder, const QString& base);

// For openings that only read: StoreError when a save of the catalogue was
// interrupted and waits to be completed (or its note does not match), or an
// update in place was interrupted (a journal beside a blob file).
// Changes nothing.
void RequireNoPendingSave(const QString& folder, const QString& base);

// The name of base + ext in folder as it exists (any case), else base + ext.
QString existingOrNewName(const QString& folder, const QString& base, const QString& ext);

} // namespace folian
