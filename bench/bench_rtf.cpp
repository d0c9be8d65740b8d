// Speed of the RTF codec on the shared corpus and on a generated 10 MB
// description.  Targets: text extraction >= 100 MB/s, document building
// >= 10 MB/s, writing >= 20 MB/s (written bytes per second).  Tables of
// 2,500 / 5,000 / 10,000 rows show whether building them stays linear.
//
// Usage: bench_rtf [corpus-dir | --tables]   (runs offscreen unless a display is set)
#include "GeneratedTable.h"
#include "descriptions/LongTables.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/RtfReader.h"
#include "descriptions/RtfWriter.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using namespace folian;

namespace {

// A description the way word processors write them: a font and colour
// table, paragraphs of mixed formatting with accented and Cyrillic letters,
// list items, a hyperlink field now and then and a table every so often.
QByteArray generatedDescription(qsizetype targetBytes)
{
    static const char* words[] = {"catalogue", "branch", "description", "record", "volume", "shelf",
                                  "lent", "returned", "overdue", "index", "archive", "notes",
                                  "caf\\'e9", "\\u1046?\\u1091?\\u1082?", "na\\'efve", "\\'abquoted\\'bb"};
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                     "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\n"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;\\red0\\green0\\blue255;}\n"
                     "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}"
                     "{\\levelnumbers;}\\f2\\fi-360\\li720}\\listid1}}\n"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n";
    rtf.reserve(targetBytes + 4096);
    unsigned n = 12345;
    auto next = [&n] {
        n = n * 1103515245u + 12345u;
        return (n >> 8) & 0xffffu;
    };
    for (int para = 0; rtf.size() < targetBytes; ++para) {
        if (para % 50 == 49) {
            rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\n";
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    rtf += QByteArray("\\pard\\intbl ") + words[next() % 16] + "\\cell ";
                rtf += "\\row\n";
            }
            continue;
        }
        if (para % 9 == 4)
            rtf += "{\\listtext\\f2\\'b7\\tab}\\pard\\ls1\\fi-360\\li720\\sa60\\f0\\fs22 ";
        else
            rtf += para % 7 == 3 ? "\\pard\\qc\\sb120\\sa120\\sl360\\slmult1\\f0\\fs22 " : "\\pard\\sa120\\f0\\fs22 ";
        const int count = 30 + int(next() % 60);
        for (int w = 0; w < count; ++w) {
            const char* word = words[next() % 16];
            switch (next() % 23) {
            case 0: rtf += "{\\b "; rtf += word; rtf += "}"; break;
            case 1: rtf += "{\\i "; rtf += word; rtf += "}"; break;
            case 2: rtf += "{\\cf2\\ul "; rtf += word; rtf += "}"; break;
            case 3: rtf += "{\\f1\\fs28 "; rtf += word; rtf += "}"; break;
            case 4:
                rtf += "{\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\"}}{\\fldrslt{\\cf3\\ul ";
                rtf += word;
                rtf += "}}}";
                break;
            default: rtf += word; break;
            }
            rtf += ' ';
        }
        rtf += "\\par\n";
    }
    rtf += '}';
    return rtf;
}

QList<QByteArray> corpusFiles(const QString& dir)
{
    QList<QByteArray> files;
    QDirIterator it(dir, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files << f.readAll();
    }
    return files;
}

struct Rate {
    double cpu = 0;    // MB per second of this process's CPU time
    double wall = 0;   // MB per second of elapsed time (lower on a busy machine)
};

// Runs `pass` until it has used at least a second of CPU time; `bytes` are
// handled per pass.
Rate rate(qint64 bytes, const std::function<void()>& pass)
{
    QElapsedTimer t;
    t.start();
    const std::clock_t start = std::clock();
    int passes = 0;
    double cpu = 0;
    do {
        pass();
        ++passes;
        cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    } while (cpu < 1.0);
    const double mb = double(bytes) * passes / 1e6;
    return {mb / cpu, mb / (t.nsecsElapsed() / 1e9)};
}

void report(const char* what, Rate r, double target)
{
    std::printf("  %-18s %8.1f MB/s CPU time (%6.1f MB/s elapsed)  target %3.0f  %s\n", what, r.cpu, r.wall,
                target, r.cpu >= target ? "ok" : "SLOW");
}

void measure(const char* name, const QList<QByteArray>& inputs)
{
    qint64 inBytes = 0;
    for (const QByteArray& b : inputs)
        inBytes += b.size();
    std::vector<std::unique_ptr<QTextDocument>> docs;
    for (const QByteArray& b : inputs) {
        docs.push_back(std::make_unique<QTextDocument>());
        readRtf(b, docs.back().get());
    }
    qint64 outBytes = 0;
    for (const auto& d : docs)
        outBytes += writeRtf(*d).size();

    const Rate extract = rate(inBytes, [&] {
        for (const QByteArray& b : inputs)
            (void)rtfToPlainText(b);
    });
    const Rate build = rate(inBytes, [&] {
        for (const QByteArray& b : inputs) {
            QTextDocument d;
            readRtf(b, &d);
        }
    });
    const Rate write = rate(outBytes, [&] {
        for (const auto& d : docs)
            (void)writeRtf(*d);
    });
    std::printf("%s: %.2f MB read, %.2f MB written\n", name, inBytes / 1e6, outBytes / 1e6);
    report("text extraction", extract, 100);
    report("document building", build, 10);
    report("writing", write, 20);
}

// Reading and writing one table of `rows` rows: the time per row should
// not grow with the row count.
void measureTable(int rows)
{
    const QByteArray rtf = bench::tableDescription(rows);
    QTextDocument doc;
    std::clock_t start = std::clock();
    readRtf(rtf, &doc);
    const double read = double(std::clock() - start) / CLOCKS_PER_SEC;
    start = std::clock();
    const QByteArray written = writeRtf(doc);
    const double write = double(std::clock() - start) / CLOCKS_PER_SEC;
    // As the editor shows it when passing by: the first rows only.
    QTextDocument shown;
    start = std::clock();
    readRtfShowingPart(rtf, &shown, descr::kLongTableRows, descr::kShownTableRows);
    const double part = double(std::clock() - start) / CLOCKS_PER_SEC;
    std::printf("  table of %6d rows: built in %7.3f s CPU (%5.1f us/row), written in %7.3f s (%zd bytes), "
                "shown in part in %7.3f s\n", rows, read, read * 1e6 / rows, write, size_t(written.size()), part);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--tables") == 0) {
        std::printf("tables:\n");
        for (int rows : {2500, 5000, 10000})
            measureTable(rows);
        return 0;
    }
    QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (dir.isEmpty()) {
        for (const char* d : {FOLIAN_SOURCE_DIR "/../shared/rtf-corpus", FOLIAN_SOURCE_DIR "/../../shared/rtf-corpus"}) {
            if (QDir(QString::fromUtf8(d)).exists()) {
                dir = QString::fromUtf8(d);
                break;
            }
        }
    }
    const QList<QByteArray> corpus = dir.isEmpty() ? QList<QByteArray>() : corpusFiles(dir);
    if (corpus.isEmpty())
        std::printf("corpus not found (give its folder as the argument)\n");
    else
        measure(qPrintable(QStringLiteral("corpus (%1 files)").arg(corpus.size())), corpus);
    measure("generated description", {generatedDescription(10 * 1000 * 1000)});
    std::printf("tables:\n");
    for (int rows : {2500, 5000, 10000})
        measureTable(rows);
    return 0;
}
