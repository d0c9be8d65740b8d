#include "DescriptionLinkWatcher.h"

#include <QMouseEvent>
#include <QTextEdit>

namespace folian {

DescriptionLinkWatcher::DescriptionLinkWatcher(QTextEdit* edit) : QObject(edit), edit_(edit), viewport_(edit->viewport())
{
    edit_->viewport()->installEventFilter(this);
    edit_->viewport()->setMouseTracking(true);
}

bool DescriptionLinkWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // Compared with the pointer kept at the start: the viewport still sends
    // events while the editor around it is being destroyed.
    if (watched != viewport_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        pressed_ = e->button() == Qt::LeftButton ? edit_->anchorAt(e->position().toPoint()) : QString();
        modifiers_ = e->modifiers();
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        // A click: pressed and released on the same link, not a drag over it.
        const QString target = e->button() == Qt::LeftButton ? edit_->anchorAt(e->position().toPoint()) : QString();
        if (!target.isEmpty() && target == pressed_ && !edit_->textCursor().hasSelection())
            Q_EMIT linkClicked(target, modifiers_);
        pressed_.clear();
        break;
    }
    case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QString target = edit_->anchorAt(e->position().toPoint());
        if (target != hovered_) {
            hovered_ = target;
            edit_->viewport()->setCursor(target.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
            Q_EMIT linkHovered(target);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace folian
