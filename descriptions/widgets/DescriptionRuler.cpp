/*
 * Shows a ruler with a tick strip and three triangle markers, and turns indents into marker
 * positions and dragged markers back into indents. An attached editor drives it: resizes of the
 * editor's viewport and its zoomChanged signal both lead to placeAgain, which re-places the
 * markers from the last indents passed to placeMarkers. Positions go through descr::markerCentres
 * in unzoomed pixels, are scaled by the editor's zoom and shifted by originX. A left press on a
 * marker, caught by this ruler's event filter, starts a drag. Moves shift the marker and a dotted
 * guide over the viewport, and the release emits markerDropped in unzoomed pixels.
 */
#include "descriptions/widgets/DescriptionRuler.h"

#include "descriptions/widgets/DescriptionEdit.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace folian {
namespace {

// The ruler is two marker heights plus 8 tall (22 pixels): the down-pointing marker sits on the
// top row, the other two on the bottom row, with the ticks between them.
constexpr int kMarkerWidth = 9;
constexpr int kMarkerHeight = 7;

// A triangle marker pointing down (first line) or up (left, right).
class RulerMarkerWidget : public QWidget {
public:
    RulerMarkerWidget(bool pointsDown, QWidget* parent)
        : QWidget(parent), down_(pointsDown)
    {
        setFixedSize(kMarkerWidth, kMarkerHeight);
        setCursor(Qt::SizeHorCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(64, 64, 64));
        p.setBrush(QColor(200, 200, 200));
        // Taking 1 off the size keeps the outline's right and bottom edges inside the widget.
        const double w = width() - 1, h = height() - 1;
        if (down_)
            p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(w, 0), QPointF(w / 2, h)}));
        else
            p.drawPolygon(QPolygonF({QPointF(0, h), QPointF(w, h), QPointF(w / 2, 0)}));
    }

private:
    bool down_;
};

// The dotted vertical line across the editor while a marker is dragged.
class GuideLine : public QWidget {
public:
    explicit GuideLine(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("rulerGuideLine"));
        // The guide sits over the viewport, so it must not swallow clicks meant for the text.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(0, 0, 0, height());
    }
};

} // namespace

DescriptionRuler::DescriptionRuler(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlRuler"));
    setFixedHeight(kMarkerHeight * 2 + 8);
    setAutoFillBackground(true);
    ticks_ = new QLabel(this);
    ticks_->setObjectName(QStringLiteral("pnlRuler2"));
    ticks_->setText(descr::rulerTicks());
    ticks_->setTextFormat(Qt::PlainText);
    ticks_->setStyleSheet(QStringLiteral("color: gray; background: white; font-size: 6pt;"));
    // The width here is the one before any layout; resizeEvent sets it again.
    ticks_->setGeometry(4, kMarkerHeight, std::max(0, width() - 8), kMarkerHeight + 2);
    firstInd_ = new RulerMarkerWidget(true, this);
    firstInd_->setObjectName(QStringLiteral("FirstInd"));
    firstInd_->move(0, 0);
    leftInd_ = new RulerMarkerWidget(false, this);
    leftInd_->setObjectName(QStringLiteral("LeftInd"));
    // Left and right indent share the bottom row; their x is set only by placeMarkers.
    leftInd_->move(0, height() - kMarkerHeight);
    rightInd_ = new RulerMarkerWidget(false, this);
    rightInd_->setObjectName(QStringLiteral("RightInd"));
    rightInd_->move(0, height() - kMarkerHeight);
    // The ruler handles the markers' mouse events in eventFilter rather than in the markers
    // themselves.
    for (QWidget* m : {firstInd_, leftInd_, rightInd_})
        m->installEventFilter(this);
}

void DescriptionRuler::setEditor(DescriptionEdit* editor)
{
    if (editor == editor_)
        return;
    // The guide is a child of the old editor's viewport; deleting it nulls the QPointer, so the
    // next drag creates one in the new viewport.
    if (guide_)
        delete guide_;
    if (editor_) {
        editor_->viewport()->removeEventFilter(this);
        disconnect(editor_, nullptr, this, nullptr);
    }
    editor_ = editor;
    if (editor_) {
        editor_->viewport()->installEventFilter(this);
        connect(editor_, &DescriptionEdit::zoomChanged, this, &DescriptionRuler::placeAgain);
    }
}

double DescriptionRuler::zoom() const { return editor_ ? editor_->zoomFactor() : 1.0; }

void DescriptionRuler::placeAgain()
{
    // A resize or zoom during a drag would otherwise move the dragged marker away from the mouse.
    if (!dragged_)
        placeMarkers(indents_);
}

QWidget* DescriptionRuler::marker(descr::RulerMarker m) const
{
    switch (m) {
    case descr::RulerMarker::FirstInd: return firstInd_;
    case descr::RulerMarker::LeftInd: return leftInd_;
    case descr::RulerMarker::RightInd: return rightInd_;
    }
    return nullptr;
}

descr::RulerMarker DescriptionRuler::kindOf(QWidget* m) const
{
    if (m == firstInd_)
        return descr::RulerMarker::FirstInd;
    if (m == leftInd_)
        return descr::RulerMarker::LeftInd;
    // Any widget other than the first two counts as RightInd; it is only called with the dragged
    // marker.
    return descr::RulerMarker::RightInd;
}

