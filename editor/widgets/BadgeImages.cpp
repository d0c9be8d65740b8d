/*
 * Holds the badge icons by number: the built-in pictures from the compiled-in Qt resource fill 0
 * to BuiltInCount - 1, and each appended bitmap gets the next index.
 */
#include "BadgeImages.h"

#include <QPixmap>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this file-level helper.
static void initBadgeResources() { Q_INIT_RESOURCE(badges); }

namespace folian {

QImage BadgeImages::builtIn(int index)
{
    initBadgeResources();
    // Names are zero-padded to two digits: 7 loads badge07.png.
    return QImage(QStringLiteral(":/badges/badge%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

BadgeImages::BadgeImages() { resetToBuiltIn(); }

void BadgeImages::resetToBuiltIn()
{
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
    QImage img = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (img.width() > 16 || img.height() > 16)
        img = img.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!img.isNull()) {
        // The bottom-left pixel's colour marks transparency; every pixel of that colour is
        // cleared.
        const QRgb transparent = img.pixel(0, img.height() - 1);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == transparent)
                    img.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    icons_ << QIcon(QPixmap::fromImage(img));
    return int(icons_.size()) - 1;
}

} // namespace folian
