// Moving between two branches whose descriptions are about 200 KB of
// formatted text: time from leaving one record until the other one is shown
// (loaded, laid out for the view and painted).  Target: under 100 ms.
//
// Usage: bench_description_move [rounds]   (runs offscreen unless a display is set)
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/DescriptionCodec.h"
#include "descriptions/DescriptionRecord.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionTools.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace folian;

namespace {

// A description of roughly targetBytes stored bytes: paragraphs in varied
// fonts, sizes, colours and styles, lists and a table every so often.
QByteArray formattedDescription(int seed, qsizetype targetBytes)
{
    static const char* words[] = {"catalogue", "branch", "description", "record", "volume", "shelf",
                                  "lent", "returned", "overdue", "index", "archive", "notes"};
    static const char* fonts[] = {"Arial", "Times New Roman", "Courier New", "Verdana"};
    QTextDocument doc;
    QTextCursor c(&doc);
    int n = seed;
    auto next = [&n] {
        n = n * 1103515245 + 12345;
        return (n >> 8) & 0x7fffff;
    };
    for (int para = 0;; ++para) {
        if (para % 20 == 0 && descr::saveDescription(doc).size() >= targetBytes)
            break;
        QTextBlockFormat bf;
        bf.setAlignment(para % 7 == 3 ? Qt::AlignHCenter : Qt::AlignLeft);
        bf.setTopMargin(para % 3 * 4);
        c.insertBlock(bf);
        if (para % 11 == 5) {
            QTextListFormat lf;
            lf.setStyle(para % 2 ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal);
            c.createList(lf);
        }
        if (para % 37 == 9) {
            QTextTable* t = c.insertTable(3, 3);
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col)
                    t->cellAt(r, col).firstCursorPosition().insertText(QString::fromLatin1(words[next() % 12]));
            c.movePosition(QTextCursor::End);
            continue;
        }
        const int runs = 4 + next() % 6;
        for (int r = 0; r < runs; ++r) {
            QTextCharFormat f;
            f.setFontFamilies({QString::fromLatin1(fonts[next() % 4])});
            f.setFontPointSize(9 + next() % 10);
            f.setFontWeight(next() % 4 == 0 ? QFont::Bold : QFont::Normal);
            f.setFontItalic(next() % 5 == 0);
            f.setFontUnderline(next() % 9 == 0);
            f.setForeground(QColor::fromHsv(next() % 360, 200, 120));
            if (next() % 13 == 0)
                f.setBackground(QColor(255, 255, 160));
            QString text;
            const int count = 3 + next() % 8;
            for (int w = 0; w < count; ++w)
                text += QString::fromLatin1(words[next() % 12]) + QLatin1Char(' ');
            c.insertText(text, f);
        }
    }
    return descr::saveDescription(doc);
}

// CPU time of this thread in ms: on a busy machine the wall time mostly
// measures the other processes, so both are reported.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    QWidget window;
    window.resize(1000, 760);
    auto* layout = new QVBoxLayout(&window);
    QTemporaryDir settingsDir;
    Settings settings(Settings::Locations::inFolder(settingsDir.path()));
    CommandRegistry commands(&window);
    auto* tools = new DescriptionTools(&window, commands, settings);
    layout->addWidget(tools->bar());
    layout->addWidget(tools->ruler());
    DescriptionEdit* edit = tools->createEditor(1, &window);
    layout->addWidget(edit);

    MemoryDescriptionRecords records;
    QElapsedTimer gen;
    gen.start();
    records.records = {{formattedDescription(1, 200 * 1024)}, {formattedDescription(2, 200 * 1024)}};
    std::printf("descriptions: %lld and %lld bytes (generated in %lld ms)\n",
                static_cast<long long>(records.records[0].opis.size()),
                static_cast<long long>(records.records[1].opis.size()), static_cast<long long>(gen.elapsed()));
    edit->bind(&records);
    window.show();
    app.processEvents();

    auto measure = [&](int zoomNumerator) {
        edit->setZoom(zoomNumerator);
        std::vector<double> times, cpu;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer t;
            t.start();
            const double cpu0 = threadCpuMs();
            records.moveTo((records.current() + 1) % 2);
            edit->viewport()->repaint();  // lays out and paints what is visible
            cpu.push_back(threadCpuMs() - cpu0);
            times.push_back(t.nsecsElapsed() / 1e6);
            // Work left for idle time (the rest of the layout, freeing the
            // previous document) is not part of showing the description.
            app.processEvents();
        }
        std::printf("zoom %d/64: move and show, median %.1f ms (CPU %.1f ms), worst %.1f ms over %d moves\n",
                    zoomNumerator, median(times), median(cpu), *std::max_element(times.begin(), times.end()),
                    rounds);
    };
    {
        std::vector<double> read, write;
        for (int i = 0; i < rounds; ++i) {
            QTextDocument doc;
            QElapsedTimer t;
            t.start();
            descr::loadDescription(doc, records.records[i % 2].opis);
            read.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            const QByteArray out = descr::saveDescription(doc);
            write.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("reading alone: median %.1f ms; writing alone: median %.1f ms\n", median(read),
                    median(write));
    }
    measure(64);
    measure(76);
    return 0;
}
