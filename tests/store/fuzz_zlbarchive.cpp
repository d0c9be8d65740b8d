// Fuzzes opening and extracting archives, and the store's unpacking of a
// catalogue from them.  Most mutations break the trailer checksum, so each
// input is tried as it is and again with the checksum recomputed, which lets
// the fuzzer reach the directory and the entries.
#include "ArchiveCraft.h"
#include "store/CatalogArchive.h"
#include "store/archive/ZLBArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace folian;

namespace {

QTemporaryDir& sandbox()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zlbfuzz-XXXXXX"));
    return dir;
}

void exercise(const QString& flz, const QString& out, quint8 flags)
{
    TZLBArchive a;
    a.OnProgress = [](const QString&, int percent) {
        if (percent < 0 || percent > 100)
            std::abort();
    };
    try {
        if (!a.OpenArchive(flz))
            return;
    } catch (const ZLBArchiveError&) {
        return;
    }
    const int count = a.FileCount();
    for (int i = 0; i < count; ++i) {
        const TZLBEntry e = a.GetEntry(i);
        if (e.toBytes().size() != TZLBEntry::Size)
            std::abort();
        a.FindEntry(e.fileName());
        a.VerifyEntry(i);
        if (e.size < (1u << 20)) {
            try {
                a.ExtractToBuffer(i);
            } catch (const ZLBArchiveError&) {
            }
        }
    }
    a.ExtractWithPath = flags & 1;
    a.CheckCRC = flags & 2;
    try {
        a.ExtractAll(out, (flags & 4) ? QStringLiteral("W") : QString());
    } catch (const ZLBArchiveError&) {
    }
}

// The store writes the four catalogue files under the working name, never
// anything else, and never over a file that was there.
void unpackCatalogue(const QString& flz, const QString& folder)
{
    QDir().mkpath(folder);
    const QString sentinel = folder + QStringLiteral("/W.flz");
    {
        QFile f(sentinel);
        if (!f.open(QIODevice::WriteOnly) || f.write("keep") != 4)
            std::abort();
    }
    try {
        UnpackCatalog(flz, folder, QStringLiteral("W"));
    } catch (const StoreError&) {
    }
    const QStringList allowed = {"W.blb", "W.fln", "W.flz", "W.idx", "W.txt"};
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!allowed.contains(name))
            std::abort();
    QFile f(sentinel);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != "keep")
        std::abort();
    QDir(folder).removeRecursively();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!sandbox().isValid())
        std::abort();
    const QString root = sandbox().path();
    const QString flz = root + QStringLiteral("/in.flz");
    const QString out = root + QStringLiteral("/x/y/z");
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const quint8 flags = size > 0 ? quint8(data[size - 1]) : 0;

    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            folian::test::fixTrailerCrc(bytes);
        {
            QFile f(flz);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
                std::abort();
        }
        exercise(flz, out, flags);
        unpackCatalogue(flz, root + QStringLiteral("/x/u"));
        // Nothing may have been written outside the extraction folder.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path != flz && !path.startsWith(out + QLatin1Char('/')))
                std::abort();
        }
        QDir(root + QStringLiteral("/x")).removeRecursively();
    }
    return 0;
}
