// Fuzzes the language-file reader: any bytes read into a document whose
// values stay within bounds, and the document's text reads back the same.
#include "languages/LanguageFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace folian::lang;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LanguageFile f = LanguageFile::fromBytes(bytes, QStringLiteral("FolianRUS.lng"));
    for (const QString& section : f.sections())
        for (const auto& [key, value] : f.entries(section))
            if (value.size() > kMaxLanguageValueChars || key.isEmpty())
                std::abort();
    const LanguageFile again = LanguageFile::fromText(f.text());
    if (again.sections() != f.sections())
        std::abort();
    return 0;
}
