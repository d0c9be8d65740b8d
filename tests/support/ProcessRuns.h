#pragma once
// Whether a process still runs, for tests that check a child was stopped
// with everything it started: a process that is gone, or a zombie waiting
// for its parent to collect it, has ended.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>

namespace folian::test {

inline bool processRuns(int pid)
{
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

} // namespace folian::test
