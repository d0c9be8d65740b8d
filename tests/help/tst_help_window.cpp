// The help window driven as a user would: topics opened by number, links
// clicked, Back and Contents, the find box, addresses handed to the
// desktop, and the keyboard page listing the program's keys.
#include "common/widgets/DesktopOpener.h"
#include "help/widgets/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

using namespace folian;

namespace {

// Clicks the link whose text is `text` in the browser's page.
bool clickLink(QTextBrowser* b, const QString& text)
{
    // Finds the first occurrence in the whole page, so `text` must first appear inside the link
    // that is meant.
    const QTextCursor found = b->document()->find(text);
    if (found.isNull())
        return false;
    QTextCursor at(b->document());
    // One character into the match, so the click falls on the link text and not on its edge.
    at.setPosition(found.selectionStart() + 1);
    // Scrolled into view both before and after the cursor is set, so cursorRect gives a point
    // inside the visible viewport.
    b->ensureCursorVisible();
    b->setTextCursor(at);
    b->ensureCursorVisible();
    const QRect r = b->cursorRect(at);
    // cursorRect is in viewport coordinates, so the click goes to the viewport and not to the
    // browser.
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, r.center());
    return true;
}

// Returns null if the window has no action with that object name.
QAction* action(QWidget* w, const char* name) { return w->findChild<QAction*>(QLatin1String(name)); }

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensTopicsByNumber()
    {
        HelpWindow w(help::Book::Editor);
        w.showTopic(help::kWhatsNew);
        // Showing a topic also shows the window.
        QVERIFY(w.isVisible());
        QCOMPARE(w.currentUrl().toString(), QStringLiteral("qrc:/help/editor/whatsnew.html"));
        // Each page's plain text starts with the "Contents" link line, followed by the page
        // heading.
        QVERIFY(w.browser()->toPlainText().startsWith(QStringLiteral("Contents\nWhat is new in Folian")));
        // The title is the page's title followed by " - Folian Help".
        QCOMPARE(w.windowTitle(), QStringLiteral("What is new - Folian Help"));

        help::Book viewer = help::Book::Viewer;
        HelpWindow v(viewer);
        v.showTopic(260);
        // Viewer topic 260 opens as an anchor on the setup page.
        QCOMPARE(v.currentUrl().toString(), QStringLiteral("qrc:/help/viewer/setup.html#c260"));
    }

    void keyboardPageListsTheKeysAsSetNow()
    {
        QAction save(QStringLiteral("&Save"));
        save.setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        HelpWindow w(help::Book::Editor);
        // Key groups are passed as a function, so the current shortcuts are read each time the
        // topic is shown.
        w.setKeyGroups([&] { return QList<help::KeyGroup>{{QStringLiteral("&Catalog"), {&save}}}; });
        w.showTopic(help::kKeyboardCommands);
        QVERIFY(w.browser()->toPlainText().contains(QStringLiteral("Catalog\nSave\nCtrl+S")));
        // A key changed since is shown when the topic is opened again.
        save.setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+S")));
        w.showTopic(help::kKeyboardCommands);
        QVERIFY(w.browser()->toPlainText().contains(QStringLiteral("Save\nCtrl+Alt+S")));
    }

    void linksBackAndContents()
    {
        HelpWindow w(help::Book::Editor);
        w.resize(900, 700);
        w.showTopic(help::kContents);
        QApplication::setActiveWindow(&w); // shown and active at once, no window manager awaited
        QAction* back = action(&w, "hlpBack");
        // Back is disabled on the first page shown, with no history yet.
        QVERIFY(back && !back->isEnabled());
        QVERIFY(clickLink(w.browser(), QStringLiteral("Spelling")));
        QCOMPARE(w.currentUrl().toString(), QStringLiteral("qrc:/help/editor/spelling.html"));
        QVERIFY(back->isEnabled());
        back->trigger();
        QCOMPARE(w.currentUrl().toString(), QStringLiteral("qrc:/help/editor/index.html"));
        // Contents leads back to the contents page from any other topic.
        w.showTopic(help::kSpelling);
        action(&w, "hlpContents")->trigger();
        QCOMPARE(w.currentUrl().toString(), QStringLiteral("qrc:/help/editor/index.html"));
    }

    void addressesOpenOnTheDesktop()
    {
        QList<QUrl> opened;
        // A stub opener records each address instead of starting a program, and reports success.
        setDesktopOpener([&](const QUrl& u) { opened << u; return true; });
        HelpWindow w(help::Book::Editor);
        w.showTopic(help::kContents);
        // Emitting the signal directly stands in for clicking a web link on the page.
        Q_EMIT w.browser()->anchorClicked(QUrl(QStringLiteral("https://www.example.org/page")));
        // The stub is removed before the checks, so a failing check does not leave it in place.
        setDesktopOpener(nullptr);
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/page"))});
        // An external address is handed to the desktop, and the help window stays on its page.
        QCOMPARE(w.currentUrl().toString(), QStringLiteral("qrc:/help/editor/index.html"));
    }

    void findBoxSelectsTheNextMatch()
    {
        HelpWindow w(help::Book::Editor);
        w.showTopic(help::kBranches);
        auto* find = w.findChild<QLineEdit*>(QStringLiteral("hlpFind"));
        QVERIFY(find);
        find->setText(QStringLiteral("password"));
        QTest::keyClick(find, Qt::Key_Return);
        const int first = w.browser()->textCursor().selectionStart();
        // Matches are found regardless of case; the comparison is made in lower case.
        QCOMPARE(w.browser()->textCursor().selectedText().toLower(), QStringLiteral("password"));
        QTest::keyClick(find, Qt::Key_Return);
        // A second Return moves on to a later match.
        QVERIFY(w.browser()->textCursor().selectionStart() > first);
    }

    void escapeHidesTheWindow()
    {
        HelpWindow w(help::Book::Viewer);
        w.showTopic(help::kContents);
        QApplication::setActiveWindow(&w); // shown and active at once, no window manager awaited
        QTest::keyClick(w.browser(), Qt::Key_Escape);
        // Escape hides the window; it does not remain open in the background.
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
