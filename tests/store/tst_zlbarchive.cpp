// The archiver of compressed catalogues: byte layout, round trips, damaged
// and hostile archives, rewrites that fail.
#include "ArchiveCraft.h"
#include "store/archive/ZLBArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace folian;
using namespace folian::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing output compares unequal to
// any non-empty expectation.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Creates or truncates path. The checks record a failure in the running test if the file cannot be
// opened or not every byte is written.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// Repeats one RTF-like line and trims the result to exactly size bytes, giving repetitive data
// that compresses well. Size 10, for example, yields the first ten characters of the line.
QByteArray textBytes(int size)
{
    QByteArray out;
    const QByteArray line = "{\\rtf1 A branch description with some words, repeated often.\\par}\r\n";
    while (out.size() < size)
        out += line;
    out.truncate(size);
    return out;
}

// Every byte comes from a generator seeded with seed, so the same size and seed always give the
// same bytes. Tests regenerate expected data this way instead of keeping a copy.
QByteArray randomBytes(int size, quint32 seed = 7)
{
    QRandomGenerator gen(seed);
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char(gen.bounded(256));
    return out;
}

// Runs f and returns the archive error text it threw, or an empty string.
template <typename F>
QString errorOf(F&& f)
{
    // Only ZLBArchiveError is caught; any other exception escapes and fails the test.
    try {
        f();
    } catch (const ZLBArchiveError& e) {
        return e.text();
    }
    return QString();
}

// Lists files only, hidden ones included, in every subfolder, as sorted paths relative to root.
// Comparisons therefore don't depend on traversal order, and empty folders never appear.
QStringList filesUnder(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

// Each slot builds its archives in its own subfolder of tmp_, named after the slot and, for
// data-driven slots, the row tag.
class TestZLBArchive : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp_;
    // Creates the folder if needed and returns it. Calling again with the same name returns the
    // same folder, earlier contents included.
    QString dir(const QString& name)
    {
        const QString p = tmp_.filePath(name);
        QDir().mkpath(p);
        return p;
    }
    // The four files of a working copy named base in folder.
    QStringList makeSet(const QString& folder, const QString& base,
                        const QList<QByteArray>& contents)
    {
        // The order blb, fln, idx, txt is the entry order the slots later check. contents.value(i)
        // gives an empty array for a missing index, so a shorter list yields empty files.
        const QStringList exts{".blb", ".fln", ".idx", ".txt"};
        QStringList files;
        for (int i = 0; i < 4; ++i) {
            const QString f = folder + "/" + base + exts[i];
            writeFile(f, contents.value(i));
            files << f;
        }
        return files;
    }

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void byteLayout();
    void levelZeroStoresEverything();
    void incompressibleStoredUnchanged();
    void emptyFile();
    void changedByteIsCorruption_data();
    void changedByteIsCorruption();
    void readsForeignArchive_data();
    void readsForeignArchive();
    void errorTexts();
    void duplicateIsLogged();
    void unreadableFileIsLoggedAndSkipped();
    void findEntry();
    void updateFiles();
    void failedUpdateLeavesArchiveUntouched();
    void deleteFiles();
    void replaceFirstFourEntries();
    void unsafeNamesAreCorrupt_data();
    void unsafeNamesAreCorrupt();
    void unsafePathsAreCorrupt_data();
    void unsafePathsAreCorrupt();
    void savedPathsRoundTrip();
    void hostileDirectory_data();
    void hostileDirectory();
    void directoryAtTheCap();
    void hostileEntries_data();
    void hostileEntries();
    void checkCrc();
    void replaceFileEvent();
    void progressReports();
    void writeDirectoryOnStream();
    void seedArchivesFromAnotherWriter();
};

// Four levels times three payloads: repetitive text, 70000 seeded random bytes, and 3 MiB plus 5
// bytes of text followed by random bytes.
void TestZLBArchive::roundTrip_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("blob");
    for (int level = 0; level <= 3; ++level) {
        QTest::addRow("text-level%d", level) << level << textBytes(300000);
        QTest::addRow("random-level%d", level) << level << randomBytes(70000, 100 + level);
        // Large entries are compressed in blocks on several processors.
        QTest::addRow("text-3MiB-level%d", level) << level << textBytes(3 * 1048576 + 5) + randomBytes(5000, level);
    }
}

void TestZLBArchive::roundTrip()
{
    QFETCH(int, level);
    QFETCH(QByteArray, blob);
    // Folder names carry the level and the row tag, so no two rows share an archive, which
    // CreateArchive would refuse.
    const QString src = dir(QStringLiteral("rt-src-%1-%2").arg(level).arg(QTest::currentDataTag()));
    const QString out = dir(QStringLiteral("rt-out-%1-%2").arg(level).arg(QTest::currentDataTag()));
    const QList<QByteArray> contents{blob, textBytes(5000), randomBytes(300, 3), "Top\r\n\tChild\r\n"};
    const QStringList files = makeSet(src, "MyCat", contents);
    const QString flz = src + "/MyCat.flz";

    TZLBArchive a;
    a.CompressionLevel = level;
    a.CreateArchive(flz);
    // The base 1 renames each MyCat file inside the archive, so MyCat.blb is stored as 1.blb.
    a.AddFiles(files, "1");
    QCOMPARE(a.FileCount(), 4);
    a.CloseArchive();

    TZLBArchive b;
    QVERIFY(b.OpenArchive(flz));
    QCOMPARE(b.FileCount(), 4);
    const QStringList names{"1.blb", "1.fln", "1.idx", "1.txt"};
    for (int i = 0; i < 4; ++i) {
        const TZLBEntry e = b.GetEntry(i);
        QCOMPARE(e.fileName(), names[i]);
        QCOMPARE(e.size, quint32(contents[i].size()));
        QCOMPARE(e.crc, crcOf(contents[i]));
        QVERIFY(e.path.isEmpty());
        // An entry is either compressed (stored 0, the chosen level, fewer stored bytes than its
        // size) or kept as it is (stored 1, level 0, equal sizes). The test accepts either case
        // for each entry.
        if (e.stored == 0) {
            QCOMPARE(e.level, quint8(level));
            QVERIFY(e.storedSize < e.size);
        } else {
            QCOMPARE(e.level, quint8(0));
            QCOMPARE(e.storedSize, e.size);
        }
        QVERIFY(b.VerifyEntry(i));
    }
    b.CheckCRC = true;
    // Extracting under base W123 swaps the stored base. names[i].mid(1) drops the leading 1, so
    // 1.blb is expected as W123.blb.
    b.ExtractAll(out, "W123");
    for (int i = 0; i < 4; ++i)
        QCOMPARE(readFile(out + "/W123" + names[i].mid(1)), contents[i]);
    // Exactly four files shows extraction wrote nothing else.
    QCOMPARE(filesUnder(out).size(), 4);
}

