#pragma once
// The catalogue's file set and the working copy.
//
// A catalogue "name" in a folder is name.fln (record table), name.blb (blob
// fields), name.idx (table properties, CatalogHeader) and name.txt (tree file);
// previous versions are name.~fln, .~idx, .~blb, .~txt; a compressed catalogue
// is name.flz (previous version name.~flz).  Names are compared without regard
// to case.  Every function that writes a catalogue's files writes each file
// atomically (FileLayer).  Failures throw StoreError.
#include "Catalog.h"
#include "FileLock.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace folian {

// Extensions of the uncompressed set in copying order, and of its backups.
extern const QStringList kSetExtensions;     // .txt .fln .idx .blb
extern const QStringList kBackupExtensions;  // .~txt .~fln .~idx .~blb

// The working folder: <user cache>/work, or a private sub-folder
// "folian-<user id>" inside the configured folder (setWorkingFolder), which
// may be shared with others and keeps its own permissions.  Created, private
// to the user (0700), when missing; StoreError when it cannot be made so.
QString workingFolder();
// Sets the folder the working folder is made in (the TempDir setting; tests
// use a temporary one).  An empty path restores the default.
void setWorkingFolder(const QString& folder);

// folder (with or without trailing '/') + name + ext.
QString setFilePath(const QString& folder, const QString& name, const QString& ext);
// The existing file in folder whose name equals fileName without regard to
// case (the exact name first); empty when there is none.
QString findFileNoCase(const QString& folder, const QString& fileName);

// A working name not in use in folder: the packed DOS date-time of now as a
// decimal number, moved on while any of name.fln/.blb/.idx/.txt (or its lock
// or recovery note) exists, or the name was already handed out by this
// process.
QString MakeWorkName(const QString& folder);

// The lock that keeps a working copy from the sweep of other processes:
// workName + ".lck" in the working folder, holding the process id.  Shared
// within the process: locking a name this process holds already gives the
// same lock.  The lock file goes when the last holder lets go.
using WorkNameLock = std::shared_ptr<FileLock>;
// nullptr when another process holds the name.
WorkNameLock LockWorkName(const QString& workName);

// A working name taken for this process: MakeWorkName in the working folder
// with its lock held.
struct WorkClaim {
    QString name;
    WorkNameLock lock;
};
WorkClaim ClaimWorkName();

// Deletes what earlier runs left in the working folder: every working name
// whose lock no live process holds, except those with a recovery note (they
// wait for the recovery offer).  Returns how many names went.
int SweepWorkingFolder();

// Copies the four files (.txt, .fln, .idx, .blb) of folder/name into the
// working copy workFolder/workName, overwriting.  An encrypted catalogue is
// decrypted on the way with the key derived from the first of passwords that
// fits (the user is asked when none does; PasswordCancelled when they
// decline).  Returns the key of an encrypted catalogue.  Missing source
// files, damaged files: StoreError, and no working file is left half-written.
std::optional<CatalogKey> CopySetToWork(const QString& folder, const QString& name, const QString& workFolder,
                                        const QString& workName, const QStringList& passwords);
inline std::optional<CatalogKey> CopySetToWork(const QString& folder, const QString& name, const QString& workFolder,
                                               const QString& workName, const QString& password)
{
    return CopySetToWork(folder, name, workFolder, workName, QStringList{password});
}

// Copies the working copy back to folder/name (each file atomically),
// encrypting .fln and .blb when the working .idx says the catalogue is
// encrypted (key required then).
void CopySetFromWork(const QString& workFolder, const QString& workName, const QString& folder,
                     const QString& name, const std::optional<CatalogKey>& key);

// Deletes name.fln/.idx/.blb/.txt and their four backups, each if present.
// Returns false when a file exists and cannot be deleted.
bool DeleteFileSet(const QString& folder, const QString& name);
// Deletes name.flz and name.~flz, each if present.
bool DeleteArchiveSet(const QString& folder, const QString& name);
// Deletes the working copy: every file (and folder) of the working folder
// named workName + "." + anything, its recovery note included, except the
// lock, which goes with its holder.
bool DeleteWorkSet(const QString& workFolder, const QString& workName);

// Why the catalogue file cannot be written back, or empty when it can: the
// one rule for every program.  Its permission bits grant no write (a file
// marked read-only, whoever runs the program, the superuser included), this
// process may not write it, or its folder cannot be written (a save puts the
// new files beside the old ones).
QString WriteProtection(const QString& catalogueFile);

// Keeps the previously saved version of the catalogue: Folder/BaseName+Ext
// becomes BaseName.~ext; for ".fln" the .txt, .idx and .blb become .~txt,
// .~idx, .~blb too.  The backups are made as hard links (or copies), so the
// catalogue's own files stay whole until the save replaces them.
void BackupFileSet(const TCatalog& catalog);

// Reads the review-only mark of the catalogue's working copy.
bool ReadReviewOnly(const TCatalog& catalog);

// Reads the user version of a catalogue's .idx (without opening the table).
std::pair<QString, QString> ReadUserVersion(const QString& idxPath);

// Creates an empty catalogue table as the working copy of catalog: a new
// WorkName in the working folder, empty .fln/.blb, the .idx with user version
// 6.4, block size 512, an ordinary description and, when encrypted, the
// encryption parameters for password; an empty .txt.  The tables are not
// opened.  Refuses to overwrite anything.
void CreateCatalogTable(bool encrypted, TCatalog& catalog, const QString& password);

} // namespace folian
