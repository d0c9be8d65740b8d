#include "SpeechLevelMeter.h"

#include <QPainter>

namespace folian::speech {

SpeechLevelMeter::SpeechLevelMeter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("speechLevelMeter"));
    setToolTip(tr("Speech level"));
    setMinimumSize(40, 10);
    decay_.setInterval(40);
    connect(&decay_, &QTimer::timeout, this, &SpeechLevelMeter::decay);
}

void SpeechLevelMeter::setLevel(int percent)
{
    percent = std::clamp(percent, 0, 100);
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
    const int lit = (shown_ * segments + 50) / 100;
    for (int i = 0; i < segments; ++i) {
        const QRectF seg(r.left() + i * w + 1, r.top() + 1, w - 2, r.height() - 2);
        QColor c = i < segments * 6 / 10 ? QColor(0x2e, 0xa0, 0x43) : i < segments * 85 / 100 ? QColor(0xe0, 0xb0, 0x10) : QColor(0xd0, 0x30, 0x20);
        if (i >= lit)
            c = c.lighter(260);
        p.fillRect(seg, c);
    }
    if (peak_ > 0) {
        const int x = r.left() + int(std::min(segments - 1, peak_ * segments / 100) * w + w / 2);
        p.setPen(QPen(palette().color(QPalette::Text), 2));
        p.drawLine(x, r.top() + 1, x, r.bottom() - 1);
    }
}

} // namespace folian::speech
