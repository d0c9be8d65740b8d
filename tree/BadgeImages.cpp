/*
 * Keeps the badge icon list: built-in pictures loaded from Qt resources, then branch bitmaps
 * appended at run time with their bottom-left colour made transparent. An index is a position in
 * icons_, so the built-ins hold 0..80 and appended bitmaps follow in order until resetToBuiltIn
 * drops them. Static helpers draw the notes picture and write a bitmap as BMP bytes.
 */
#include "tree/BadgeImages.h"

#include <QBuffer>
#include <QPainter>
#include <QPixmap>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-level function.
static void initBadgeResources() { Q_INIT_RESOURCE(badges); }

namespace folian {

QImage BadgeImages::builtIn(int index)
{
    initBadgeResources();
    // The index is zero-padded to two digits: 7 gives ":/badges/badge07.png"; an index with no
    // such file gives a null image.
    return QImage(QStringLiteral(":/badges/badge%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

QImage BadgeImages::notesPicture()
{
    // A ruled sheet with a folded corner, on white, which the bottom-left
    // pixel makes transparent.
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(255, 250, 205));
    p.drawPolygon(QPolygon({QPoint(2, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(2, 14)}));
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    p.setPen(QColor(70, 110, 190));
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(4, y, 11, y);
    return img;
}

QByteArray BadgeImages::storedForm(const QImage& bitmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bitmap.save(&buffer, "BMP");
    return bytes;
}

BadgeImages::BadgeImages() { resetToBuiltIn(); }

void BadgeImages::resetToBuiltIn()
{
    // Clearing first lets the constructor and later resets start from exactly the built-in
    // pictures.
    icons_.clear();
    for (int i = 0; i < BuiltInCount; ++i)
        icons_ << QIcon(QPixmap::fromImage(builtIn(i)));
}

QIcon BadgeImages::icon(int index) const
{
    if (index < 0 || index >= icons_.size())
        return {};
    return icons_.at(index);
}

int BadgeImages::append(const QImage& bitmap)
{
    // ARGB32 gives the pixels an alpha channel, so the transparent colour can be set below.
    QImage img = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (img.width() > 16 || img.height() > 16)
        img = img.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!img.isNull()) {
        // The colour is sampled after scaling and compared exactly, so pixels that smooth scaling
        // blended toward it stay opaque.
        const QRgb transparent = img.pixel(0, img.height() - 1);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == transparent)
                    img.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    icons_ << QIcon(QPixmap::fromImage(img));
    // The new icon's index is its position; the first append after a reset returns 81.
    return int(icons_.size()) - 1;
}

} // namespace folian