// Checks the format byte by byte: entry data packed from offset 0, then the directory, then a
// 36-byte trailer.
void TestZLBArchive::byteLayout()
{
    const QString src = dir("layout");
    const QByteArray text = textBytes(20000);
    const QByteArray noise = randomBytes(1000);
    writeFile(src + "/a.txt", text);
    writeFile(src + "/b.bin", noise);
    const QString flz = src + "/x.flz";
    TZLBArchive a;
    a.CompressionLevel = 3;
    a.CreateArchive(flz);
    a.AddFiles({src + "/a.txt", src + "/b.bin"});
    a.CloseArchive();

    const QByteArray bytes = readFile(flz);
    const int n = int(bytes.size());
    // Trailer fields are little-endian. Offset 0 holds the CRC of everything before the trailer, 4
    // the entry count, 12 the directory's stored length and 16 its offset. Byte 20 is the
    // directory-compressed flag, and the last 15 bytes are zero.
    const QByteArray trailer = bytes.right(36);
    QCOMPARE(getLE32(trailer, 0), crcOf(bytes.left(n - 36)));
    QCOMPARE(getLE32(trailer, 4), 2u);
    QCOMPARE(getLE32(trailer, 8), 1u);
    const quint32 dirOffset = getLE32(trailer, 16);
    // The directory runs from its offset up to the trailer. With n = 2000 and offset 1600, its
    // length is 2000 - 36 - 1600 = 364.
    QCOMPARE(getLE32(trailer, 12), quint32(n - 36) - dirOffset);
    QCOMPARE(int(trailer[20]), 1);
    QCOMPARE(trailer.mid(21), QByteArray(15, '\0'));

    // The directory is one zlib stream of 2 x 532 bytes.
    QByteArray dirBytes(2 * 532, '\0');
    // uncompress receives the buffer size in dirLen and replaces it with the number of bytes
    // produced. Exactly 1064 means two whole 532-byte entries.
    uLongf dirLen = uLongf(dirBytes.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef*>(dirBytes.data()), &dirLen,
                        reinterpret_cast<const Bytef*>(bytes.constData() + dirOffset),
                        uLong(n - 36 - int(dirOffset))),
             Z_OK);
    QCOMPARE(int(dirLen), 2 * 532);

    // Entry 0: compressed text at offset 0.
    const QByteArray e0 = dirBytes.left(532);
    // Entry layout: byte 0 is the name length, and bytes 1 to 255 the zero-padded name. Bytes 256
    // to 511 hold the stored path, empty here. Little-endian size, stored size, offset and CRC sit
    // at 512, 516, 520 and 524. Byte 528 is the stored flag, byte 529 the level, and two zero
    // bytes end the entry.
    QCOMPARE(int(e0[0]), 5);
    QCOMPARE(e0.mid(1, 5), QByteArray("a.txt"));
    QCOMPARE(e0.mid(6, 250), QByteArray(250, '\0'));
    QCOMPARE(e0.mid(256, 256), QByteArray(256, '\0'));
    QCOMPARE(getLE32(e0, 512), quint32(text.size()));
    const quint32 stored0 = getLE32(e0, 516);
    QCOMPARE(getLE32(e0, 520), 0u);
    QCOMPARE(getLE32(e0, 524), crcOf(text));
    QCOMPARE(int(e0[528]), 0);
    QCOMPARE(int(e0[529]), 3);
    QCOMPARE(e0.mid(530), QByteArray(2, '\0'));
    // Inflating stored0 bytes from offset 0 restores the text, so entry data carries no header of
    // its own.
    QByteArray back(text.size(), '\0');
    uLongf backLen = uLongf(back.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef*>(back.data()), &backLen,
                        reinterpret_cast<const Bytef*>(bytes.constData()), stored0),
             Z_OK);
    QCOMPARE(back, text);

    // Entry 1: random bytes, stored unchanged right after entry 0.
    const QByteArray e1 = dirBytes.mid(532);
    // Entry 1 starts at stored0 and keeps its 1000 bytes verbatim. The directory follows at once,
    // so stored0 + 1000 == dirOffset.
    QCOMPARE(e1.mid(1, int(e1[0])), QByteArray("b.bin"));
    QCOMPARE(getLE32(e1, 512), 1000u);
    QCOMPARE(getLE32(e1, 516), 1000u);
    QCOMPARE(getLE32(e1, 520), stored0);
    QCOMPARE(int(e1[528]), 1);
    QCOMPARE(int(e1[529]), 0);
    QCOMPARE(bytes.mid(int(stored0), 1000), noise);
    QCOMPARE(stored0 + 1000, dirOffset);
}

void TestZLBArchive::levelZeroStoresEverything()
{
    const QString src = dir("level0");
    const QStringList files = makeSet(src, "c", {textBytes(100000), textBytes(10), QByteArray(), "x"});
    // At level 0 every entry, even 100000 bytes of repetitive text, is kept unchanged.
    TZLBArchive a;
    a.CompressionLevel = 0;
    a.CreateArchive(src + "/c.flz");
    a.AddFiles(files, "1");
    for (int i = 0; i < a.FileCount(); ++i) {
        QCOMPARE(a.GetEntry(i).stored, quint8(1));
        QCOMPARE(a.GetEntry(i).level, quint8(0));
        QCOMPARE(a.GetEntry(i).storedSize, a.GetEntry(i).size);
    }
    // The directory is still a zlib stream, made at level 0.
    QCOMPARE(a.Trailer().directoryCompressed, quint8(1));
}

