#pragma once
// One description changed straight in a plain catalogue's own blob file,
// without a working copy and without a save: for a program that reads the
// catalogue, changes one record and is done (the command line).
//
// The change is one SQLite transaction with its rollback journal (see
// BlobInPlace.h), so an interruption leaves the catalogue as it was and the
// next opening for editing rolls the journal back.  The other files, the
// save stamp and the previous version (the ".~" files) stay as they are: the
// previous version is still the one before the last save.
#include "FileLayer.h"

#include <QString>
#include <optional>

namespace folian {

// The catalogue's version as it was read: its index file (which every save
// replaces) and the generation the working copy was made from.
struct ReadVersion {
    QString folder;
    QString base;
    std::optional<fileops::FileIdentity> index; // taken before the files were read
    quint64 generation = 0;
};

// The index file's identity, to be taken before the catalogue is read.
std::optional<fileops::FileIdentity> indexIdentity(const QString& folder, const QString& base);

enum class DirectEdit { Done, NotPossible };

// Sets record cID's description in the catalogue's own ".blb", holding the
// catalogue's exclusive lock.  NotPossible (nothing written) unless the
// catalogue is still the version `read` names (same index file, same
// generation), plain (not encrypted, not compressed), with a blob file that
// has one name, the index's stamp and no interrupted update; the caller
// then goes the long way (a working copy and a save).  StoreError when the
// transaction fails (the blob file as it was).
DirectEdit SetDescriptionInPlace(const ReadVersion& read, qint64 cID, const QByteArray& rtf);

} // namespace folian
