// Peak memory and time of folian-cli on hostile compressed catalogues of at
// most 2 MB: a tree file that inflates honestly to 1 GiB, eight million
// tree lines in a few kilobytes, a directory of two million entries, and the
// largest tree file the limits accept (500,000 lines, 16 MiB).  Each
// verb runs as its own process; its peak resident memory is what the
// system reports for it (as /usr/bin/time -v does).
//
//   bench_hostile_archives PATH/TO/folian-cli

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>



namespace {

// Writes `v` little-endian at `at`, so 0x01020304 becomes 04 03 02 01; `b` must already hold at
// least at + 4 bytes.
void putLE32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// A zlib stream of `size` bytes made by `chunk` (called with the offset),
// deflated piece by piece so nothing large is ever in memory.
QByteArray deflateStream(qint64 size, const std::function<QByteArray(qint64)>& chunk, quint32* crc)
{
    // Zero-initialised so the allocator fields are null and zlib uses its own allocators.
    z_stream zs{};
    deflateInit(&zs, 9);
    QByteArray out;
    QByteArray buf(1 << 16, '\0');
    *crc = quint32(crc32(0, nullptr, 0));
    qint64 done = 0;
    for (;;) {
        // A chunk may be longer than needed, so it is cut to at most 1 MiB and to what remains:
        // with a 6-byte size and a 1 MiB block only 6 bytes are taken.
        QByteArray in = done < size ? chunk(done).left(int(std::min<qint64>(size - done, 1 << 20))) : QByteArray();
        done += in.size();
        *crc = quint32(crc32(*crc, reinterpret_cast<const Bytef*>(in.constData()), uInt(in.size())));
        zs.next_in = reinterpret_cast<Bytef*>(in.data());
        zs.avail_in = uInt(in.size());
        // Z_FINISH goes with the last input; if the stream has not ended, the loop comes round
        // again with empty input.
        const int flush = done >= size ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buf.data());
            zs.avail_out = uInt(buf.size());
            rc = deflate(&zs, flush);
            out.append(buf.constData(), buf.size() - zs.avail_out);
        } while (zs.avail_out == 0);
        // The loop ends only when deflate reports the stream finished.
        if (flush == Z_FINISH && rc == Z_STREAM_END)
            break;
    }
    deflateEnd(&zs);
    return out;
}

// A file to be stored: its name in the directory, its unpacked size, and a function giving its
// bytes from an offset.
struct Entry {
    QByteArray name;
    qint64 size;
    std::function<QByteArray(qint64)> chunk;
};