// Random data and a 2-byte file are both kept unchanged, even at level 3.
void TestZLBArchive::incompressibleStoredUnchanged()
{
    const QString src = dir("incompressible");
    writeFile(src + "/noise.blb", randomBytes(200000, 42));
    writeFile(src + "/tiny.txt", "ab");
    TZLBArchive a;
    a.CompressionLevel = 3;
    a.CreateArchive(src + "/n.flz");
    a.AddFiles({src + "/noise.blb", src + "/tiny.txt"});
    for (int i = 0; i < 2; ++i) {
        const TZLBEntry e = a.GetEntry(i);
        QCOMPARE(e.stored, quint8(1));
        QCOMPARE(e.level, quint8(0));
        QCOMPARE(e.storedSize, e.size);
    }
    // Entry 0 is kept raw with 200000 bytes, so entry 1's data starts exactly there.
    QCOMPARE(a.GetEntry(1).offset, 200000u);
    const QString out = dir("incompressible-out");
    a.ExtractAll(out);
    // Regenerating with seed 42 rebuilds the expected bytes.
    QCOMPARE(readFile(out + "/noise.blb"), randomBytes(200000, 42));
}

// A zero-byte file becomes a kept-as-is entry of size 0, and extracting it still creates an empty
// file.
void TestZLBArchive::emptyFile()
{
    const QString src = dir("empty");
    writeFile(src + "/e.txt", QByteArray());
    TZLBArchive a;
    a.CreateArchive(src + "/e.flz");
    a.AddFiles({src + "/e.txt"});
    QCOMPARE(a.GetEntry(0).size, 0u);
    QCOMPARE(a.GetEntry(0).stored, quint8(1));
    const QString out = dir("empty-out");
    a.ExtractAll(out);
    QVERIFY(QFileInfo::exists(out + "/e.txt"));
    QCOMPARE(QFileInfo(out + "/e.txt").size(), 0);

    // An archive with no entries at all.
    TZLBArchive b;
    b.CreateArchive(src + "/none.flz");
    // AddFiles with an empty list still writes an archive that the same object can reopen with no
    // entries.
    b.AddFiles({});
    QVERIFY(b.OpenArchive(src + "/none.flz"));
    QCOMPARE(b.FileCount(), 0);
}

void TestZLBArchive::changedByteIsCorruption_data()
{
    QTest::addColumn<int>("where"); // -1 last byte before the trailer
    QTest::newRow("first data byte") << 0;
    // Negative values are markers resolved after the archive is built: -3 is the middle of data
    // plus directory, and -2 is a byte inside the directory stream.
    QTest::newRow("middle") << -3;
    QTest::newRow("directory") << -2;
    QTest::newRow("last byte before trailer") << -1;
}

void TestZLBArchive::changedByteIsCorruption()
{
    QFETCH(int, where);
    const QString src = dir("changed");
    const QStringList files = makeSet(src, "c", {textBytes(40000), textBytes(9000), "i", "t"});
    const QString flz = src + "/c.flz";
    // All rows share one folder, and CreateArchive throws on an existing file, so the previous
    // row's archive is removed first.
    QFile::remove(flz);
    TZLBArchive a;
    a.CreateArchive(flz);
    a.AddFiles(files, "1");
    const quint32 dirOffset = a.Trailer().directoryOffset;
    a.CloseArchive();

    QByteArray bytes = readFile(flz);
    // For a 1036-byte file, -1 gives 1036 - 37 = 999, and -3 gives (1036 - 36) / 2 = 500.
    int pos = where;
    if (where == -1)
        pos = int(bytes.size()) - 37;
    else if (where == -2)
        pos = int(dirOffset) + 3;
    else if (where == -3)
        pos = (int(bytes.size()) - 36) / 2;
    // Flipping one bit anywhere before the trailer must make OpenArchive throw the corruption text
    // and leave the object closed.
    bytes[pos] = char(bytes[pos] ^ 0x10);
    writeFile(flz, bytes);
    TZLBArchive b;
    QCOMPARE(errorOf([&] { b.OpenArchive(flz); }),
             QStringLiteral("The archive file appears to be corrupted"));
    QVERIFY(!b.IsOpen());
}

void TestZLBArchive::readsForeignArchive_data()
{
    QTest::addColumn<bool>("dirCompressed");
    QTest::newRow("compressed directory") << true;
    QTest::newRow("raw directory") << false;
}

// Opens archives built by craftArchive rather than by TZLBArchive, with the directory either
// zlib-compressed or raw.
void TestZLBArchive::readsForeignArchive()
{
    QFETCH(bool, dirCompressed);
    CraftEntry one{"1.fln", {}, textBytes(12345)};
    // false as the fourth field keeps this entry's bytes unchanged instead of compressing them.
    CraftEntry two{"1.txt", {}, "Root\r\n", false};
    const QString flz = tmp_.filePath(QStringLiteral("foreign-%1.flz").arg(dirCompressed));
    writeFile(flz, craftArchive({one, two}, dirCompressed));
    TZLBArchive a;
    QVERIFY(a.OpenArchive(flz));
    QCOMPARE(a.FileCount(), 2);
    const QString out = dir(QStringLiteral("foreign-out-%1").arg(dirCompressed));
    a.CheckCRC = true;
    a.ExtractAll(out, "Work");
    QCOMPARE(readFile(out + "/Work.fln"), one.contents);
    QCOMPARE(readFile(out + "/Work.txt"), two.contents);
    // ExtractToBuffer returns an entry's bytes without writing a file.
    QCOMPARE(a.ExtractToBuffer(1), two.contents);
}

