// folian-cli lend, overdue, listing and export-contents as a script sees
// them: output, errors on stderr, exit codes.
#include "support/CliRun.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QTest>

using namespace folian;

using Run = test::CliRun;

// All slots share one temporary directory and the catalogue that initTestCase builds in it, and
// QTest runs them in declaration order. So the lending state that lendAndList leaves behind, with
// only Books/Atlas still lent, is what the later slots see.
class TstCliLending : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Path of the catalogue written by initTestCase; every later slot reads or changes this same
    // file.
    QString cat;

    // Runs the CLI with its cache directory inside the temporary directory, and returns the exit
    // code, stdout and stderr as a Run.
    Run cli(const QStringList& args)
    {
        QProcessEnvironment env = test::cliEnvironment(dir.filePath(QStringLiteral("cache")));
        return test::runCli(args, env);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        // Each line's count of '#' marks gives its level, and lines end in CR LF: two top
        // branches, Books (Atlas, Novel) and Tools (Saw).
        test::writeAll(path("in.txt"), "#Books\r\n##Atlas\r\n##Novel\r\n#Tools\r\n##Saw\r\n");
        cat = path("cat.fln");
        // Every later slot depends on this catalogue, so a non-zero exit here leaves them nothing
        // to work on.
        QCOMPARE(cli({"new", cat, "--from-text", path("in.txt")}).code, 0);
    }

    void lendAndList()
    {
        // Atlas gets all three fields; its control date 2026-03-10 is the one the overdue checks
        // below turn on.
        QCOMPARE(cli({"lend", cat, "Books/Atlas", "--note", "Ann", "--date", "2026-03-01", "--control", "2026-03-10"}).code, 0);
        // Novel has no --date, and its control date is one day after Atlas's.
        QCOMPARE(cli({"lend", cat, "Books/Novel", "--note", "Bob", "--control", "2026-03-11"}).code, 0);
        // Saw gets only a note and no control date, so it can never be overdue.
        QCOMPARE(cli({"lend", cat, "Tools/Saw", "--note", "Cy"}).code, 0);
        const Run shown = cli({"show", cat, "--path", "Books/Atlas"});
        // show prints the three lending fields in this order, each on its own line.
        QVERIFY2(shown.out.contains("KomuUKogo: Ann\nKogda: 2026-03-01\nZabrOtd: 2026-03-10\n"), qPrintable(shown.out));

        // A control date equal to --today counts as overdue, so only Atlas is listed. Each line is
        // path, note and control date, separated by TABs.
        Run r = cli({"overdue", cat, "--today", "2026-03-10"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("Books/Atlas\tAnn\t2026-03-10\n"));
        // A day earlier nothing is due: the output is empty, yet the exit code is still 0.
        r = cli({"overdue", cat, "--today", "2026-03-09"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString());
        // --all lists every lent branch in tree order, overdue or not. Saw's empty control date
        // leaves a trailing TAB.
        r = cli({"overdue", cat, "--today", "2026-03-10", "--all"});
        QCOMPARE(r.out, QString("Books/Atlas\tAnn\t2026-03-10\nBooks/Novel\tBob\t2026-03-11\nTools/Saw\tCy\t\n"));

        // Fields not given keep their values; "" empties one; --clear all.
        QCOMPARE(cli({"lend", cat, "Books/Novel", "--control", ""}).code, 0);
        // Novel keeps the note Bob and only loses its control date.
        r = cli({"overdue", cat, "--today", "2030-01-01", "--all"});
        QCOMPARE(r.out, QString("Books/Atlas\tAnn\t2026-03-10\nBooks/Novel\tBob\t\nTools/Saw\tCy\t\n"));
        // --clear removes the lending, so the branch drops out of even the --all list.
        QCOMPARE(cli({"lend", cat, "Books/Novel", "--clear"}).code, 0);
        QCOMPARE(cli({"lend", cat, "Tools/Saw", "--clear"}).code, 0);
        r = cli({"overdue", cat, "--today", "2030-01-01", "--all"});
        QCOMPARE(r.out, QString("Books/Atlas\tAnn\t2026-03-10\n"));
    }

    void lendRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        // Each row is a refusal: bad usage or input expects exit 2, and a branch that is not found
        // expects 1. Here Books is named with no field option at all.
        QTest::newRow("nothing to do") << QStringList{"Books"} << 2;
        QTest::newRow("clear and set") << QStringList{"Books", "--clear", "--note", "x"} << 2;
        // Month 13 does not exist.
        QTest::newRow("bad date") << QStringList{"Books", "--date", "2026-13-01"} << 2;
        // A date must have a zero-padded month and day; 2026-3-1 is refused.
        QTest::newRow("short date") << QStringList{"Books", "--control", "2026-3-1"} << 2;
        // The note holds an ESC byte followed by an erase-screen sequence.
        QTest::newRow("control character") << QStringList{"Books", "--note", "a\x1b[2Jb"} << 2;
        QTest::newRow("no such branch") << QStringList{"Nowhere", "--note", "x"} << 1;
    }
    void lendRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        const Run r = cli(QStringList{"lend", cat} + args);
        QCOMPARE(r.code, code);
        // Every refusal explains itself on stderr, and that message must not carry the raw ESC
        // byte from the note.
        QVERIFY(!r.err.isEmpty());
        QVERIFY(!r.err.contains(QChar(0x1b)));
    }

    void longNoteIsCut()
    {
        // The note is 30 characters; it is stored as its first 25, "a" to "y", with a warning on
        // stderr.
        const Run r = cli({"lend", cat, "Tools", "--note", "abcdefghijklmnopqrstuvwxyz0123"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.contains("cut to 25"));
        QVERIFY(cli({"show", cat, "--path", "Tools"}).out.contains("KomuUKogo: abcdefghijklmnopqrstuvwxy\n"));
        // Leaves Tools without lending, as it was before this slot.
        QCOMPARE(cli({"lend", cat, "Tools", "--clear"}).code, 0);
    }

    // Hostile text: an endless device is refused; a staircase 2,000 levels
    // deep makes a catalogue that reads back whole.
    void hostileText()
    {
        // /dev/zero never ends, so reading it is refused with exit 1 and a message naming the 64
        // MB limit.
        const Run endless = cli({"new", path("zero.fln"), "--from-text", "/dev/zero"});
        QCOMPARE(endless.code, 1);
        QVERIFY(endless.err.contains("64 MB"));
        QByteArray stairs;
        // Line i has i '#' marks followed by the number i, so each line nests one level below the
        // one before it, 2000 levels in all.
        for (int i = 1; i <= 2000; ++i)
            stairs += QByteArray(i, '#') + QByteArray::number(i) + "\r\n";
        test::writeAll(path("stairs-input.txt"), stairs);
        QCOMPARE(cli({"new", path("stairs.fln"), "--from-text", path("stairs-input.txt")}).code, 0);
        const Run tree = cli({"tree", path("stairs.fln")});
        QCOMPARE(tree.code, 0);
        // tree prints one line per branch, so 2000 lines means no level was lost.
        QCOMPARE(tree.out.count(u'\n'), 2000);
        // The last line starts with 1999 TABs, so the deepest branch comes back at its full depth.
        QVERIFY(tree.out.endsWith(QString(1999, u'\t') + "2000\t2000\t1999\t0\n"));
    }

    void listing()
    {
        // Made absolute because the listing prints the root exactly as given.
        const QString root = QDir(path("scan")).absolutePath();
        QVERIFY(QDir().mkpath(root + "/sub/deeper"));
        test::writeAll(root + "/a.txt", "x");
        test::writeAll(root + "/b.doc", "x");
        test::writeAll(root + "/sub/c.txt", "x");
        test::writeAll(root + "/sub/deeper/d.txt", "x");
        // A file name that contains a TAB; the listing prints it with a space in its place.
        test::writeAll(root + "/sub/tab\tname.txt", "x");
        // By default only folders are listed. Each line starts with "*" and a TAB; below the root,
        // each name is shown as /name, indented four spaces per level.
        Run r = cli({"listing", root});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("*\t" + root + "\n*\t    /sub\n*\t        /deeper\n"));
        // --files adds files one level deeper than their folder, --mask /txt/ drops b.doc, and
        // --no-nested stops before sub/deeper.
        r = cli({"listing", root, "--files", "--mask", "/txt/", "--no-nested"});
        QCOMPARE(r.out, QString("*\t" + root + "\n    a.txt\n*\t    /sub\n        c.txt\n        tab name.txt\n"));
        // --links adds a TAB and a link relative to the root, ./d.txt, and --hide-ext shows the
        // name without its extension.
        r = cli({"listing", root + "/sub/deeper", "--files", "--links", "--relative", "--hide-ext"});
        QCOMPARE(r.out, QString("*\t" + root + "/sub/deeper\n    d\t./d.txt\n"));
        // A missing folder gives exit 1; --links without --files and a call with no folder are
        // usage errors, exit 2.
        QCOMPARE(cli({"listing", root + "/missing"}).code, 1);
        QCOMPARE(cli({"listing", root, "--links"}).code, 2);
        QCOMPARE(cli({"listing"}).code, 2);
    }

    // The tree-file form: TABs for levels, CR LF; read back as marked-up
    // text it gives one branch holding every line.
    void exportContents()
    {
        const QString out = path("contents.txt");
        QCOMPARE(cli({"export-contents", cat, out}).code, 0);
        // Each branch name is indented by one TAB per level, and every line ends in CR LF; no
        // lending data appears.
        QCOMPARE(test::readAll(out), QByteArray("Books\r\n\tAtlas\r\n\tNovel\r\nTools\r\n\tSaw\r\n"));
        QCOMPARE(cli({"new", path("back.fln"), "--from-text", out}).code, 0);
        const QString tree = cli({"tree", path("back.fln")}).out;
        // The lines carry no '#' marks, so they land in a single branch named "New branch", and
        // tree prints just one line.
        QVERIFY2(tree.startsWith("New branch\t") && tree.count(u'\n') == 1, qPrintable(tree));
        // An output folder that does not exist gives exit 1; a missing output argument gives 2.
        QCOMPARE(cli({"export-contents", cat, path("no/such/folder/x.txt")}).code, 1);
        QCOMPARE(cli({"export-contents", cat}).code, 2);
    }
};

QTEST_GUILESS_MAIN(TstCliLending)
#include "tst_cli_lending.moc"
