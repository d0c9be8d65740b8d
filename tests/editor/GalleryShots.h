#pragma once
// Pictures of the whole screen for the galleries (run under xvfb-run), so
// that menus and dialogs over the window show too.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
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
