#pragma once
// Compressed catalogues: the four files of a catalogue kept in one archive
// file, name.flz, written and read with TZLBArchive.
//
// The archive holds the entries 1.blb, 1.fln, 1.idx, 1.txt: the catalogue's
// own base name is never stored, the working name takes its place when the
// archive is unpacked.  The files go in as the catalogue keeps them in its
// own folder, so an encrypted catalogue's .fln and .blb stay encrypted inside
// the archive too.
#include "StoreError.h"

#include <QString>
#include <functional>

namespace folian {

struct TCatalog;

// The archive could not be written or read.  message() is the text the
// programs show; detail() is the archiver's own reason (for logs and the
// command line).
class ArchiveFailed : public StoreError {
public:
    ArchiveFailed(const QString& message, const QString& detail) : StoreError(message), detail_(detail) {}
    const QString& detail() const noexcept { return detail_; }

private:
    QString detail_;
};

enum class ArchiveWork { Pack, Unpack };

// Where packing and unpacking report their progress: the editor shows its
// progress bar (and the matching cursor) between started and finished;
// progress carries the archiver's message and the percent of the current
// file.  Any part may be left empty.
struct ArchiveProgress {
    std::function<void(ArchiveWork)> started;
    std::function<void(const QString& message, int percent)> progress;
    std::function<void()> finished;
};

// Installs the process-wide progress receiver (an empty one removes it) and
// returns the previous one.
ArchiveProgress setArchiveProgress(ArchiveProgress receiver);

// Folder + BaseName + ".flz" (the existing file when its name differs only
// in case).
QString catalogArchivePath(const TCatalog& catalog);

// Packs the working copy of catalog into its archive at compressionLevel
// (0 none, 1 fastest, 2 default, 3 maximum).  An existing archive made by
// the store gets new data for the changed files (an unchanged blob file
// keeps its compressed data); any other archive loses its first four
// entries and gets the catalogue appended.  The new archive is built beside
// the old one and replaces it only when complete and readable, so a failed
// pack leaves the existing files as they were.  Throws ArchiveFailed.
void PackCatalog(const TCatalog& catalog, int compressionLevel);

// Packs the catalogue folder/name as it is kept there (an encrypted one
// stays encrypted) into archivePath, as PackCatalog does.
void PackCatalogFiles(const QString& folder, const QString& name, const QString& archivePath, int compressionLevel);

// Unpacks the archive into workFolder as workName.blb/.fln/.idx/.txt.
// Files that existed under those names are overwritten; on failure the
// files this call wrote are removed.  Throws ArchiveFailed.
void UnpackCatalog(const QString& archivePath, const QString& workFolder, const QString& workName);

} // namespace folian
