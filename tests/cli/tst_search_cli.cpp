// folian-cli search as a script sees it: every hit with its path, offset and
// line, names, the options, closed branches left out, exit 1 for nothing.
#include "support/CliRun.h"
#include "support/StoreFixture.h"

#include <QTest>

using namespace folian;

using Run = test::CliRun;

// One catalogue for all slots: Apple has hits, Pear/Quince has none, Safe and Inside have hits but
// Safe is closed, and Last puts its hit 501 characters in.
class TstSearchCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString cat;

    Run cli(const QStringList& args, const QByteArray& input = {})
    {
        QProcessEnvironment env = test::cliEnvironment(dir.filePath(QStringLiteral("cache")));
        return test::runCli(args, env, input);
    }
    // Every call overwrites text.txt and sets it as the plain-text description.
    void describe(const QString& path, const QByteArray& text)
    {
        const QString file = dir.filePath(QStringLiteral("text.txt"));
        test::writeAll(file, text);
        QCOMPARE(cli({"set-description", cat, path, "--text", file}).code, 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        // The caption "Pear/Quince" holds a slash, so paths escape it as "Pear\/Quince".
        test::writeAll(dir.filePath("in.txt"), "#Fruit\r\n##Apple\r\n##Pear/Quince\r\n#Safe\r\n##Inside\r\n#Last\r\n");
        cat = dir.filePath(QStringLiteral("cat.fln"));
        QCOMPARE(cli({"new", cat, "--from-text", dir.filePath("in.txt")}).code, 0);
        describe("Fruit/Apple", "A red apple.\nApples and pineapple\tgrow.");
        describe("Fruit/Pear\\/Quince", "no fruit word here");
        describe("Safe", "apple kept safe");
        describe("Safe/Inside", "apple inside");
        // 500 x's, then " apple ", then 500 y's: the hit starts at offset 501.
        describe("Last", QByteArray("x").repeated(500) + " apple " + QByteArray("y").repeated(500));
        QCOMPARE(cli({"protect", cat, "Safe", "--view", "--branch-password-file", "-"}, "pw\n").code, 0);
    }

    void hits_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        // Context around a hit is cut to 59 characters on each side.
        const QString tail = QString(59, u'x') + " apple " + QString(59, u'y');
        // Offsets count characters from the start of the description, newline included. The second
        // line starts at 13, so "Apples" is at 13, and "pineapple" starts at 24 with its "apple"
        // at 28. A TAB prints as \x09, and closed Safe gives no hits.
        QTest::newRow("every hit in order") << QStringList{"apple"} << 0
                                            << "Fruit/Apple\t6\tA red apple.\n"
                                               "Fruit/Apple\t13\tApples and pineapple\\x09grow.\n"
                                               "Fruit/Apple\t28\tApples and pineapple\\x09grow.\n"
                                               "Last\t501\t" + tail + "\n";
        // With --case, only "Apples" matches.
        QTest::newRow("match case") << QStringList{"Apple", "--case"} << 0 << "Fruit/Apple\t13\tApples and pineapple\\x09grow.\n";
        // --word drops "Apples" and "pineapple".
        QTest::newRow("whole word") << QStringList{"apple", "--word"} << 0
                                    << "Fruit/Apple\t6\tA red apple.\nLast\t501\t" + tail + "\n";
        // Captions are matched without regard to case. Safe's own caption is searched, but Inside
        // under it is not; Fruit and Last have no e.
        QTest::newRow("names") << QStringList{"E", "--names"} << 0 << "Fruit/Apple\nFruit/Pear\\/Quince\nSafe\n";
        QTest::newRow("nothing found") << QStringList{"cherry"} << 1 << "";
        // Regex syntax is matched as plain text, so it finds nothing.
        QTest::newRow("pattern is literal") << QStringList{"(a+)+$"} << 1 << "";
    }
    void hits()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        const Run r = cli(QStringList{"search", cat} + args);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, out);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no text") << QStringList{"search", "CAT"};
        // An empty search text is a usage error, like a missing one.
        QTest::newRow("empty text") << QStringList{"search", "CAT", ""};
        QTest::newRow("unknown option") << QStringList{"search", "CAT", "x", "--regex"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        args.replaceInStrings("CAT", cat);
        const Run r = cli(args);
        QCOMPARE(r.code, 2);
        QVERIFY(!r.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSearchCli)
#include "tst_search_cli.moc"
