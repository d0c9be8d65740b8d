// Saves pictures of the text tools, the calculator and the clipboard window
// in the running editor, to look at them under a real window system:
//   xvfb-run -a texttools_gallery OUTDIR
// The tool buttons and the description menu's tools, the context menu, a
// calculated expression, and the clipboard window on a filled clipboard.
#include "EditorFixture.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/ClipboardCommands.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionTools.h"
#include "descriptions/widgets/TfrmShowClipb.h"
#include "editor/widgets/TfrmFolianMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>

using namespace folian;

namespace {

// Runs a nested event loop for `ms` milliseconds, so that timers, repaints and menu pop-ups take
// effect before a picture is taken; processEvents alone would not wait for them.
void settle(int ms = 300)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void shoot(const QString& dir, const QString& name)
{
    settle();
    // Grabbing window 0 captures the whole primary screen, so pop-up menus and separate windows
    // such as the clipboard window appear in the picture.
    QApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void select(DescriptionEdit* e, const QString& text)
{
    // Selects the first match of `text` in the description, then focuses the editor so the text
    // commands act on it.
    QTextCursor c = e->document()->find(text);
    e->setTextCursor(c);
    e->setFocus();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    // The output folder is the first argument, or the current folder if none is given.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    test::useTestCatalogues(dir);
    // A single node whose description is split by \par into six lines: four words to sort, an
    // expression to calculate and a line with brackets.
    const QString cat = test::makeCatalogue(
        dir.filePath(QStringLiteral("cats")), QStringLiteral("Pantry"),
        {{0, QStringLiteral("Shopping"), -1, 0,
          QStringLiteral("pears\\par Apples\\par cherries\\par figs\\par 12*3.5+4\\par (see [notes] for {more})")}});

    Settings settings(Settings::Locations::inFolder(dir.filePath(QStringLiteral("settings"))));
    settings.read();
    TfrmFolianMain win(settings, CommandLine::parse({QStringLiteral("/nocat")}));
    win.formCreate();
    // A fixed position and size keep the pictures and the screen coordinates below consistent.
    win.setGeometry(0, 0, 1100, 680);
    win.show();
    // The folder is passed with a trailing slash and the file name separately; the catalogue opens
    // in panel 1.
    win.OpenCatalog(QFileInfo(cat).absolutePath() + u'/', QFileInfo(cat).fileName(), 1);
    DescriptionEdit* e = win.description(1);
    CommandRegistry& c = win.commands();

    // The first four lines, pears to figs.
    QTextCursor sel(e->document());
    sel.setPosition(e->document()->findBlockByNumber(3).position() + 4, QTextCursor::KeepAnchor);
    e->setFocus();
    e->setTextCursor(sel);
    // Updates the commands for the new selection before one of them is triggered.
    c.update();
    shoot(out, QStringLiteral("texttools_selected"));
    c["optLinesSort"]->trigger();
    shoot(out, QStringLiteral("texttools_sorted"));

    select(e, QStringLiteral("12*3.5+4"));
    c.update();
    // Calculates the selected expression; 12*3.5+4 gives 46.
    c["optAddResult"]->trigger();
    shoot(out, QStringLiteral("texttools_calculated"));

    // The signal is emitted directly, so the context menu opens at (40,20) without a real right
    // click.
    Q_EMIT e->customContextMenuRequested(QPoint(40, 20));
    shoot(out, QStringLiteral("texttools_context_menu"));
    // Hidden so the menu does not cover the later pictures.
    win.descriptionTools()->contextMenu()->hide();

    // The insert menu is captured only if the window has one with this object name.
    if (auto* m = win.findChild<QMenu*>(QStringLiteral("optInsert"))) {
        m->popup(QPoint(300, 120));
        shoot(out, QStringLiteral("texttools_insert_menu"));
        m->hide();
    }

    select(e, QStringLiteral("Apples"));
    // "Apples" goes to clipboard 2, so the clipboard window opened next has a filled page to show.
    c["optCopyTo2"]->trigger();
    c["optShowClpb"]->trigger();
    TfrmShowClipb* w = win.descriptionTools()->clipboards()->window();
    // Moved aside so the main window stays visible behind it in the screen picture.
    w->move(420, 160);
    shoot(out, QStringLiteral("clipboard_system_page"));
    w->setCurrentPage(2);
    shoot(out, QStringLiteral("clipboard_page_2"));
    // grab() renders the clipboard window alone, apart from the screen pictures.
    w->grab().save(QDir(out).filePath(QStringLiteral("clipboard_window.png")));
    if (auto* ops = w->findChild<QMenu*>(QStringLiteral("optOperations"))) {
        // Opened just below the window's top-left corner, in global coordinates.
        ops->popup(w->mapToGlobal(QPoint(10, 24)));
        shoot(out, QStringLiteral("clipboard_operations_menu"));
        ops->hide();
    }
    w->close();
    // Clears the global prompter before the windows are destroyed.
    setPrompter(nullptr);
    return 0;
}
