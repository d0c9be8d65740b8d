// Opening a large catalogue in the editor: from the command line naming it
// until the contents tree is shown with the first branch selected and
// painted (settings read, main window built, working copy made, tree loaded,
// first description shown).  Target for 99,999 branches: under 2 s.
//
// With --table-rows N the first branch's description (shown at opening) is
// one table of N rows, and the time to go into that description (focus it
// until it is painted) is reported as well.
//
// Usage: bench_editor_open [--table-rows N] [count...]   (runs offscreen unless a platform is set)
#include "GeneratedTable.h"
#include "WindowOpenBench.h"
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "editor/widgets/TfrmSplash.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"

#include <cstdlib>
#include <memory>

using namespace folian;

namespace {

int tableRows = 0;

bool run(const QString& path, const QString& folder, int count)
{
    Settings settings(Settings::Locations::inFolder(folder + QStringLiteral("/settings")));
    settings.read();
    settings.write(); // no first run: the command line decides

    QElapsedTimer t;
    t.start();
    const CommandLine cmd = CommandLine::parse({path});
    auto splash = std::make_unique<EditorSplash>(QStringLiteral("bench"));
    splash->show();
    settings.read();
    TfrmFolianMain window(settings, cmd, splash.get());
    window.formCreate();
    const double created = bench::ms(t);
    splash.reset();
    CatalogTree* tree = window.tree(1);
    window.show();
    bench::waitForPaint(tree->viewport());
    const double shown = bench::ms(t);

    const CatalogueDocument& doc = window.document(1);
    const bool ok = doc.isOpen() && tree->nodeCount() == count && doc.current() &&
                    doc.current() == doc.tree().nodeAt(0) && tree->isVisible();
    if (tableRows > 0)
        std::printf("first description a table of %d rows; ", tableRows);
    std::printf("%6d branches: window with catalogue %8.1f ms, tree shown %8.1f ms%s\n", count, created, shown,
                ok ? "" : "   (NOT OPENED AS EXPECTED)");
    if (tableRows > 0) {
        auto* description = window.findChild<DescriptionEdit*>(QStringLiteral("dbrOp"));
        if (!description)
            return false;
        QElapsedTimer in;
        in.start();
        const double cpuBefore = bench::processCpuMs();
        description->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        description->viewport()->update();
        bench::waitForPaint(description->viewport());
        std::printf("going into the description %8.1f ms (processor %8.1f ms)\n", bench::ms(in),
                    bench::processCpuMs() - cpuBefore);
    }
    window.close();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--table-rows") == 0) {
        tableRows = std::atoi(argv[2]);
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    return bench::runOpenBenchmark(argc, argv, run,
                                   tableRows > 0 ? bench::tableDescription(tableRows) : QByteArray());
}
