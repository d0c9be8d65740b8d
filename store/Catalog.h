#pragma once
// TCatalog: the context of one open catalogue (one per panel in the editor).
#include "CatalogCrypto.h"
#include "CatalogHeader.h"
#include "CatalogTable.h"
#include "FileLayer.h"
#include "FileLock.h"

#include <QList>
#include <QString>
#include <array>
#include <bitset>
#include <memory>
#include <optional>

namespace folian {

// One entry of a link history: the target branch and a text to look for in
// its description.
struct Thl {
    qint64 cID = 0;
    QString text;
    bool operator==(const Thl&) const = default;
};

// The change flags, one per field in this order, plus the tree structure.
enum class ChangeFlag {
    ItemID, KomuUKogo, Kogda, ZabrOtd, ImageInd, p, sp, NN, BM, c, HRef, Badge, cID,
    ChangedTree, V, D, E, Opis,
};
inline constexpr int kChangeFlagCount = 18;

struct TCatalog {
    TCatalog();
    ~TCatalog();
    TCatalog(const TCatalog&) = delete;
    TCatalog& operator=(const TCatalog&) = delete;

    int Tag = 1;                              // panel number (1 main, 2 second)
    std::unique_ptr<CatalogTable> Table;      // the catalogue table of the working copy
    std::unique_ptr<CatalogTable> WorkTable;  // a read-only second view of the same working copy
    bool ReviewOnly = false;
    QString Folder;                           // folder of the catalogue file, with a trailing '/'
    QString BaseName;                         // "?" for a never-saved new catalogue, empty when none is open
    QString Ext;                              // ".fln" or ".flz"
    QString WorkName;                         // base name of the working copy
    bool MustSave = false;                    // save at the next save or close without asking
    bool Modified = false;                    // result of the last modification check
    std::bitset<kChangeFlagCount> Changes;    // change flags, indexed by ChangeFlag
    QString UserMajor, UserMinor;             // user version as read at opening
    QList<Thl> History;
    qint32 HistoryPos = 0;
    qint32 RecordCount = 0;                   // records at opening; afterwards the next ItemID to hand out
    qint32 CurrentBranch = 0;
    qint32 PreviousBranch = 0;
    qint32 RememberedBranch = -1;
    qint32 Zoom = 64;                         // numerator over 64
    std::array<bool, 2> LinkButtonsState{};   // back, forward

    // The catalogue key of an encrypted catalogue, known after opening or
    // creating it; needed to write the catalogue's own files back.
    std::optional<CatalogKey> Key;
    // Held from the moment WorkName is taken until the working copy is
    // deleted, so no other process sweeps it away (LockWorkName).
    std::shared_ptr<FileLock> WorkLock;
    // The catalogue's own files hold branch passwords in a form that can be
    // turned back into the password (an older version, converted at
    // opening): its next save keeps no previous version and removes the
    // ones there are.
    bool ReversiblePasswordsOnDisk = false;
    // The blob file as the last save left it: the state of the working
    // copy's blob file it was written from, and the catalogue's own file
    // with its digest.  A save that finds both unchanged gives the new
    // version a second name of that file instead of a copy.
    struct SavedBlob {
        QByteArray workState;
        fileops::FileIdentity own;
        fileops::FileDigest digest;
    };
    std::optional<SavedBlob> LastSavedBlob;
    // A plain catalogue's blob files as the last save of this session left
    // them, so the next save can update them in place: the catalogue's own
    // (its identity and stamp) and the previous version's, with the records
    // whose blob rows that save changed (which the previous version's blob
    // file takes at the next save, so it stays one save behind).
    struct InPlaceBlobs {
        quint64 tableOpening = 0; // the opening of Table whose change log runs since that save
        fileops::FileIdentity own;
        quint32 ownStamp = 0;
        std::vector<qint64> rowsOfLastSave;
        bool lastSaveWhole = false; // that save's changes are not known row by row
        std::optional<fileops::FileIdentity> previous;
        quint32 previousStamp = 0;
    };
    std::optional<InPlaceBlobs> LastInPlace;
    // The catalogue's own files as the last save of this session put them in
    // place: the next save names them in its note as the previous version
    // without reading them again, while they are still those files.
    std::vector<fileops::KnownDigest> LastSavedFiles;

    bool changed(ChangeFlag f) const { return Changes.test(static_cast<size_t>(f)); }
    // Sets a change flag; a change of `p` also sets the `Opis` flag.
    void setChanged(ChangeFlag f, bool on = true);
    void clearChanges();

    bool isOpen() const { return Table && Table->isOpen(); }
    bool isNew() const { return BaseName == QLatin1String("?"); }
    // Folder + BaseName + Ext.
    QString catalogPath() const;
    // Working folder + WorkName (no extension).
    QString workBase() const;
    // The working copy's properties (its .idx).
    CatalogHeader workHeader() const;
    // Opens Table (read-write) and WorkTable (read-only) on the working copy.
    void openTables();
    // Closes both tables.
    void closeTables();
    // Empties the context back to "no catalogue open" (does not touch files).
    void reset();
};

} // namespace folian
