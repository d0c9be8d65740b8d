/*
 * Turns a picture file, or an image already read, into a 16x16 RGB32 badge or an error text.
 * loadBadgeFile rejects an oversized file from its header size, reads it and passes the image to
 * badgeFromImage, which applies the same size rule and pads smaller pictures. Each result fills
 * either the image or the error.
 */
#include "BadgeFile.h"

#include "common/InterfaceTexts.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace folian {
namespace {

constexpr int kSide = 16;
inline constexpr Text TooLarge{"Messages", "BadgeTooLarge", "a badge must be 16x16 pixels or smaller."};
inline constexpr Text NotAPicture{"Messages", "BadgeNotAPicture", "\"%1\" is not a picture that can be read: %2"};

} // namespace

BadgePicture badgeFromImage(const QImage& picture)
{
    // The size text gives height first: a picture 20 wide and 18 high yields "18x20: " followed by
    // the message.
    if (picture.height() > kSide || picture.width() > kSide)
        return {{}, QStringLiteral("%1x%2: ").arg(picture.height()).arg(picture.width()) + tx(TooLarge)};
    if (picture.height() == kSide && picture.width() == kSide)
        return {picture.convertToFormat(QImage::Format_RGB32), {}};
    QImage padded(kSide, kSide, QImage::Format_RGB32);
    // For a picture 10 wide and 12 high, pixel (0,11) is sampled, so the right 6 columns and the
    // bottom 4 rows take that colour.
    padded.fill(picture.pixelColor(0, picture.height() - 1));
    QPainter painter(&padded);
    painter.drawImage(0, 0, picture);
    painter.end();
    return {padded, {}};
}

BadgePicture loadBadgeFile(const QString& path)
{
    QImageReader reader(path);
    // Only the size is read before the refusal, so a huge file costs nothing.
    const QSize size = reader.size();
    // An invalid size means the reader could not tell it from the header, so the check is left to
    // badgeFromImage after reading.
    if (size.isValid() && (size.height() > kSide || size.width() > kSide))
        return {{}, QStringLiteral("%1x%2: ").arg(size.height()).arg(size.width()) + tx(TooLarge)};
    const QImage image = reader.read();
    if (image.isNull())
        return {{}, tx(NotAPicture).arg(QFileInfo(path).fileName(), reader.errorString())};
    return badgeFromImage(image);
}

} // namespace folian
