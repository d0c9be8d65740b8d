// Compressing in blocks on several processors: the result is one standard
// zlib stream that zlib's own one-call reader inflates, the same on any
// number of threads, and stops cleanly when reading or writing stops.
#include "store/archive/ParallelDeflate.h"

#include <QRandomGenerator>
#include <QtTest>

#include <zlib.h>

using namespace folian;

namespace {

// Text with some repetition and some noise, like descriptions.
QByteArray sample(qint64 size, quint32 seed)
{
    // Seeded, so the same size and seed give the same text; roughly one word in eight is followed
    // by a random number, which adds noise.
    QRandomGenerator rng(seed);
    static const char* const words[] = {"catalogue ", "branch ", "\\par ", "{\\b bold} ", "lent ", "shelf "};
    QByteArray out;
    out.reserve(size);
    while (out.size() < size) {
        out += words[rng.bounded(6)];
        if (rng.bounded(8) == 0)
            out += QByteArray::number(rng.generate());
    }
    // The last word may go past size, so the text is cut to exactly size bytes.
    out.truncate(size);
    return out;
}

struct Run {
    DeflateEnd end;
    QByteArray stream;
    DeflateTotals totals;
};

Run deflateAll(const QByteArray& input, int zlevel, int threads, qint64 readStep = 1 << 30)
{
    Run r;
    qint64 at = 0;
    r.end = deflateInBlocks(
        zlevel,
        [&](char* data, qint64 n) {
            // Each read gives at most n bytes, at most readStep bytes and at most what is left, so
            // once the input is used up it returns 0.
            const qint64 take = std::min({n, readStep, qint64(input.size()) - at});
            std::memcpy(data, input.constData() + at, size_t(take));
            at += take;
            return take;
        },
        [&](const char* data, qint64 n) {
            // Every block the writer receives is appended, and true asks for more.
            r.stream.append(data, n);
            return true;
        },
        {}, r.totals, threads);
    return r;
}

QByteArray inflateWithZlib(const QByteArray& stream, qint64 expected)
{
    // One byte more than expected: a longer stream either fails to fit or gives length expected +
    // 1, and the comparison fails either way.
    QByteArray out(expected + 1, '\0');
    uLongf len = uLongf(out.size());
    // uncompress reads only a zlib stream with its header and Adler-32 trailer, so raw deflate or
    // gzip output fails here.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(stream.constData()),
                   uLong(stream.size()))
        != Z_OK)
        return "<not a zlib stream>";
    out.truncate(qsizetype(len));
    return out;
}

} // namespace

class TestParallelDeflate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void sameStreamOnAnyThreadCount();
    void oneBlockIsPlainDeflate_data();
    void oneBlockIsPlainDeflate();
    void shortReadsMakeTheSameStream();
    void stopsWhenTheWriterSays();
    void readFailure();
};

void TestParallelDeflate::roundTrip_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("zlevel");
    QTest::addColumn<int>("threads");
    // 1 MiB blocks; the sizes are empty, one byte, exactly one block, one byte over and 3 blocks +
    // 777, each with 1 and 3 threads and two levels.
    const qint64 block = 1 << 20;
    for (qint64 size : {qint64(0), qint64(1), block, block + 1, 3 * block + 777})
        for (int threads : {1, 3})
            for (int zlevel : {1, Z_DEFAULT_COMPRESSION})
                QTest::addRow("%lld bytes, %d threads, level %d", size, threads, zlevel) << size << zlevel << threads;
    // 9 blocks + 5 bytes makes ten blocks on two threads at level 9.
    QTest::addRow("more blocks than a round, level 9") << 9 * block + 5 << 9 << 2;
}

void TestParallelDeflate::roundTrip()
{
    QFETCH(qint64, size);
    QFETCH(int, zlevel);
    QFETCH(int, threads);
    // The size is used as the seed, so each row has its own text and every run the same.
    const QByteArray input = sample(size, quint32(size));
    const Run r = deflateAll(input, zlevel, threads);
    QCOMPARE(r.end, DeflateEnd::Finished);
    QCOMPARE(r.totals.in, size);
    QCOMPARE(r.totals.out, qint64(r.stream.size()));
    // The reported CRC-32 must match zlib's crc32 of the whole input.
    QCOMPARE(r.totals.crc32, quint32(crc32(0L, reinterpret_cast<const Bytef*>(input.constData()), uInt(input.size()))));
    QCOMPARE(inflateWithZlib(r.stream, size), input);
    // Above 4096 bytes the repetitive sample must compress to less than half its size.
    if (size > 4096)
        QVERIFY(r.stream.size() < input.size() / 2);
}

