#pragma once
// The tray behaviour both programs share.  Minimizing the window shows the
// short title (caption and tray hint) and, when the program's rule says so
// and the desktop has a tray, hides the window into the tray icon.  A click
// on the icon (with the one-click rule) restores or minimizes the window; a
// double click (without it) restores it.  The rules are asked each time, so
// a changed setting takes effect at once.
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

class QMainWindow;
class QMenu;

namespace folian {

class TrayMinimiser : public QObject {
    Q_OBJECT
public:
    struct Rules {
        std::function<bool()> intoTray;     // minimizing hides the window into the tray
        std::function<bool()> oneClick;     // one click restores or minimizes
        std::function<QString()> shortTitle; // the title while minimized
        // At the window's first activation the icon shows at once when this
        // says so (a program started minimized); may be empty.
        std::function<bool()> iconAtStart;
    };
    // Watches window's state; menu (may be null) becomes the icon's menu.
    TrayMinimiser(QMainWindow* window, Rules rules, QMenu* menu);

    QSystemTrayIcon* icon() const { return icon_; }
    bool minimised() const { return minimised_; }

    // The minimize event: short title, into the tray when the rule says so.
    void minimise();
    // Back to the window, in front.
    void restore();
    // A click on the icon.
    void activated(QSystemTrayIcon::ActivationReason reason);

Q_SIGNALS:
    // The minimized state changed (the caption and the commands follow).
    void minimisedChanged(bool minimised);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow* window_;
    Rules rules_;
    QSystemTrayIcon* icon_;
    bool minimised_ = false;
    bool firstActivation_ = true;
};

} // namespace folian
