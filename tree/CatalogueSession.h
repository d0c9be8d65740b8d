#pragma once
// The window-free parts of opening, creating and writing a catalogue, shared
// by the editor, the viewer and the command line.
#include "CatalogueTree.h"
#include "TextImport.h"
#include "common/Prompter.h"

#include <QString>
#include <functional>

namespace folian {

struct TCatalog;

// Unpacks a compressed catalogue (archive, ".flz") into the working copy
// workFolder/workName.  UnpackCatalog unless tests install another; an empty
// function restores it.  Throws StoreError.
using ArchiveUnpacker = std::function<void(const QString& archivePath, const QString& workFolder,
                                           const QString& workName)>;
void setArchiveUnpacker(ArchiveUnpacker unpacker);

// How opening treats a table of a given user version.
enum class VersionHandling {
    Current,     // 6.4: opened as it is
    Lift,        // 6.3: the version is raised to 6.4 (written at the next save)
    Convert,     // 5.1 and 6.0-6.2: the table is converted (plain passwords)
    Unsupported, // anything else is refused
};
VersionHandling versionHandling(const QString& major, const QString& minor);

enum class OpenPurpose {
    Edit,    // the catalogue will be written back: a write-protected file is refused
    Inspect, // read only (viewer, command line): write protection does not matter
};

// Opens the catalogue file `path` into catalog: Folder/BaseName/Ext set, the
// working copy made (decrypted with password, asking when it does not fit),
// the user version read and checked (6.4 as is; 6.3 lifted to 6.4; 5.1 and
// 6.0-6.2 converted: plain branch passwords hashed and closed against
// viewing; MustSave set for both), the review-only mark read.  The tables
// are not opened.  On any failure the working copy is removed, catalog is
// reset and StoreError says why (not found, write-protected, unsupported
// version, damaged files, no password).
// `converting` runs just before a table of an older version (5.1, 6.0-6.2)
// is converted (the editor shows its conversion window meanwhile).
void OpenCatalogueFiles(TCatalog& catalog, const QString& path, const QString& password,
                        OpenPurpose purpose = OpenPurpose::Edit, const std::function<void()>& converting = {});

// Closes the tables, deletes the working copy and resets catalog.
void DiscardWorkingCopy(TCatalog& catalog);

// Starts a new catalogue that will be written to path (".fln"): an empty
// working copy, tables open, Folder/BaseName/Ext set to the target.
void CreateNewCatalogue(TCatalog& catalog, const QString& path, bool encrypted, const QString& password);

// Adds a branch record for a new node: ItemID from catalog.RecordCount (then
// incremented), NN from the node's line.  Sets node->itemId.  Returns the
// record's cID.
qint64 AddBranchRecord(TCatalog& catalog, TreeNode* node, const QByteArray& opisRtf = {});

// Fills the (new, empty) catalogue from imported branches: tree nodes,
// records and descriptions (plain text made RTF).  The first imported branch
// renames the first node of tree when there is one.
void BuildFromImport(TCatalog& catalog, CatalogueTree& tree, const TextImportResult& imported);

// Writes the catalogue's own files from the working copy and tree without
// keeping a previous version (SaveCatalogue).
void WriteCatalogueFiles(TCatalog& catalog, const CatalogueTree& tree);

// Splits a path into folder (with trailing '/'), base name and lower-case
// extension ("" when none).
struct SplitPath {
    QString folder, base, ext;
};
SplitPath splitCataloguePath(const QString& path);

// The same file or folder, whatever the case of its letters.
bool sameCataloguePath(const QString& a, const QString& b);
// The catalogue form a save dialog chose: the extension typed (".fln" or
// ".flz"), else the one of the filter entry (compressedFilter: ".flz").
QString chosenCatalogueExtension(const FileChoice& choice, int compressedFilter);
// Asks before a save takes the place of a catalogue that is there: of the
// chosen form (replaced) or of the other one (deleted, since a catalogue is
// kept in one form).  True when there is none or the user agrees.
bool mayReplaceCatalogue(const QString& folder, const QString& base, const QString& ext);

} // namespace folian
