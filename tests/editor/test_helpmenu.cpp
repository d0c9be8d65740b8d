// The editor's Help menu driven through its commands: F1 and the topics,
// the keyboard page listing the menus' keys, the maker's web pages handed
// to the desktop, and what's new opened once after an upgrade.
#include "EditorWindow.h"
#include "common/Settings.h"
#include "common/widgets/DesktopOpener.h"
#include "help/WebPages.h"
#include "help/widgets/HelpCommands.h"
#include "help/widgets/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTextBrowser>

using namespace folian;
using K = Settings::Key;

// Drives the editor's Help menu by triggering its actions on a window built by test::EditorWindow,
// then reads back which page the help window shows. shownPage reduces every check to one value:
// the URL of the visible help window, found by object name, or an empty string when there is none.
// The upgrade tests depend on call order. startAfter stores the last-run version before makeWindow
// builds the window. restart closes and drops the window, then rereads settings from the same
// folder, so the version the previous window saved can be checked and fed into the next start.
class TestHelpMenu : public QObject, public test::EditorWindow {
    Q_OBJECT

    HelpWindow* helpWindow() const { return win_->findChild<HelpWindow*>(QStringLiteral("frmHelp")); }
    QString shownPage() const
    {
        HelpWindow* w = helpWindow();
        // A hidden help window and one never created both give an empty string, so tests check
        // "nothing opened" with isEmpty.
        return w && w->isVisible() ? w->currentUrl().toString() : QString();
    }
    // A window started after `stored` ran last, as version `running`.
    void startAfter(const QString& stored, const QString& running)
    {
        // Both versions are set before makeWindow, because the window decides whether to show
        // what's new while it starts.
        QCoreApplication::setApplicationVersion(running);
        settings_->setString(K::UEVers, stored);
        makeWindow();
        QCoreApplication::processEvents();  // what's new opens over the shown window
    }
    void restart()
    {
        win_->close();
        win_.reset();
        // A new Settings object is read from the same folder, so the checks that follow see only
        // what reached the files.
        settings_ = std::make_unique<Settings>(Settings::Locations::inFolder(dir_.filePath("settings")));
        settings_->read();
    }

private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void menuItemsOpenTheirTopics_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("page");
        QTest::newRow("contents") << "optHelpCont" << "qrc:/help/editor/index.html";
        QTest::newRow("keyboard") << "optKeybHelp" << "qrc:/help/editor/keyboard.html";
        QTest::newRow("what's new") << "optWhatsNew" << "qrc:/help/editor/whatsnew.html";
    }

    void menuItemsOpenTheirTopics()
    {
        QFETCH(QString, command);
        QFETCH(QString, page);
        // Each row starts with no help window, so the page compared below can only come from this
        // command.
        QVERIFY(!helpWindow());
        QAction* a = act(command.toLatin1().constData());
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(shownPage(), page);
    }

    void f1OpensTheContents()
    {
        // F1 reaches the command only through the action's shortcut, and a shortcut fires only in
        // the active window, hence setActiveWindow before the key press.
        QCOMPARE(act("optHelpCont")->shortcut(), QKeySequence(Qt::Key_F1));
        QApplication::setActiveWindow(win_.get());
        QTest::keyClick(win_.get(), Qt::Key_F1);
        QCOMPARE(shownPage(), QStringLiteral("qrc:/help/editor/index.html"));
    }

    void keyboardPageListsTheMenusKeys()
    {
        act("optKeybHelp")->trigger();
        const QString text = helpWindow()->browser()->toPlainText();
        // The page lists each menu's title, then its items and their keys on alternating lines; on
        // failure the first 600 characters are printed.
        QVERIFY2(text.contains(QStringLiteral("Catalog\nNew\nCtrl+N\nFrom file\nCtrl+Shift+N\nOpen\nCtrl+O\nSave\nCtrl+S\n")), qPrintable(text.left(600)));
        QVERIFY(text.contains(QStringLiteral("Spelling\nF7")));
        QVERIFY(text.contains(QStringLiteral("Contents\nF1")));
    }

    void webPagesOpenInTheBrowser()
    {
        QList<QUrl> opened;
        // The recording opener reports success, so no real browser starts; it is removed before
        // the comparison, so a failed check cannot leave it installed.
        setDesktopOpener([&](const QUrl& u) { opened << u; return true; });
        act("optNewVersions")->trigger();
        act("optCatalogsWeb")->trigger();
        setDesktopOpener(nullptr);
        QCOMPARE(opened, (QList<QUrl>{help::newVersionsPage(), help::cataloguesPage()}));
        // Web pages go to the desktop and never open the help window.
        QVERIFY(!helpWindow());
    }

    void whatsNewOnceAfterAnUpgrade()
    {
        startAfter(QStringLiteral("7.4.0"), QStringLiteral("7.5.0.712"));
        QCOMPARE(shownPage(), QStringLiteral("qrc:/help/editor/whatsnew.html"));
        restart();
        QCOMPARE(settings_->string(K::UEVers), QStringLiteral("7.5.0"));
        startAfter(settings_->string(K::UEVers), QStringLiteral("7.5.0.712"));
        QVERIFY(shownPage().isEmpty());
        // A patch of the same version is no upgrade either.
        restart();
        startAfter(settings_->string(K::UEVers), QStringLiteral("7.5.0.713"));
        QVERIFY(shownPage().isEmpty());
    }

    void firstRunShowsNoWhatsNew()
    {
        // An empty stored version counts as a first run, and a first run shows no what's new page.
        startAfter(QString(), QStringLiteral("7.5.0.712"));
        QVERIFY(shownPage().isEmpty());
    }
};

QTEST_MAIN(TestHelpMenu)
#include "test_helpmenu.moc"
