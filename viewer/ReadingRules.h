#pragma once
// Small rules of the viewer's reading aids, without any window: the speed
// of auto scroll, the file a branch's description links to, the playlist of
// the selection list.
#include <QString>
#include <QStringList>

#include <optional>

namespace folian::reading {

// The speed bar: positions 1 (slowest) to 40 (fastest), 21 at start.
inline constexpr int kSpeedSlowest = 1;
inline constexpr int kSpeedFastest = 40;
inline constexpr int kSpeedStart = 21;
// Milliseconds between two lines of auto scroll at a position.
constexpr int scrollInterval(int position) { return 4100 - 100 * position; }
// "Speed Up" steps towards 1 (the interval grows), "Slow Down" towards 40;
// neither moves past its end.
constexpr int speedUpStep(int position) { return position > kSpeedSlowest ? position - 1 : position; }
constexpr int slowDownStep(int position) { return position < kSpeedFastest ? position + 1 : position; }

// Zoom numerator over 64 at real size, and one zoom step.
inline constexpr int kRealSize = 64;
inline constexpr int kZoomStep = 4;

// Contents font size steps (not saved): up unless above 23, down unless below 9.
constexpr int fontSizeUp(int size) { return size > 23 ? size : size + 1; }
constexpr int fontSizeDown(int size) { return size < 9 ? size : size - 1; }

// How a relative target is completed with the catalogue's folder.
enum class RelativeTarget {
    AnyDot,       // opening one file: a target beginning with "." is relative
    DotSeparator, // the playlist: only ".\" or "./" makes it relative; others stay as written
};

// The file a description links to: the text after its first "file:" up to
// the next double quote (or the end of its line), completed with folder as `rule` says.
// Nothing when the text has no "file:" or the target is empty.
std::optional<QString> fileTarget(const QString& text, const QString& folder, RelativeTarget rule);

// The playlist file's contents: one path per line.
QByteArray playlistText(const QStringList& targets);

} // namespace folian::reading
