// Saves pictures of lending and the imports in the running editor, to look
// at them under a real window system:
//   xvfb-run -a lending_gallery OUTDIR
// The lending fields under the tree with the overdue marks, the events
// window, the disk scanning dialog and a listing written into a description.
#include "EditorFixture.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "tree/CatalogueDocument.h"
#include "tree/Lending.h"
#include "tree/widgets/CatalogTree.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QScreen>
#include <QTimer>

using namespace folian;

namespace {

// Runs a local event loop for `ms` milliseconds so pending paints, layouts and timers are
// processed before the caller goes on; the loop quits itself through the single-shot timer.
void settle(int ms = 300)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits the default 300 ms and then grabs the whole primary screen (window id 0), not just the
// editor, so modal dialogs and popups over it are in the picture; the file is `name` plus ".png"
// in `dir`.
void shoot(const QString& dir, const QString& name)
{
    settle();
    QApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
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
    // The fixed clock is built before the lendings are set and lives until main returns.
    const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    const QString cat = test::makeCatalogue(dir.filePath(QStringLiteral("cats")), QStringLiteral("Library"), test::threeLevels());
    const QString scan = dir.filePath(QStringLiteral("Documents"));
    // Gives the scan a small tree of nested folders and files; the parent folders are created
    // first because opening a file does not create them.
    for (const char* f : {"Letters/2025/january.txt", "Letters/2025/february.txt", "Letters/notes.doc", "Photos/garden.jpg", "readme.txt"}) {
        const QString path = QDir(scan).filePath(QString::fromLatin1(f));
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Opening for writing creates an empty file; the temporary QFile closes it at the end of
        // the statement.
        QFile(path).open(QIODevice::WriteOnly);
    }

    Settings settings(Settings::Locations::inFolder(dir.filePath(QStringLiteral("settings"))));
    settings.read();
    TfrmFolianMain win(settings, CommandLine::parse({QStringLiteral("/nocat")}));
    win.formCreate();
    win.setGeometry(0, 0, 1000, 640);
    win.show();
    win.OpenCatalog(QFileInfo(cat).absolutePath() + u'/', QFileInfo(cat).fileName(), 1);
    CatalogueDocument& doc = win.document(1);
    // Looks a branch up by its flat index in the tree's order.
    const auto node = [&](int i) { return doc.tree().nodeAt(i); };
    setLending(doc, node(2), {QStringLiteral("Anna Berg"), QDate(2026, 2, 1), QDate(2026, 3, 1)});
    setLending(doc, node(5), {QStringLiteral("Tom"), QDate(2026, 3, 1), QDate(2026, 4, 1)});
    // A lending with both days left empty.
    setLending(doc, node(9), {QStringLiteral("From the club"), {}, {}});
    win.tree(1)->expandAll();
    win.tree(1)->setCurrentNode(node(2));
    shoot(out, QStringLiteral("lending_fields"));

    // The timer is armed before the command because the command's window is modal and `trigger()`
    // only returns once this callback has closed it; the `[&]` capture is valid because main is
    // still running.
    QTimer::singleShot(500, [&] {
        shoot(out, QStringLiteral("lending_events"));
        if (QWidget* d = QApplication::activeModalWidget())
            d->close();
    });
    win.commands()["optProsr"]->trigger();
    win.tree(1)->setCurrentNode(node(5));
    shoot(out, QStringLiteral("lending_overdue_marks"));
    win.commands()["optProsr"]->trigger();

    win.tree(1)->setCurrentNode(node(5));
    // Fills in the scanning dialog while it is open: folders and files, file links, and the folder
    // just made. OK then runs the scan on the selected branch.
    QTimer::singleShot(500, [&] {
        QWidget* d = QApplication::activeModalWidget();
        d->findChild<QRadioButton*>(QStringLiteral("rbFoldersFiles"))->setChecked(true);
        d->findChild<QCheckBox*>(QStringLiteral("cbFileLinks"))->setChecked(true);
        d->findChild<QLineEdit*>(QStringLiteral("DirEdit"))->setText(scan);
        shoot(out, QStringLiteral("scan_dialog"));
        d->findChild<QPushButton*>(QStringLiteral("bbOK"))->click();
    });
    win.commands()["optScan"]->trigger();
    // Taken after the dialog is accepted, so it shows the listing written into the selected
    // branch's description.
    shoot(out, QStringLiteral("scan_listing"));

    // Clears the prompter before exit.
    setPrompter(nullptr);
    return 0;
}