// Pins the exact text of each error, starting with calls made before any archive is open.
void TestZLBArchive::errorTexts()
{
    TZLBArchive a;
    // An empty path makes OpenArchive return false without throwing, unlike a missing file.
    QVERIFY(!a.OpenArchive(QString()));
    QCOMPARE(errorOf([&] { a.OpenArchive(tmp_.filePath("missing.flz")); }),
             QStringLiteral("Archive file not found"));
    QCOMPARE(errorOf([&] { a.FileCount(); }), QStringLiteral("No archive is currently open"));
    QCOMPARE(errorOf([&] { a.AddFiles({}); }), QStringLiteral("No archive is currently open"));
    QCOMPARE(errorOf([&] { a.ExtractAll(tmp_.path()); }),
             QStringLiteral("No archive is currently open"));

    const QString exists = tmp_.filePath("exists.flz");
    writeFile(exists, "x");
    // CreateArchive refuses to overwrite an existing file. The same 1-byte file is then used as a
    // too-short archive.
    QCOMPARE(errorOf([&] { a.CreateArchive(exists); }), QStringLiteral("File already exists"));
    // Too short to hold a trailer.
    QCOMPARE(errorOf([&] { a.OpenArchive(exists); }),
             QStringLiteral("The archive file appears to be corrupted"));

    const QString flz = tmp_.filePath("bounds.flz");
    writeFile(flz, craftArchive({CraftEntry{"a.txt", {}, "abc"}}));
    QVERIFY(a.OpenArchive(flz));
    // Valid indexes run from 0 to FileCount() - 1, so with one entry both -1 and 1 are out of
    // range.
    QCOMPARE(errorOf([&] { a.GetEntry(-1); }), QStringLiteral("Index out of bounds"));
    QCOMPARE(errorOf([&] { a.GetEntry(1); }), QStringLiteral("Index out of bounds"));
    QCOMPARE(a.GetEntry(0).fileName(), QStringLiteral("a.txt"));

    // A destination below a plain file cannot be created.
    const QString blocker = tmp_.filePath("blocker");
    writeFile(blocker, "x");
    QCOMPARE(errorOf([&] { a.ExtractAll(blocker + "/sub"); }),
             QStringLiteral("Unable to create destination path"));
}

// A name already in the archive is reported through OnErrorLogged, yet the file is still added a
// second time.
void TestZLBArchive::duplicateIsLogged()
{
    const QString src = dir("dup");
    writeFile(src + "/a.txt", "one");
    TZLBArchive a;
    QStringList logged;
    a.OnErrorLogged = [&](const QString& m) { logged << m; };
    a.CreateArchive(src + "/d.flz");
    a.AddFiles({src + "/a.txt"});
    a.AddFiles({src + "/a.txt"});
    QCOMPARE(logged, QStringList{"a.txt already exists in the archive"});
    QCOMPARE(a.FileCount(), 2); // added all the same
}

// A file that cannot be opened is reported with its full path and skipped; the rest of the list is
// still added.
void TestZLBArchive::unreadableFileIsLoggedAndSkipped()
{
    const QString src = dir("unreadable");
    writeFile(src + "/ok.txt", "fine");
    TZLBArchive a;
    QStringList logged;
    a.OnErrorLogged = [&](const QString& m) { logged << m; };
    a.CreateArchive(src + "/u.flz");
    a.AddFiles({src + "/nothere.txt", src + "/ok.txt"});
    QCOMPARE(logged, QStringList{QStringLiteral("Unable to open file (%1)").arg(src + "/nothere.txt")});
    QCOMPARE(a.FileCount(), 1);
    QCOMPARE(a.GetEntry(0).fileName(), QStringLiteral("ok.txt"));
}

// FindEntry ignores case, and also ignores any folder in the query for entries stored without a
// path. It matches stored names, so the source name c.fln finds nothing.
void TestZLBArchive::findEntry()
{
    const QString src = dir("find");
    const QStringList files = makeSet(src, "c", {"b", "f", "i", "t"});
    TZLBArchive a;
    a.CreateArchive(src + "/c.flz");
    a.AddFiles(files, "1");
    QCOMPARE(a.FindEntry("1.FLN"), 1);
    QCOMPARE(a.FindEntry("/anywhere/1.txt"), 3);
    QCOMPARE(a.FindEntry("c.fln"), -1);
}

void TestZLBArchive::updateFiles()
{
    const QString src = dir("update");
    const QStringList files = makeSet(src, "c", {textBytes(50000), textBytes(4000), "idx", "tree"});
    const QString flz = src + "/c.flz";
    TZLBArchive a;
    a.CreateArchive(flz);
    a.AddFiles(files, "1");
    const TZLBEntry blobBefore = a.GetEntry(0);
    // AddFiles has already written the archive, so reading flz shows entry 0's stored bytes
    // without CloseArchive. They are kept to prove the rewrite copies that entry unchanged.
    const QByteArray blobStored = readFile(flz).mid(int(blobBefore.offset), int(blobBefore.storedSize));

    writeFile(src + "/c.fln", textBytes(7000));
    writeFile(src + "/extra.dat", "not added");
    a.UpdateFiles({src + "/c.fln", src + "/extra.dat"}, "1");
    // Only c.fln matches an existing entry, 1.fln. extra.dat matches none and is not added.
    QCOMPARE(a.FileCount(), 4);
    // The blob entry was copied unchanged; the data file was packed anew.
    const TZLBEntry blobAfter = a.GetEntry(0);
    QCOMPARE(readFile(flz).mid(int(blobAfter.offset), int(blobAfter.storedSize)), blobStored);
    QCOMPARE(a.GetEntry(1).size, 7000u);
    // Entries stay packed end to end after the rewrite: entry 2 starts where the new entry 1 ends.
    QCOMPARE(a.GetEntry(2).offset, a.GetEntry(1).offset + a.GetEntry(1).storedSize);
    const QString out = dir("update-out");
    a.CheckCRC = true;
    a.ExtractAll(out, "w");
    QCOMPARE(readFile(out + "/w.fln"), textBytes(7000));
    QCOMPARE(readFile(out + "/w.blb"), textBytes(50000));
    QCOMPARE(readFile(out + "/w.txt"), QByteArray("tree"));
    QVERIFY(!QFileInfo::exists(out + "/w.dat"));
}

