// folian-cli rearranging and protecting branches as a script sees it: move,
// copy, sort, protect and unprotect, their refusals (which leave the
// catalogue's files untouched) and what a save makes of lifted passwords.
#include "support/CliRun.h"
#include "support/StoreFixture.h"
#include "tree/BranchPassword.h"

#include <QImage>
#include <QProcess>
#include <QTest>

using namespace folian;

using Run = test::CliRun;

// Each slot drives folian-cli as a child process on its own catalogue, which made() builds in a
// fresh numbered folder under one temporary directory; initTestCase must run first so that the
// store those runs use lives in that directory.
class TstArrangeCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Raised before use by made(), so the first catalogue lies in c1 and the next in c2, and each
    // data row of a data-driven slot gets a folder no other row has touched.
    int counter = 0;

    // Every run gets the environment built around the cache folder under dir, a fixed English
    // UTF-8 locale and optional bytes for standard input; the returned Run carries the exit code,
    // stdout and stderr.
    Run cli(const QStringList& args, const QByteArray& input = {})
    {
        QProcessEnvironment env = test::cliEnvironment(dir.filePath(QStringLiteral("cache")));
        // Sorting follows the user's locale.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        return test::runCli(args, env, input);
    }
    QString path(const QString& name) { return dir.filePath(name); }
    // The tree with captions and protection bits only.
    QString shape(const QString& cat)
    {
        QString out;
        // Each tree line holds leading TABs for depth, the caption and three number columns. All
        // but the last three fields are kept and the last one is appended after '='. For example
        // "\tB\t2\t1\t0" splits into five fields, keeps "" and "B", and becomes "\tB=0".
        for (const QString& line : cli({"tree", cat}).out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u'\t');
            out += f.mid(0, f.size() - 3).join(u'\t') + u'=' + f.last() + u'\n';
        }
        return out;
    }
    // A new catalogue from marked-up text in its own folder.
    QString made(const QByteArray& text)
    {
        const QString name = QStringLiteral("c%1").arg(++counter);
        QDir().mkpath(path(name));
        test::writeAll(path(name + "/in.txt"), text);
        // The password file is written even when creation failed; the empty path returned in that
        // case makes the caller's QVERIFY stop the slot before any further step.
        const Run r = cli({"new", path(name + "/cat.fln"), "--from-text", path(name + "/in.txt")});
        test::writeAll(path(name + "/pw"), "pw\n");
        return r.code == 0 ? path(name + "/cat.fln") : QString();
    }
    // The password file made() writes next to the catalogue, holding pw.
    QString pwFile(const QString& cat) { return QFileInfo(cat).absolutePath() + "/pw"; }

