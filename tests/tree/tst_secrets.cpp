// Passwords and keys on the way in and out: branch passwords of older
// versions converted and never kept in a reversible copy, the catalogue
// password tried before the built-in one before the user is asked, a wrong
// key never used to write, and a failed write that says where and why.
#include "support/ScriptedPrompter.h"
#include "support/StoreFixture.h"
#include "support/TreeFixture.h"
#include "store/Catalog.h"
#include "store/CatalogHeader.h"
#include "store/FileLayer.h"
#include "store/StoreError.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueCheck.h"
#include "tree/CatalogueSave.h"
#include "tree/CatalogueSession.h"
#include "common/TextScrambler.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace folian;

class TstSecrets : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int counter = 0;

    QString makeCatalogue(bool encrypted = false, const QString& password = QString())
    {
        const QString folder = dir.filePath(QStringLiteral("f%1").arg(++counter));
        QDir().mkpath(folder);
        return test::makeLinesCatalogue(QDir(folder).filePath(QStringLiteral("cat.fln")),
                                        {{0, "A"}, {0, "Locked"}, {0, "C"}}, encrypted, password);
    }
    static QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        fileops::setDiskFlushes(false);
        BranchPassword::setNewLimits(1, 8 * 1024);
    }

    void olderPasswordsAreConverted_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("closed");
        // "pw" scrambled: the bytes reversed, each XOR 0xA7.
        const QString scrambled = QString::fromLatin1("\xd0\xd7");
        QTest::newRow("6.4, scrambled") << "6.4" << scrambled << false;
        QTest::newRow("6.3, scrambled") << "6.3" << scrambled << false;
        QTest::newRow("6.1, plain") << "6.1" << "pw" << true;
        QTest::newRow("5.1, plain") << "5.1" << "pw" << true;
    }
    void olderPasswordsAreConverted()
    {
        // The branch opens with its password after the conversion, and the
        // save that writes the converted form keeps no copy of the old one.
        QFETCH(QString, version);
        QFETCH(QString, stored);
        QFETCH(bool, closed);
        const QString path = makeCatalogue();
        const QString folder = folderOf(path);
        {
            CatalogTable own;
            own.open(path.chopped(4));
            BranchRecord r = *own.findByItemId(1);
            r.p = stored;
            r.E = true;
            own.post(r);
            own.close();
            CatalogHeader h = CatalogHeader::read(path.chopped(4) + ".idx");
            h.userMajor = version.section('.', 0, 0);
            h.userMinor = version.section('.', 1, 1);
            h.write(path.chopped(4) + ".idx");
        }
        // An earlier save's previous version holds the same form.
        for (const char* ext : {"fln", "idx", "blb", "txt"})
            QVERIFY(QFile::copy(QDir(folder).filePath(QStringLiteral("cat.") + ext),
                                QDir(folder).filePath(QStringLiteral("cat.~") + ext)));
        QVERIFY(!CheckCatalogue(path, QString()).ok());

        TCatalog cat;
        CatalogueTree tree;
        OpenCatalogueFiles(cat, path, QString());
        LoadCatalogueTree(cat, tree);
        const BranchRecord r = *cat.Table->findByItemId(1);
        QVERIFY(BranchPassword::isWellFormed(r.p));
        QVERIFY(BranchPassword::verify(QStringLiteral("pw"), r.p));
        QCOMPARE(r.V, closed);
        QVERIFY(r.E);
        QVERIFY(cat.MustSave);
        SaveSettings keep;
        keep.keepPreviousVersion = true;
        SaveCatalogue(cat, tree, keep);
        DiscardWorkingCopy(cat);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"cat.blb", "cat.fln", "cat.idx", "cat.txt"}));
        QVERIFY(CheckCatalogue(path, QString()).ok());
        // The next save keeps its previous version again.
        OpenCatalogueFiles(cat, path, QString());
        LoadCatalogueTree(cat, tree);
        QVERIFY(!cat.MustSave);
        SaveCatalogue(cat, tree, keep);
        DiscardWorkingCopy(cat);
        QVERIFY(QFileInfo::exists(QDir(folder).filePath("cat.~fln")));
    }

    void builtInPasswordBeforeAsking_data()
    {
        QTest::addColumn<QString>("catalogue"); // its password; "@" the built-in one
        QTest::addColumn<int>("questions");
        QTest::newRow("the configured password") << "configured" << 0;
        QTest::newRow("the built-in password") << "@" << 0;
        QTest::newRow("another password") << "third" << 1;
    }
    void builtInPasswordBeforeAsking()
    {
        QFETCH(QString, catalogue);
        QFETCH(int, questions);
        const QString password = catalogue == "@" ? defaultCataloguePassword() : catalogue;
        const QString path = makeCatalogue(true, password);
        test::ScriptedPrompter prompter;
        prompter.passwords.enqueue(QStringLiteral("third"));
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QStringLiteral("configured"), OpenPurpose::Inspect);
        QCOMPARE(prompter.passwordPrompts.size(), questions);
        QVERIFY(cat.Key.has_value());
        DiscardWorkingCopy(cat);
    }

    void storedCatalogueUnderTheBuiltInPasswordOpens()
    {
        // A catalogue encrypted with the built-in password, as users keep
        // them from earlier versions: it opens without a question.  A
        // changed built-in password or scrambler byte would lock them out.
        const QString folder = dir.filePath(QStringLiteral("stored"));
        QDir().mkpath(folder);
        for (const char* ext : {".fln", ".idx", ".blb", ".txt"})
            QVERIFY(QFile::copy(QStringLiteral(FOLIAN_SOURCE_DIR "/tests/tree/data/builtin-password") + ext,
                                QDir(folder).filePath(QStringLiteral("cat") + ext)));
        const QString path = QDir(folder).filePath(QStringLiteral("cat.fln"));
        test::ScriptedPrompter prompter;
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Inspect);
        QCOMPARE(prompter.passwordPrompts.size(), 0);
        CatalogueTree tree;
        LoadCatalogueTree(cat, tree);
        QCOMPARE(tree.toLines().size(), size_t(2));
        QCOMPARE(tree.nodeAt(0)->text, QStringLiteral("Kept under the built-in password"));
        QCOMPARE(rtfToPlainText(cat.Table->opis(cat.Table->findByItemId(1)->cID)), QStringLiteral("about Inner"));
        DiscardWorkingCopy(cat);
    }

    void wrongKeyIsNeverUsedToWrite_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("uncompressed") << ".fln";
        QTest::newRow("compressed") << ".flz";
    }
    void wrongKeyIsNeverUsedToWrite()
    {
        // A key that does not fit the catalogue would write files nobody
        // can open: the save refuses and the files stay as they were.
        QFETCH(QString, ext);
        const QString path = makeCatalogue(true, QStringLiteral("pw"));
        const QString folder = folderOf(path);
        const auto digest = test::folderDigest(folder);
        TCatalog cat;
        CatalogueTree tree;
        OpenCatalogueFiles(cat, path, QStringLiteral("pw"));
        LoadCatalogueTree(cat, tree);
        tree.nodeAt(0)->text = QStringLiteral("Changed");
        cat.Ext = ext;
        cat.Key = crypto::deriveKey(QStringLiteral("wrong"), cat.workHeader().kdf);
        try {
            SaveCatalogue(cat, tree, SaveSettings{});
            QFAIL("saved under a wrong key");
        } catch (const StoreError& e) {
            QCOMPARE(e.message(), QStringLiteral("The catalogue key is not known; the catalogue cannot be written."));
        }
        QCOMPARE(test::folderDigest(folder), digest);
        DiscardWorkingCopy(cat);
    }

    void failedWriteSaysWhereAndWhy()
    {
        // Files may not grow past 256 KiB (as on a full disk): the message
        // names the file being written and gives the system's reason.
        const QString path = makeCatalogue();
        TCatalog cat;
        CatalogueTree tree;
        OpenCatalogueFiles(cat, path, QString());
        LoadCatalogueTree(cat, tree);
        cat.Table->setOpis(cat.Table->findByItemId(0)->cID, QByteArray(600 * 1024, 'x'));
        const auto digest = test::folderDigest(folderOf(path));
        rlimit old{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit low = old;
        low.rlim_cur = 256 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
        QString message;
        try {
            SaveCatalogue(cat, tree, SaveSettings{});
        } catch (const StoreError& e) {
            message = e.message();
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        DiscardWorkingCopy(cat);
        QVERIFY2(message.contains(QStringLiteral("cat.blb.new~")), qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral(": File too large")), qPrintable(message));
        QCOMPARE(test::folderDigest(folderOf(path)), digest);
    }
};

QTEST_GUILESS_MAIN(TstSecrets)
#include "tst_secrets.moc"