int DescriptionRuler::originX() const
{
    if (!editor_)
        return 0;
    // The document margin is scaled by the zoom to get view pixels, e.g. margin 4 at zoom 1.5
    // gives 6.
    const int margin = int(std::lround(editor_->document()->documentMargin() * zoom()));
    QWidget* vp = editor_->viewport();
    // A viewport in another top-level window has no common window to map through, so its own x
    // plus the margin is used.
    if (vp->window() != window())
        return vp->x() + margin;
    return vp->mapTo(window(), QPoint(margin, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
}

int DescriptionRuler::formatWidth() const
{
    if (!editor_)
        return width();
    const double margin = editor_->document()->documentMargin() * zoom();
    const double tw = editor_->document()->textWidth();
    // A text width of zero or less means the text wraps at the viewport; e.g. viewport 400, margin
    // 4, zoom 2 gives (400 - 16) / 2 = 192.
    const double w = tw > 0 ? tw : editor_->viewport()->width();
    return std::max(0, int((w - 2 * margin) / zoom()));
}

void DescriptionRuler::placeMarkers(const descr::Indents& indents)
{
    // Kept so that placeAgain can repeat the placement after a resize or zoom.
    indents_ = indents;
    const descr::MarkerCentres c = descr::markerCentres(indents, formatWidth());
    const int o = originX();
    const int half = kMarkerWidth / 2;
    const double z = zoom();
    // A marker never leaves the ruler, even for indents beyond the text area.
    auto place = [&](QWidget* m, double centre) {
        // Left edge = origin + zoomed centre - half width, e.g. 10 + 100 * 1.5 - 4 = 156, then
        // clamped into the ruler.
        m->move(descr::clampMarkerLeft(int(std::lround(o + centre * z - half)), width(), m->width()), m->y());
    };
    place(firstInd_, c.firstInd);
    place(leftInd_, c.leftInd);
    place(rightInd_, c.rightInd);
}

bool DescriptionRuler::eventFilter(QObject* watched, QEvent* event)
{
    if (editor_ && watched == editor_->viewport() && event->type() == QEvent::Resize) {
        // The text area's width is known only once the editor is laid out.
        placeAgain();
        // Returning false lets the viewport still process its own resize.
        return false;
    }
    auto* m = qobject_cast<QWidget*>(watched);
    const QEvent::Type t = event->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease;
    if (mouse && (m == firstInd_ || m == leftInd_ || m == rightInd_)) {
        auto* me = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton) {
                RulerItemMouseDown(m, m->mapTo(this, me->position().toPoint()).x());
                return true;
            }
            // Presses with other buttons go on to the base filter and the marker.
            break;
        case QEvent::MouseMove:
            if (dragged_) {
                RulerItemMouseMove(m->mapTo(this, me->position().toPoint()).x());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragged_ && me->button() == Qt::LeftButton) {
                markerMouseUp();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DescriptionRuler::RulerItemMouseDown(QWidget* m, int x)
{
    dragged_ = m;
    // Kept for the whole drag so the guide and the drop use the same centre as the press (9 / 2 =
    // 4).
    halfWidth_ = m->width() / 2;
    // The marker jumps so that its centre lies under the press point.
    m->move(descr::clampMarkerLeft(x - halfWidth_, width(), m->width()), m->y());
    if (editor_) {
        if (!guide_)
            guide_ = new GuideLine(editor_->viewport());
        guide_->show();
        guide_->raise();
    }
    moveGuide();
}

void DescriptionRuler::RulerItemMouseMove(int x)
{
    if (!dragged_)
        return;
    dragged_->move(descr::clampMarkerLeft(x - halfWidth_, width(), dragged_->width()), dragged_->y());
    moveGuide();
}

void DescriptionRuler::moveGuide()
{
    if (!guide_ || !dragged_ || !editor_)
        return;
    const int centre = dragged_->x() + halfWidth_;
    // Ruler x to viewport x: originX already includes the zoomed margin, so it is added back, e.g.
    // 156 - 10 + 6 = 152.
    const int vx = centre - originX() + int(std::lround(editor_->document()->documentMargin() * zoom()));
    guide_->setGeometry(vx, 0, 1, editor_->viewport()->height());
}

void DescriptionRuler::markerMouseUp()
{
    QWidget* m = dragged_;
    dragged_ = nullptr;
    if (guide_)
        guide_->hide();
    // Undoes placeMarkers, e.g. (152 + 4 - 10) / 1.5 = 97.3 unzoomed pixels from the formatting
    // rectangle's left edge.
    const double centre = (m->x() + halfWidth_ - originX()) / zoom();
    Q_EMIT markerDropped(kindOf(m), centre, formatWidth());
}

void DescriptionRuler::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // pnlRulerResize: the tick background is 8 pixels narrower than the ruler.
    ticks_->setGeometry(4, kMarkerHeight, std::max(0, width() - 8), kMarkerHeight + 2);
    // The clamp depends on the ruler's width, so the markers are placed again.
    placeAgain();
}

} // namespace folian
