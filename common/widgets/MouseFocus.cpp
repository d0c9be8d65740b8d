/*
 * Gives a control the keyboard focus when the mouse moves over it, through an event filter on the
 * control or its viewport, provided the window is active and the optional rule agrees.
 */
#include "MouseFocus.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

namespace folian {

// The control is the QObject parent, so the filter is deleted with the control.
MouseFocus::MouseFocus(QWidget* control, std::function<bool()> allowed)
    : QObject(control), control_(control), allowed_(std::move(allowed))
{
}

MouseFocus* MouseFocus::follow(QWidget* control, std::function<bool()> allowed)
{
    auto* f = new MouseFocus(control, std::move(allowed));
    QWidget* surface = control;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        surface = area->viewport();
    // Without mouse tracking, move events arrive only while a button is held.
    surface->setMouseTracking(true);
    surface->installEventFilter(f);
    return f;
}

bool MouseFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && control_->isVisible() && !control_->hasFocus()
        && control_->window()->isActiveWindow() && (!allowed_ || allowed_()))
        control_->setFocus(Qt::MouseFocusReason);
    return QObject::eventFilter(watched, event);
}

} // namespace folian
