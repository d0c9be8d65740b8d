#pragma once
// A colour tool button whose picture carries a stripe (columns 1 to 21,
// rows 18 to 21) in the current colour.  The current colour is read back
// from the picture, at column 1, row 18.
#include <QColor>
#include <QImage>
#include <QToolButton>

namespace folian {

class StripeButton : public QToolButton {
    Q_OBJECT
public:
    enum class Glyph { Text, Background };
    // glyphColor and altGlyphColor are the two drawing colours of the
    // picture; the picture starts with glyphColor and the stripe colour.
    StripeButton(Glyph glyph, QColor glyphColor, QColor altGlyphColor, QColor stripe,
                 QWidget* parent = nullptr);

    // The colour of the stripe pixel (column 1, row 18).
    QColor currentColor() const;
    // Paints the stripe; when the colour equals the picture's drawing
    // colour the picture is first exchanged for its alternative.
    void setStripeColor(const QColor& c);
    QColor glyphColor() const { return glyphColor_; }
    const QImage& picture() const { return picture_; }

private:
    void repaintPicture(const QColor& stripe);

    Glyph glyph_;
    QColor glyphColor_, altGlyphColor_;
    QImage picture_;
};

} // namespace folian