// Each failing update must leave the archive bytes as they were and no stray files in the folder.
void TestZLBArchive::failedUpdateLeavesArchiveUntouched()
{
    const QString src = dir("failedupdate");
    const QStringList files = makeSet(src, "c", {textBytes(50000), "f", "i", "t"});
    const QString flz = src + "/c.flz";
    TZLBArchive a;
    a.CreateArchive(flz);
    a.AddFiles(files, "1");
    const QByteArray before = readFile(flz);
    const QStringList listing = filesUnder(src);

    // The replacement for 1.txt cannot be read: a folder can be opened by
    // name but not read as a file.
    const QString unreadable = src + "/sub/1.txt";
    QDir().mkpath(unreadable);
    QCOMPARE(errorOf([&] { a.UpdateFiles({unreadable}); }),
             QString()); // a folder in the list is dropped, nothing to update
    // An unchanged listing shows the dropped folder caused no temporary file.
    QCOMPARE(filesUnder(src), listing);

    writeFile(src + "/gone.txt", "x");
    // Empty permissions usually make the file unreadable. Where it can still be opened, the
    // failure can't be produced, so that part is skipped.
    QFile::setPermissions(src + "/gone.txt", QFileDevice::Permissions());
    const bool canStillRead = QFile(src + "/gone.txt").open(QIODevice::ReadOnly); // root
    if (!canStillRead) {
        const QByteArray current = readFile(flz);
        // The expected text names the archive path, and the archive bytes must stay the same.
        QCOMPARE(errorOf([&] { a.UpdateFiles({src + "/gone.txt"}, "1"); }),
                 QStringLiteral("Unable to open file (%1)").arg(flz));
        QCOMPARE(readFile(flz), current);
    }
    QFile::setPermissions(src + "/gone.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(src + "/gone.txt");

    // A damaged entry makes the rewrite fail: the archive stays as it was and
    // no temporary file is left behind.
    QByteArray bytes = readFile(flz);
    TZLBArchive b;
    QVERIFY(b.OpenArchive(flz));
    bytes.truncate(10); // the file shrinks under the open archive
    writeFile(flz + ".cut", bytes);
    // Remove plus rename swaps the 10-byte copy in under the already open object, so the rewrite
    // meets far less data than its directory lists.
    QFile::remove(flz);
    QFile::rename(flz + ".cut", flz);
    writeFile(src + "/c.fln", "new data");
    QVERIFY(!errorOf([&] { b.UpdateFiles({src + "/c.fln"}, "1"); }).isEmpty());
    QCOMPARE(readFile(flz), bytes);
    // Any file starting with ZLB in the folder would be left over from the failed rewrite.
    QVERIFY(QDir(src).entryList({"ZLB*"}, QDir::Files).isEmpty());
    QVERIFY(!before.isEmpty());
}

void TestZLBArchive::deleteFiles()
{
    const QString src = dir("delete");
    const QStringList files = makeSet(src, "c", {textBytes(30000), textBytes(2000), "i", "t"});
    const QString flz = src + "/c.flz";
    TZLBArchive a;
    a.CreateArchive(flz);
    a.AddFiles(files, "1");
    // A listed name with a folder matches only an entry stored with that folder.
    a.DeleteFiles({"1.FLN", "1.idx", "C:\\some\\where\\1.txt", "nothing.txt"});
    // 1.FLN removes 1.fln despite the case difference, and 1.idx goes too. The entry 1.txt has no
    // stored folder, so the listed C:\some\where\1.txt leaves it, and nothing.txt matches nothing
    // without an error.
    QCOMPARE(a.FileCount(), 2);
    QCOMPARE(a.GetEntry(0).fileName(), QStringLiteral("1.blb"));
    QCOMPARE(a.GetEntry(1).fileName(), QStringLiteral("1.txt"));
    // The two survivors are packed again from offset 0, with the directory right after the second.
    QCOMPARE(a.GetEntry(0).offset, 0u);
    QCOMPARE(a.GetEntry(1).offset, a.GetEntry(0).storedSize);
    QCOMPARE(a.Trailer().directoryOffset, a.GetEntry(1).offset + a.GetEntry(1).storedSize);
    const QString out = dir("delete-out");
    a.CheckCRC = true;
    a.ExtractAll(out);
    QCOMPARE(filesUnder(out), (QStringList{"1.blb", "1.txt"}));
    QCOMPARE(readFile(out + "/1.blb"), textBytes(30000));
}

void TestZLBArchive::replaceFirstFourEntries()
{
    // An archive whose first entry is not "1.blb" loses its first four
    // entries and gets the four catalogue files appended anew.
    const QString src = dir("replacefour");
    // craftArchive writes five entries, with keep.me after the four old ones.
    const QString flz = src + "/c.flz";
    writeFile(flz, craftArchive({CraftEntry{"old.fln", {}, "a"}, CraftEntry{"old.idx", {}, "b"},
                                 CraftEntry{"old.blb", {}, "c"}, CraftEntry{"old.txt", {}, "d"},
                                 CraftEntry{"keep.me", {}, "e"}}));
    const QStringList files = makeSet(src, "W", {"blob", "data", "index", "tree"});
    TZLBArchive a;
    QVERIFY(a.OpenArchive(flz));
    QVERIFY(a.GetEntry(0).fileName() != QLatin1String("1.blb"));
    QStringList firstFour;
    for (int i = 0; i < 4; ++i)
        firstFour << a.GetEntry(i).fileName();
    // Deleting the first four by their read names and then adding puts keep.me at index 0 and the
    // new files after it, so 1.txt lands at index 4.
    a.DeleteFiles(firstFour);
    a.AddFiles(files, "1");
    QStringList names;
    for (int i = 0; i < a.FileCount(); ++i)
        names << a.GetEntry(i).fileName();
    QCOMPARE(names, (QStringList{"keep.me", "1.blb", "1.fln", "1.idx", "1.txt"}));
    QCOMPARE(a.ExtractToBuffer(0), QByteArray("e"));
    QCOMPARE(a.ExtractToBuffer(4), QByteArray("tree"));
}

// Each row is a name that could escape the target or is not a plain file name. The rows cover
// parent steps with either separator, an absolute path, a drive prefix, . and .., empty, a control
// character and an embedded NUL. The last row also sets a new base.
void TestZLBArchive::unsafeNamesAreCorrupt_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("newBase");
    QTest::newRow("parent") << QByteArray("../evil.txt") << QString();
    QTest::newRow("deep parent") << QByteArray("..\\..\\evil.txt") << QString();
    QTest::newRow("absolute") << QByteArray("/tmp/evil.txt") << QString();
    QTest::newRow("drive") << QByteArray("C:evil.txt") << QString();
    QTest::newRow("dotdot") << QByteArray("..") << QString();
    QTest::newRow("dot") << QByteArray(".") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("control") << QByteArray("a\nb") << QString();
    // The length 3 keeps the NUL and the b after it.
    QTest::newRow("nul") << QByteArray("a\0b", 3) << QString();
    QTest::newRow("separator with new base") << QByteArray("../../x.fln") << QStringLiteral("W");
}

