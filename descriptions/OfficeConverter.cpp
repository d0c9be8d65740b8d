#include "descriptions/OfficeConverter.h"

#include "descriptions/DescriptionImport.h"
#include "store/StoreError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <unistd.h>

namespace folian::descr {
namespace {

QString g_program;           // null: search PATH
bool g_programSet = false;
int g_timeoutMs = 120000;
constexpr int kPollMs = 40;

QString missingMessage()
{
    return QStringLiteral("A word processor is required for this file type: install LibreOffice Writer (the Debian "
                          "package %1) and try again.")
        .arg(QLatin1String(kOfficePackage));
}

} // namespace

QString officeProgram()
{
    if (g_programSet)
        return g_program;
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

void setOfficeProgram(const QString& path)
{
    g_programSet = !path.isNull();
    g_program = path;
}

int officeTimeoutMs() { return g_timeoutMs; }
void setOfficeTimeoutMs(int ms) { g_timeoutMs = ms > 0 ? ms : 120000; }

QByteArray convertWithOffice(const QString& path, const QString& format, qint64 limit, const KeepGoing& keepGoing)
{
    const QString program = officeProgram();
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        throw StoreError(missingMessage());
    // QTemporaryDir makes its folder readable by the user alone.
    QTemporaryDir work;
    if (!work.isValid())
        throw StoreError(QStringLiteral("Cannot make a temporary folder: %1").arg(work.errorString()));
    const QDir dir(work.path());
    if (!dir.mkdir(QStringLiteral("in")) || !dir.mkdir(QStringLiteral("out")) || !dir.mkdir(QStringLiteral("profile")))
        throw StoreError(QStringLiteral("Cannot make a temporary folder in \"%1\".").arg(work.path()));
    // The suite works on a copy under a plain name: the user's file is never
    // opened for writing, and no name can be taken for an option.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QString copy = dir.filePath(QStringLiteral("in/document.") + suffix);
    if (!QFile::copy(path, copy))
        throw StoreError(QStringLiteral("Cannot read \"%1\".").arg(path));

    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                          QStringLiteral("--nodefault"),
                          QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")), copy});
    process.setWorkingDirectory(work.path());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Its own process group, so that a timeout stops the helpers it starts too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(10000))
        throw StoreError(missingMessage());
    const qint64 pid = process.processId();
    // Kills the suite with every helper it started: the leader still runs, so
    // the group is still its own.
    const auto stop = [&] {
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        process.kill();
        process.waitForFinished(5000);
    };
    QElapsedTimer elapsed;
    elapsed.start();
    // Short waits, so that the caller's window stays responsive and a Cancel
    // is heard at once.
    while (!process.waitForFinished(kPollMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (keepGoing && !keepGoing()) {
            stop();
            throw WorkCancelled();
        }
        if (elapsed.elapsed() >= g_timeoutMs) {
            stop();
            throw StoreError(QStringLiteral("The word processor did not finish converting \"%1\" in %2 seconds.")
                                 .arg(path)
                                 .arg(g_timeoutMs / 1000));
        }
    }
    const QString converted = dir.filePath(QStringLiteral("out/document.") + format);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !QFileInfo(converted).isFile())
        throw StoreError(QStringLiteral("The word processor could not convert \"%1\".").arg(path));
    return readBounded(converted, limit);
}

} // namespace folian::descr
