/*
 * Pure helpers for the editor's line-spacing spin, zoom, ruler markers, bookmarks and colours;
 * none keeps state. Ruler arithmetic converts points to pixels at 4/3 (12 pt is 16 px) and back
 * with rounding.
 */
#include "descriptions/DescriptionRules.h"

#include <algorithm>
#include <cmath>

namespace folian::descr {

int lineSpacingSpinValue(double lineSpacingPoints)
{
    const int pts = int(std::lround(lineSpacingPoints));
    // Spacing at or below single line shows 0 on the spin; above it, the spin shows the excess in
    // whole points, capped at kSpinMax.
    if (pts <= kSingleLinePoints)
        return 0;
    return std::min(pts - kSingleLinePoints, kSpinMax);
}

LineSpacing lineSpacingFromSpin(int spin)
{
    LineSpacing s;
    // Any spin value of 0 or less means single spacing, and the points are the clamped spin plus
    // the single-line points.
    s.single = spin <= 0;
    s.points = std::clamp(spin, kSpinMin, kSpinMax) + kSingleLinePoints;
    return s;
}

double pointsToPixels(double points)
{
    return points * 4.0 / 3.0;
}

int pixelsToPoints(double pixels)
{
    return int(std::lround(pixels * 3.0 / 4.0));
}

bool zoomAccepted(int numerator)
{
    // 1/64 .. 64 as a fraction over 64.
    return numerator >= 1 && numerator <= kZoomDenominator * 64;
}

int zoomIn(int numerator)
{
    // A step that would leave the accepted range keeps the old zoom, so zooming at a limit does
    // nothing.
    const int next = numerator + kZoomStep;
    return zoomAccepted(next) ? next : numerator;
}

int zoomOut(int numerator)
{
    const int next = numerator - kZoomStep;
    return zoomAccepted(next) ? next : numerator;
}

MarkerCentres markerCentres(const Indents& in, int formatWidthPx)
{
    MarkerCentres c;
    c.firstInd = pointsToPixels(in.firstLine);
    c.leftInd = pointsToPixels(in.firstLine + in.leftOffset);
    c.rightInd = formatWidthPx - pointsToPixels(in.right);
    return c;
}

Indents dropMarker(const Indents& in, RulerMarker marker, double centrePx, int formatWidthPx)
{
    Indents out = in;
    const MarkerCentres now = markerCentres(in, formatWidthPx);
    auto leftFrom = [&](double leftCentrePx) {
        const int pts = pixelsToPoints(leftCentrePx);
        // The left marker is stored relative to the first-line marker and may not lie left of the
        // page edge, so leftOffset never goes below -firstLine.
        out.leftOffset = std::max(pts - out.firstLine, -out.firstLine);
    };
    switch (marker) {
    // Moving the first-line marker keeps the left marker in place. Example: with firstLine 36 and
    // leftOffset 0, a drop at 24 px makes firstLine 18 and leftOffset 18, so the left edge stays
    // at 36 pt.
    case RulerMarker::FirstInd:
        out.firstLine = std::max(0, pixelsToPoints(centrePx));
        leftFrom(now.leftInd);
        break;
    case RulerMarker::LeftInd:
        leftFrom(centrePx);
        break;
    case RulerMarker::RightInd:
        // Measured from the format's right edge: with width 600 px, a drop at 552 px gives 48 px,
        // which is 36 pt.
        out.right = std::max(0, pixelsToPoints(formatWidthPx - centrePx));
        break;
    }
    return out;
}

int clampMarkerLeft(int left, int rulerWidth, int markerWidth)
{
    return std::clamp(left, 0, std::max(0, rulerWidth - markerWidth));
}

QString rulerTicks()
{
    QString s;
    s.reserve(200);
    for (int i = 0; i < 100; ++i)
        s += QStringLiteral("\t|");
    return s;
}

std::optional<int> bookmarkToStoreOnLeave(const BookmarkLeaveState& s)
{
    if (!s.modeOn || !s.buttonVisible || s.tableEmpty || !s.openingComplete)
        return std::nullopt;
    // A caret is written only when it has moved, and only while the mode is on, its button shows,
    // the table has rows and opening has finished.
    if (s.storedBm == s.caret)
        return std::nullopt;
    return s.caret;
}

std::optional<int> caretOnArrival(bool modeOn, int storedBm)
{
    if (!modeOn || storedBm == 0)
        return std::nullopt;
    return storedBm;
}

quint32 toColorRef(const QColor& c)
{
    // Red goes in the low byte and blue in the high one: QColor(0x12,0x34,0x56) gives 0x563412.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QColor fromColorRef(quint32 v)
{
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

const QList<std::pair<QString, int>>& defaultToolbarWidths()
{
    static const QList<std::pair<QString, int>> widths = {
        {QStringLiteral("tbFontStyles"), 70}, {QStringLiteral("tbAlign"), 60},
        {QStringLiteral("tbBullets"), 40},    {QStringLiteral("tbClipBrd"), 81},
        {QStringLiteral("tbInsert"), 151},    {QStringLiteral("tbImpExp"), 60},
        {QStringLiteral("tbBM"), 20},         {QStringLiteral("tbFont"), 227},
        {QStringLiteral("tbColor"), 82},      {QStringLiteral("tbRtfTxt"), 43},
        {QStringLiteral("tbLines"), 105},     {QStringLiteral("tbInd"), 40},
        {QStringLiteral("tbUndoRedo"), 40},   {QStringLiteral("tbLinesOp"), 41},
        {QStringLiteral("tbCalc"), 41},       {QStringLiteral("tbCheck"), 60},
    };
    return widths;
}

} // namespace folian::descr
