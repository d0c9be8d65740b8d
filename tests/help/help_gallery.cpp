// Saves pictures of the help window at its main topics and of the spelling
// dialog, to look at them under a real window system:
//   xvfb-run -a help_gallery OUTDIR
#include "descriptions/SpellChecker.h"
#include "descriptions/widgets/SpellingDialog.h"
#include "help/widgets/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTextEdit>
#include <QTimer>

using namespace folian;

namespace {

void save(QWidget* w, const QString& dir, const QString& name)
{
    // Pending events are handled, then 300 ms pass in a nested loop, so the page is laid out and
    // painted before grab() renders the widget.
    QApplication::processEvents();
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    // These actions only supply the keyboard page's table; the first is named save1 so it does not
    // hide the save() helper.
    QAction save1(QStringLiteral("&Save")), open(QStringLiteral("&Open...")), find(QStringLiteral("Find in descriptions..."));
    save1.setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    open.setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    find.setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    HelpWindow editor(help::Book::Editor);
    // The window calls this function for its key groups, so the table reflects the actions'
    // shortcuts at the time.
    editor.setKeyGroups([&] {
        return QList<help::KeyGroup>{{QStringLiteral("&Catalog"), {&save1, &open}},
                                     {QStringLiteral("&Description"), {&find}}};
    });
    editor.showTopic(help::kContents);
    save(&editor, dir, QStringLiteral("help_contents"));
    editor.showTopic(help::kKeyboardCommands);
    save(&editor, dir, QStringLiteral("help_keyboard"));
    editor.showTopic(help::kWhatsNew);
    save(&editor, dir, QStringLiteral("help_whatsnew"));
    editor.showTopic(help::kSpelling);
    save(&editor, dir, QStringLiteral("help_spelling"));

    HelpWindow viewer(help::Book::Viewer);
    // A viewer topic opened by number; the picture is named for the setup page.
    viewer.showTopic(290);
    save(&viewer, dir, QStringLiteral("help_viewer_setup"));

    // Dictionaries are looked up only in the system Hunspell folder, so the dialog's picture
    // depends on what is installed there.
    spelling::SpellChecker checker(spelling::findDictionaries({QStringLiteral("/usr/share/hunspell")}));
    checker.setLanguage(QStringLiteral("en_US"));
    QTextEdit description;
    // The text has two misspelt words, so the dialog opens on a mistake.
    description.setPlainText(QStringLiteral("Borrowed by Anna on Monday. She promissed to bring the book back "
                                            "before the holidays, together with the recieved letters."));
    description.resize(500, 200);
    // The text edit is shown so the dialog has a visible editor to work on.
    description.show();
    SpellingDialog dialog(&checker, &description, true);
    dialog.show();
    save(&dialog, dir, QStringLiteral("spelling_dialog"));
    return 0;
}
