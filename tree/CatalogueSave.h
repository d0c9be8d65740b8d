#pragma once
// Writing an open catalogue back to its own files, and the closing routine
// built on it (CloseCatalog), shared by the editor and the command line.
//
// A save never changes the working copy: the records are renumbered into
// tree order in a snapshot of it, and the snapshot becomes the catalogue's
// new version through ReplaceFileSet, so an interrupted or failed save leaves
// the previous version whole and the tree in memory keeps matching the
// working table.
#include "CatalogueTree.h"

#include <QString>
#include <functional>

namespace folian {

struct TCatalog;

// Packs a set workFolder/workName (.fln, .idx, .blb, .txt) into the archive
// at archivePath with a compression level 0..3.  PackCatalogFiles unless
// tests install another (an empty one restores it).  Throws StoreError;
// never leaves a partial archivePath.  A packer replaces archivePath by a
// new file (written beside it, then renamed) and never writes into the file
// that is there: it can be a second name of the catalogue's own archive.
using ArchivePacker = std::function<void(const QString& workFolder, const QString& workName,
                                         const QString& archivePath, int level)>;
void setArchivePacker(ArchivePacker packer);

struct SaveSettings {
    bool keepPreviousVersion = true; // keep the version replaced as the ".~" files
    int compressionLevel = 2;        // 0 none .. 3 maximum, for ".flz"
    // The place was chosen by Save as over another catalogue: its earlier
    // versions go instead of being kept.
    bool replaceTarget = false;
    // A plain catalogue saved again in the same session updates its blob
    // file (and the previous version's) in place, writing only the records
    // that changed.  Off: the blob file is written whole every time (the
    // benchmark compares the two).
    bool blobInPlace = true;
};

// Writes the catalogue from its working copy and tree to Folder/BaseName +
// Ext: ".fln" as the four files (removing an older ".flz" and its previous
// version), any other extension as the archive BaseName.flz (removing the
// uncompressed files).  Records are numbered 0..n-1 in tree order with NN
// from their lines, lifted passwords go back into `p`.  Clears MustSave.
// Throws StoreError; the catalogue's files and the working copy are then as
// they were.
void SaveCatalogue(TCatalog& catalog, const CatalogueTree& tree, const SaveSettings& settings);

// The modified test of closing.
enum class Modification { None, Changes, BookmarksOnly };
Modification TestModified(const TCatalog& catalog, bool force, bool saveAsPending, bool bookmarksDown);

struct CloseOptions {
    bool force = false;          // save a modified catalogue without asking
    bool close = true;           // end the catalogue's life afterwards
    bool saveAsPending = false;  // Save as chose a new place: write without asking, offer encryption
    bool bookmarksDown = false;  // the bookmark button is down
    bool autoOptimize = false;   // compact the working copy first
    QString cataloguePassword;   // key of a catalogue encrypted at a pending Save as
    SaveSettings save;
};

enum class CloseResult {
    Done,   // saved when modified and wanted; closed when asked
    Failed, // the save failed (message shown): nothing closed, nothing lost
};

// Asks (unless forced, MustSave or a pending Save as) whether to save a
// modified catalogue, saves it, and with `close` deletes the working copy
// and empties catalog and tree.  A catalogue never saved (BaseName "?") must
// get its place from the caller first.  `saved` tells whether it was written.
CloseResult CloseCatalog(TCatalog& catalog, CatalogueTree& tree, const CloseOptions& options, bool* saved = nullptr);

// Rebuilds the working files compactly and marks the catalogue modified so
// the compact form is written at the next save.  Nothing for review only.
void OptimizeCatalogue(TCatalog& catalog);

} // namespace folian