void TestZLBArchive::unsafeNamesAreCorrupt()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, newBase);
    // Spaces in row tags become dashes in folder names.
    const QString root = dir(QStringLiteral("unsafe-name-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    const QString flz = root + "/evil.flz";
    writeFile(flz, craftArchive({CraftEntry{"fine.txt", {}, "ok"}, CraftEntry{name, {}, "pwned"}}));
    const QString target = root + "/a/b";
    QDir().mkpath(target);
    TZLBArchive a;
    QVERIFY(a.OpenArchive(flz));
    a.ExtractWithPath = true;
    // Index 1 in the message is the hostile entry. Entry 0 was already written, as W.txt when the
    // base is W.
    QCOMPARE(errorOf([&] { a.ExtractAll(target, newBase); }), QStringLiteral("File (1) is corrupt"));
    // Only the first, harmless entry was written, inside the target.
    QStringList expected{"a/b/" + (newBase.isEmpty() ? QStringLiteral("fine.txt") : newBase + ".txt"),
                         "evil.flz"};
    expected.sort();
    QCOMPARE(filesUnder(root), expected);
    // The file may exist for unrelated reasons; only the hostile content counts as a failure.
    QVERIFY(!QFileInfo::exists("/tmp/evil.txt") || readFile("/tmp/evil.txt") != "pwned");
}

// Stored paths that leave the target: backslash parents, parents after a real folder, forward
// slashes, and a drive prefix.
void TestZLBArchive::unsafePathsAreCorrupt_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("parent") << QByteArray("..\\");
    QTest::newRow("inner parent") << QByteArray("\\a\\..\\..\\..\\");
    QTest::newRow("slashes") << QByteArray("../../");
    QTest::newRow("drive") << QByteArray("C:\\x\\");
}

void TestZLBArchive::unsafePathsAreCorrupt()
{
    QFETCH(QByteArray, path);
    const QString root = dir(QStringLiteral("unsafe-path-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    const QString flz = root + "/evil.flz";
    writeFile(flz, craftArchive({CraftEntry{"x.txt", path, "pwned"}}));
    const QString target = root + "/a/b";
    TZLBArchive a;
    QVERIFY(a.OpenArchive(flz));
    a.ExtractWithPath = true;
    // With ExtractWithPath on, the path is rejected before anything is written, so no file appears
    // under root.
    QCOMPARE(errorOf([&] { a.ExtractAll(target); }), QStringLiteral("File (0) is corrupt"));
    QCOMPARE(filesUnder(root), QStringList{"evil.flz"});
    // Without ExtractWithPath the stored path is not used at all.
    a.ExtractWithPath = false;
    // ExtractAll creates the missing target and writes x.txt straight into it.
    a.ExtractAll(target);
    QCOMPARE(readFile(target + "/x.txt"), QByteArray("pwned"));
}

// SavePaths with RecursePaths adds every file below src, each with a stored folder that starts and
// ends with a backslash.
void TestZLBArchive::savedPathsRoundTrip()
{
    const QString src = dir("paths/src");
    QDir().mkpath(src + "/sub/deeper");
    writeFile(src + "/top.txt", "top");
    writeFile(src + "/sub/mid.txt", "mid");
    writeFile(src + "/sub/deeper/low.txt", textBytes(3000));
    const QString flz = dir("paths") + "/p.flz";
    TZLBArchive a;
    a.SavePaths = true;
    a.RecursePaths = true;
    a.CreateArchive(flz);
    a.AddFiles({src});
    QCOMPARE(a.FileCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(a.GetEntry(i).storedPath().startsWith('\\'));
        QVERIFY(a.GetEntry(i).storedPath().endsWith('\\'));
    }
    // The full source path finds an entry whose folder was saved.
    QVERIFY(a.FindEntry(src + "/sub/deeper/low.txt") >= 0);

    const QString out = dir("paths-out");
    a.ExtractWithPath = true;
    a.ExtractAll(out);
    // Extracting with paths rebuilds src's whole absolute path below out, so rel is appended to
    // out.
    QString rel = QDir(src).absolutePath();
    QCOMPARE(readFile(out + rel + "/sub/deeper/low.txt"), textBytes(3000));
    QCOMPARE(readFile(out + rel + "/top.txt"), QByteArray("top"));

    // RecursePaths without SavePaths takes the folder's own files only.
    TZLBArchive b;
    b.RecursePaths = true;
    b.CreateArchive(dir("paths") + "/flat.flz");
    // Only mid.txt is taken, and deeper/low.txt is left out.
    b.AddFiles({src + "/sub"});
    QCOMPARE(b.FileCount(), 1);
    QCOMPARE(b.GetEntry(0).fileName(), QStringLiteral("mid.txt"));
}

// Each row is a bare directory plus trailer, with no entry data, and the exact text OpenArchive
// must throw. withTrailer's second argument is the entry count, the third the directory offset,
// and the last the compressed flag.
void TestZLBArchive::hostileDirectory_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QString list = QStringLiteral("Unable to read archive file list");
    const QString tooMany = QStringLiteral("The archive holds more than 1024 entries");
    const QByteArray body = zlibCompress(QByteArray(532, 'x'));
    // Counts that the file cannot hold, or no catalogue needs.
    QTest::newRow("huge count, raw") << withTrailer(QByteArray(532, '\0'), 0x7fffffff, 0, 0, false) << tooMany;
    // 0x7fffffff entries would need more than a trillion directory bytes. These rows expect the
    // cap message, not a list error.
    QTest::newRow("huge count, compressed") << withTrailer(body, 0x7fffffff, 0, 0, true) << tooMany;
    // 1025 honest entries in a few hundred bytes: refused before inflating.
    QTest::newRow("one entry over the cap")
        << withTrailer(zlibCompress(QByteArray(1025 * 532, '\0')), 1025, 0, 0, true) << tooMany;
    // body inflates to one 532-byte entry, while a count of 2 asks for 1064 bytes.
    QTest::newRow("count one too many, compressed") << withTrailer(body, 2, 0, 0, true) << list;
    // A count of -1 gets the list error, not the cap message.
    QTest::newRow("negative count") << withTrailer(QByteArray(532, '\0'), -1, 0, 0, false) << list;
    QTest::newRow("offset past the file") << withTrailer(QByteArray(532, '\0'), 1, 0xfffffff0u, 0, false) << list;
    // body is 532 bytes long, so offset 532 puts the directory where the trailer begins, leaving
    // it no bytes.
    QTest::newRow("offset at the trailer") << withTrailer(QByteArray(532, '\0'), 1, 532, 0, false) << list;
    QTest::newRow("garbage stream") << withTrailer(QByteArray(600, 'g'), 1, 0, 0, true) << list;
    // Byte 20 of the trailer, at 532 + 20 here, is the directory-compressed flag, and this row
    // sets it to 7.
    QTest::newRow("bad flag") << withTrailer(QByteArray(532, '\0'), 1, 0, 0, false).replace(532 + 20, 1, "\x07") << list;
    // A stream yielding more than count x 532 bytes.
    QTest::newRow("directory too long") << withTrailer(zlibCompress(QByteArray(1064, '\0')), 1, 0, 0, true) << list;
}

void TestZLBArchive::hostileDirectory()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // Every row expects a directory message rather than the corruption text a changed byte
    // produces in changedByteIsCorruption, so the trailer CRC is made to match first.
    fixTrailerCrc(bytes);
    const QString flz = tmp_.filePath(QStringLiteral("hostile-dir-%1.flz").arg(QTest::currentDataTag()).replace(' ', '-'));
    writeFile(flz, bytes);
    TZLBArchive a;
    QCOMPARE(errorOf([&] { a.OpenArchive(flz); }), error);
    QVERIFY(!a.IsOpen());
}