QByteArray archive(const QList<Entry>& entries, qint64 extraDirectoryEntries = 0)
{
    QByteArray body, dir;
    for (const Entry& e : entries) {
        quint32 crc = 0;
        const QByteArray data = deflateStream(e.size, e.chunk, &crc);
        // Each directory record is 532 bytes: a length byte, the name from offset 1, and four
        // little-endian words at 512 for unpacked size, packed size, offset in the body and CRC.
        QByteArray d(532, '\0');
        d[0] = char(e.name.size());
        std::copy(e.name.begin(), e.name.end(), d.begin() + 1);
        putLE32(d, 512, quint32(e.size));
        putLE32(d, 516, quint32(data.size()));
        putLE32(d, 520, quint32(body.size()));
        putLE32(d, 524, crc);
        body += data;
        dir += d;
    }
    // The directory follows all file data; its offset goes into the trailer.
    const quint32 dirOffset = quint32(body.size());
    quint32 ignored = 0;
    // Extra entries are zero-filled records after the real ones, raising the entry count while the
    // directory deflates to very little.
    const qint64 dirSize = dir.size() + extraDirectoryEntries * 532;
    // The lambda gives the rest of the real directory, then 1 MiB blocks of zeros, which
    // deflateStream cuts to the size asked for.
    body += deflateStream(dirSize, [&](qint64 at) { return at < dir.size() ? dir.mid(at) : QByteArray(1 << 20, '\0'); },
                          &ignored);
    // The 36-byte trailer holds a CRC of all body bytes at 0, the entry count at 4, the directory
    // offset at 16 and fixed values at 8 and 20.
    QByteArray t(36, '\0');
    putLE32(t, 0, quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    putLE32(t, 4, quint32(entries.size() + extraDirectoryEntries));
    putLE32(t, 8, 1);
    putLE32(t, 16, dirOffset);
    t[20] = 1;
    return body + t;
}

// The catalogue's three other files, taken from a real (small) catalogue.
QList<Entry> catalogueFiles(const QString& folder, const QString& name)
{
    QList<Entry> out;
    for (const char* ext : {".blb", ".fln", ".idx"}) {
        QFile f(QDir(folder).filePath(name + QLatin1String(ext)));
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        // The lambda holds its own copy of the bytes, so it stays valid after the loop.
        out.append({QByteArray("1") + ext, bytes.size(), [bytes](qint64 at) { return bytes.mid(at); }});
    }
    return out;
}

// At least 1 MiB of whole units, enough for any one piece deflateStream asks for.
QByteArray repeated(const QByteArray& unit)
{
    QByteArray b;
    while (b.size() < (1 << 20))
        b += unit;
    return b;
}

struct Measure {
    int code;
    long maxRssKiB;
    double seconds;
};

// stdout is flushed before the fork so text still in its buffer is not printed twice by the child.
Measure run(const QString& cli, const QStringList& args, const QString& cache)
{
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_CACHE_HOME", QFile::encodeName(cache).constData(), 1);
        // The child's output is thrown away; exit code 127 marks a failed redirect or exec.
        if (!::freopen("/dev/null", "w", stdout) || !::freopen("/dev/null", "w", stderr))
            ::_exit(127);
        // `store` owns the argument bytes, so the argv pointers stay valid until execv.
        std::vector<QByteArray> store{QFile::encodeName(cli)};
        for (const QString& a : args)
            store.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& s : store)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal reports code -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss, seconds};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_hostile_archives PATH/TO/folian-cli\n");
        return 2;
    }
    const QString cli = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    const QString cache = dir.filePath(QStringLiteral("cache"));
    // A real catalogue for the other three entries.
    QFile in(dir.filePath(QStringLiteral("in.txt")));
    in.open(QIODevice::WriteOnly);
    in.write("#Root\n");
    in.close();
    // Builds a one-branch catalogue from a one-line text file; its other three files are reused in
    // every hostile archive.
    if (run(cli, {QStringLiteral("new"), dir.filePath(QStringLiteral("base.fln")), QStringLiteral("--from-text"),
                  in.fileName()}, cache).code != 0) {
        std::fprintf(stderr, "folian-cli new failed\n");
        return 1;
    }
    const QList<Entry> others = catalogueFiles(dir.path(), QStringLiteral("base"));
    // The base catalogue's files plus a tree file of `size` bytes made by repeating `unit`.
    auto withTree = [&](qint64 size, const QByteArray& unit) {
        const QByteArray block = repeated(unit);
        QList<Entry> e = others;
        e.append({"1.txt", size, [block](qint64) { return block; }});
        return e;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Sizes: 1 << 30 bytes; 16,000,000 bytes of two-byte lines (8 million); one 6-byte line with
    // 2,000,000 extra directory entries; 500,000 lines of 32 bytes; 100,000 lines of 160 bytes.
    const QList<Case> cases = {
        {"tree file inflating to 1 GiB", archive(withTree(qint64(1) << 30, "branch\r\n"))},
        {"8 million tree lines", archive(withTree(8 * 2000000, "a\n"))},
        {"2 million directory entries", archive(withTree(6, "Root\r\n"), 2000000)},
        {"500,000 lines, 16 MiB (accepted)", archive(withTree(500000 * 32, QByteArray(30, 'x') + "\r\n"))},
        {"100,000 lines, 16 MiB (accepted)", archive(withTree(100000 * 160, QByteArray(158, 'x') + "\r\n"))},
    };
    std::printf("%-36s %10s  %-16s %6s %12s %9s\n", "archive", "size", "verb", "exit", "peak RSS", "time");
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("hostile.flz"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(c.bytes);
        f.close();
        const QList<QStringList> verbs = {{QStringLiteral("tree"), path},
                                          {QStringLiteral("check"), path},
                                          {QStringLiteral("archive"), QStringLiteral("list"), path},
                                          {QStringLiteral("unpack"), path, dir.filePath(QStringLiteral("out"))}};
        for (const QStringList& verb : verbs) {
            // The output folder is emptied before each verb so unpacking always starts from an
            // empty folder.
            QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
            QDir().mkpath(dir.filePath(QStringLiteral("out")));
            const Measure m = run(cli, verb, cache);
            // The verb column shows the first word, or the first two for "archive list".
            std::printf("%-36s %8lld B  %-16s %6d %9ld KiB %8.2fs\n", c.name, static_cast<long long>(c.bytes.size()),
                        qPrintable(verb.mid(0, verb.first() == QLatin1String("archive") ? 2 : 1).join(u' ')), m.code,
                        m.maxRssKiB, m.seconds);
        }
    }
    return 0;
}
