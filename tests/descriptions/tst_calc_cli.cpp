// folian-cli calc as a script sees it.
#include "support/CliRun.h"

#include <QTest>

// Runs the command-line tool's calc subcommand as a separate process and checks its exit code, its
// standard output and whether it wrote to standard error.
class TstCalcCli : public QObject {
    Q_OBJECT

    using Run = folian::test::CliRun;
    // Fixes LC_ALL to C for the child process, so the expected outputs with '.' as the decimal
    // point hold on any machine.
    static Run cli(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        return folian::test::runCli(QStringList{QStringLiteral("calc")} + args, env);
    }

private Q_SLOTS:
    // The rows cover three exit codes. 0 means a result. 1 means an expression error, still
    // printing "Error" on standard output. 2 means no expression at all, with nothing printed.
    // Separate arguments such as "2", "^", "0.5" are evaluated as one expression.
    void prints_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::newRow("replace") << QStringList{"2+3*4"} << 0 << "14\n";
        QTest::newRow("add") << QStringList{"2+3*4", "--add"} << 0 << "2+3*4=14\n";
        QTest::newRow("arguments joined") << QStringList{"2", "^", "0.5"} << 0 << "1.4142135623731\n";
        QTest::newRow("leading minus") << QStringList{"-7", "MOD", "3"} << 0 << "-1\n";
        QTest::newRow("pi") << QStringList{"Pi*2"} << 0 << "6.28318530717959\n";
        QTest::newRow("error word") << QStringList{"2*7 mod 3"} << 1 << "Error\n";
        QTest::newRow("error after =") << QStringList{"--add", "x+1"} << 1 << "x+1=Error\n";
        QTest::newRow("no expression") << QStringList{} << 2 << "";
    }

    void prints()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, out);
        // Standard error must be empty exactly when the run succeeds, so every failing row has to
        // write a diagnostic there.
        QCOMPARE(r.err.isEmpty(), code == 0);
    }

    void errorSaysWhere()
    {
        const Run r = cli({"sqrt 9"});
        QCOMPARE(r.code, 1);
        // In "sqrt 9" the 1-based position 6 is the '9', where the '(' was expected.
        QVERIFY2(r.err.contains("\"(\" was expected after the function name (at position 6)"), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TstCalcCli)
#include "tst_calc_cli.moc"