void TestZLBArchive::directoryAtTheCap()
{
    // 1024 entries (all empty files) still open.
    const QString flz = tmp_.filePath(QStringLiteral("cap.flz"));
    // 1024 all-zero entries have empty names, which ExtractAll refuses in unsafeNamesAreCorrupt;
    // opening alone accepts them. The CRC is fixed on the written bytes afterwards.
    writeFile(flz, withTrailer(zlibCompress(QByteArray(1024 * 532, '\0')), 1024, 0, 0, true));
    QByteArray bytes = readFile(flz);
    fixTrailerCrc(bytes);
    writeFile(flz, bytes);
    TZLBArchive a;
    // The result isn't checked here; FileCount throws if the archive did not open.
    a.OpenArchive(flz);
    QCOMPARE(a.FileCount(), 1024);
}

// Every archive pairs a sound entry 0 with a damaged entry 1, built by overriding CraftEntry's
// size, offset, stored size or data.
void TestZLBArchive::hostileEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray text = textBytes(10000);
    CraftEntry good{"good.txt", {}, "fine"};
    {
        CraftEntry e{"big.txt", {}, text};
        e.size = 100; // inflates to more than declared
        QTest::newRow("more than declared") << craftArchive({good, e});
    }
    {
        CraftEntry e{"short.txt", {}, text};
        e.size = 20000; // inflates to less than declared
        QTest::newRow("less than declared") << craftArchive({good, e});
    }
    {
        CraftEntry e{"cut.txt", {}, text};
        e.useRawData = true;
        e.rawData = zlibCompress(text).left(40); // truncated stream
        QTest::newRow("truncated stream") << craftArchive({good, e});
    }
    {
        // 0x7ffffff0 is about 2 GiB, far beyond this archive's data.
        CraftEntry e{"far.txt", {}, "abc", false};
        e.offset = 0x7ffffff0;
        QTest::newRow("offset past the data") << craftArchive({good, e});
    }
    {
        CraftEntry e{"long.txt", {}, "abc", false};
        // 0xffffff00 is just under 4 GiB, far beyond the file's end.
        e.storedSize = 0xffffff00u;
        e.size = 0xffffff00u;
        QTest::newRow("size past the data") << craftArchive({good, e});
    }
    {
        CraftEntry e{"raw.txt", {}, "abc", false};
        e.size = 4; // stored unchanged, but larger than its stored bytes
        QTest::newRow("raw larger than stored") << craftArchive({good, e});
    }
    {
        CraftEntry e{"garbage.txt", {}, "abcdefgh"};
        e.useRawData = true;
        e.rawData = "not a zlib stream at all";
        QTest::newRow("garbage data") << craftArchive({good, e});
    }
    {
        // A stream that overlaps into the directory.
        CraftEntry e{"overlap.txt", {}, "abc", false};
        // 200 stored bytes for an entry that holds 3 run into the directory that follows it.
        e.storedSize = 200;
        e.size = 3;
        QTest::newRow("overlaps directory") << craftArchive({good, e});
    }
}

// Extraction and a buffer read must both name entry 1. VerifyEntry returns false instead of
// throwing, and entry 0 still checks out.
void TestZLBArchive::hostileEntries()
{
    QFETCH(QByteArray, bytes);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    const QString flz = tmp_.filePath("hostile-entry-" + tag + ".flz");
    writeFile(flz, bytes);
    const QString out = dir("hostile-entry-out-" + tag);
    TZLBArchive a;
    QVERIFY(a.OpenArchive(flz));
    QCOMPARE(errorOf([&] { a.ExtractAll(out); }), QStringLiteral("File (1) is corrupt"));
    QCOMPARE(errorOf([&] { a.ExtractToBuffer(1); }), QStringLiteral("File (1) is corrupt"));
    QVERIFY(!a.VerifyEntry(1));
    QVERIFY(a.VerifyEntry(0));
    // The damaged entry leaves no partial file behind.
    QCOMPARE(filesUnder(out), QStringList{"good.txt"});
}

