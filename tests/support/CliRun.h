#pragma once
// Runs folian-cli (FOLIAN_CLI) as a script would: no standard input, output
// and errors captured, the exit code (-1 when it crashed or hung).
#include <QProcess>
#include <QString>
#include <QStringList>

namespace folian::test {

struct CliRun {
    int code = -1;
    QString out, err;
};

inline CliRun runCli(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(FOLIAN_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace folian::test
