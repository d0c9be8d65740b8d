// Pictures of the running viewer for a look under xvfb-run (not a test):
// the catalogue shown, a closed branch's password box, a followed link.
// Usage: viewer_gallery OUTPUT_FOLDER
#include "ViewerFixture.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"
#include "viewer/ViewerSession.h"
#include "viewer/widgets/TfrmMain.h"

#include <QApplication>
#include <QTest>

using namespace folian;
using namespace folian::test;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir dir;
    useTestCatalogues(dir);
    const QString path = makeViewerCatalogue(dir);
    const auto settings = freshSettings(dir);
    TfrmMain w(*settings, CommandLine::parse({path}, CommandLine::Program::Viewer));
    w.resize(900, 560);
    w.show();
    w.formCreate();
    QTest::qWait(300);
    w.grab().save(out + QStringLiteral("/viewer-1-start.png"));
    w.tree()->setCurrentNode(w.session().document().tree().nodeAt(1));
    QTest::qWait(300);
    w.grab().save(out + QStringLiteral("/viewer-2-closed.png"));
    w.session().passwords().open(QStringLiteral("pw"));
    w.commands().update();
    w.session().jump(4, QStringLiteral("gopher:(4;mark)"), QStringLiteral("#mark"));
    w.tree()->setCurrentNode(w.session().document().current());
    w.showLinkHint(QStringLiteral("http://example.org/notes"));
    w.updateCommandState();
    QTest::qWait(300);
    w.grab().save(out + QStringLiteral("/viewer-3-jumped.png"));
    // The reading aids: two entries in the Selected tab, auto scroll with its
    // speed bar, then full screen.
    for (int i : {3, 0}) {
        w.tree()->setCurrentNode(w.session().document().tree().nodeAt(i));
        w.commands().action("optToSelected")->trigger();
    }
    w.commands().action("optChgTab")->trigger();
    w.commands().action("optAutoScroll")->trigger();
    QTest::qWait(300);
    w.grab().save(out + QStringLiteral("/viewer-4-selected-autoscroll.png"));
    w.commands().action("optAutoScroll")->trigger();
    w.commands().action("optReadMode")->trigger();
    QTest::qWait(500);
    w.grab().save(out + QStringLiteral("/viewer-5-fullscreen.png"));
    return 0;
}
