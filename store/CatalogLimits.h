#pragma once
// Absolute limits on what one catalogue may make the programs read, so a
// damaged or hostile file costs bounded memory, disk and time.  Each is far
// above what years of real notes reach (a catalogue holds fewer than 100,000
// branches; its tree file, one short line per branch, a few megabytes), and
// low enough that the largest tree they admit loads in well under 200 MB.
#include <QtGlobal>

namespace folian {

// One file unpacked from a compressed catalogue.
inline constexpr qint64 kMaxUnpackedFileSize = qint64(1) << 30;     // 1 GiB
// All four files unpacked from one compressed catalogue.
inline constexpr qint64 kMaxUnpackedTotalSize = qint64(2) << 30;    // 2 GiB
// The tree file, however it is stored.
inline constexpr qint64 kMaxTreeFileSize = qint64(16) << 20;        // 16 MiB
inline constexpr qint64 kMaxTreeLines = 500000;

} // namespace folian
