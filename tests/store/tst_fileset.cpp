// The file set, the working copy and encryption of a catalogue's own files.
#include "support/ScriptedPrompter.h"
#include "support/StoreFixture.h"
#include "store/Catalog.h"
#include "store/CatalogHeader.h"
#include "store/FileLayer.h"
#include "store/FileSet.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <QTest>

using namespace folian;

class TstFileSet : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int counter = 0;

    // A catalogue with n records in folder/name, written through the store.
    QString makeCatalogue(const QString& name, int n, bool encrypted, const QString& password = QStringLiteral("pw"))
    {
        // Each record gets ItemID i, the name "b<i>" and an RTF description, and its name goes on
        // its own CRLF line of the tree file.
        TCatalog cat;
        CreateCatalogTable(encrypted, cat, password);
        cat.openTables();
        QString tree;
        for (int i = 0; i < n; ++i) {
            BranchRecord r;
            r.ItemID = i;
            r.NN = QStringLiteral("b%1").arg(i);
            cat.Table->insert(r);
            cat.Table->setOpis(r.cID, QByteArray("{\\rtf1 description}"));
            tree += r.NN + QLatin1String("\r\n");
        }
        // The tables are closed before the set is copied out of the working folder.
        cat.closeTables();
        test::writeAll(cat.workBase() + QLatin1String(".txt"), tree.toUtf8());
        const QString folder = dir.filePath(QStringLiteral("cats"));
        QDir().mkpath(folder);
        CopySetFromWork(workingFolder(), cat.WorkName, folder, name, cat.Key);
        DeleteWorkSet(workingFolder(), cat.WorkName);
        return folder;
    }