void TestParallelDeflate::sameStreamOnAnyThreadCount()
{
    // 5 MiB + 3 bytes is six blocks; 1, 2 and 7 threads must give identical bytes.
    const QByteArray input = sample(5 * (1 << 20) + 3, 9);
    const QByteArray one = deflateAll(input, 1, 1).stream;
    QCOMPARE(deflateAll(input, 1, 2).stream, one);
    QCOMPARE(deflateAll(input, 1, 7).stream, one);
}

void TestParallelDeflate::oneBlockIsPlainDeflate_data()
{
    QTest::addColumn<int>("zlevel");
    for (int zlevel : {1, 2, 5, Z_DEFAULT_COMPRESSION, 7, 9})
        QTest::addRow("level %d", zlevel) << zlevel;
}

// Below one block the stream is byte for byte what zlib makes in one call.
void TestParallelDeflate::oneBlockIsPlainDeflate()
{
    QFETCH(int, zlevel);
    // 300000 bytes is less than one 1 MiB block.
    const QByteArray input = sample(300000, 4);
    // compressBound gives the largest output compress2 can produce, so the buffer is always big
    // enough.
    QByteArray plain(int(compressBound(uLong(input.size()))), '\0');
    uLongf len = uLongf(plain.size());
    QCOMPARE(compress2(reinterpret_cast<Bytef*>(plain.data()), &len, reinterpret_cast<const Bytef*>(input.constData()),
                       uLong(input.size()), zlevel),
             Z_OK);
    plain.truncate(qsizetype(len));
    // The levels tested include Z_DEFAULT_COMPRESSION, which is -1.
    QCOMPARE(deflateAll(input, zlevel, 2).stream, plain);
}

void TestParallelDeflate::shortReadsMakeTheSameStream()
{
    const QByteArray input = sample(2 * (1 << 20) + 99, 5);
    // 4093-byte reads do not divide the block size, yet the stream is identical, so blocks follow
    // their size and not where reads happen to end.
    QCOMPARE(deflateAll(input, 1, 2, 4093).stream, deflateAll(input, 1, 2).stream);
}

void TestParallelDeflate::stopsWhenTheWriterSays()
{
    // 12 MiB, so the writer's refusal comes long before the input runs out.
    const QByteArray input = sample(12 * (1 << 20), 6);
    qint64 at = 0, written = 0;
    DeflateTotals totals;
    const DeflateEnd end = deflateInBlocks(
        6,
        [&](char* data, qint64 n) {
            const qint64 take = std::min(n, qint64(input.size()) - at);
            std::memcpy(data, input.constData() + at, size_t(take));
            at += take;
            return take;
        },
        [&](const char*, qint64 n) {
            written += n;
            // Refuses once 1000 bytes or more have been written in total.
            return written < 1000;
        },
        {}, totals, 2);
    QCOMPARE(end, DeflateEnd::Stopped);
    // The reader was not run to the end after the stop.
    QVERIFY(at < input.size());
}

void TestParallelDeflate::readFailure()
{
    int calls = 0;
    DeflateTotals totals;
    const DeflateEnd end = deflateInBlocks(
        6,
        [&](char* data, qint64 n) -> qint64 {
            // The first three reads fill the whole request with 'a'; the fourth returns -1, which
            // ends the run as ReadFailed.
            if (++calls > 3)
                return -1;
            std::memset(data, 'a', size_t(n));
            return n;
        },
        [](const char*, qint64) { return true; }, {}, totals, 2);
    QCOMPARE(end, DeflateEnd::ReadFailed);
}

QTEST_GUILESS_MAIN(TestParallelDeflate)
#include "tst_paralleldeflate.moc"
