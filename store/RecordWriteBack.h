#pragma once
// Writing the records of a working copy back into the catalogue it was made
// from, for a reader whose only changes are in the record file (the caret
// bookmarks and selection marks of the viewer).
//
// An uncompressed catalogue gets its record file (".fln") replaced; a
// compressed one gets the archive entries of the record, index and tree
// files updated, every other entry (the blob file among them) kept as it is.
// The replacement goes through ReplaceFileSet: staged beside, committed by
// note, under the catalogue's exclusive lock.
//
// The working copy's index file is the catalogue's index file as it was
// copied, byte for byte, and every save writes a new generation into it.
// So, under the lock, the catalogue's index is compared with the working
// copy's: when they differ (an editor saved the catalogue meanwhile, or the
// working copy was converted from an older version) nothing is written, as
// a record file of one version beside the other files of another would
// damage the catalogue.
#include "StoreError.h"

namespace folian {

struct TCatalog;

// The catalogue's files were not the ones the working copy was made from.
class CatalogueChangedMeanwhile : public StoreError {
public:
    CatalogueChangedMeanwhile()
        : StoreError(QStringLiteral("The catalogue was changed since it was opened; the marks were not written."))
    {
    }
};

// Writes catalog's working record file back as described above.  Throws
// CatalogueChangedMeanwhile (nothing written) or StoreError (nothing written
// either, or the next opening completes the commit, as ReplaceFileSet says).
void WriteBackRecords(const TCatalog& catalog);

} // namespace folian
