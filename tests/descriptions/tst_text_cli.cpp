// folian-cli text as a script sees it.
#include "support/CliRun.h"

#include <QTemporaryDir>
#include <QTest>

class TstTextCli : public QObject {
    Q_OBJECT

    using Run = folian::test::CliRun;
    // Every run is prefixed with the "text" command and forced to the C.UTF-8 locale, so the
    // child's locale is the same on every machine.
    static Run cli(const QStringList& args, const QByteArray& input = QByteArray())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // input is handed to the child's standard input; the default is empty.
        return folian::test::runCli(QStringList{QStringLiteral("text")} + args, env, input);
    }

private Q_SLOTS:
    void fromStandardInput_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("out");
        // Duplicates survive, and the last line, which has no break, gains one in the output.
        QTest::newRow("sort ignores case, keeps duplicates") << "sort" << QByteArray("b\nA\na\nb") << "A\na\nb\nb\n";
        // CR LF input comes out with LF only.
        QTest::newRow("sort CR LF") << "sort" << QByteArray("2\r\n1\r\n") << "1\n2\n";
        // Mixed line endings are joined with single spaces and one final break.
        QTest::newRow("join") << "join" << QByteArray("one\ntwo\r\nthree\n") << "one two three\n";
        // The UTF-8 é in the input must come out as É, so case changes reach beyond ASCII.
        QTest::newRow("upper") << "upper" << QByteArray("caf\xc3\xa9 ok\n") << u"CAF\u00C9 OK\n"_qs;
        QTest::newRow("lower") << "lower" << QByteArray("MiXeD\n") << "mixed\n";
        // Empty input gives empty output, not a lone line break.
        QTest::newRow("empty input") << "sort" << QByteArray("") << "";
    }

    void fromStandardInput()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, input);
        QFETCH(QString, out);
        // "-" names standard input as the source.
        const Run r = cli({tool, "-"}, input);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, out);
        // A successful run writes nothing to standard error.
        QVERIFY(r.err.isEmpty());
    }

    void fromFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lines.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pear\napple\n");
        f.close();
        const Run r = cli({"sort", path});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("apple\npear\n"));
    }

    // A branch's description inside a catalogue: sorted and saved; a branch
    // that is not there is an error that changes nothing.
    void onABranchDescription()
    {
        QTemporaryDir dir;
        const QString cat = dir.filePath("cat.fln");
        QFile in(dir.filePath("in.txt"));
        QVERIFY(in.open(QIODevice::WriteOnly));
        // The line starting with # is expected to become the branch Notes, with the lines below it
        // as its description.
        in.write("#Notes\r\npear\r\nApple\r\nfig\r\n");
        in.close();
        const Run made = folian::test::runCli({"new", cat, "--from-text", in.fileName()});
        QCOMPARE(made.code, 0);
        // With a catalogue and a branch path the tool rewrites that branch's description in place;
        // show then prints it back with LF endings.
        QCOMPARE(cli({"sort", cat, "Notes"}).code, 0);
        Run show = folian::test::runCli({"show", cat, "--path", "Notes"});
        // QVERIFY2 prints the full show output if the check fails.
        QVERIFY2(show.out.endsWith("Description:\nApple\nfig\npear\n"), qPrintable(show.out));
        QCOMPARE(cli({"upper", cat, "Notes"}).code, 0);
        show = folian::test::runCli({"show", cat, "--path", "Notes"});
        QVERIFY2(show.out.endsWith("Description:\nAPPLE\nFIG\nPEAR\n"), qPrintable(show.out));
        // A branch that does not exist gives exit code 1 and a message on standard error.
        const Run missing = cli({"join", cat, "Nothing"});
        QCOMPARE(missing.code, 1);
        QVERIFY(!missing.err.isEmpty());
        // The catalogue still holds the upper-cased text, so the failed join wrote nothing.
        QVERIFY(folian::test::runCli({"show", cat, "--path", "Notes"}).out.endsWith("PEAR\n"));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        // Usage errors (no tool, unknown tool, too many arguments) exit with 2; input that cannot
        // be opened exits with 1.
        QTest::newRow("no tool") << QStringList{} << 2;
        QTest::newRow("unknown tool") << QStringList{"shuffle", "-"} << 2;
        QTest::newRow("too many files") << QStringList{"sort", "a", "b", "c"} << 2;
        QTest::newRow("missing catalogue") << QStringList{"sort", "/nonexistent/cat.fln", "A"} << 1;
        QTest::newRow("missing file") << QStringList{"sort", "/nonexistent/lines.txt"} << 1;
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        // Each run gets an empty standard input, so a case that reads "-" cannot wait for more.
        const Run r = cli(args, QByteArray(""));
        QCOMPARE(r.code, code);
        // On failure nothing at all goes to standard output.
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstTextCli)
#include "tst_text_cli.moc"
