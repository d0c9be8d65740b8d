// Saves pictures of links in the running editor, to look at them under a
// real window system:
//   xvfb-run -a links_gallery OUTDIR
// A description with links of every kind and a hint in the status bar, the
// Insert link window, the Make phone number window, the popup link window
// with its menu, and the help page on links.
#include "EditorFixture.h"
#include "GallerySupport.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "help/widgets/HelpCommands.h"
#include "help/widgets/HelpWindow.h"
#include "links/widgets/LinkCommands.h"
#include "links/widgets/TfrmPopupLink.h"
#include "tree/CatalogueDocument.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

using namespace folian;
using test::shoot;

namespace {

// Returns a viewport point just inside the first character of `text`: two pixels right of the
// cursor's left edge, at its vertical middle, so a mouse event there falls on that character.
QPoint pointAt(QTextEdit* e, const QString& text)
{
    QTextCursor c(e->document());
    c.setPosition(e->toPlainText().indexOf(text));
    const QRect r = e->cursorRect(c);
    return QPoint(r.x() + 2, r.center().y());
}

// Takes a picture of the modal window `command` opens, then closes it.
void shootDialog(TfrmFolianMain& win, const char* command, const QString& out, const QString& name)
{
    // Armed before `trigger()`, which blocks in the modal window's loop. That keeps this frame
    // alive, so capturing `out` and `name` by reference holds until the callback has run.
    QTimer::singleShot(500, [&] {
        shoot(out, name);
        if (QWidget* d = QApplication::activeModalWidget())
            d->close();
    });
    // Refreshes the enabled state of the commands from the current cursor first; QAction::trigger
    // does nothing on a disabled action.
    win.updateCommandState();
    win.commands()[command]->trigger();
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
    const QString cat = test::makeCatalogue(
        dir.filePath(QStringLiteral("cats")), QStringLiteral("Office"),
        {{0, QStringLiteral("Contacts"), -1, 0,
          QStringLiteral("Contracts are filed under <gopher:(2;terms)>, a quick look: <gopher:[2;]>.\\par "
                         "Web: https://example.org/office and mail mailto:anna@example.org\\par "
                         "Plan: <file:/home/anna/My plans/office.odt>\\par Phone: <wais:+44 20 7946 0018>")},
         {0, QStringLiteral("Contracts"), -1, 0,
          QStringLiteral("Signed in May.\\par #terms Payment within thirty days.")},
         {1, QStringLiteral("Leases"), -1, 0, QStringLiteral("Two leases")},
         {1, QStringLiteral("Suppliers"), -1, 0, QStringLiteral("Paper and ink")}});

    Settings settings(Settings::Locations::inFolder(dir.filePath(QStringLiteral("settings"))));
    settings.read();
    TfrmFolianMain win(settings, CommandLine::parse({QStringLiteral("/nocat")}));
    win.formCreate();
    win.setGeometry(0, 0, 1000, 640);
    win.show();
    win.OpenCatalog(QFileInfo(cat).absolutePath() + u'/', QFileInfo(cat).fileName(), 1);
    // Selects the first branch, "Contacts", whose description holds the links of each kind.
    win.document(1).selectItemId(win.document(1).tree().nodeAt(0)->itemId);

    DescriptionEdit* e = win.description(1);
    const QPoint over = pointAt(e, QStringLiteral("gopher:(2;terms)"));
    // A synthetic mouse move with no button, at the first link, so the editor shows the hint for
    // the link under the mouse.
    QMouseEvent move(QEvent::MouseMove, QPointF(over), e->viewport()->mapToGlobal(QPointF(over)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(e->viewport(), &move);
    shoot(out, QStringLiteral("links_description"));

    // A cursor at the very end with no selection, for the Insert link window.
    QTextCursor c(e->document());
    c.movePosition(QTextCursor::End);
    e->setTextCursor(c);
    shootDialog(win, "optInsLink", out, QStringLiteral("links_make_link"));

    // Selects the word "Phone" before the Make phone number command.
    c = e->document()->find(QStringLiteral("Phone"));
    e->setTextCursor(c);
    shootDialog(win, "optMakePhone", out, QStringLiteral("links_phone"));

    // Following this link with the left button opens the popup link window, fetched next.
    win.linkCommands()->followLink(e, QStringLiteral("gopher:[2;]"), Qt::LeftButton, {});
    TfrmPopupLink* popup = win.linkCommands()->popupWindow();
    popup->move(300, 200);
    // Opens the popup's own menu at a point inside it, for the same screen shot.
    popup->menu()->popup(popup->mapToGlobal(QPoint(60, 60)));
    shoot(out, QStringLiteral("links_popup"));
    popup->menu()->hide();
    popup->close();

    win.helpCommands()->showTopic(help::kLinks);
    // The help window is grabbed on its own, not from the screen.
    win.helpCommands()->helpWindow()->grab().save(QDir(out).filePath(QStringLiteral("links_help.png")));
    win.helpCommands()->helpWindow()->close();
    setPrompter(nullptr);
    return 0;
}
