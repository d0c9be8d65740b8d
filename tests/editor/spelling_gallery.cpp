// Saves pictures of spelling and help in the running editor, to look at them
// under a real window system:
//   xvfb-run -a spelling_gallery OUTDIR
// The description with its marks, the context menu on a misspelled word, the
// spelling dialog over the window, and the help window opened by F1.
#include "EditorFixture.h"
#include "GallerySupport.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionTools.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "help/widgets/HelpCommands.h"
#include "help/widgets/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>

using namespace folian;
using test::shoot;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    test::useTestCatalogues(dir);
    const QString cat = test::makeCatalogue(
        dir.filePath(QStringLiteral("cats")), QStringLiteral("Library"),
        {{0, QStringLiteral("Books lent"), -1, 0,
          QStringLiteral("Borrowed by Anna on Monday. She promissed to bring the book back before the holidays, "
                         "together with the recieved letters and the garden sheers.")},
         {0, QStringLiteral("Shelf"), -1, 0, QStringLiteral("Poetry and novels")}});

    Settings settings(Settings::Locations::inFolder(dir.filePath(QStringLiteral("settings"))));
    settings.read();
    // Sets the language before the window is created, so the description is checked against en_US
    // when the catalogue opens.
    settings.setString(Settings::Key::SpellLanguage, QStringLiteral("en_US"));
    TfrmFolianMain win(settings, CommandLine::parse({QStringLiteral("/nocat")}));
    win.formCreate();
    win.setGeometry(0, 0, 1000, 640);
    win.show();
    win.OpenCatalog(QFileInfo(cat).absolutePath() + u'/', QFileInfo(cat).fileName(), 1);
    shoot(out, QStringLiteral("editor_marks"));

    DescriptionEdit* e = win.description(1);
    // Selects the first occurrence of the misspelled word; moving to two characters past its start
    // drops the selection and puts the point inside the word, not on its edge.
    QTextCursor c = e->document()->find(QStringLiteral("promissed"));
    c.setPosition(c.selectionStart() + 2);
    // Emitting the signal opens the description's context menu at that point, as a right click
    // would, without a real mouse event.
    Q_EMIT e->customContextMenuRequested(e->cursorRect(c).center());
    shoot(out, QStringLiteral("editor_context_menu"));
    // Hidden so the next steps start with no popup open.
    win.descriptionTools()->contextMenu()->hide();

    // The spelling dialog is modal, so the shot and close are scheduled before `trigger()`, which
    // returns only once the dialog has closed.
    QTimer::singleShot(400, [&] {
        shoot(out, QStringLiteral("editor_spelling_dialog"));
        if (QWidget* d = QApplication::activeModalWidget())
            d->close();
    });
    win.commands()["optSpelling"]->trigger();

    // Opens the help topic directly instead of through F1; moving the window sets where it lies in
    // the screen shot.
    win.helpCommands()->showTopic(help::kSpelling);
    win.helpCommands()->helpWindow()->move(200, 60);
    shoot(out, QStringLiteral("editor_help"));
    win.helpCommands()->helpWindow()->grab().save(QDir(out).filePath(QStringLiteral("help_window.png")));
    win.helpCommands()->showTopic(help::kKeyboardCommands);
    QTextBrowser* b = win.helpCommands()->helpWindow()->browser();
    // Scrolls the keyboard page to 55% of its scroll range, e.g. a maximum of 2000 gives 1100.
    b->verticalScrollBar()->setValue(b->verticalScrollBar()->maximum() * 55 / 100);
    win.helpCommands()->helpWindow()->grab().save(QDir(out).filePath(QStringLiteral("help_keyboard.png")));
    win.helpCommands()->helpWindow()->close();

    setPrompter(nullptr);
    return 0;
}
