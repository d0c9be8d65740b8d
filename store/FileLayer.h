#pragma once
// The file operations that make or replace a catalogue's own files.
//
// Every file is written beside its final name (name + ".part~"), flushed to
// the disk, renamed over the final name and the folder entry flushed, so an
// interruption at any moment leaves either the old file or the new one under
// the final name, never a half-written one.
//
// A process-wide fault hook is called before every step that changes the
// disk; tests install one that throws InjectedFault at a chosen step to
// interrupt a save exactly there, as a crash would.
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

class QFileDevice;
class QIODevice;

namespace folian {

enum class FileStep {
    Create,   // about to create the ".part~" file beside the target
    Write,    // about to write the content (the producer runs after this)
    Sync,     // about to flush the written file to the disk
    Rename,   // about to rename a file over another name
    Remove,   // about to delete a file
    SyncDir,  // about to flush a folder's entries
    Commit,   // about to commit a transaction that updates a catalogue's file in place
};

const char* fileStepName(FileStep step);

// Thrown by a fault hook to simulate an interruption.  Never caught by the
// store: it unwinds to the test like a crash ends a process.
class InjectedFault : public std::runtime_error {
public:
    InjectedFault(FileStep step, const QString& path);
    FileStep step;
    QString path;
};

namespace fileops {

using FaultHook = std::function<void(FileStep step, const QString& path)>;

// Installs the hook (empty function to remove it); returns the previous one.
FaultHook setFaultHook(FaultHook hook);
// Calls the hook for a step taken outside this file layer (a transaction
// committed in place).
void faultPoint(FileStep step, const QString& path);

// Tests that interrupt saves through the hook by the hundred switch the
// flushes to the disk off (every step and its hook call stay the same).
void setDiskFlushes(bool on);
// Whether writes are flushed to the disk (what setDiskFlushes last set).
bool diskFlushesOn();

// Whether a write is flushed to the disk before the rename.  Working copies
// (which the catalogue's own files back up) skip the flush; a catalogue's
// own files never do.
enum class Sync { Durable, None };

// Suffix of the file written beside its target until it is renamed.
inline constexpr const char* kPartSuffix = ".part~";

// Writes path atomically.  producer writes the whole content into the open
// temporary file; it may throw, which removes the temporary file and leaves
// path untouched.  Throws StoreError on any I/O failure.
void writeAtomic(const QString& path, const std::function<void(QFileDevice& out)>& producer,
                 Sync sync = Sync::Durable);
void writeAtomic(const QString& path, const QByteArray& data, Sync sync = Sync::Durable);

// Copies src to dst atomically (dst is replaced only when the copy is whole).
void copyAtomic(const QString& src, const QString& dst, Sync sync = Sync::Durable);

// Streams all of in into out; throws StoreError when a write fails.
void pump(QIODevice& in, QIODevice& out, const QString& what);

// Makes dst a second name of src (a hard link), or an atomic copy where the
// file system cannot link.  An existing dst is replaced.
void linkOrCopy(const QString& src, const QString& dst, Sync sync = Sync::Durable);
// The same for a src that may not be on the disk yet: its contents are
// flushed first, so dst is durable either way.
void linkOrCopyFlushed(const QString& src, const QString& dst);

// Renames from over to (replacing to) and flushes the folder.  Throws
// StoreError on failure.
void renameReplace(const QString& from, const QString& to, Sync sync = Sync::Durable);

// Deletes path if it exists.  Returns false when it exists and cannot be
// deleted.
bool removeFile(const QString& path);

// Flushes the folder's entries (after renames and deletions).
void syncDir(const QString& folder);

// Creates folder (and missing parents) readable only by the user (0700).
// An existing folder must be a real folder (no symbolic link) owned by the
// user; its mode is then narrowed to 0700.  StoreError otherwise.
void makePrivateFolder(const QString& folder);

// Size and a hash (BLAKE2b-256) of a file's contents.
struct FileDigest {
    qint64 size = 0;
    QByteArray hash;
    bool operator==(const FileDigest&) const = default;
};
// nullopt when the file cannot be read.
std::optional<FileDigest> digestFile(const QString& path);

// Which file a name leads to and when its contents last changed.  The
// catalogue's own files are replaced by renames and never written in place,
// so an equal identity means the same, unchanged contents.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
// nullopt when the file does not exist or cannot be examined.
std::optional<FileIdentity> fileIdentity(const QString& path);
// A file's digest as taken once while it was this file (identity), so a
// later step can name it without reading it again.
struct KnownDigest {
    FileIdentity identity;
    FileDigest digest;
};
// How many names the file has (hard links); 0 when it cannot be examined.
int linkCount(const QString& path);

// Gives target the permission bits and the group of reference, so a file
// that replaces another keeps who may read and write it.  The group is kept
// as far as the system lets the user; false when the mode could not be set.
bool copyModeAndGroup(const QString& reference, const QString& target);

} // namespace fileops
} // namespace folian