private Q_SLOTS:
    void initTestCase() { test::useTestStore(dir); }

    void moveCopyAndSort()
    {
        // One '#' per level: b holds y (with z2, then z1) and x, while a and B stand at the top.
        const QString cat = made("#b\r\n##y\r\n###z2\r\n###z1\r\n##x\r\n#a\r\n#B\r\n");
        QVERIFY(!cat.isEmpty());
        // "--before x" places a between y and x inside b, and the branch's new path is printed on
        // stdout.
        Run r = cli({"move", cat, "a", "--to", "b", "--before", "x"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("b/a\n"));
        QCOMPARE(shape(cat), QString("b=0\n\ty=0\n\t\tz2=0\n\t\tz1=0\n\ta=0\n\tx=0\nB=0\n"));
        const QString text = QFileInfo(cat).absolutePath() + "/text.txt";
        test::writeAll(text, "about z1");
        // The description is set before the copy, so that the show of y/z1 below proves copying
        // carries descriptions along.
        QCOMPARE(cli({"set-description", cat, "b/y/z1", "--text", text}).code, 0);
        // "/" names the top level; the copy is printed under its new path.
        r = cli({"copy", cat, "b/y", "--to", "/"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("y\n"));
        QCOMPARE(cli({"show", cat, "--path", "y/z1"}).out.contains("about z1"), true);
        // Sort all: the top level and the children of each top-level branch,
        // by the locale's order with capitals apart; the third level stays.
        QCOMPARE(cli({"sort", cat}).code, 0);
        // The top level now reads b, B, y and y's children read z1, z2, but inside b/y z2 still
        // comes before z1, because it is the third level.
        QCOMPARE(shape(cat), QString("b=0\n\ta=0\n\tx=0\n\ty=0\n\t\tz2=0\n\t\tz1=0\nB=0\ny=0\n\tz1=0\n\tz2=0\n"));
        // Limited to b, --all-levels reaches b's grandchildren as well; the first six lines of the
        // shape are exactly b's subtree.
        QCOMPARE(cli({"sort", cat, "b", "--all-levels"}).code, 0);
        QCOMPARE(shape(cat).section(u'\n', 0, 5), QString("b=0\n\ta=0\n\tx=0\n\ty=0\n\t\tz1=0\n\t\tz2=0"));
        // The rearranged catalogue must still pass the consistency check.
        QCOMPARE(cli({"check", cat}).code, 0);
    }

    void protectAndUnprotect()
    {
        const QString cat = made("#A\r\n##Inner\r\n#B\r\n#C\r\n");
        QVERIFY(!cat.isEmpty());
        // The password comes from the file beside the catalogue here, and for B below from
        // standard input through "-". Afterwards the last column reads 5 after --view --delete and
        // 2 after --edit, while Inner keeps 0.
        QCOMPARE(cli({"protect", cat, "A", "--view", "--delete", "--branch-password-file", pwFile(cat)}).code, 0);
        QCOMPARE(cli({"protect", cat, "B", "--edit", "--branch-password-file", "-"}, "pw\n").code, 0);
        QCOMPARE(shape(cat), QString("A=5\n\tInner=0\nB=2\nC=0\n"));
        // The copy of a closed branch keeps the password and is closed again.
        Run r = cli({"copy", cat, "A", "--to", "C", "--branch-password-file", pwFile(cat)});
        QCOMPARE(r.code, 0);
        QCOMPARE(shape(cat), QString("A=5\n\tInner=0\nB=2\nC=0\n\tA=5\n\t\tInner=0\n"));
        // Removing one password leaves the other branches closed with it.
        QCOMPARE(cli({"unprotect", cat, "A", "--branch-password-file", pwFile(cat)}).code, 0);
        QCOMPARE(shape(cat), QString("A=0\n\tInner=0\nB=2\nC=0\n\tA=5\n\t\tInner=0\n"));
    }

    void setBadge()
    {
        const QString cat = made("#A\r\n#B\r\n");
        QVERIFY(!cat.isEmpty());
        // A 10x12 image is accepted as a badge, even though the refusal below speaks of 16x16.
        QImage small(10, 12, QImage::Format_RGB32);
        small.fill(Qt::blue);
        const QString bmp = QFileInfo(cat).absolutePath() + "/small.bmp";
        QVERIFY(small.save(bmp, "BMP"));
        // A badge file sets Badge and leaves ImageInd at -1. A number sets ImageInd and drops the
        // badge. --none clears both.
        QCOMPARE(cli({"set-badge", cat, "A", "--file", bmp}).code, 0);
        QVERIFY(cli({"show", cat, "--path", "A"}).out.contains("ImageInd: -1\nBadge: yes\n"));
        QCOMPARE(cli({"set-badge", cat, "A", "17"}).code, 0);
        QVERIFY(cli({"show", cat, "--path", "A"}).out.contains("ImageInd: 17\nBadge: no\n"));
        QCOMPARE(cli({"set-badge", cat, "A", "--none"}).code, 0);
        QVERIFY(cli({"show", cat, "--path", "A"}).out.contains("ImageInd: -1\nBadge: no\n"));
        QImage large(17, 16, QImage::Format_RGB32);
        large.fill(Qt::red);
        // The larger image overwrites the same file, so only its size differs from the accepted
        // case.
        QVERIFY(large.save(bmp, "BMP"));
        const Run r = cli({"set-badge", cat, "B", "--file", bmp});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(": 16x17: a badge must be 16x16"), qPrintable(r.err));
        // A refused index is a usage error with code 2, unlike the badge of the wrong size, which
        // gives code 1.
        QCOMPARE(cli({"set-badge", cat, "B", "81"}).code, 2);
    }

    // Each row gives the arguments, with "@" standing for the row's catalogue. It also gives the
    // expected exit code (2 where the command line itself is refused, 1 where the operation is)
    // and a piece of text that stderr must contain.
    void refusalsLeaveTheFilesUntouched_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        QTest::newRow("move into its own child") << QStringList{"move", "@", "A", "--to", "A/Inner"} << 1 << "into itself";
        // The right password for Closed is given, yet moving into it is still refused.
        QTest::newRow("move into a closed branch") << QStringList{"move", "@", "B", "--to", "Closed", "--branch-password", "pw"}
                                                   << 1 << "closed branch";
        // "no" is the wrong password for Closed.
        QTest::newRow("move out of a closed branch") << QStringList{"move", "@", "Closed/Secret", "--to", "/", "--branch-password", "no"}
                                                     << 1 << "password";
        QTest::newRow("no destination") << QStringList{"move", "@", "A"} << 2 << "--to";
        QTest::newRow("no such sibling") << QStringList{"move", "@", "A", "--to", "/", "--before", "Q"} << 1 << "\"Q\"";
        QTest::newRow("copy a closed branch") << QStringList{"copy", "@", "Closed", "--to", "/", "--branch-password", "no"}
                                              << 1 << "password";
        // Closed receives its password in the slot body before the command runs.
        QTest::newRow("protect twice") << QStringList{"protect", "@", "Closed", "--view", "--branch-password", "x"}
                                       << 1 << "already has a password";
        QTest::newRow("protect without a password") << QStringList{"protect", "@", "A", "--view"} << 2 << "password";
        // Eleven characters, one more than the limit the message names.
        QTest::newRow("protect too long") << QStringList{"protect", "@", "A", "--branch-password", "0123456789a"} << 1
                                          << "at most 10";
        QTest::newRow("unprotect wrong") << QStringList{"unprotect", "@", "Closed", "--branch-password", "no"} << 1
                                         << "password";
        // Only Closed has a password; A has none.
        QTest::newRow("unprotect open") << QStringList{"unprotect", "@", "A", "--branch-password", "pw"} << 1
                                        << "has no password";
        QTest::newRow("sort inside closed") << QStringList{"sort", "@", "Closed", "--branch-password", "no"} << 1
                                            << "password";
    }
    void refusalsLeaveTheFilesUntouched()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, error);
        // A fresh catalogue for every row, so no row sees what another row left behind.
        const QString cat = made("#A\r\n##Inner\r\n#B\r\n#Closed\r\n##Secret\r\n");
        QVERIFY(!cat.isEmpty());
        // Closed is protected before the digest is taken, so the writes from this step do not
        // count as changes.
        QCOMPARE(cli({"protect", cat, "Closed", "--view", "--branch-password", "pw"}).code, 0);
        for (QString& a : args)
            if (a == "@")
                a = cat;
        // The digest covers every file in the folder, including the password file and any kept
        // previous version, so a refusal that wrote anything at all fails the comparison.
        const auto digest = test::folderDigest(QFileInfo(cat).absolutePath());
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QCOMPARE(test::folderDigest(QFileInfo(cat).absolutePath()), digest);
    }
};

QTEST_GUILESS_MAIN(TstArrangeCli)
#include "tst_arrange_cli.moc"
