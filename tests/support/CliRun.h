#pragma once
// Runs folian-cli (FOLIAN_CLI) as a script would: no standard input (or the
// bytes given), output and errors captured, the exit code (-1 when it
// crashed).  It may take as long as it needs: a hung run meets the test's
// own time-out, never a wall-clock guess that a loaded machine exceeds.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace folian::test {

// The environment the CLI suites run it in: their own cache folder (so the
// working copies stay inside the test's folder) and no catalogue password
// inherited from the shell that started the tests.
inline QProcessEnvironment cliEnvironment(const QString& cacheFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
    env.remove(QStringLiteral("FOLIAN_PASSWORD"));
    return env;
}

struct CliRun {
    int code = -1;
    QString out, err;
};

inline CliRun runCli(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                     const QByteArray& input = QByteArray())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (input.isNull())
        p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(FOLIAN_CLI), args);
    if (!input.isNull()) {
        p.write(input);
        p.closeWriteChannel();
    }
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace folian::test
