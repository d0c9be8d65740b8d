#pragma once
// Small rules of the description editor, kept free of widgets so they can be
// tested on their own: spacing spins, zoom steps, ruler units, bookmarks,
// colour values and the default widths of the formatting tool bars.
#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace folian::descr {

// ---- Paragraph spacing -------------------------------------------------
// The line-spacing spin counts points above a 13-point single line.
inline constexpr int kSingleLinePoints = 13;
inline constexpr int kSpinMin = 0;
inline constexpr int kSpinMax = 99;

// Value the line-spacing spin shows for a paragraph line spacing in points
// (0 for single spacing or any spacing of 13 points or less).
int lineSpacingSpinValue(double lineSpacingPoints);

struct LineSpacing {
    bool single = true;     // single spacing; otherwise "at least" points
    int points = kSingleLinePoints;
};
// Line spacing written for a spin value: single for 0 or less, otherwise at
// least spin + 13 points.
LineSpacing lineSpacingFromSpin(int spin);

// ---- Units ---------------------------------------------------------------
// Document and ruler pixels are at 96 per inch: 4/3 pixels per point.
double pointsToPixels(double points);
int pixelsToPoints(double pixels);  // rounded to the nearest point

// ---- Zoom ----------------------------------------------------------------
// The zoom of a panel is a numerator over 64.
inline constexpr int kZoomDenominator = 64;
inline constexpr int kZoomStep = 4;
// Ratios from 1/64 to 64 are accepted; anything else leaves the zoom as is.
bool zoomAccepted(int numerator);
// Zoom in / out by one step; returns the current value when the step would
// leave the accepted range.
int zoomIn(int numerator);
int zoomOut(int numerator);
inline double zoomRatio(int numerator) { return double(numerator) / kZoomDenominator; }

// ---- Ruler ----------------------------------------------------------------
// Paragraph indents in points, as the ruler reads and writes them.
struct Indents {
    int firstLine = 0;   // first-line indent from the left edge
    int leftOffset = 0;  // left indent of the other lines relative to the first line
    int right = 0;       // right indent from the right edge
};
enum class RulerMarker { FirstInd, LeftInd, RightInd };
// Centre positions (pixels from the left of the formatting rectangle) of the
// three markers for a formatting rectangle of the given width.
struct MarkerCentres {
    double firstInd = 0, leftInd = 0, rightInd = 0;
};
MarkerCentres markerCentres(const Indents& in, int formatWidthPx);
// Indents after a marker has been dropped at centrePx.
Indents dropMarker(const Indents& in, RulerMarker marker, double centrePx, int formatWidthPx);
// Clamp of a dragged marker's left edge.
int clampMarkerLeft(int left, int rulerWidth, int markerWidth);
// The tick caption of the ruler background: 200 characters, Tab and "|".
QString rulerTicks();

// ---- Bookmarks -------------------------------------------------------------
struct BookmarkLeaveState {
    bool modeOn = false;          // spbBM down
    bool buttonVisible = true;    // spbBM visible
    bool tableEmpty = false;
    bool openingComplete = true;
    int storedBm = 0;
    int caret = 0;
};
// The value to store in BM when leaving a record, or nothing to store.
std::optional<int> bookmarkToStoreOnLeave(const BookmarkLeaveState& s);
// Caret to set when arriving at a record (or switching bookmarks on).
std::optional<int> caretOnArrival(bool modeOn, int storedBm);

// ---- Colours -----------------------------------------------------------------
// The platform colour value: red in the low byte, then green, then blue.
quint32 toColorRef(const QColor& c);
QColor fromColorRef(quint32 v);
// Editor background: red 255, green 242, blue 230.
inline constexpr quint32 kEditorBackground = 15135487;
inline constexpr quint32 kSilver = 12632256, kGray = 8421504;
inline constexpr quint32 kFuchsia = 16711935, kBlue = 16711680;

// ---- Underline kinds of the underline-style menu ------------------------------
// Codes of the rich-text underline types: 1 solid, 4 dotted, 5 dash,
// 6 dash-dot, 7 dash-dot-dot, 8 wave, 9 thick.
enum class UnderlineKind { None = 0, Solid = 1, Dotted = 4, Dash = 5, DashDot = 6,
                           DashDotDot = 7, Wave = 8, Thick = 9 };

// ---- Tool-bar widths -------------------------------------------------------------
// Widths restored by a click on the formatting bar.
const QList<std::pair<QString, int>>& defaultToolbarWidths();

} // namespace folian::descr
