// Packing and unpacking a catalogue with 10 MB and 100 MB of descriptions
// at each compression level, beside plain zlib compress2/uncompress of the
// same bytes in memory.  Prints a table; best of several runs.
//
//   bench_archive [sizes in MB, default "10 100"] [--runs N] [--cpu]
//
// --cpu times the process's processor time instead of the wall clock: on a
// busy machine it is the steadier figure (it leaves out waiting for the
// disk, which the wall clock includes).
#include "store/archive/ZLBArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include <time.h>

using namespace folian;

namespace {

// Descriptions shaped like the catalogue's rich text: markup, varied words.
QByteArray makeDescriptions(qint64 size)
{
    // Words are drawn at random from this list, so the text repeats words often but never settles
    // into one long repeating run.
    static const char* const words[] = {
        "catalogue", "branch", "description", "record", "lent", "returned", "shelf", "box",
        "letter", "photograph", "recipe", "garden", "invoice", "warranty", "manual", "the",
        "a", "of", "and", "with", "for", "on", "in", "to", "from", "kept", "blue", "old",
        "new", "second", "drawer", "attic", "September", "Tuesday", "12", "2024", "page",
        "notes", "see", "also", "link", "telephone", "address", "price", "condition", "good"};
    // The entry count comes from the array itself, so words can be added to the list without
    // touching the loop.
    const int nWords = int(sizeof words / sizeof *words);
    // A fixed seed gives the same text on every run, so timings of one size can be compared
    // between runs and between builds.
    QRandomGenerator gen(2024);
    QByteArray out;
    out.reserve(size + 256);
    int record = 0;
    // Each pass appends one whole RTF record, so the loop can pass `size` by up to a record; the
    // truncation below then cuts the last record mid-way and leaves exactly `size` bytes.
    while (out.size() < size) {
        out += "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
        out += "Record " + QByteArray::number(record++) + "\\par ";
        // bounded(200) yields 0 to 199, so each record holds 40 to 239 words.
        const int n = 40 + int(gen.bounded(200));
        for (int i = 0; i < n; ++i) {
            out += words[gen.bounded(nWords)];
            out += (gen.bounded(12) == 0) ? ". " : " ";
            // About one word in 60 is followed by a bold number, which puts markup inside the
            // running text and not only at the record edges.
            if (gen.bounded(60) == 0)
                out += "\\b " + QByteArray::number(gen.bounded(100000)) + "\\b0 ";
        }
        out += "\\par}\r\n";
    }
    // For 10 MB this leaves exactly 10,485,760 bytes whatever the last record's length.
    out.truncate(size);
    return out;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // True only when the file opened and every byte was written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Set by --cpu while the arguments are read, before any timing; now() checks it on every call.
bool useCpuClock = false;

double now()
{
    timespec ts{};
    // The process clock counts only processor time, leaving out waits for the disk; the monotonic
    // clock is wall time that clock changes cannot move.
    clock_gettime(useCpuClock ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double bestOf(int runs, const std::function<void()>& f)
{
    // Starting at the largest double makes the first run the best so far.
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        const double start = now();
        f();
        // Only the fastest run is kept, so a run slowed by other work on the machine does not
        // count.
        best = std::min(best, now() - start);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    int runs = 3;
    // mid(1) drops the program name.
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        // The flag needs a following value; a value that is not a number reads as 0, and max keeps
        // at least one run, so "--runs x" gives 1.
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--cpu"))
            useCpuClock = true;
        else if (args[i].toInt() > 0)
            sizes << args[i].toInt();
    }
    if (sizes.isEmpty())
        sizes = {10, 100};

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("%s seconds, best of %d.  zlib: compress2/uncompress in memory; zlib+io: the same with\n"
                "the same file reads and writes.  %% columns: archive time over plain zlib time.\n\n",
                useCpuClock ? "Processor" : "Wall-clock", runs);
    std::printf("%-4s %-5s %9s | %8s %8s %8s %7s %7s | %8s %8s %8s %7s %7s\n", "MB", "level",
                "stored MB", "pack", "zlib", "zlib+io", "/zlib", "/z+io", "unpack", "zlib",
                "zlib+io", "/zlib", "/z+io");
    for (int mb : sizes) {
        // qint64 keeps the byte count from overflowing int: 10 gives 10,485,760 bytes, while 2048
        // or more would pass the int range.
        const QByteArray blob = makeDescriptions(qint64(mb) * 1024 * 1024);
        QRandomGenerator gen(5);
        // 64 KiB of random bytes masked to 0..63: six random bits a byte, so it compresses only
        // partly.
        QByteArray data(64 * 1024, '\0');
        for (char& c : data)
            c = char(gen.bounded(256) & 0x3f);
        // 16 KiB of zeros with every fourth byte set to its index over four (wrapping as char), so
        // it compresses very well.
        QByteArray index(16 * 1024, '\0');
        for (int i = 0; i < index.size(); i += 4)
            index[i] = char(i / 4);
        QByteArray tree;
        // 2000 lines indented by 0 to 3 tabs in turn, shaped like a tree file.
        for (int i = 0; i < 2000; ++i)
            tree += QByteArray(i % 4, '\t') + "Branch " + QByteArray::number(i) + "\r\n";
        const QList<QByteArray> contents{blob, data, index, tree};
        // Extensions pair with contents by index, so the description text goes into Work.blb.
        const QStringList exts{".blb", ".fln", ".idx", ".txt"};
        QStringList files;
        for (int i = 0; i < 4; ++i) {
            const QString f = dir.filePath(QStringLiteral("Work") + exts[i]);
            writeFile(f, contents[i]);
            files << f;
        }
        const QString flz = dir.filePath(QStringLiteral("Bench.flz"));
        const QString out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);

        // The same level goes to the archive and, through zlibLevelFor, to plain zlib, so each row
        // compares like with like.
        for (int level = 0; level <= 3; ++level) {
            const double pack = bestOf(runs, [&] {
                // The archive is removed before each run so CreateArchive starts a new file rather
                // than meeting the previous run's output.
                QFile::remove(flz);
                TZLBArchive a;
                a.CompressionLevel = level;
                a.CreateArchive(flz);
                a.AddFiles(files, QStringLiteral("1"));
            });
            const double unpack = bestOf(runs, [&] {
                TZLBArchive a;
                a.OpenArchive(flz);
                // The check after the timings expects the description file back in `out` as W.blb.
                a.ExtractAll(out, QStringLiteral("W"));
            });
            // The size is of the archive left by the last pack run.
            const qint64 storedSize = QFileInfo(flz).size();

            // Plain zlib on the same four files, in memory.
            QList<QByteArray> packed(4);
            const double zc = bestOf(runs, [&] {
                for (int i = 0; i < 4; ++i) {
                    // compressBound is the worst case, so compress2 always has room; the buffer is
                    // then cut to the real length.
                    uLongf len = compressBound(uLong(contents[i].size()));
                    packed[i].resize(qsizetype(len));
                    compress2(reinterpret_cast<Bytef*>(packed[i].data()), &len,
                              reinterpret_cast<const Bytef*>(contents[i].constData()),
                              uLong(contents[i].size()), zlibLevelFor(level));
                    packed[i].resize(qsizetype(len));
                }
            });
            QList<QByteArray> back(4);
            const double zu = bestOf(runs, [&] {
                for (int i = 0; i < 4; ++i) {
                    // The output is sized to the original length, which uncompress takes as its
                    // capacity.
                    back[i].resize(contents[i].size());
                    uLongf len = uLongf(back[i].size());
                    uncompress(reinterpret_cast<Bytef*>(back[i].data()), &len,
                               reinterpret_cast<const Bytef*>(packed[i].constData()),
                               uLong(packed[i].size()));
                }
            });
            // Exit code 2 if the in-memory round trip differs, before any result is printed.
            for (int i = 0; i < 4; ++i)
                if (back[i] != contents[i])
                    return 2;

            // Plain zlib with the same file traffic: read the four files,
            // compress2 each into one output file; read that file back,
            // uncompress each part and write four files.
            const QString plain = dir.filePath(QStringLiteral("plain.z"));
            // The four compressed parts go back to back into one file, with no lengths stored
            // between them.
            const double zcio = bestOf(runs, [&] {
                QFile o(plain);
                o.open(QIODevice::WriteOnly | QIODevice::Truncate);
                for (int i = 0; i < 4; ++i) {
                    QFile in(files[i]);
                    in.open(QIODevice::ReadOnly);
                    const QByteArray src = in.readAll();
                    uLongf len = compressBound(uLong(src.size()));
                    QByteArray z(qsizetype(len), '\0');
                    compress2(reinterpret_cast<Bytef*>(z.data()), &len,
                              reinterpret_cast<const Bytef*>(src.constData()), uLong(src.size()),
                              zlibLevelFor(level));
                    o.write(z.constData(), qint64(len));
                }
            });
            // As the file stores no part lengths, the lengths come from the in-memory run; zlib
            // gives the same bytes for the same input and level, so they match.
            const double zuio = bestOf(runs, [&] {
                QFile in(plain);
                in.open(QIODevice::ReadOnly);
                const QByteArray all = in.readAll();
                qsizetype at = 0;
                for (int i = 0; i < 4; ++i) {
                    QByteArray b(contents[i].size(), '\0');
                    uLongf len = uLongf(b.size());
                    uncompress(reinterpret_cast<Bytef*>(b.data()), &len,
                               reinterpret_cast<const Bytef*>(all.constData() + at),
                               uLong(packed[i].size()));
                    at += packed[i].size();
                    // These files take the name P, beside the archive's W files in the same
                    // folder.
                    QFile o(out + QStringLiteral("/P") + exts[i]);
                    o.open(QIODevice::WriteOnly | QIODevice::Truncate);
                    o.write(b);
                }
            });
            // Exit code 3 if the archive did not give the description file back unchanged.
            QFile check(out + QStringLiteral("/W.blb"));
            if (!check.open(QIODevice::ReadOnly) || check.readAll() != blob)
                return 3;
            // The percentage columns are archive time over zlib time: pack 0.5 s against zlib 0.4
            // s prints 125%.
            std::printf("%-4d %-5d %9.2f | %8.3f %8.3f %8.3f %6.0f%% %6.0f%% | %8.3f %8.3f %8.3f %6.0f%% %6.0f%%\n",
                        mb, level, storedSize / 1048576.0, pack, zc, zcio, 100.0 * pack / zc,
                        100.0 * pack / zcio, unpack, zu, zuio, 100.0 * unpack / zu,
                        100.0 * unpack / zuio);
            // Flushing shows each row as soon as it is done, even when output goes to a pipe.
            std::fflush(stdout);
        }
    }
    return 0;
}
