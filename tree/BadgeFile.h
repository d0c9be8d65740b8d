#pragma once
// Badges from picture files: a badge is 16x16 pixels.  A larger picture is
// refused; a smaller one keeps its pixels at the top left and the rest is
// filled with its bottom-left colour (the colour drawn transparent).
#include <QImage>
#include <QString>

namespace folian {

struct BadgePicture {
    QImage image;   // 16x16 when loaded
    QString error;  // why not; empty when loaded
};

// Reads path as a badge.  A file that is not a picture, or a picture larger
// than 16 pixels either way, gives an error (the size one starts with
// "HEIGHTxWIDTH: ").
BadgePicture loadBadgeFile(const QString& path);
// The same for a picture already read.
BadgePicture badgeFromImage(const QImage& picture);

} // namespace folian
