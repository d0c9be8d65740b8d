#pragma once
// One standard zlib stream made on every processor.
//
// The input is cut into blocks of a fixed size, each compressed on its own
// (primed with the last 32 KiB of the block before it, so the ratio barely
// changes) and ended on a byte boundary with a sync flush; the blocks are
// written in order behind one zlib header and followed by the Adler-32 of
// the whole input.  Any zlib reader inflates the result as one stream.
// Memory stays bounded: a few blocks per processor are in flight at once.
#include <QtGlobal>

#include <functional>

namespace folian {

struct DeflateTotals {
    qint64 in = 0;      // bytes read
    qint64 out = 0;     // bytes written, header and trailer included
    quint32 crc32 = 0;  // CRC-32 of the input
};

enum class DeflateEnd {
    Finished,   // the whole input is in the stream
    ReadFailed, // read returned -1
    Stopped,    // write returned false
    Failed,     // zlib refused (out of memory)
};

// read fills up to n bytes and returns how many (0 at the end, -1 on
// failure); write takes the next piece of the stream and returns false to
// stop.  progress (may be empty) is told the bytes read so far.  zlevel is
// zlib's level (Z_DEFAULT_COMPRESSION or 1..9).  threads 0: one per
// processor.
DeflateEnd deflateInBlocks(int zlevel, const std::function<qint64(char* data, qint64 n)>& read,
                           const std::function<bool(const char* data, qint64 n)>& write,
                           const std::function<void(qint64 done)>& progress, DeflateTotals& totals,
                           int threads = 0);

} // namespace folian
