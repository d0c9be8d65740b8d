/*
 * Watches a main window through an event filter and keeps minimised_ in step with its minimized
 * state, moving the window between the screen and the tray icon. Minimizing through the window
 * system or a tray click goes through minimise(). restore() and a restore seen by the filter clear
 * the flag, and each change emits minimisedChanged. The Rules functions are called anew at each
 * decision. The object is the window's child, so it lives as long as the window.
 */
#include "common/widgets/TrayMinimiser.h"

#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QWindowStateChangeEvent>

namespace folian {

TrayMinimiser::TrayMinimiser(QMainWindow* window, Rules rules, QMenu* menu)
    : QObject(window), window_(window), rules_(std::move(rules)), icon_(new QSystemTrayIcon(window->windowIcon(), this))
{
    icon_->setObjectName(QStringLiteral("RxTrayIcon1"));
    if (menu)
        icon_->setContextMenu(menu);
    connect(icon_, &QSystemTrayIcon::activated, this, &TrayMinimiser::activated);
    window_->installEventFilter(this);
}

void TrayMinimiser::minimise()
{
    minimised_ = true;
    const QString title = rules_.shortTitle();
    window_->setWindowTitle(title);
    icon_->setToolTip(title);
    // Hiding the window removes its task-bar entry; that is only safe when a
    // tray exists to bring it back.
    if (rules_.intoTray() && QSystemTrayIcon::isSystemTrayAvailable()) {
        icon_->show();
        window_->hide();
    } else {
        icon_->hide();
    }
    Q_EMIT minimisedChanged(true);
}

void TrayMinimiser::restore()
{
    minimised_ = false;
    // When the tray rule holds and the window has no usable width or height, it comes back
    // maximized rather than as an empty normal window.
    if (rules_.intoTray() && (window_->width() <= 0 || window_->height() <= 0))
        window_->showMaximized();
    else
        window_->showNormal();
    window_->raise();
    window_->activateWindow();
    Q_EMIT minimisedChanged(false);
}

void TrayMinimiser::activated(QSystemTrayIcon::ActivationReason reason)
{
    // oneClick is read once, so both branches test the same answer.
    const bool once = rules_.oneClick();
    if (reason == QSystemTrayIcon::Trigger && once) {
        if (minimised_) {
            restore();
        } else {
            window_->showMinimized();
            minimise();
        }
    } else if (reason == QSystemTrayIcon::DoubleClick && !once) {
        restore();
    }
}

bool TrayMinimiser::eventFilter(QObject* watched, QEvent* event)
{
    // The flag is cleared before the rules are asked, so later activations never show the icon
    // this way.
    if (watched == window_ && event->type() == QEvent::WindowActivate && firstActivation_) {
        firstActivation_ = false;
        // iconAtStart may be empty, so it is tested before it is called.
        if (rules_.iconAtStart && rules_.iconAtStart() && QSystemTrayIcon::isSystemTrayAvailable())
            icon_->show();
    }
    if (watched == window_ && event->type() == QEvent::WindowStateChange) {
        const auto* e = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMin = e->oldState() & Qt::WindowMinimized;
        const bool isMin = window_->windowState() & Qt::WindowMinimized;
        // A minimize the program has already recorded is not handled again. restore() clears the
        // flag before showing the window, so only a restore done by the window system reaches the
        // second branch.
        if (isMin && !wasMin && !minimised_) {
            minimise();
        } else if (!isMin && wasMin && minimised_) {
            minimised_ = false;
            Q_EMIT minimisedChanged(false);
        }
    }
    // The event is always passed on; the filter never consumes it.
    return QObject::eventFilter(watched, event);
}

} // namespace folian
