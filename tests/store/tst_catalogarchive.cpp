// Packing a catalogue's working copy into its archive and unpacking it again.
#include "support/StoreFixture.h"
#include "store/Catalog.h"
#include "store/CatalogArchive.h"
#include "store/FileSet.h"
#include "store/archive/ZLBArchive.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace folian;

namespace {

const QStringList kEntries = {"1.blb", "1.fln", "1.idx", "1.txt"};

QByteArray noise(int n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(seed);
    for (char& c : b)
        c = char(g.generate());
    return b;
}

QByteArray prose(int n)
{
    QByteArray b;
    while (b.size() < n)
        b += "The quick branch keeps its notes in a tree of catalogues. ";
    return b.left(n);
}

QStringList entryNames(const QString& archivePath)
{
    TZLBArchive a;
    a.OpenArchive(archivePath);
    QStringList names;
    for (int i = 0; i < a.FileCount(); ++i)
        names << a.GetEntry(i).fileName();
    return names;
}

} // namespace

class TstCatalogArchive : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int counter = 0;

    // A working copy with a compressible blob and a tree file, saved as
    // folder/name (not yet packed).
    void makeCatalogue(TCatalog& cat, bool encrypted = false)
    {
        CreateCatalogTable(encrypted, cat, QStringLiteral("pw"));
        test::writeAll(cat.workBase() + ".blb", prose(200000));
        test::writeAll(cat.workBase() + ".txt", "First\r\n\tSecond\r\n");
        cat.Folder = dir.filePath("cats") + '/';
        QDir().mkpath(cat.Folder);
        cat.BaseName = QStringLiteral("cat%1").arg(++counter);
        cat.Ext = QStringLiteral(".flz");
    }

    // Unpacks the archive under a new working name; the names of the files.
    QString unpack(const QString& archivePath)
    {
        const QString name = MakeWorkName(workingFolder());
        UnpackCatalog(archivePath, workingFolder(), name);
        return setFilePath(workingFolder(), name, QString());
    }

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
        const TZLBEntry blob = a.GetEntry(0);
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
        const QByteArray before = test::readAll(archivePath);
        TZLBArchive a;
        a.OpenArchive(archivePath);
        const TZLBEntry blob = a.GetEntry(0);
        a.CloseArchive();

        test::writeAll(cat.workBase() + ".txt", prose(3000));
        PackCatalog(cat, 3);
        a.OpenArchive(archivePath);
        QCOMPARE(a.GetEntry(0).level, blob.level); // not compressed again
        QCOMPARE(test::readAll(archivePath).left(blob.storedSize), before.mid(blob.offset, blob.storedSize));
        QCOMPARE(a.GetEntry(3).level, quint8(3));
        a.CloseArchive();
        compareWithWork(cat, unpack(archivePath));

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
        const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QFile::setPermissions(catalogArchivePath(cat), perms);

        PackCatalog(cat, 1);
        QCOMPARE(entryNames(catalogArchivePath(cat)), QStringList{"e.doc"} + kEntries);
        QCOMPARE(QFile::permissions(catalogArchivePath(cat)) & ~QFileDevice::Permissions(0x0700), perms);
        compareWithWork(cat, unpack(catalogArchivePath(cat)));
    }

    void encryptedCatalogueStaysEncrypted()
    {
        TCatalog cat;
        makeCatalogue(cat, true);
        QVERIFY(cat.Key);
        PackCatalog(cat, 2);
        const QString base = unpack(catalogArchivePath(cat));
        QVERIFY(crypto::isEncryptedFile(base + ".fln"));
        QVERIFY(crypto::isEncryptedFile(base + ".blb"));
        QCOMPARE(test::readAll(base + ".txt"), test::readAll(cat.workBase() + ".txt"));
        // Without the key nothing is written.
        cat.Key.reset();
        QVERIFY_THROWS_EXCEPTION(ArchiveFailed, PackCatalog(cat, 2));
    }

    // A working file gone missing at each kind of pack: the pack fails and
    // the archive (or its absence) stays as it was.
    void failedPackChangesNothing_data()
    {
        QTest::addColumn<QString>("existing"); // "", "store", "foreign"
        QTest::addColumn<QString>("missing");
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
        if (existing == "store") {
            PackCatalog(cat, 2);
        } else if (existing == "foreign") {
            test::writeAll(dir.filePath("x.doc"), prose(3000));
            TZLBArchive a;
            a.CreateArchive(catalogArchivePath(cat));
            a.AddFiles({dir.filePath("x.doc")});
        }
        test::writeAll(cat.workBase() + ".blb", noise(4000, 7)); // something to write
        const auto before = test::folderDigest(cat.Folder);
        QFile::remove(cat.workBase() + missing);
        try {
            PackCatalog(cat, 2);
            QFAIL("the pack did not fail");
        } catch (const ArchiveFailed& e) {
            QVERIFY(e.message().contains(cat.BaseName + ".flz"));
            QVERIFY(!e.detail().isEmpty());
        }
        QCOMPARE(test::folderDigest(cat.Folder), before);
    }

    void progressIsReportedBetweenStartAndFinish()
    {
        TCatalog cat;
        makeCatalogue(cat);
        QStringList log;
        setArchiveProgress({[&](ArchiveWork w) { log << (w == ArchiveWork::Pack ? "pack" : "unpack"); },
                            [&](const QString& m, int p) {
                                if (!m.isEmpty())
                                    log << QStringLiteral("%1 %2").arg(m).arg(p);
                            },
                            [&] { log << "end"; }});
        PackCatalog(cat, 2);
        unpack(catalogArchivePath(cat));
        QFile::remove(cat.workBase() + ".idx");
        QVERIFY_THROWS_EXCEPTION(ArchiveFailed, PackCatalog(cat, 2));
        setArchiveProgress({});
        QCOMPARE(log.count("pack"), 2);
        QCOMPARE(log.count("unpack"), 1);
        QCOMPARE(log.count("end"), 3);
        QCOMPARE(log.first(), QStringLiteral("pack"));
        QVERIFY(log.contains("Updating " + cat.WorkName + ".blb 100"));
        QVERIFY(log.indexOf("unpack") < log.indexOf(QRegularExpression("^Extracting .*\\.fln 100$")));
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
            bytes[100] = char(bytes[100] ^ 0x20);
            test::writeAll(archivePath, bytes);
        } else {
            TZLBArchive a;
            a.OpenArchive(archivePath);
            a.DeleteFiles({"1.idx"});
        }
        const QString name = MakeWorkName(workingFolder());
        try {
            UnpackCatalog(archivePath, workingFolder(), name);
            QFAIL("the unpack did not fail");
        } catch (const ArchiveFailed& e) {
            QVERIFY(e.message().contains(QFileInfo(archivePath).fileName()));
        }
        for (const QString& ext : kSetExtensions)
            QVERIFY(!QFileInfo::exists(setFilePath(workingFolder(), name, ext)));
    }
};

QTEST_GUILESS_MAIN(TstCatalogArchive)
#include "tst_catalogarchive.moc"
