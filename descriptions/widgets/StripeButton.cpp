/*
 * Draws a tool button icon in code: a 22 by 22 image with a glyph, either a letter A or a paint
 * pot, in the glyph colour above a stripe in the chosen colour. The current colour is read back
 * from that image. The constructor and setStripeColor both go through repaintPicture, which
 * redraws the whole image and resets the icon.
 */
#include "descriptions/widgets/StripeButton.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace folian {

StripeButton::StripeButton(Glyph glyph, QColor glyphColor, QColor altGlyphColor, QColor stripe,
                           QWidget* parent)
    : QToolButton(parent)
    , glyph_(glyph)
    , glyphColor_(glyphColor)
    , altGlyphColor_(altGlyphColor)
{
    setAutoRaise(true);
    setIconSize(QSize(22, 22));
    repaintPicture(stripe);
}

QColor StripeButton::currentColor() const
{
    // Row 18 is the stripe's first row, and it is written pixel by pixel after the glyph, so this
    // pixel holds exactly the stripe colour.
    return picture_.pixelColor(1, 18);
}

void StripeButton::setStripeColor(const QColor& c)
{
    // Compared by rgb(), so alpha is ignored. The swap lasts: with glyph black and alt white, a
    // black stripe gives a white glyph, which stays white for a later red stripe.
    if (c.rgb() == glyphColor_.rgb())
        std::swap(glyphColor_, altGlyphColor_);
    repaintPicture(c);
}

void StripeButton::repaintPicture(const QColor& stripe)
{
    picture_ = QImage(22, 22, QImage::Format_ARGB32);
    picture_.fill(Qt::transparent);
    {
        // The painter lives only in this block, so it has ended before the stripe pixels are set
        // directly on the image.
        QPainter p(&picture_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(glyphColor_, 2));
        if (glyph_ == Glyph::Text) {
            // A capital A above the stripe.
            p.drawLine(QPointF(5, 16), QPointF(11, 2));
            p.drawLine(QPointF(11, 2), QPointF(17, 16));
            p.drawLine(QPointF(7.5, 11), QPointF(14.5, 11));
        } else {
            // A tilted paint pot above the stripe.
            p.setBrush(glyphColor_);
            p.drawPolygon(QPolygonF({QPointF(4, 9), QPointF(11, 2), QPointF(17, 9), QPointF(10, 16)}));
            p.drawEllipse(QPointF(18.5, 13), 1.5, 2.5);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    // setPixelColor writes without blending, so the stripe colour is exact whatever antialiasing
    // left nearby.
    for (int y = 18; y <= 21; ++y)
        for (int x = 1; x <= 21; ++x)
            picture_.setPixelColor(x, y, stripe);
    setIcon(QIcon(QPixmap::fromImage(picture_)));
}

} // namespace folian
