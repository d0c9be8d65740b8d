#include "DescriptionInPlace.h"

#include "BlobInPlace.h"
#include "CatalogHeader.h"
#include "FileSet.h"
#include "SetCommit.h"
#include "StoreError.h"

namespace folian {

std::optional<fileops::FileIdentity> indexIdentity(const QString& folder, const QString& base)
{
    const QString idx = findFileNoCase(folder, base + QLatin1String(".idx"));
    return idx.isEmpty() ? std::nullopt : fileops::fileIdentity(idx);
}

DirectEdit SetDescriptionInPlace(const ReadVersion& read, qint64 cID, const QByteArray& rtf)
{
    if (!read.index)
        return DirectEdit::NotPossible;
    const SetLock lock(read.folder, read.base, SetLock::Mode::Exclusive);
    RecoverFileSet(lock);
    // Any save since the reading replaced the index file.
    if (indexIdentity(read.folder, read.base) != read.index
        || !findFileNoCase(read.folder, read.base + QLatin1String(".flz")).isEmpty())
        return DirectEdit::NotPossible;
    CatalogHeader header;
    try {
        header = CatalogHeader::read(findFileNoCase(read.folder, read.base + QLatin1String(".idx")));
    } catch (const StoreError&) {
        return DirectEdit::NotPossible;
    }
    const QString blob = findFileNoCase(read.folder, read.base + QLatin1String(".blb"));
    if (header.encrypted || header.generation != read.generation || blob.isEmpty())
        return DirectEdit::NotPossible;
    // A second name would carry the change into the previous version too.
    const std::optional<quint32> stamp = blobfile::readStamp(blob);
    if (fileops::linkCount(blob) != 1 || !stamp || (header.blobGeneration != 0 && *stamp != header.blobGeneration)
        || blobfile::hasJournal(blob))
        return DirectEdit::NotPossible;
    try {
        blobfile::setDescription(blob, cID, rtf);
    } catch (const InjectedFault&) {
        throw; // a crash cleans nothing up; the next opening does
    } catch (const StoreError&) {
        // A journal the failed commit left is rolled back now if it can be,
        // else by the next opening.
        try {
            RecoverFileSet(lock);
        } catch (const StoreError&) {
        }
        throw;
    }
    return DirectEdit::Done;
}

} // namespace folian
