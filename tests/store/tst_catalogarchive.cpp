// Packing a catalogue's working copy into its archive and unpacking it again.
#include "ArchiveCraft.h"
#include "support/StoreFixture.h"
#include "store/Catalog.h"
#include "store/CatalogArchive.h"
#include "store/CatalogLimits.h"
#include "store/FileSet.h"
#include "store/archive/ZLBArchive.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace folian;

namespace {

// The expected entry names, in the order the archive holds them; the list comparisons depend on
// this order, and the catalogue's files are stored under "1" rather than under its own name.
const QStringList kEntries = {"1.blb", "1.fln", "1.idx", "1.txt"};

// Gives n bytes from a generator seeded with seed, so the same seed always gives the same bytes;
// the char cast keeps only the low byte of each 32-bit value.
QByteArray noise(int n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(seed);
    for (char& c : b)
        c = char(g.generate());
    return b;
}

// Repeats one sentence until there are at least n bytes, then cuts to exactly n; the repetition
// compresses well, unlike noise().
QByteArray prose(int n)
{
    QByteArray b;
    while (b.size() < n)
        b += "The quick branch keeps its notes in a tree of catalogues. ";
    return b.left(n);
}

// Lists the entry names by index from 0 to FileCount() - 1, which is the order that kEntries is
// compared against.
QStringList entryNames(const QString& archivePath)
{
    TZLBArchive a;
    a.OpenArchive(archivePath);
    QStringList names;
    for (int i = 0; i < a.FileCount(); ++i)
        names << a.GetEntry(i).fileName();
    return names;
}

// The four catalogue entries with small contents, in the store's order.
QList<test::CraftEntry> catalogueEntries()
{
    return {{"1.blb", "", "blob"}, {"1.fln", "", "data"}, {"1.idx", "", "index"}, {"1.txt", "", "Tree\r\n"}};
}

// Runs `check` as another user when this process runs as the superuser
// (whom permissions do not stop), in a child process; its exit code 0 is
// success.
bool runUnprivileged(const std::function<bool()>& check)
{
    // A process that is not the superuser is already bound by permissions, so the check runs here
    // directly.
    if (::geteuid() != 0)
        return check();
    // Fork so that dropping the user affects only the child; the parent keeps its user for the
    // later tests and for cleanup.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed before the user because after setuid the process may no longer
        // change its group; if either call fails, check is not run and the child exits with 1.
        // _exit skips the parent's exit handlers in the child.
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a normal exit with code 0 counts as success; a signal or any other code is failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class TstCatalogArchive : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Incremented for every catalogue and folder made, so each test row gets a name and folder of
    // its own inside the shared temporary directory.
    int counter = 0;

    // A working copy with a compressible blob and a tree file, saved as
    // folder/name (not yet packed).
    void makeCatalogue(TCatalog& cat, bool encrypted = false)
    {
        // Makes a working set under a fresh work name; the password is used only when encrypted is
        // true.
        CreateCatalogTable(encrypted, cat, QStringLiteral("pw"));
        // 200000 bytes of prose, so a compressed blob is clearly smaller than a stored one.
        test::writeAll(cat.workBase() + ".blb", prose(200000));
        test::writeAll(cat.workBase() + ".txt", "First\r\n\tSecond\r\n");
        // The folder keeps a trailing separator and is created here so that the pack has somewhere
        // to write.
        cat.Folder = dir.filePath("cats") + '/';
        QDir().mkpath(cat.Folder);
        // A new base name on every call, so an archive left by an earlier test or row is never
        // found under this name.
        cat.BaseName = QStringLiteral("cat%1").arg(++counter);
        cat.Ext = QStringLiteral(".flz");
    }

    // Unpacks the archive under a new working name; the names of the files.
    QString unpack(const QString& archivePath)
    {
        // A second, unused work name, so the unpacked copy and the catalogue's own working set are
        // separate files that compareWithWork can compare.
        const QString name = MakeWorkName(workingFolder());
        UnpackCatalog(archivePath, workingFolder(), name);
        // An empty extension gives the base path, to which compareWithWork appends each extension.
        return setFilePath(workingFolder(), name, QString());
    }

    // Each file of the set is compared byte for byte with the catalogue's working copy.
    void compareWithWork(const TCatalog& cat, const QString& base)
    {
        for (const QString& ext : kSetExtensions)
            QCOMPARE(test::readAll(base + ext), test::readAll(cat.workBase() + ext));
    }

private Q_SLOTS:
    void initTestCase() { test::useTestStore(dir); }

    void roundTripAtEveryLevel_data()
    {
        QTest::addColumn<int>("level");
        // One row for each level from 0 to 3.
        for (int level = 0; level <= 3; ++level)
            QTest::addRow("level %d", level) << level;
    }
    void roundTripAtEveryLevel()
    {
        QFETCH(int, level);
        TCatalog cat;
        makeCatalogue(cat);
        PackCatalog(cat, level);
        const QString archivePath = catalogArchivePath(cat);
        QCOMPARE(entryNames(archivePath), kEntries);
        TZLBArchive a;
        a.OpenArchive(archivePath);
        // Entry 0 is the .blb file, as kEntries shows.
        const TZLBEntry blob = a.GetEntry(0);
        // Level 0 stores the blob as it is (stored flag 1); levels 1 to 3 compress it and keep the
        // flag at 0.
        QCOMPARE(blob.stored, quint8(level == 0 ? 1 : 0));
        QCOMPARE(blob.level, quint8(level));
        compareWithWork(cat, unpack(archivePath));
        // The catalogue's own name is not stored anywhere in the archive.
        QVERIFY(!test::readAll(archivePath).contains(cat.BaseName.toUtf8()));
    }

    void repackKeepsAnUnchangedBlob()
    {
        TCatalog cat;
        makeCatalogue(cat);
        PackCatalog(cat, 2);
        const QString archivePath = catalogArchivePath(cat);
        // The old archive bytes, so that the blob's stored bytes can be found at their old offset
        // later.
        const QByteArray before = test::readAll(archivePath);
        TZLBArchive a;
        a.OpenArchive(archivePath);
        const TZLBEntry blob = a.GetEntry(0);
        // Closed before PackCatalog rewrites the file.
        a.CloseArchive();

        // Only the tree file changes, so the blob should be carried over as it is.
        test::writeAll(cat.workBase() + ".txt", prose(3000));
        PackCatalog(cat, 3);
        a.OpenArchive(archivePath);
        QCOMPARE(a.GetEntry(0).level, blob.level); // not compressed again
        // The new archive starts with exactly the blob bytes the old one held at blob.offset: the
        // blob is copied, not compressed again.
        QCOMPARE(test::readAll(archivePath).left(blob.storedSize), before.mid(blob.offset, blob.storedSize));
        // Entry 3, the changed .txt file, is compressed at the new level 3.
        QCOMPARE(a.GetEntry(3).level, quint8(3));
        a.CloseArchive();
        compareWithWork(cat, unpack(archivePath));

        // Now the blob itself changes, so it has to be compressed again, this time at level 3.
        test::writeAll(cat.workBase() + ".blb", prose(1000) + "changed");
        PackCatalog(cat, 3);
        a.OpenArchive(archivePath);
        QCOMPARE(a.GetEntry(0).level, quint8(3));
        a.CloseArchive();
        compareWithWork(cat, unpack(archivePath));
    }

    void foreignArchiveLosesItsFirstFourEntries()
    {
        TCatalog cat;
        makeCatalogue(cat);
        // Five outside files in an archive of their own, placed at the catalogue's archive path.
        const QString src = dir.filePath("foreign");
        QDir().mkpath(src);
        QStringList files;
        for (const char* n : {"a.doc", "b.doc", "c.doc", "d.doc", "e.doc"}) {
            test::writeAll(src + '/' + n, prose(5000));
            files << src + '/' + n;
        }
        TZLBArchive a;
        a.CreateArchive(catalogArchivePath(cat));
        a.AddFiles(files);
        a.CloseArchive();
        // Owner read and write plus group read, so it can be checked that the rewritten archive
        // keeps the mode.
        const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QFile::setPermissions(catalogArchivePath(cat), perms);

        PackCatalog(cat, 1);
        // Packing keeps only e.doc, the last foreign entry, followed by the four catalogue
        // entries.
        QCOMPARE(entryNames(catalogArchivePath(cat)), QStringList{"e.doc"} + kEntries);
        // The mask clears ReadUser, WriteUser and ExeUser, which QFile::permissions reports for
        // the current user; everything else has to equal perms.
        QCOMPARE(QFile::permissions(catalogArchivePath(cat)) & ~QFileDevice::Permissions(0x0700), perms);
        compareWithWork(cat, unpack(catalogArchivePath(cat)));
    }

    void encryptedCatalogueStaysEncrypted()
    {
        TCatalog cat;
        makeCatalogue(cat, true);
        // An encrypted catalogue carries a key after creation.
        QVERIFY(cat.Key);
        PackCatalog(cat, 2);
        const QString base = unpack(catalogArchivePath(cat));
        // The data and blob files come out of the archive still encrypted, and the tree file comes
        // out the same as the working copy.
        QVERIFY(crypto::isEncryptedFile(base + ".fln"));
        QVERIFY(crypto::isEncryptedFile(base + ".blb"));
        QCOMPARE(test::readAll(base + ".txt"), test::readAll(cat.workBase() + ".txt"));
        // Without the key, or with one that does not fit, nothing is written.
        const QByteArray packed = test::readAll(catalogArchivePath(cat));
        // The right key is kept so it can be put back at the end.
        const CatalogKey right = *cat.Key;
        // Derived with the catalogue's own key-derivation settings, so only the password differs
        // from the right key.
        cat.Key = crypto::deriveKey(QStringLiteral("wrong"), cat.workHeader().kdf);
        QVERIFY_THROWS_EXCEPTION(ArchiveFailed, PackCatalog(cat, 2));
        // The failed pack leaves the archive byte for byte as it was.
        QCOMPARE(test::readAll(catalogArchivePath(cat)), packed);
        cat.Key.reset();
        QVERIFY_THROWS_EXCEPTION(ArchiveFailed, PackCatalog(cat, 2));
        QCOMPARE(test::readAll(catalogArchivePath(cat)), packed);
        cat.Key = right;
    }

    // A working file gone missing at each kind of pack: the pack fails and
    // the archive (or its absence) stays as it was.
    void failedPackChangesNothing_data()
    {
        QTest::addColumn<QString>("existing"); // "", "store", "foreign"
        QTest::addColumn<QString>("missing");
        // Three archive states times three missing files gives nine rows.
        for (const QString existing : {"", "store", "foreign"})
            for (const QString missing : {".idx", ".txt", ".fln"})
                QTest::addRow("%s archive, no %s", qPrintable(existing.isEmpty() ? "no" : existing), qPrintable(missing))
                    << existing << missing;
    }
    void failedPackChangesNothing()
    {
        QFETCH(QString, existing);
        QFETCH(QString, missing);
        TCatalog cat;
        makeCatalogue(cat);
        // "store" starts from an archive the store itself packed; "foreign" starts from one
        // holding only x.doc.
        if (existing == "store") {
            PackCatalog(cat, 2);
        } else if (existing == "foreign") {
            test::writeAll(dir.filePath("x.doc"), prose(3000));
            TZLBArchive a;
            a.CreateArchive(catalogArchivePath(cat));
            a.AddFiles({dir.filePath("x.doc")});
        }
        // New blob contents, so the pack would change the archive; an unchanged folder afterwards
        // then shows a rollback and not a pack with nothing to do.
        test::writeAll(cat.workBase() + ".blb", noise(4000, 7)); // something to write
        // Taken after any archive exists and before the working file is removed, so it covers the
        // archive, or its absence, as it stands.
        const auto before = test::folderDigest(cat.Folder);
        QFile::remove(cat.workBase() + missing);
        try {
            PackCatalog(cat, 2);
            QFAIL("the pack did not fail");
        } catch (const ArchiveFailed& e) {
            // The message names the archive file, and the detail must say something.
            QVERIFY(e.message().contains(cat.BaseName + ".flz"));
            QVERIFY(!e.detail().isEmpty());
        }
        // No archive, part file or leftover is added, removed or changed in the folder.
        QCOMPARE(test::folderDigest(cat.Folder), before);
    }

    void progressIsReportedBetweenStartAndFinish()
    {
        TCatalog cat;
        makeCatalogue(cat);
        QStringList log;
        // Three callbacks: the start of a piece of work with its kind, each step with a message
        // and a percentage (empty messages are ignored here), and the finish.
        setArchiveProgress({[&](ArchiveWork w) { log << (w == ArchiveWork::Pack ? "pack" : "unpack"); },
                            [&](const QString& m, int p) {
                                if (!m.isEmpty())
                                    log << QStringLiteral("%1 %2").arg(m).arg(p);
                            },
                            [&] { log << "end"; }});
        PackCatalog(cat, 2);
        unpack(catalogArchivePath(cat));
        QFile::remove(cat.workBase() + ".idx");
        // A pack that fails still reports its start and its finish, so the totals come to two
        // packs, one unpack and three ends.
        QVERIFY_THROWS_EXCEPTION(ArchiveFailed, PackCatalog(cat, 2));
        // The callbacks capture log by reference, so they are cleared before log goes out of
        // scope.
        setArchiveProgress({});
        QCOMPARE(log.count("pack"), 2);
        QCOMPARE(log.count("unpack"), 1);
        QCOMPARE(log.count("end"), 3);
        QCOMPARE(log.first(), QStringLiteral("pack"));
        // Per-file messages use the work name and reach 100 when the file is done.
        QVERIFY(log.contains("Updating " + cat.WorkName + ".blb 100"));
        // The unpack's start is reported before its .fln extraction reaches 100.
        QVERIFY(log.indexOf("unpack") < log.indexOf(QRegularExpression("^Extracting .*\\.fln 100$")));
    }

    void unpackingTouchesOnlyWhatItCreates_data()
    {
        QTest::addColumn<QByteArrayList>("extra");    // entries before the catalogue's
        QTest::addColumn<QString>("existing");        // a file in the folder beforehand ("" none)
        QTest::addColumn<bool>("damagedTree");        // the tree entry cannot be read
        QTest::addColumn<QString>("error");           // part of the message; "" = succeeds
        // The archive is itself NAME.flz and holds a planted "1.flz" entry; the damaged tree makes
        // the unpack fail, and the archive must still be there unchanged.
        QTest::newRow("the archive's own name, then damage")
            << QByteArrayList{"1.flz"} << "NAME.flz" << true << "damaged";
        QTest::newRow("another file of that name") << QByteArrayList{"1.zzz"} << "NAME.zzz" << false << "";
        // Entries with these names sit before the catalogue's own; the unpack succeeds and writes
        // none of them.
        QTest::newRow("notes and locks") << QByteArrayList{"1.commit~", "1.rcv", "1.lck", "1.new~"} << "" << false
                                         << "";
        // An existing NAME.idx stops the unpack, and nothing that was there is replaced.
        QTest::newRow("a file in place of the index") << QByteArrayList{} << "NAME.idx" << false
                                                      << "exists already; unpacking never overwrites files";
        // Entry names that climb out of the folder, are absolute or are empty; none is written and
        // the unpack succeeds.
        QTest::newRow("names that leave the folder")
            << QByteArrayList{"../1.fln", "/tmp/1.fln", "1.fln/..", ""} << "" << false << "";
    }
    void unpackingTouchesOnlyWhatItCreates()
    {
        // Only the four catalogue files are written, never over an existing
        // file; a failure removes only what this unpacking made.
        QFETCH(QByteArrayList, extra);
        QFETCH(QString, existing);
        QFETCH(bool, damagedTree);
        QFETCH(QString, error);
        // A fresh folder for each row, so the digests see only this row's files.
        const QString folder = dir.filePath(QStringLiteral("unpack%1").arg(++counter));
        QDir().mkpath(folder);
        QList<test::CraftEntry> entries;
        for (const QByteArray& name : extra)
            entries.append({name, "", "planted " + name});
        entries += catalogueEntries();
        if (damagedTree) {
            // The last entry is the catalogue's 1.txt; raw bytes that are not a zlib stream make
            // reading the tree fail.
            entries.last().useRawData = true;
            entries.last().rawData = "not a zlib stream";
        }
        const QString archive = QDir(folder).filePath("NAME.flz");
        test::writeAll(archive, test::craftArchive(entries));
        // When the expected file is NAME.flz, the archive already is that file, so nothing else is
        // written.
        if (!existing.isEmpty() && existing != "NAME.flz")
            test::writeAll(QDir(folder).filePath(existing), "the user's own");
        const auto before = test::folderDigest(folder);
        try {
            UnpackCatalog(archive, folder, QStringLiteral("NAME"));
            QVERIFY2(error.isEmpty(), "unpacked");
        } catch (const ArchiveFailed& e) {
            // The expected text may be in the message or in the detail.
            QVERIFY2(!error.isEmpty() && (e.message() + e.detail()).contains(error), qPrintable(e.message()));
        }
        auto after = test::folderDigest(folder);
        // After a success, the four NAME files are the only thing allowed to be new; after a
        // failure the folder must match exactly.
        if (error.isEmpty()) {
            // "data" and "Tree\r\n" are the catalogue's contents, so the right entries were taken.
            QCOMPARE(test::readAll(QDir(folder).filePath("NAME.fln")), QByteArray("data"));
            QCOMPARE(test::readAll(QDir(folder).filePath("NAME.txt")), QByteArray("Tree\r\n"));
            for (const char* ext : {".blb", ".fln", ".idx", ".txt"})
                after.remove(QStringLiteral("NAME") + ext);
        }
        QCOMPARE(after, before);
    }

    void unpackingLimits_data()
    {
        QTest::addColumn<int>("entry");    // which catalogue entry is large
        QTest::addColumn<qint64>("size");  // its declared size
        QTest::addColumn<QString>("error");
        // The messages below show these limits are 16 MiB for the tree file and 1024 MiB for any
        // one file.
        const qint64 tree = kMaxTreeFileSize, file = kMaxUnpackedFileSize;
        QTest::newRow("tree file at the limit") << 3 << tree << "";
        QTest::newRow("tree file one byte over") << 3 << tree + 1
            << "its .txt file would take 16777217 bytes, more than the 16 MiB a catalogue may.";
        QTest::newRow("data file one byte over") << 1 << file + 1
            << "its .fln file would take 1073741825 bytes, more than the 1024 MiB a catalogue may.";
        // Entries 0 and 1 both declare 1073741824 bytes, and the other two hold "index" (5) and
        // "Tree\r\n" (6), so 2147483648 + 11 = 2147483659 goes over the 2048 MiB total even though
        // each file is within its own limit.
        QTest::newRow("two files at the limit") << -1 << file
            << "its files would take 2147483659 bytes, more than the 2048 MiB a catalogue may.";
    }
    void unpackingLimits()
    {
        // The sizes an archive declares are checked before anything is
        // written; a tree file honestly at the limit unpacks.
        QFETCH(int, entry);
        QFETCH(qint64, size);
        QFETCH(QString, error);
        QList<test::CraftEntry> entries = catalogueEntries();
        // The only row without an error: real contents of exactly size bytes are built, made of
        // 64-byte lines ending in CRLF and padded with 'y'; 16777216 is 262144 lines, so no
        // padding is needed.
        if (error.isEmpty()) {
            QByteArray big;
            const QByteArray line = QByteArray(62, 'x') + "\r\n";
            while (big.size() + line.size() <= size)
                big += line;
            big += QByteArray(int(size - big.size()), 'y');
            entries[entry].contents = big;
        } else if (entry < 0) {
            // Error rows change only the declared size and keep the contents small, so the refusal
            // has to come from the declared size alone.
            entries[0].size = size;
            entries[1].size = size;
        } else {
            entries[entry].size = size;
        }
        const QString archive = dir.filePath(QStringLiteral("big%1.flz").arg(++counter));
        test::writeAll(archive, test::craftArchive(entries));
        const QString folder = dir.filePath(QStringLiteral("bigout%1").arg(counter));
        QDir().mkpath(folder);
        try {
            UnpackCatalog(archive, folder, QStringLiteral("W"));
            QVERIFY2(error.isEmpty(), "unpacked");
            QCOMPARE(QFileInfo(QDir(folder).filePath("W.txt")).size(), size);
        } catch (const ArchiveFailed& e) {
            // The whole message is fixed: the archive path, then the reason given in the row.
            QCOMPARE(e.message(), QStringLiteral("The compressed catalogue %1 is not unpacked: %2").arg(archive, error));
            // A refused archive leaves the output folder empty.
            QVERIFY(QDir(folder).isEmpty());
        }
    }

    void unpackingIntoAFolderThatCannotBeWritten()
    {
        // The message says the folder is at fault, not the archive.
        QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/folian-ro-XXXXXX"));
        // Qt flags 0x7755: read, write and execute for the owner, read and execute for group and
        // others, so the unprivileged child can reach the archive.
        QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7755));
        const QString archive = shared.filePath("cat.flz");
        test::writeAll(archive, test::craftArchive(catalogueEntries()));
        // Read-only for group and others, so the child can still read the archive.
        QFile::setPermissions(archive, QFileDevice::Permissions(0x6444));
        const QString target = shared.filePath("out");
        QDir().mkpath(target);
        // Read and execute only, for everyone: nobody but the superuser can create files in
        // target.
        QFile::setPermissions(target, QFileDevice::Permissions(0x5555));
        // When the tests run as the superuser, the check runs as another user, because the missing
        // write bit would not stop the superuser.
        QVERIFY(runUnprivileged([&] {
            try {
                UnpackCatalog(archive, target, QStringLiteral("cat"));
            } catch (const ArchiveFailed& e) {
                return e.message().startsWith(QStringLiteral("The compressed catalogue %1 could not be unpacked: "
                                                             "the folder %2 is not writable (").arg(archive, target))
                    && !e.message().contains("damaged");
            }
            // An unpack that does not throw fails the check.
            return false;
        }));
        // Nothing was created in target.
        QVERIFY(QDir(target).isEmpty());
        // The owner gets write permission back so the temporary directory can be removed.
        QFile::setPermissions(target, QFileDevice::Permissions(0x7755));
    }

    void damagedArchiveLeavesNoWorkingFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("changed byte") << "byte";
        QTest::newRow("no index file") << "noidx";
    }
    void damagedArchiveLeavesNoWorkingFiles()
    {
        QFETCH(QString, damage);
        TCatalog cat;
        makeCatalogue(cat);
        PackCatalog(cat, 2);
        const QString archivePath = catalogArchivePath(cat);
        if (damage == "byte") {
            QByteArray bytes = test::readAll(archivePath);
            // One bit of byte 100 is flipped, inside the packed data.
            bytes[100] = char(bytes[100] ^ 0x20);
            test::writeAll(archivePath, bytes);
        } else {
            TZLBArchive a;
            a.OpenArchive(archivePath);
            // Without the .idx entry the archive no longer holds a whole catalogue.
            a.DeleteFiles({"1.idx"});
        }
        const QString name = MakeWorkName(workingFolder());
        try {
            UnpackCatalog(archivePath, workingFolder(), name);
            QFAIL("the unpack did not fail");
        } catch (const ArchiveFailed& e) {
            // The message names the archive file.
            QVERIFY(e.message().contains(QFileInfo(archivePath).fileName()));
        }
        // No file of the set is left under the new work name, not even one written before the
        // failure was found.
        for (const QString& ext : kSetExtensions)
            QVERIFY(!QFileInfo::exists(setFilePath(workingFolder(), name, ext)));
    }
};

QTEST_GUILESS_MAIN(TstCatalogArchive)
#include "tst_catalogarchive.moc"
