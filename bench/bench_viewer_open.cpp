// Opening a large catalogue in the viewer: from the command line naming it
// until the window is shown with the contents tree painted and the first
// branch's description loaded (settings read, main window built, working
// copy made for reading, tree loaded).  Target for 99,999 branches: under 2 s.
//
// Usage: bench_viewer_open [count...]   (runs offscreen unless a platform is set)
#include "WindowOpenBench.h"
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"
#include "viewer/ViewerSession.h"
#include "viewer/widgets/TfrmMain.h"

using namespace folian;

namespace {

bool run(const QString& path, const QString& folder, int count)
{
    Settings settings(Settings::Locations::inFolder(folder + QStringLiteral("/settings")));
    settings.read();
    settings.write();

    QElapsedTimer t;
    t.start();
    const CommandLine cmd = CommandLine::parse({path}, CommandLine::Program::Viewer);
    settings.read();
    TfrmMain window(settings, cmd);
    window.show();
    window.formCreate();
    const double opened = bench::ms(t);
    bench::waitForPaint(window.tree()->viewport());
    const double shown = bench::ms(t);

    const CatalogueDocument& doc = window.session().document();
    const bool ok = doc.isOpen() && window.tree()->nodeCount() == count && doc.current() == doc.tree().nodeAt(0)
                    && !window.description()->toPlainText().isEmpty();
    std::printf("%6d branches: window with catalogue %8.1f ms, tree shown %8.1f ms%s\n", count, opened, shown,
                ok ? "" : "   (NOT OPENED AS EXPECTED)");
    window.close();
    return ok;
}

} // namespace

int main(int argc, char** argv) { return bench::runOpenBenchmark(argc, argv, run); }
