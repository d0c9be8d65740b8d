#pragma once
// The badge image list `ilBadges`: 81 built-in 16x16 pictures (index 0 the
// overdue mark, 1..80 eight sets of ten) and, appended at run time, the
// branch-specific bitmaps of the open catalogues.
#include <QIcon>
#include <QImage>
#include <QList>

namespace folian {

class BadgeImages {
public:
    static constexpr int BuiltInCount = 81;
    static constexpr int OverdueMark = 0;

    BadgeImages();
    int count() const { return int(icons_.size()); }
    QIcon icon(int index) const; // null icon for -1 or an unknown index
    // Appends a branch bitmap, made transparent where it has the colour of
    // its bottom-left pixel; returns its index.
    int append(const QImage& bitmap);
    // Drops the appended bitmaps (when both panels are closed).
    void resetToBuiltIn();

    static QImage builtIn(int index);
    // The 16x16 notes picture of branches made from lines of text.
    static QImage notesPicture();
    // A badge bitmap as stored in a record's Badge field (a BMP stream).
    static QByteArray storedForm(const QImage& bitmap);

private:
    QList<QIcon> icons_;
};

} // namespace folian