void TestZLBArchive::checkCrc()
{
    CraftEntry e{"c.txt", {}, textBytes(3000)};
    // 12345 does not match the contents' CRC.
    e.crc = 12345;
    const QString flz = tmp_.filePath("badcrc.flz");
    writeFile(flz, craftArchive({e}));
    TZLBArchive a;
    QVERIFY(a.OpenArchive(flz));
    const QString out = dir("badcrc-out");
    a.ExtractAll(out); // CheckCRC is off by default
    QCOMPARE(readFile(out + "/c.txt"), e.contents);
    QVERIFY(!a.VerifyEntry(0));
    QFile::remove(out + "/c.txt");
    a.CheckCRC = true;
    QCOMPARE(errorOf([&] { a.ExtractAll(out); }), QStringLiteral("File (0) is corrupt"));
    // With CheckCRC on, the mismatch is reported and no extracted file is left.
    QVERIFY(!QFileInfo::exists(out + "/c.txt"));
}

// OnReplaceFile is asked, with the full path, before an existing file is overwritten. allow =
// false keeps the old file, and OnFileExtracted is not called for it.
void TestZLBArchive::replaceFileEvent()
{
    const QString flz = tmp_.filePath("replace.flz");
    writeFile(flz, craftArchive({CraftEntry{"r.txt", {}, "new"}}));
    const QString out = dir("replace-out");
    writeFile(out + "/r.txt", "old");
    TZLBArchive a;
    QVERIFY(a.OpenArchive(flz));
    QStringList asked, extracted;
    a.OnReplaceFile = [&](const QString& path, bool& allow) {
        asked << path;
        allow = false;
    };
    a.OnFileExtracted = [&](const QString& path) { extracted << path; };
    a.ExtractAll(out);
    QCOMPARE(asked, QStringList{out + "/r.txt"});
    QCOMPARE(readFile(out + "/r.txt"), QByteArray("old"));
    QVERIFY(extracted.isEmpty());
    // With no handler, the existing file is overwritten.
    a.OnReplaceFile = nullptr;
    a.ExtractAll(out);
    QCOMPARE(readFile(out + "/r.txt"), QByteArray("new"));
    QCOMPARE(extracted, QStringList{out + "/r.txt"});
}

// Percentages stay within 0 to 100, each phase reaches 100, and the last report is 0.
// OnArchiveOpened fires once across CreateArchive and AddFiles.
void TestZLBArchive::progressReports()
{
    const QString src = dir("progress");
    writeFile(src + "/big.blb", textBytes(3000000));
    TZLBArchive a;
    QList<QPair<QString, int>> seen;
    int opened = 0;
    a.OnProgress = [&](const QString& m, int p) { seen.append({m, p}); };
    a.OnArchiveOpened = [&] { ++opened; };
    a.CreateArchive(src + "/p.flz");
    a.AddFiles({src + "/big.blb"});
    QCOMPARE(opened, 1);
    QVERIFY(seen.contains(qMakePair(QStringLiteral("Updating big.blb"), 100)));
    QVERIFY(seen.contains(qMakePair(QStringLiteral("Writing archive registry"), 100)));
    QCOMPARE(seen.last().second, 0);
    for (const auto& s : seen)
        QVERIFY(s.second >= 0 && s.second <= 100);
    seen.clear();
    a.ExtractAll(dir("progress-out"));
    QVERIFY(seen.contains(qMakePair(QStringLiteral("Extracting big.blb"), 100)));
    QCOMPARE(seen.last().second, 0);
}

void TestZLBArchive::writeDirectoryOnStream()
{
    // WriteDirectory appends directory and trailer to a stream holding the
    // file data; the result opens as an archive.
    const QString src = dir("stream");
    writeFile(src + "/s.txt", "stream me");
    const QString flz = src + "/s.flz";
    TZLBArchive a;
    a.CreateArchive(flz);
    a.AddFiles({src + "/s.txt"});
    // Copies only the data part, everything before the directory offset. WriteDirectory must add
    // directory and trailer so the copy matches byte for byte.
    const QByteArray data = readFile(flz).left(int(a.Trailer().directoryOffset));
    QFile copy(src + "/copy.flz");
    QVERIFY(copy.open(QIODevice::ReadWrite | QIODevice::Truncate));
    copy.write(data);
    a.WriteDirectory(copy);
    copy.close();
    QCOMPARE(readFile(src + "/copy.flz"), readFile(flz));
}

void TestZLBArchive::seedArchivesFromAnotherWriter()
{
    // The fuzzing seeds were written by a separate implementation of the
    // format; each must open and every entry must check out.
    const QDir seeds(QStringLiteral(FOLIAN_SOURCE_DIR "/tests/store/corpus/zlbarchive"));
    const QStringList names = seeds.entryList({"*.flz"}, QDir::Files);
    // At least four seeds are required, so an empty or missing folder fails instead of passing
    // trivially.
    QVERIFY(names.size() >= 4);
    for (const QString& name : names) {
        TZLBArchive a;
        QVERIFY2(a.OpenArchive(seeds.filePath(name)), qPrintable(name));
        for (int i = 0; i < a.FileCount(); ++i)
            QVERIFY2(a.VerifyEntry(i), qPrintable(name));
    }
    TZLBArchive c;
    c.OpenArchive(seeds.filePath("catalogue.flz"));
    QCOMPARE(c.FileCount(), 4);
    // Entry 3 of catalogue.flz holds CRLF lines, the later ones tab-indented.
    QCOMPARE(c.ExtractToBuffer(3), QByteArray("Welcome\r\n\tFirst steps\r\n\tLinks\r\n"));
}

QTEST_GUILESS_MAIN(TestZLBArchive)
#include "tst_zlbarchive.moc"
