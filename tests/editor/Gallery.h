#pragma once
// Pictures of the running editor for the galleries, which are looked at
// under a real window system (xvfb-run), not tests.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QString>
#include <QTimer>

namespace folian::test {

// Lets the window system draw for a while.
inline void settle(int ms = 300)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The whole screen, so that menus and dialogs over the window show too.
inline void shoot(const QString& dir, const QString& name)
{
    settle();
    QApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace folian::test
