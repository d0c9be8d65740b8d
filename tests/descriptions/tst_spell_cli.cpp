// folian-cli spell on a small catalogue: one branch, every branch, the
// language switch, the personal word list and a closed branch.
#include "support/CliRun.h"
#include "support/StoreFixture.h"
#include "support/TreeFixture.h"
#include "store/Catalog.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"

#include <QTest>

using namespace folian;

class TstSpellCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The catalogue built in initTestCase, passed as the first argument to each spell run.
    QString catalogue;

    // Working copies and the personal word list go to the test's own folder.
    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        e.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        // A fixed UTF-8 locale makes the CLI run under the same locale on every machine.
        e.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        return e;
    }
    // Every run goes to the spell subcommand with the redirected environment.
    test::CliRun cli(const QStringList& args) { return test::runCli(QStringList{QStringLiteral("spell")} + args, env()); }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        // Set before closeBranch below, which gives the closed branch its password.
        BranchPassword::setNewLimits(1, 8 * 1024);
        catalogue = dir.filePath(QStringLiteral("spell.fln"));
        // Shopping (cID 1); Notes (2); Secret (3, closed).
        TCatalog cat;
        CreateNewCatalogue(cat, catalogue, false, QString());
        CatalogueTree tree;
        TreeNode* shopping = tree.insertChild(nullptr, -1, QStringLiteral("Shopping"));
        TreeNode* notes = tree.insertChild(nullptr, -1, QStringLiteral("Notes"));
        TreeNode* secret = tree.insertChild(nullptr, -1, QStringLiteral("Secret"));
        // A minimal RTF header, Arial at 11 pt (\fs22 counts half points); each branch text below
        // holds misspellings on purpose.
        const QByteArray head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ";
        AddBranchRecord(cat, shopping, head + "Buy milk and chese at http://shoop.example\\par}");
        AddBranchRecord(cat, notes, head + "A recieved parcel from Folian, \\u1084?\\u1072?\\u1083?\\u1072?\\u1082?\\u1086?\\par}");
        const qint64 secretId = AddBranchRecord(cat, secret, head + "hiddden wrods\\par}");
        // Closed with a password, so spell cannot read this branch.
        test::closeBranch(cat, secretId, QStringLiteral("pw"));
        WriteCatalogueFiles(cat, tree);
        // The catalogue is written out and the working copy dropped, so each CLI run opens the
        // files as stored.
        DiscardWorkingCopy(cat);
    }

    void oneBranchWithSuggestions()
    {
        const test::CliRun r = cli({catalogue, QStringLiteral("Shopping"), QStringLiteral("--suggest")});
        QCOMPARE(r.code, 0);
        // The output is tab-separated: branch, character position, word, and with --suggest a
        // comma-separated list of suggestions; "chese" starts at 13 in "Buy milk and chese".
        const QStringList fields = r.out.trimmed().split(u'\t');
        QCOMPARE(fields.mid(0, 3), (QStringList{QStringLiteral("Shopping"), QStringLiteral("13"), QStringLiteral("chese")}));
        QVERIFY2(fields.value(3).split(u',').contains(QStringLiteral("cheese")), qPrintable(r.out));
    }

    void everyReadableBranch()
    {
        // Latin words are checked in English, Cyrillic ones in Russian; the
        // closed branch is left out.
        const test::CliRun r = cli({catalogue});
        QCOMPARE(r.code, 0);
        // Positions count characters of the branch text: in "A recieved parcel from Folian,
        // малако" the words start at 2, 23 and 31. The link in Shopping is not reported.
        QCOMPARE(r.out, QStringLiteral("Shopping\t13\tchese\n"
                                       "Notes\t2\trecieved\n"
                                       "Notes\t23\tFolian\n"
                                       "Notes\t31\tмалако\n"));
    }

    void personalWordsAndLanguage()
    {
        // The personal list sits under the XDG_DATA_HOME that env() points into the test folder.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("data/Haldor/FoliAn"))));
        test::writeAll(dir.filePath(QStringLiteral("data/Haldor/FoliAn/personal-words.txt")), "Folian\nchese\n");
        const test::CliRun r = cli({catalogue, QStringLiteral("--language"), QStringLiteral("ru")});
        QCOMPARE(r.code, 0);
        // The two listed words drop out, while "recieved" is still reported with Russian chosen,
        // because Latin words go to a Latin-script dictionary.
        QCOMPARE(r.out, QStringLiteral("Notes\t2\trecieved\nNotes\t31\tмалако\n"));
        // Removed so the tests that run after this one do not see the list.
        QFile::remove(dir.filePath(QStringLiteral("data/Haldor/FoliAn/personal-words.txt")));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        QTest::newRow("closed branch") << QStringList{QStringLiteral("Secret")} << 1 << "is closed";
        QTest::newRow("no such branch") << QStringList{QStringLiteral("Nowhere")} << 1 << "No branch";
        // A missing dictionary exits with 2, unlike the branch errors, which exit with 1.
        QTest::newRow("no dictionary") << QStringList{QStringLiteral("--language"), QStringLiteral("xx")} << 2
                                       << "No spelling dictionary for \"xx\"";
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, error);
        const test::CliRun r = cli(QStringList{catalogue} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // A refusal prints nothing on standard output.
        QVERIFY(r.out.isEmpty());
    }

    void listsLanguages()
    {
        const test::CliRun r = test::runCli({QStringLiteral("spell"), QStringLiteral("--languages")}, env());
        QCOMPARE(r.code, 0);
        // Each line gives the dictionary's code, then its name in its own language, separated by
        // tabs.
        QVERIFY2(r.out.contains(QStringLiteral("ru_RU\tРусский (Россия)\t")), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("en_US\t")));
    }
};

QTEST_MAIN(TstSpellCli)
#include "tst_spell_cli.moc"
