// Saves pictures of the setup dialog (each page) and the panel dialog over
// the running editor, to look at them under a real window system:
//   xvfb-run -a -s "-screen 0 1280x800x24" setup_gallery OUTDIR
#include "EditorFixture.h"
#include "GallerySupport.h"
#include "common/Settings.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "editor/widgets/TfrmSetup.h"
#include "editor/widgets/TfrmViewSetup.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

using namespace folian;
using test::shoot;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    test::useTestCatalogues(dir);
    const QString cat = test::makeCatalogue(dir.filePath(QStringLiteral("cats")), QStringLiteral("Library"),
                                            {{0, QStringLiteral("Books lent")}, {0, QStringLiteral("Shelf")}});
    Settings settings(Settings::Locations::inFolder(dir.filePath(QStringLiteral("settings"))));
    settings.read();
    TfrmFolianMain win(settings, CommandLine::parse({QStringLiteral("/nocat")}));
    win.formCreate();
    win.setGeometry(20, 20, 1100, 720);
    win.show();
    win.OpenCatalog(QFileInfo(cat).absolutePath() + u'/', QFileInfo(cat).fileName(), 1);

    FileAssociation::Places places;
    places.dataFolder = dir.filePath(QStringLiteral("data"));
    // Places for the setup dialog: a data folder inside the temporary folder, with runTools set to
    // false.
    places.runTools = false;
    TfrmSetup setup(settings, places, &win);
    setup.show();
    auto* pages = setup.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // One picture per tab, named setup-INDEX-OBJECTNAME, so each page is saved even if tabs are
    // added or reordered.
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        if (pages->widget(i)->objectName() == u"tsColour")
            setup.findChild<QListWidget*>(QStringLiteral("lbColor"))->setCurrentRow(6);
        shoot(out, QStringLiteral("setup-%1-%2").arg(i).arg(pages->widget(i)->objectName()));
    }
    // Rejecting discards whatever the pages changed.
    setup.reject();

    TfrmViewSetup view(settings, &win);
    view.show();
    shoot(out, QStringLiteral("view-setup"));
    view.close();
    // These settings are changed straight after the panel dialog has closed; the last picture
    // shows how the main window looks afterwards.
    settings.setBoolean(Settings::Key::ViewFormattingPanel, false);
    settings.setBoolean(Settings::Key::ViewStatusBar, false);
    settings.setString(Settings::Key::MainPanelPicture, QStringLiteral("8421504"));
    shoot(out, QStringLiteral("main-after-layout"));
    return 0;
}
