// Saves pictures of branch protection, badges and the expand/collapse/sort
// controls in the running editor, to look at them under a real window system:
//   xvfb-run -a -s "-screen 0 1280x800x24" branches_gallery OUTDIR
// A closed branch with the unlock box in place of its description, the
// password dialog, the quick badge bar and the all-badges panel, the scope
// box with the operation button and its menu, and the Contents menu.
#include "EditorFixture.h"
#include "GallerySupport.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "common/widgets/DialogPrompter.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

using namespace folian;
using test::shoot;

namespace {

// Opens a menu at a point, takes its picture and closes it again.
void shootMenu(QMenu* menu, const QPoint& at, const QString& dir, const QString& name)
{
    menu->popup(at);
    shoot(dir, name);
    menu->hide();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    test::useTestCatalogues(dir);
    const QString cat = test::makeCatalogue(dir.filePath(QStringLiteral("cats")), QStringLiteral("Library"),
                                            test::threeLevels());

    Settings settings(Settings::Locations::inFolder(dir.filePath(QStringLiteral("settings"))));
    settings.read();
    TfrmFolianMain win(settings, CommandLine::parse({QStringLiteral("/nocat")}));
    DialogPrompter prompts(&win);
    setPrompter(&prompts);
    win.formCreate();
    win.setGeometry(0, 0, 1000, 640);
    win.show();
    win.OpenCatalog(QFileInfo(cat).absolutePath() + u'/', QFileInfo(cat).fileName(), 1);
    auto* tree = win.findChild<CatalogTree*>(QStringLiteral("trCat"));
    CatalogueDocument& doc = win.document(1);
    CommandRegistry& c = win.commands();

    // "Diary" is closed for viewing.
    tree->setCurrentNode(doc.tree().nodeAt(6));
    shoot(out, QStringLiteral("closed_branch"));

    // The password dialog for an open branch.
    tree->setCurrentNode(doc.tree().nodeAt(0));
    QTimer::singleShot(500, [&] {
        shoot(out, QStringLiteral("password_dialog"));
        if (QWidget* d = QApplication::activeModalWidget())
            d->close();
    });
    c["optPswrd"]->trigger();

    // The quick badge bar with a pressed badge, then the all-badges panel.
    c["spbI2"]->trigger();
    shoot(out, QStringLiteral("quick_badges"));
    c["spbNextZnak"]->trigger();
    shoot(out, QStringLiteral("all_badges"));
    c["spbNextZnak"]->trigger();

    // The scope box and the operation button's menu.
    auto* selOp = win.findChild<QToolButton*>(QStringLiteral("spbSelOp"));
    shootMenu(selOp->menu(), selOp->mapToGlobal(QPoint(0, selOp->height())), out, QStringLiteral("operation_menu"));

    // The Contents menu of the main menu and the tree's context menu.
    QMenu* contents = win.findChild<QMenu*>(QStringLiteral("optContents"));
    const QRect contentsItem = win.menuBar()->actionGeometry(contents->menuAction());
    shootMenu(contents, win.menuBar()->mapToGlobal(contentsItem.bottomLeft()), out, QStringLiteral("contents_menu"));
    QMenu* context = win.findChild<QMenu*>(QStringLiteral("ppmCat"));
    shootMenu(context, tree->mapToGlobal(QPoint(60, 40)), out, QStringLiteral("context_menu"));

    setPrompter(nullptr);
    return 0;
}
