// Opening a large catalogue in the editor: from the command line naming it
// until the contents tree is shown with the first branch selected and
// painted (settings read, main window built, working copy made, tree loaded,
// first description shown).  Target for 99,999 branches: under 2 s.
//
// With --table-rows N the first branch's description (shown at opening) is
// one table of N rows.
//
// Usage: bench_editor_open [--table-rows N] [count...]   (runs offscreen unless a platform is set)
#include "GeneratedCatalogue.h"
#include "GeneratedTable.h"
#include "editor/CommandLine.h"
#include "common/Settings.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "editor/widgets/TfrmSplash.h"
#include "store/FileSet.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace folian;

namespace {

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

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

bool run(int count, const QString& folder, int tableRows)
{
    const QString path = folder + QStringLiteral("/open%1.fln").arg(count);
    bench::generateCatalogue(path, count, tableRows > 0 ? bench::tableDescription(tableRows) : QByteArray());
    Settings settings(Settings::Locations::inFolder(folder + QStringLiteral("/settings")));
    settings.read();
    settings.write(); // no first run: the command line decides

    QElapsedTimer t;
    t.start();
    const CommandLine cmd = CommandLine::parse({path});
    auto splash = std::make_unique<TfrmSplash>(QStringLiteral("bench"));
    splash->show();
    settings.read();
    TfrmFolianMain window(settings, cmd, splash.get());
    window.formCreate();
    const double created = ms(t);
    splash.reset();
    PaintWatch watch;
    CatalogTree* tree = window.tree(1);
    tree->viewport()->installEventFilter(&watch);
    window.show();
    while (!watch.painted)
        QApplication::processEvents();
    const double shown = ms(t);

    const CatalogueDocument& doc = window.document(1);
    const bool ok = doc.isOpen() && tree->nodeCount() == count && doc.current() &&
                    doc.current() == doc.tree().nodeAt(0) && tree->isVisible();
    if (tableRows > 0)
        std::printf("first description a table of %d rows; ", tableRows);
    std::printf("%6d branches: window with catalogue %8.1f ms, tree shown %8.1f ms%s\n", count, created, shown,
                ok ? "" : "   (NOT OPENED AS EXPECTED)");
    window.close();
    DeleteFileSet(folder, QStringLiteral("open%1").arg(count));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setWorkingFolder(dir.filePath(QStringLiteral("work")));
    int tableRows = 0;
    if (argc > 2 && qstrcmp(argv[1], "--table-rows") == 0) {
        tableRows = std::atoi(argv[2]);
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    const std::vector<int> counts = bench::countsFromArguments(argc, argv, {1000, 99999});
    bool ok = true;
    for (int c : counts) {
        try {
            ok = run(c, dir.path(), tableRows) && ok;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            return 1;
        }
    }
    return ok ? 0 : 1;
}
