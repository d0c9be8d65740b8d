// Fuzzes the text a new catalogue is built from and the lending note:
// whatever the bytes, the import ends with a first branch at level 0, each
// branch at most one level below the one before it, and a note is at most
// 25 characters without control characters.
#include "store/CatalogTable.h"
#include "tree/FolderListing.h"
#include "tree/Lending.h"
#include "tree/TextImport.h"
#include "tree/TreeFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace folian;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList lines;
    for (const QByteArray& line : splitTextLines(bytes))
        lines << decodeTextLine(line);
    const QChar marker = lines.isEmpty() || lines.first().isEmpty() ? QLatin1Char('#') : lines.first().at(0);
    const TextImportResult r = parseMarkedText(lines, marker, defaultBranchName());
    if (r.branches.empty() || r.branches.front().level != 0)
        std::abort();
    for (size_t i = 1; i < r.branches.size(); ++i)
        if (r.branches[i].level < 0 || r.branches[i].level > r.branches[i - 1].level + 1)
            std::abort();

    const QString text = QString::fromUtf8(bytes);
    const QString note = lendingNote(text);
    if (note.toUcs4().size() > kKomuUKogoSize || !branchNameProblem(note).isEmpty() || note != note.trimmed())
        std::abort();
    // The filter answers for any name and mask, and Exclude turns it round.
    const QString name = lines.isEmpty() ? QString() : lines.first();
    if (!text.isEmpty() && passesExtensionFilter(name, text, false) == passesExtensionFilter(name, text, true))
        std::abort();
    return 0;
}
