#pragma once
// The keyboard focus follows the mouse: moving over a control (a scroll
// area's viewport counts as the control) gives it the focus, while the
// window is the one in front and the rule says so.
#include <QObject>

#include <functional>

class QWidget;

namespace folian {

class MouseFocus final : public QObject {
    Q_OBJECT
public:
    // Watches control (and its viewport when it is a scroll area); allowed
    // may be empty (always).  The watcher lives as long as the control.
    static MouseFocus* follow(QWidget* control, std::function<bool()> allowed = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MouseFocus(QWidget* control, std::function<bool()> allowed);
    QWidget* control_;
    std::function<bool()> allowed_;
};

} // namespace folian
