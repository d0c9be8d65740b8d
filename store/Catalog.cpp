/*
 * Implements the `TCatalog` operations: keeping change flags, building the catalogue's and working
 * copy's paths, opening and closing its two tables on the working copy, and emptying the context
 * back to no catalogue open.
 */
#include "Catalog.h"

#include "FileSet.h"

namespace folian {

TCatalog::TCatalog() = default;
TCatalog::~TCatalog() = default;

void TCatalog::setChanged(ChangeFlag f, bool on)
{
    Changes.set(static_cast<size_t>(f), on);
    // Setting `p` also sets `Opis`, while clearing `p` leaves `Opis` as it was.
    if (on && f == ChangeFlag::p)
        Changes.set(static_cast<size_t>(ChangeFlag::Opis));
}

void TCatalog::clearChanges()
{
    Changes.reset();
    Modified = false;
}

// `Folder` ends with '/', so plain concatenation gives "/cat/" + "books" + ".fln" =
// "/cat/books.fln".
QString TCatalog::catalogPath() const { return Folder + BaseName + Ext; }

QString TCatalog::workBase() const { return setFilePath(workingFolder(), WorkName, QString()); }

CatalogHeader TCatalog::workHeader() const { return CatalogHeader::read(workBase() + QLatin1String(".idx")); }

void TCatalog::openTables()
{
    // The table objects are created on first use and reused after closing.
    if (!Table)
        Table = std::make_unique<CatalogTable>();
    if (!WorkTable)
        WorkTable = std::make_unique<CatalogTable>();
    Table->open(workBase(), CatalogTable::Mode::ReadWrite);
    try {
        WorkTable->open(workBase(), CatalogTable::Mode::ReadOnly);
    } catch (...) {
        // If the read-only view fails, the read-write table is closed again before rethrowing, so
        // neither stays open.
        Table->close();
        throw;
    }
}

void TCatalog::closeTables()
{
    if (WorkTable)
        WorkTable->close();
    if (Table)
        Table->close();
}

void TCatalog::reset()
{
    // The table objects are closed but kept, and `Tag` and `Zoom` are not reset.
    closeTables();
    ReviewOnly = false;
    Folder.clear();
    BaseName.clear();
    Ext.clear();
    WorkName.clear();
    MustSave = false;
    clearChanges();
    UserMajor.clear();
    UserMinor.clear();
    History.clear();
    HistoryPos = 0;
    RecordCount = 0;
    CurrentBranch = 0;
    PreviousBranch = 0;
    RememberedBranch = -1;
    LinkButtonsState = {};
    Key.reset();
    // This releases this context's hold on the working copy's lock.
    WorkLock.reset();
    ReversiblePasswordsOnDisk = false;
    LastSavedBlob.reset();
    LastInPlace.reset();
    LastSavedFiles.clear();
}

} // namespace folian
