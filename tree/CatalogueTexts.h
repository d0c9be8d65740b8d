#pragma once
// The questions and messages of opening, saving and closing a catalogue, and
// of branch editing, as keyed interface texts.
#include "common/InterfaceTexts.h"

#include <QStringList>

namespace folian::texts {

inline constexpr Text EncryptNew{"Messages", "EncryptNew", "Encrypt the new catalogue?"};
inline constexpr Text SaveNew{"Messages", "SaveNew", "Save the new catalogue?"};
inline constexpr Text SaveCatalogue{"Messages", "SaveCatalogue", "Save catalogue"};
inline constexpr Text Untitled{"Messages", "Untitled", "Untitled"};
inline constexpr Text FileExists{"Messages", "FileExists", "The file exists. Overwrite it?"};
inline constexpr Text ReplacesUncompressed{"Messages", "ReplacesUncompressed",
                                           "A catalogue of this name is kept here uncompressed: %1.\nIt will be deleted. Continue?"};
inline constexpr Text ReplacesCompressed{"Messages", "ReplacesCompressed",
                                         "A catalogue of this name is kept here compressed: %1.\nIt will be deleted. Continue?"};
inline constexpr Text CatalogueVersion{"Messages", "CatalogueVersion", "Catalogue version: %1\n%2"};
inline constexpr Text RecordMissing{"Messages", "RecordMissing",
                                    "The branch was deleted, but its record was not found in the table."};
inline constexpr Text FilterAll{"Messages", "FilterAll", "Folian catalogues (*.fln *.flz)"};
inline constexpr Text FilterPlain{"Messages", "FilterPlain", "Folian uncompressed catalogues (*.fln)"};
inline constexpr Text FilterPacked{"Messages", "FilterPacked", "Folian compressed catalogues (*.flz)"};

} // namespace folian::texts

namespace folian {

// The three entries of the catalogue file filter: all, uncompressed,
// compressed.
inline QStringList catalogueFilters()
{
    return {tx(texts::FilterAll), tx(texts::FilterPlain), tx(texts::FilterPacked)};
}

} // namespace folian
