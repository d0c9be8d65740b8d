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
#include "desktop/ProgramIcons.h"
#include "viewer/widgets/ViewerSetup.h"
#include "viewer/widgets/ViewerTexts.h"
#include "common/widgets/TfrmAbout.h"
#include "common/widgets/TfrmSplash.h"
#include "speech/widgets/SpeechCommands.h"
#include "speech/widgets/TfrmTTSSetup.h"
#include "speech/FakeEngine.h"

#include <QTimer>

#include <QApplication>
#include <QTest>

using namespace folian;
using namespace folian::test;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    identifyProgram(Program::Viewer, QStringLiteral("Folian viewer"), QStringLiteral("6.4"));
    // The output folder is the first argument, or the working folder when none is given; each
    // picture name below is appended to it after a slash.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The catalogue and the settings are made inside this temporary folder, which is removed when
    // main returns.
    QTemporaryDir dir;
    useTestCatalogues(dir);
    const QString path = makeViewerCatalogue(dir);
    const auto settings = freshSettings(dir);
    // Two voices without audio: the speech bar as it looks with engines.
    speech::SpeechCommands::setEngineFactory([] {
        return std::make_unique<FakeEngine>(QList<FakeEngine::Voice>{{QStringLiteral("English"), {150, 50, 100, 100}},
                                                                     {QStringLiteral("German"), {170, 40, 90, 90}}});
    });
    {
        // The splash lives in its own block, so it is shown, given a short wait to paint, grabbed
        // and destroyed before the main window is built.
        TfrmSplash splash(tx(texts::ViewerSplashVersion).arg(QStringLiteral("6.4")), tx(texts::ViewerSplashLine), QString());
        splash.show();
        QTest::qWait(200);
        splash.grab().save(out + QStringLiteral("/viewer-0-splash.png"));
    }
    TfrmMain w(*settings, CommandLine::parse({path}, CommandLine::Program::Viewer));
    w.resize(900, 560);
    w.show();
    // formCreate runs only after show, and each qWait that follows lets the event loop paint
    // before the window is grabbed.
    w.formCreate();
    QTest::qWait(300);
    w.grab().save(out + QStringLiteral("/viewer-1-start.png"));
    w.tree()->setCurrentNode(w.session().document().tree().nodeAt(1));
    QTest::qWait(300);
    w.grab().save(out + QStringLiteral("/viewer-2-closed.png"));
    w.session().passwords().open(QStringLiteral("pw"));
    // The command registry is refreshed after the password is opened, before the jump and the next
    // picture.
    w.commands().update();
    w.session().jump(4, QStringLiteral("gopher:(4;mark)"), QStringLiteral("#mark"));
    // The jump moves the document's current node, and the tree is pointed at that node so its
    // selection matches the document in the picture.
    w.tree()->setCurrentNode(w.session().document().current());
    w.showLinkHint(QStringLiteral("http://example.org/notes"));
    w.updateCommandState();
    QTest::qWait(300);
    w.grab().save(out + QStringLiteral("/viewer-3-jumped.png"));
    w.optSetupClick();
    QTest::qWait(300);
    w.setupDialog()->grab().save(out + QStringLiteral("/viewer-4-setup.png"));
    // The setup dialog is hidden after its picture and before the about box is opened.
    w.setupDialog()->hide();
    w.optAboutClick();
    QTest::qWait(300);
    w.findChild<TfrmAbout*>()->grab().save(out + QStringLiteral("/viewer-5-about.png"));
    // The timer is armed before the trigger, so if the trigger waits inside a dialog's own event
    // loop the picture is still taken and accept closes the dialog; when no such dialog is a child
    // of the window, findChild gives null and nothing is saved.
    QTimer::singleShot(300, [&] {
        if (auto* d = w.findChild<speech::TfrmTTSSetup*>()) {
            d->grab().save(out + QStringLiteral("/viewer-6-readers-options.png"));
            d->accept();
        }
    });
    w.commands()["spbSpeechSetup"]->trigger();
    return 0;
}
