/*
 * Draws a 20-segment level meter that jumps up to each setLevel() value and then falls back on a
 * 40 ms timer, with a slower peak mark. While no button is held, the cursor shows whether a drag
 * would move or size it; a left press inside a parent starts the drag, and each move recomputes
 * the bounds from the press point and the start bounds, clamped to the parent.
 */
#include "SpeechLevelMeter.h"
#include "SpeechTexts.h"

#include <QMouseEvent>
#include <QPainter>

namespace folian::speech {

SpeechLevelMeter::SpeechLevelMeter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("speechLevelMeter"));
    setToolTip(tx(texts::SpeechLevel));
    setMinimumSize(40, 10);
    setMouseTracking(true);
    decay_.setInterval(40);
    connect(&decay_, &QTimer::timeout, this, &SpeechLevelMeter::decay);
}

bool SpeechLevelMeter::inGrip(const QPoint& p) const
{
    // A kGrip-pixel square at the lower right: for a 160×24 meter, x ≥ 152 and y ≥ 16.
    return p.x() >= width() - kGrip && p.y() >= height() - kGrip;
}

void SpeechLevelMeter::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !parentWidget())
        return QWidget::mousePressEvent(e);
    drag_ = inGrip(e->position().toPoint()) ? Drag::Size : Drag::Move;
    // Taken in the parent's coordinates, because the meter moves under the mouse while it is
    // dragged.
    pressedAt_ = mapToParent(e->position().toPoint());
    startBounds_ = geometry();
    e->accept();
}

void SpeechLevelMeter::mouseMoveEvent(QMouseEvent* e)
{
    if (drag_ == Drag::None) {
        setCursor(inGrip(e->position().toPoint()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
        return;
    }
    const QRect area = parentWidget()->rect();
    const QPoint delta = mapToParent(e->position().toPoint()) - pressedAt_;
    QRect r = startBounds_;
    if (drag_ == Drag::Move) {
        r.moveTopLeft(r.topLeft() + delta);
        // Kept wholly inside the parent where it fits.
        r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width() + 1)));
        r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height() + 1)));
    } else {
        // Sizing keeps the minimum size and stops at the parent's right and bottom edges.
        r.setWidth(std::clamp(r.width() + delta.x(), minimumWidth(), std::max(minimumWidth(), area.right() - r.left() + 1)));
        r.setHeight(std::clamp(r.height() + delta.y(), minimumHeight(), std::max(minimumHeight(), area.bottom() - r.top() + 1)));
    }
    setGeometry(r);
    e->accept();
}

void SpeechLevelMeter::mouseReleaseEvent(QMouseEvent* e)
{
    if (drag_ == Drag::None)
        return QWidget::mouseReleaseEvent(e);
    drag_ = Drag::None;
    e->accept();
}

void SpeechLevelMeter::setLevel(int percent)
{
    percent = std::clamp(percent, 0, 100);
    // Higher levels show at once; lower ones only through decay().
    if (percent >= shown_)
        shown_ = percent;
    peak_ = std::max(peak_, percent);
    if (!decay_.isActive())
        decay_.start();
    update();
}

void SpeechLevelMeter::decay()
{
    // Falls by a share of the scale per step, the peak mark more slowly.
    shown_ = std::max(0, shown_ - 6);
    peak_ = std::max(shown_, peak_ - 2);
    // The timer stops once both have reached zero, and setLevel() restarts it.
    if (shown_ == 0 && peak_ == 0)
        decay_.stop();
    update();
}

void SpeechLevelMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(1, 1, -1, -1);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    constexpr int segments = 20;
    const double w = double(r.width()) / segments;
    // Rounded to whole segments: level 37 gives (740 + 50) / 100 = 7 lit segments.
    const int lit = (shown_ * segments + 50) / 100;
    for (int i = 0; i < segments; ++i) {
        const QRectF seg(r.left() + i * w + 1, r.top() + 1, w - 2, r.height() - 2);
        // Segments 0 to 11 are green, 12 to 16 yellow and 17 to 19 red.
        QColor c = i < segments * 6 / 10 ? QColor(0x2e, 0xa0, 0x43) : i < segments * 85 / 100 ? QColor(0xe0, 0xb0, 0x10) : QColor(0xd0, 0x30, 0x20);
        if (i >= lit)
            c = c.lighter(260);
        p.fillRect(seg, c);
    }
    // The sizing corner.
    p.setPen(palette().color(QPalette::Mid));
    for (int i = 3; i <= kGrip; i += 3)
        p.drawLine(width() - i, height() - 2, width() - 2, height() - i);
    if (peak_ > 0) {
        // Level 100 would give segment 20, so it is capped at 19, the middle of the last segment.
        const int x = r.left() + int(std::min(segments - 1, peak_ * segments / 100) * w + w / 2);
        p.setPen(QPen(palette().color(QPalette::Text), 2));
        p.drawLine(x, r.top() + 1, x, r.bottom() - 1);
    }
}

} // namespace folian::speech
