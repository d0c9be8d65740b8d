#pragma once
// Working copies kept for recovery.
//
// While the editor runs, a catalogue with unsaved changes leaves beside its
// working copy a note (WorkName + ".rcv"): the catalogue it belongs to and,
// for every line of the working tree file, the ItemID of that line's record
// (the working table keeps its numbering until a save).  The note is written
// by autosave and when the program ends without being able to save; the next
// start offers to take such working copies up again.
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace folian {

struct TCatalog;
class CatalogueTree;
class FileLock;

inline constexpr const char* kRecoveryNoteExt = ".rcv";

struct RecoveryNote {
    QString workName;
    QString catalogue; // Folder + BaseName + Ext; "?" for a catalogue never saved
    QDateTime written;
};

// Marks a working copy as in use by this process: the lock on WorkName +
// ".lck" that the system releases when the process ends, so a second editor
// never offers (and no sweep removes) a working copy that is still being
// edited.  Within the process it is the lock the open catalogue holds.
class WorkingCopyLock {
public:
    explicit WorkingCopyLock(const QString& workName);
    bool acquired() const { return lock_ != nullptr; }

private:
    std::shared_ptr<FileLock> lock_;
};

// Writes the working tree file from tree and the note (both flushed).
void WriteRecoveryNote(const TCatalog& catalog, const CatalogueTree& tree);
// Removes the note of catalog's working copy, if any.
void RemoveRecoveryNote(const TCatalog& catalog);

// The notes in the working folder whose working copy is complete.
std::vector<RecoveryNote> FindRecoveryNotes();

// Makes the noted working copy consistent with its tree file: records
// renumbered into line order, a line without a record gets an empty record,
// a record without a line becomes a top-level branch at the end (nothing is
// dropped).  Afterwards the working copy loads like a freshly opened one.
void PrepareRecoveredWorkingCopy(const RecoveryNote& note);

// Fills catalog from a prepared working copy: Folder, BaseName, Ext,
// WorkName (with its lock: StoreError when another process holds it),
// versions, ReviewOnly and, for an encrypted catalogue, the key (from
// password, then the built-in one, asking when neither fits).  The tables
// are not opened.
void AdoptWorkingCopy(TCatalog& catalog, const RecoveryNote& note, const QString& password);

// Deletes a noted working copy with its note.
void DiscardRecoveredWorkingCopy(const RecoveryNote& note);

} // namespace folian