private Q_SLOTS:
    void initTestCase() { test::useTestStore(dir); }

    void workingFolderIsPrivate()
    {
        const QString w = workingFolder();
        QVERIFY(QFileInfo(w).isDir());
        const auto perms = QFile::permissions(w);
        // No group read and no read or write for others.
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
    }

    void makeWorkNameSkipsUsedNames()
    {
        const QString w = workingFolder();
        const QString a = MakeWorkName(w);
        bool ok = false;
        // Work names are numbers.
        a.toInt(&ok);
        QVERIFY(ok);
        // Only a leftover tree file of the next candidate: still skipped.
        const QString next = QString::number(a.toInt() + 1);
        // An empty tree file for the next number is enough for that name to count as used.
        test::writeAll(setFilePath(w, next, QStringLiteral(".txt")), "");
        const QString b = MakeWorkName(w);
        QVERIFY(b != a);
        QVERIFY(b != next);
        QFile::remove(setFilePath(w, next, QStringLiteral(".txt")));
    }

    void createCatalogTable()
    {
        TCatalog cat;
        CreateCatalogTable(false, cat, QString());
        QVERIFY(!cat.WorkName.isEmpty());
        for (const QString& ext : kSetExtensions)
            QVERIFY(QFile::exists(cat.workBase() + ext));
        QCOMPARE(test::readAll(cat.workBase() + QLatin1String(".txt")), QByteArray());
        const CatalogHeader h = cat.workHeader();
        // A new catalogue's header has user version "6.4", a 50-character description, 512-byte
        // blob blocks and no review-only flag.
        QCOMPARE(h.userMajor + QLatin1Char('.') + h.userMinor, QStringLiteral("6.4"));
        QCOMPARE(h.description.size(), 50);
        QCOMPARE(h.blobBlockSize, 512);
        QVERIFY(!h.reviewOnly());
        QVERIFY(!ReadReviewOnly(cat));
        cat.openTables();
        QCOMPARE(cat.Table->recordCount(), 0);
        // The working table is opened read-only next to the writable Table.
        QVERIFY(cat.WorkTable->isReadOnly());
        cat.closeTables();
        // Returns true when the working set was deleted.
        QVERIFY(DeleteWorkSet(workingFolder(), cat.WorkName));
    }

    void copyRoundTrip_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false;
        QTest::newRow("encrypted") << true;
    }
    void copyRoundTrip()
    {
        QFETCH(bool, encrypted);
        const QString name = QStringLiteral("round%1").arg(++counter);
        const QString folder = makeCatalogue(name, 5, encrypted);
        QCOMPARE(crypto::isEncryptedFile(setFilePath(folder, name, QStringLiteral(".fln"))), encrypted);
        QCOMPARE(crypto::isEncryptedFile(setFilePath(folder, name, QStringLiteral(".blb"))), encrypted);
        const QString work = MakeWorkName(workingFolder());
        // "pw" is the password makeCatalogue uses by default; a key comes back only for an
        // encrypted catalogue.
        const auto key = CopySetToWork(folder, name, workingFolder(), work, QStringLiteral("pw"));
        QCOMPARE(key.has_value(), encrypted);
        CatalogTable t;
        t.open(setFilePath(workingFolder(), work, QString()));
        QCOMPARE(t.recordCount(), 5);
        // The record with ItemID 3 keeps its description through encryption and back.
        QCOMPARE(t.opis(t.findByItemId(3)->cID), QByteArray("{\\rtf1 description}"));
        t.close();
        DeleteWorkSet(workingFolder(), work);
    }

    void wrongPasswordAsks()
    {
        const QString name = QStringLiteral("pw%1").arg(++counter);
        const QString folder = makeCatalogue(name, 2, true, QStringLiteral("right"));
        test::ScriptedPrompter prompter;
        prompter.passwords.enqueue(QStringLiteral("wrong again"));
        prompter.passwords.enqueue(QStringLiteral("right"));
        const QString work = MakeWorkName(workingFolder());
        // "built-in" does not fit, so the prompter is asked: "wrong again" fails and "right"
        // works, which makes two prompts.
        const auto key = CopySetToWork(folder, name, workingFolder(), work, QStringLiteral("built-in"));
        QVERIFY(key);
        QCOMPARE(prompter.passwordPrompts.size(), 2);
        // The first prompt names the catalogue.
        QVERIFY(prompter.passwordPrompts.first().contains(name));
        DeleteWorkSet(workingFolder(), work);

        // Cancelling the question: a clear error and no working files.
        prompter.passwords.enqueue(std::nullopt);
        const QString work2 = MakeWorkName(workingFolder());
        QVERIFY_THROWS_EXCEPTION(PasswordCancelled,
                                 CopySetToWork(folder, name, workingFolder(), work2, QStringLiteral("nope")));
        for (const QString& ext : kSetExtensions)
            QVERIFY(!QFile::exists(setFilePath(workingFolder(), work2, ext)));
    }

    void wrongKeyNeverWritesTheSet()
    {
        // A key that does not fit would write files nobody can open: the
        // copy refuses before it writes anything.
        const QString name = QStringLiteral("key%1").arg(++counter);
        const QString folder = makeCatalogue(name, 2, true, QStringLiteral("right"));
        const QString work = MakeWorkName(workingFolder());
        const auto key = CopySetToWork(folder, name, workingFolder(), work, QStringLiteral("right"));
        QVERIFY(key);
        // Uses the key-derivation settings from the working .idx header, so only the password
        // differs from the right key.
        const CatalogKey wrong =
            crypto::deriveKey(QStringLiteral("wrong"), CatalogHeader::read(setFilePath(workingFolder(), work, ".idx")).kdf);
        const QString target = dir.filePath(QStringLiteral("copies"));
        QDir().mkpath(target);
        try {
            CopySetFromWork(workingFolder(), work, target, name, wrong);
            QFAIL("copied under a wrong key");
        } catch (const StoreError& e) {
            QCOMPARE(e.message(), QStringLiteral("The catalogue key does not fit the catalogue; it cannot be written."));
        }
        // The refused copy left no file in target, not even a part file.
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
        // With the right key all four files are written.
        CopySetFromWork(workingFolder(), work, target, name, key);
        QCOMPARE(QDir(target).entryList(QDir::Files),
                 QStringList({name + ".blb", name + ".fln", name + ".idx", name + ".txt"}));
        DeleteWorkSet(workingFolder(), work);
    }

    void damagedEncryptedFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("flipped byte") << "flipped";
        QTest::newRow("appended") << "appended";
    }
    void damagedEncryptedFile()
    {
        QFETCH(QString, damage);
        const QString name = QStringLiteral("dmg%1").arg(++counter);
        // 50 records give a blob large enough for each kind of damage to fall inside it.
        const QString folder = makeCatalogue(name, 50, true);
        const QString blb = setFilePath(folder, name, QStringLiteral(".blb"));
        QByteArray bytes = test::readAll(blb);
        // Ten bytes cut off, one bit flipped in the middle byte, or four bytes appended; each must
        // be noticed.
        if (damage == QLatin1String("truncated"))
            bytes.chop(10);
        else if (damage == QLatin1String("flipped"))
            bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
        else
            bytes += "tail";
        test::writeAll(blb, bytes);
        const auto before = test::folderDigest(folder);
        const QString work = MakeWorkName(workingFolder());
        QVERIFY_THROWS_EXCEPTION(StoreError, CopySetToWork(folder, name, workingFolder(), work, QStringLiteral("pw")));
        // Reading the damaged set leaves the source folder unchanged.
        QCOMPARE(test::folderDigest(folder), before);
        for (const QString& ext : kSetExtensions)
            QVERIFY(!QFile::exists(setFilePath(workingFolder(), work, ext)));
    }

    void missingFile()
    {
        const QString name = QStringLiteral("miss%1").arg(++counter);
        const QString folder = makeCatalogue(name, 1, false);
        // Without the .idx file the copy fails with StoreError.
        QFile::remove(setFilePath(folder, name, QStringLiteral(".idx")));
        QVERIFY_THROWS_EXCEPTION(StoreError, CopySetToWork(folder, name, workingFolder(), MakeWorkName(workingFolder()), QString()));
    }

    void deleteSets()
    {
        const QString folder = dir.filePath(QStringLiteral("del"));
        QDir().mkpath(folder);
        // Set files, their "~" backups, archive files and another set b, with extensions in mixed
        // case.
        for (const char* f : {"a.fln", "a.IDX", "a.blb", "a.txt", "a.~fln", "a.~txt", "a.FLZ", "a.~FLZ", "b.fln"})
            test::writeAll(folder + QLatin1Char('/') + QLatin1String(f), "x");
        // DeleteFileSet removes a's set files and their "~" backups, even .IDX in capitals, but
        // leaves the archives and b.
        QVERIFY(DeleteFileSet(folder, QStringLiteral("a")));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"a.FLZ", "a.~FLZ", "b.fln"}));
        // DeleteArchiveSet then removes a.FLZ and its backup a.~FLZ.
        QVERIFY(DeleteArchiveSet(folder, QStringLiteral("a")));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"b.fln"}));
    }

    void backupKeepsCatalogueWhole()
    {
        const QString name = QStringLiteral("bak%1").arg(++counter);
        const QString folder = makeCatalogue(name, 3, false);
        TCatalog cat;
        cat.Folder = folder + QLatin1Char('/');
        cat.BaseName = name;
        cat.Ext = QStringLiteral(".fln");
        const auto before = test::folderDigest(folder);
        BackupFileSet(cat);
        for (const QString& ext : kSetExtensions) {
            const QString own = setFilePath(folder, name, ext);
            // ".fln" becomes ".~fln": the dot is dropped and ".~" is put in front.
            const QString backup = setFilePath(folder, name, QLatin1String(".~") + ext.mid(1));
            QVERIFY2(QFile::exists(own), qPrintable(own));
            QCOMPARE(test::readAll(backup), test::readAll(own));
        }
        // The backup leaves the catalogue's own .fln file unchanged.
        QCOMPARE(test::folderDigest(folder).value(name + QLatin1String(".fln")), before.value(name + QLatin1String(".fln")));
    }

    void interruptedCopyLeavesOldFile()
    {
        const QString name = QStringLiteral("int%1").arg(++counter);
        const QString folder = makeCatalogue(name, 3, false);
        const auto before = test::folderDigest(folder);
        TCatalog cat;
        CreateCatalogTable(false, cat, QString());
        // Every rename throws, so the copy stops before any part file is renamed over its target.
        fileops::setFaultHook([](FileStep s, const QString& p) {
            if (s == FileStep::Rename)
                throw InjectedFault(s, p);
        });
        // The new catalogue is not encrypted, so no key is passed.
        QVERIFY_THROWS_EXCEPTION(InjectedFault, CopySetFromWork(workingFolder(), cat.WorkName, folder, name, {}));
        // The hook is removed so the tests that follow run without faults.
        fileops::setFaultHook({});
        auto after = test::folderDigest(folder);
        // The one leftover allowed is the .txt part file; every file that was there before keeps
        // its contents.
        after.remove(name + QLatin1String(".txt") + QLatin1String(fileops::kPartSuffix));
        QCOMPARE(after, before);
        DeleteWorkSet(workingFolder(), cat.WorkName);
    }
};

QTEST_GUILESS_MAIN(TstFileSet)
#include "tst_fileset.moc"
