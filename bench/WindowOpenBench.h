#pragma once
// What the programs' open-time benchmarks share: milliseconds from a timer,
// the wait for a widget's first paint, and the run over the branch counts on
// a generated catalogue in a throwaway folder.
#include "GeneratedCatalogue.h"
#include "store/FileSet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>

namespace folian::bench {

inline double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Processor time of this process so far (user and system), in ms: with
// other work on the machine it tells more than the elapsed time.
inline double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Notes the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Runs until widget has been painted once.
inline void waitForPaint(QWidget* widget)
{
    PaintWatch watch;
    widget->installEventFilter(&watch);
    while (!watch.painted)
        QApplication::processEvents();
    widget->removeEventFilter(&watch);
}

// One benchmark run: the catalogue path (already generated), its folder and
// the branch count; true when the program opened it as expected.
using OpenRun = std::function<bool(const QString& path, const QString& folder, int count)>;

// The main of an open-time benchmark: offscreen unless a platform is set,
// the counts from the command line (else the defaults), one generated .fln
// per count, its first branch described by firstDescription (empty: the
// generator's own).
inline int runOpenBenchmark(int argc, char** argv, const OpenRun& run, const QByteArray& firstDescription = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setWorkingFolder(dir.filePath(QStringLiteral("work")));
    bool ok = true;
    for (int count : countsFromArguments(argc, argv, {1000, 99999})) {
        try {
            const QString base = QStringLiteral("open%1").arg(count);
            const QString path = dir.filePath(base + QStringLiteral(".fln"));
            generateCatalogue(path, count, firstDescription);
            ok = run(path, dir.path(), count) && ok;
            DeleteFileSet(dir.path() + u'/', base);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            return 1;
        }
    }
    return ok ? 0 : 1;
}

} // namespace folian::bench
