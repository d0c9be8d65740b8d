/*
 * Scales what a QTextDocument shows by a factor: font point and pixel sizes and picture sizes.
 * scaleFormat works out one scaled format. scaleRange collects the scaled formats of blocks and
 * character fragments first, then applies them in one edit block. scaleDocument also scales the
 * default font and covers every position. A picture with no stored size gets its natural size
 * times the factor plus a ZoomNaturalSizeProperty mark, so scaling back to 1:1 drops the size
 * again instead of keeping an explicit one.
 */
#include "descriptions/DocumentZoom.h"

#include "descriptions/DescriptionFormats.h"

#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>

#include <cmath>
#include <vector>

namespace folian::descr {
namespace {

// The natural size comes from the document's resource named by the picture, read as QImage or
// QPixmap. An empty size means neither loaded, and such a size-less picture is then not resized.
QSizeF naturalImageSize(QTextDocument& doc, const QTextImageFormat& f)
{
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    if (res.canConvert<QImage>()) {
        const QImage img = res.value<QImage>();
        if (!img.isNull())
            return img.size();
    }
    if (res.canConvert<QPixmap>()) {
        const QPixmap pm = res.value<QPixmap>();
        if (!pm.isNull())
            return pm.size();
    }
    return {};
}

// Returns true when fmt was changed.
bool scaleFormat(QTextDocument& doc, QTextCharFormat& fmt, double factor)
{
    bool changed = false;
    if (fmt.hasProperty(QTextFormat::FontPointSize)) {
        fmt.setFontPointSize(fmt.fontPointSize() * factor);
        changed = true;
    }
    if (fmt.hasProperty(QTextFormat::FontPixelSize)) {
        // Pixel sizes stay whole and at least 1: 3 px at factor 0.25 gives 0.75, which rounds to
        // 1.
        fmt.setProperty(QTextFormat::FontPixelSize,
                        std::max(1, int(std::lround(fmt.intProperty(QTextFormat::FontPixelSize) * factor))));
        changed = true;
    }
    if (fmt.isImageFormat()) {
        QTextImageFormat img = fmt.toImageFormat();
        const bool hasW = img.hasProperty(QTextFormat::ImageWidth);
        const bool hasH = img.hasProperty(QTextFormat::ImageHeight);
        // Example: a picture 200 wide shown at 1.5 holds width 300 and the mark. Factor 1/1.5
        // gives 200, within 0.5 of the natural width, so both sizes and the mark are cleared.
        if (img.boolProperty(ZoomNaturalSizeProperty)) {
            // Zoomed from its natural size: back at 1:1 it has no explicit size.
            const QSizeF nat = naturalImageSize(doc, img);
            const double w = img.width() * factor;
            if (!nat.isEmpty() && std::abs(w - nat.width()) < 0.5) {
                img.clearProperty(QTextFormat::ImageWidth);
                img.clearProperty(QTextFormat::ImageHeight);
                img.clearProperty(ZoomNaturalSizeProperty);
            } else {
                img.setWidth(w);
                img.setHeight(img.height() * factor);
            }
        } else if (hasW || hasH) {
            if (hasW)
                img.setWidth(img.width() * factor);
            if (hasH)
                img.setHeight(img.height() * factor);
        } else {
            const QSizeF nat = naturalImageSize(doc, img);
            if (!nat.isEmpty()) {
                img.setWidth(nat.width() * factor);
                img.setHeight(nat.height() * factor);
                img.setProperty(ZoomNaturalSizeProperty, true);
            }
        }
        fmt = img;
        // Every picture format counts as changed, even one whose size stayed.
        changed = true;
    }
    return changed;
}

} // namespace

void scaleRange(QTextDocument& doc, int from, int to, double factor)
{
    if (factor <= 0 || factor == 1.0 || from >= to)
        return;
    struct Change {
        int start, end;
        QTextCharFormat fmt;
    };
    std::vector<Change> changes;
    std::vector<std::pair<int, QTextCharFormat>> blockChanges;
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        // A block's own character format is scaled only when the block starts inside the range, so
        // a partly covered first block keeps it.
        if (b.position() >= from) {
            QTextCharFormat bf = b.charFormat();
            if (scaleFormat(doc, bf, factor))
                blockChanges.emplace_back(b.position(), bf);
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int s = std::max(frag.position(), from);
            const int e = std::min(frag.position() + frag.length(), to);
            if (s >= e)
                continue;
            QTextCharFormat f = frag.charFormat();
            if (scaleFormat(doc, f, factor))
                changes.push_back({s, e, f});
        }
    }
    // All formats are read before the first edit, so every scaled format is computed from the
    // unmodified document.
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (const auto& [pos, f] : blockChanges) {
        c.setPosition(pos);
        c.setBlockCharFormat(f);
    }
    for (const Change& ch : changes) {
        c.setPosition(ch.start);
        c.setPosition(ch.end, QTextCursor::KeepAnchor);
        c.setCharFormat(ch.fmt);
    }
    c.endEditBlock();
}

void scaleDocument(QTextDocument& doc, double factor)
{
    if (factor <= 0 || factor == 1.0)
        return;
    QFont f = doc.defaultFont();
    // The default font is scaled in whichever unit it is set, points first.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * factor);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * factor))));
    doc.setDefaultFont(f);
    scaleRange(doc, 0, doc.characterCount(), factor);
}

} // namespace folian::descr
