#pragma once
// Helpers of the picture programs (not tests): wait for the window system,
// then save the whole screen, so that menus and dialogs over the window show.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

namespace folian::test {

inline void settle(int ms = 300)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline void shoot(const QString& dir, const QString& name)
{
    settle();
    QApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace folian::test
