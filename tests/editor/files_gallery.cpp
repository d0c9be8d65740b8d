// Saves pictures of the description's file commands in the running editor,
// to look at them under a real window system:
//   xvfb-run -a files_gallery OUTDIR
// The Catalogue and Description menus, the description's context menu, the
// import file dialog, the export file dialog and the printer dialog.
#include "EditorFixture.h"
#include "GallerySupport.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "common/widgets/DialogPrompter.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionTools.h"
#include "editor/widgets/TfrmFolianMain.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

using namespace folian;
using test::shoot;

namespace {

void showMenu(TfrmFolianMain& win, const char* name, const QString& out, const QString& picture)
{
    auto* menu = win.findChild<QMenu*>(QLatin1String(name));
    QAction* item = menu->menuAction();
    win.menuBar()->setActiveAction(item);
    shoot(out, picture);
    menu->hide();
}

// Shoots the modal dialog the next command opens, then closes it.
void shootDialog(const QString& out, const QString& picture)
{
    QTimer::singleShot(600, [out, picture] {
        shoot(out, picture);
        if (QWidget* d = QApplication::activeModalWidget())
            d->close();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    test::useTestCatalogues(dir);
    const QString cat = test::makeCatalogue(dir.filePath(QStringLiteral("cats")), QStringLiteral("Notes"),
                                            {{0, QStringLiteral("Letters"), -1, 0, QStringLiteral("A letter to be printed.")},
                                             {0, QStringLiteral("Recipes"), -1, 0, QStringLiteral("Bread and soup")}});
    Settings settings(Settings::Locations::inFolder(dir.filePath(QStringLiteral("settings"))));
    settings.read();
    TfrmFolianMain win(settings, CommandLine::parse({QStringLiteral("/nocat")}));
    DialogPrompter dialogs(&win);
    setPrompter(&dialogs);
    win.formCreate();
    win.setGeometry(0, 0, 1000, 640);
    win.show();
    win.OpenCatalog(QFileInfo(cat).absolutePath() + u'/', QFileInfo(cat).fileName(), 1);
    test::settle();

    showMenu(win, "optCatalog", out, QStringLiteral("files_catalogue_menu"));
    showMenu(win, "optDescript", out, QStringLiteral("files_description_menu"));

    DescriptionEdit* e = win.description(1);
    Q_EMIT e->customContextMenuRequested(QPoint(60, 30));
    shoot(out, QStringLiteral("files_context_menu"));
    win.descriptionTools()->contextMenu()->hide();

    shootDialog(out, QStringLiteral("files_import_dialog"));
    win.commands()["optImportNote"]->trigger();
    shootDialog(out, QStringLiteral("files_export_dialog"));
    win.commands()["optExportNote"]->trigger();
    shootDialog(out, QStringLiteral("files_print_dialog"));
    win.commands()["optPrintNote"]->trigger();

    setPrompter(nullptr);
    return 0;
}
