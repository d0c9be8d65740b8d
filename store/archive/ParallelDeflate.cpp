/*
 * Makes one zlib stream from a byte source by deflating fixed-size blocks on several threads. Each
 * round, deflateInBlocks reads a batch of blocks and primes each block with the 32 KiB before it.
 * It compresses the batch in parallel through compressBlock, then writes the pieces in input order
 * while folding each block's Adler-32 and CRC-32 into the running totals with zlib's combine
 * functions. The header is written first and the Adler-32 trailer last, so a read failure or a
 * write that stops ends the output without a trailer. Between rounds, only the tail of the last
 * written block and one block read ahead are kept.
 */
#include "store/archive/ParallelDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace folian {
namespace {

// Input block size (1 MiB); kWindow matches deflate's largest back-reference distance, so a
// dictionary longer than it would be of no use.
constexpr qint64 kBlock = 1 << 20;
constexpr qint64 kWindow = 32 * 1024;

// One block's input, its compressed output and its checksums; workers fill in out, outSize, adler,
// crc and failed, and the writing loop reads them after join.
struct Block {
    std::vector<char> in;
    qint64 size = 0;
    std::vector<char> dictionary; // the last bytes of the block before, if any
    std::vector<char> out;
    qint64 outSize = 0;
    quint32 adler = 0;
    quint32 crc = 0;
    bool last = false;
    bool failed = false;
};

// The two bytes zlib puts before a stream made at zlevel with a 32 KiB window.
void zlibHeader(int zlevel, unsigned char header[2])
{
    // Example: level 6 gives flags 2, h = 0x7880, and 0x7880 % 31 = 3, so h becomes 0x789C, the
    // familiar default header; level 1 gives 0x7801.
    const int level = zlevel == Z_DEFAULT_COMPRESSION ? 6 : zlevel;
    const unsigned flags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned h = (0x78u << 8) | (flags << 6);
    h += 31 - h % 31;
    header[0] = static_cast<unsigned char>(h >> 8);
    header[1] = static_cast<unsigned char>(h & 0xff);
}

// Raw deflate of one block, ended on a byte boundary (or, for the last one,
// with the final block bit).
void compressBlock(Block& b, int zlevel)
{
    const auto* in = reinterpret_cast<const Bytef*>(b.in.data());
    // The checksums are taken per block here so the threads share the work; the writer combines
    // them in order.
    b.adler = quint32(adler32(adler32(0L, Z_NULL, 0), in, uInt(b.size)));
    b.crc = quint32(crc32(crc32(0L, Z_NULL, 0), in, uInt(b.size)));
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // windowBits -15 gives raw deflate with no header or trailer of its own, so the blocks can be
    // joined behind the one header.
    if (deflateInit2(&zs, zlevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        b.failed = true;
        return;
    }
    if (!b.dictionary.empty()
        && deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(b.dictionary.data()), uInt(b.dictionary.size()))
            != Z_OK)
        b.failed = true;
    b.out.resize(static_cast<size_t>(deflateBound(&zs, uLong(b.size)) + 64));
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = uInt(b.size);
    // A sync flush ends the block on a byte boundary so the next block's bits can follow it
    // directly; only the last block finishes the stream.
    const int flush = b.last ? Z_FINISH : Z_SYNC_FLUSH;
    while (!b.failed) {
        // The output buffer doubles whenever it is full; deflateBound plus slack means this rarely
        // happens.
        if (zs.total_out == b.out.size())
            b.out.resize(b.out.size() * 2);
        zs.next_out = reinterpret_cast<Bytef*>(b.out.data()) + zs.total_out;
        zs.avail_out = uInt(b.out.size() - zs.total_out);
        const int rc = deflate(&zs, flush);
        if (rc == Z_STREAM_ERROR) {
            b.failed = true;
        } else if (b.last ? rc == Z_STREAM_END : zs.avail_in == 0 && zs.avail_out > 0) {
            break;
        }
    }
    b.outSize = qint64(zs.total_out);
    deflateEnd(&zs);
}

// Fills the block from read; -1 when read fails.
qint64 fill(Block& b, const std::function<qint64(char*, qint64)>& read)
{
    // read may return fewer bytes than asked, so the loop goes on until the block is full or read
    // returns 0; a result below kBlock marks the end of the input.
    b.in.resize(static_cast<size_t>(kBlock));
    b.size = 0;
    while (b.size < kBlock) {
        const qint64 n = read(b.in.data() + b.size, kBlock - b.size);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        b.size += n;
    }
    return b.size;
}

void putBE32(unsigned char* p, quint32 v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

} // namespace

DeflateEnd deflateInBlocks(int zlevel, const std::function<qint64(char*, qint64)>& read,
                           const std::function<bool(const char*, qint64)>& write,
                           const std::function<void(qint64)>& progress, DeflateTotals& totals, int threads)
{
    totals = DeflateTotals{};
    totals.crc32 = quint32(crc32(0L, Z_NULL, 0));
    quint32 adler = quint32(adler32(0L, Z_NULL, 0));
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // Two blocks per thread per round; with 4 threads up to 9 blocks are read, 8 are compressed,
    // and the ninth is held back.
    const size_t perBatch = size_t(threads) * 2;

    unsigned char header[2];
    zlibHeader(zlevel, header);
    if (!write(reinterpret_cast<const char*>(header), 2))
        return DeflateEnd::Stopped;
    totals.out = 2;

    std::vector<Block> batch;
    std::vector<char> tail; // the last bytes of the block written before
    Block ahead;
    // Empty input still yields one block of size 0, compressed with Z_FINISH into an empty final
    // deflate block.
    qint64 n = fill(ahead, read);
    if (n < 0)
        return DeflateEnd::ReadFailed;
    bool ended = n < kBlock;
    bool haveAhead = true;
    for (;;) {
        batch.clear();
        batch.push_back(std::move(ahead));
        haveAhead = false;
        while (!ended && batch.size() < perBatch + 1) {
            Block b;
            n = fill(b, read);
            if (n < 0)
                return DeflateEnd::ReadFailed;
            ended = n < kBlock;
            // When the input ends exactly on a block boundary, this read returns 0, nothing is
            // pushed, and the previous block becomes the final one.
            if (n == 0)
                break;
            batch.push_back(std::move(b));
        }
        // The last block read waits for the next round unless the input
        // ended, so the final block is known when it is compressed.
        if (!ended && batch.size() > 1) {
            ahead = std::move(batch.back());
            batch.pop_back();
            haveAhead = true;
        }
        const bool final = !haveAhead;
        batch.back().last = final;
        for (size_t i = 0; i < batch.size(); ++i) {
            // The first block of a batch is primed from the tail kept from the previous round; the
            // others are primed from their neighbour's input, which compressing leaves unchanged.
            const std::vector<char>& before = i == 0 ? tail : batch[i - 1].in;
            const qint64 beforeSize = i == 0 ? qint64(tail.size()) : batch[i - 1].size;
            const qint64 take = std::min(kWindow, beforeSize);
            batch[i].dictionary.assign(before.begin() + (beforeSize - take), before.begin() + beforeSize);
        }

        std::vector<std::thread> workers;
        const size_t used = std::min(size_t(threads), batch.size());
        // Thread t takes blocks t, t + used, t + 2·used, and so on; the calling thread takes share
        // 0.
        auto work = [&](size_t first) {
            for (size_t i = first; i < batch.size(); i += used)
                compressBlock(batch[i], zlevel);
        };
        for (size_t t = 1; t < used; ++t)
            workers.emplace_back(work, t);
        work(0);
        for (std::thread& w : workers)
            w.join();

        // Blocks are written in input order after all threads have joined; the first failed block
        // ends the whole stream.
        for (const Block& b : batch) {
            if (b.failed)
                return DeflateEnd::Failed;
            if (!write(b.out.data(), b.outSize))
                return DeflateEnd::Stopped;
            totals.out += b.outSize;
            totals.in += b.size;
            // The combine functions need each block's length to merge its checksum into the
            // running one for the whole input.
            adler = quint32(adler32_combine(adler, b.adler, z_off_t(b.size)));
            totals.crc32 = quint32(crc32_combine(totals.crc32, b.crc, z_off_t(b.size)));
        }
        const Block& lastDone = batch.back();
        const qint64 take = std::min(kWindow, lastDone.size);
        tail.assign(lastDone.in.begin() + (lastDone.size - take), lastDone.in.begin() + lastDone.size);
        if (progress)
            progress(totals.in);
        if (final)
            break;
    }
    unsigned char trailer[4];
    // The zlib trailer is the Adler-32 of the whole input in big-endian order.
    putBE32(trailer, adler);
    if (!write(reinterpret_cast<const char*>(trailer), 4))
        return DeflateEnd::Stopped;
    totals.out += 4;
    return DeflateEnd::Finished;
}

} // namespace folian
