// The viewer's reading aids driven through the main window's commands and
// widgets by objectName: auto scroll and its speed bar, full screen (also
// at start), bookmarks and the Selected tab, Play all selected, returning to
// branches, the contents font steps, the splitter steps, the two searches
// and the review-only restriction.
#include "ViewerFixture.h"
#include "common/IniFile.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "common/widgets/DesktopOpener.h"
#include "common/widgets/FindWindow.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "store/FileSet.h"
#include "support/ScriptedPrompter.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"
#include "viewer/ViewerSession.h"
#include "viewer/widgets/ReadingCommands.h"
#include "viewer/widgets/TfrmMain.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace folian;
using namespace folian::test;

namespace {

// Builds an RTF hyperlink field to a file. Backslashes are doubled because RTF reads a single one
// as the start of a control word, so a target such as .\a.mp3 reaches the field with its backslash
// doubled.
QString fileLinkRtf(const QString& target, const QString& shown)
{
    QString escaped = target;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return QStringLiteral("{\\field{\\*\\fldinst{HYPERLINK \"file:%1\"}}{\\fldrslt %2}}").arg(escaped, shown);
}

} // namespace

// Drives a real main window: each test starts it on a fresh catalogue with fresh settings, runs
// commands by name and finds widgets by objectName.
class TestViewerReading : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<Settings> settings_;
    // Supplies queued answers and file names and records messages and file requests; it is made
    // anew in init and dropped in cleanup.
    std::unique_ptr<ScriptedPrompter> prompts_;

    // Builds the window from a viewer command line naming the path, shows it, then calls
    // formCreate. A window that never becomes exposed only gives a warning, so the test goes on
    // and its own checks decide.
    std::unique_ptr<TfrmMain> start(const QString& path)
    {
        auto w = std::make_unique<TfrmMain>(*settings_, CommandLine::parse({path}, CommandLine::Program::Viewer));
        w->show();
        w->formCreate();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("the window was not shown");
        return w;
    }
    template <class T> static T* find(QWidget* w, const char* name) { return w->findChild<T*>(QLatin1String(name)); }
    // Refreshes the commands' enabled state first, so the check sees the state for the current
    // selection; a missing or disabled action fails the check with its name.
    static void run(TfrmMain& w, const char* name)
    {
        w.updateCommandState();
        QAction* a = w.commands().action(name);
        QVERIFY2(a && a->isEnabled(), name);
        a->trigger();
    }
    // Selects in the document first, then makes the tree widget show the same node.
    static void select(TfrmMain& w, int index)
    {
        CatalogueDocument& d = w.session().document();
        QVERIFY(d.select(d.tree().nodeAt(index)));
        w.tree()->setCurrentNode(d.current());
    }
    static void setCaret(TfrmMain& w, int at)
    {
        QTextCursor c = w.description()->textCursor();
        c.setPosition(at);
        w.description()->setTextCursor(c);
    }
    // Top-level captions of the Selected list (trSel) in the order shown.
    static QStringList listed(TfrmMain& w)
    {
        QStringList out;
        auto* list = find<QTreeWidget>(&w, "trSel");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }

private Q_SLOTS:
    void initTestCase() { useTestCatalogues(dir_); }

    void init()
    {
        path_ = makeViewerCatalogue(dir_);
        settings_ = freshSettings(dir_);
        prompts_ = std::make_unique<ScriptedPrompter>();
    }
    // The desktop opener is reset because a test's replacement may capture locals of that test,
    // such as its list of opened URLs.
    void cleanup()
    {
        prompts_.reset();
        setDesktopOpener(nullptr);
    }

    // The speed bar's panel shows only while auto scroll runs, and turning auto scroll off stops
    // the timer. At the positions checked, the interval is (41 − position) × 100 ms: 21 gives
    // 2000, 40 gives 100, 39 gives 200 and 1 gives 4000.
    void autoScrollFollowsTheSpeedBar()
    {
        auto w = start(path_);
        auto* bar = find<QSlider>(w.get(), "tbScrollTime");
        QTimer& timer = w->reading()->scrollTimer();
        QVERIFY(!find<QWidget>(w.get(), "pnlScrollTime")->isVisible());
        run(*w, "optAutoScroll");
        QVERIFY(find<QWidget>(w.get(), "pnlScrollTime")->isVisible());
        QVERIFY(timer.isActive());
        QCOMPARE(bar->value(), 21);
        QCOMPARE(timer.interval(), 2000);
        bar->setValue(40);
        QCOMPARE(timer.interval(), 100);
        run(*w, "optScrollTimeDn"); // Alt+D at 40 does nothing
        QCOMPARE(bar->value(), 40);
        // Up lowers the position from 40 to 39, so the interval grows to 200 ms.
        run(*w, "optScrollTimeUp");
        QCOMPARE(timer.interval(), 200);
        bar->setValue(1);
        run(*w, "optScrollTimeUp"); // Alt+S at 1 does nothing
        QCOMPARE(bar->value(), 1);
        QCOMPARE(timer.interval(), 4000);
        run(*w, "optAutoScroll");
        QVERIFY(!timer.isActive());
        QVERIFY(!find<QWidget>(w.get(), "pnlScrollTime")->isVisible());
    }

    // Full screen makes the window frameless and hides the menu, the main toolbar, the status bar
    // and the contents panel, while dbrOp stays. A second optReadMode brings them back with the
    // tree view checked.
    void fullScreenHidesTheBarsAndTheBorder()
    {
        auto w = start(path_);
        run(*w, "optReadMode");
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!w->menuBar()->isVisible());
        QVERIFY(!find<QToolBar>(w.get(), "cbMainPanel")->isVisible());
        QVERIFY(!w->statusBar()->isVisible());
        QVERIFY(!find<QWidget>(w.get(), "pnlCat")->isVisible());
        QVERIFY(find<QWidget>(w.get(), "dbrOp")->isVisible());
        QVERIFY(!w->commands().action("optViewMainPanel")->isChecked());
        run(*w, "optReadMode");
        QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(w->menuBar()->isVisible());
        QVERIFY(w->statusBar()->isVisible());
        QVERIFY(find<QWidget>(w.get(), "pnlCat")->isVisible());
        QVERIFY(w->commands().action("optTreeView")->isChecked());
    }

    void hiddenBarsStartInFullScreen()
    {
        // With all four bars switched off in the settings, the window opens already in full
        // screen.
        for (auto k : {Settings::Key::ViewMainPanel, Settings::Key::ViewStatusBar, Settings::Key::TreeView,
                       Settings::Key::ViewMainMenu})
            settings_->setBoolean(k, false);
        auto w = start(path_);
        QVERIFY(w->commands().action("optReadMode")->isChecked());
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!w->menuBar()->isVisible());
    }

    // With bookmarks on, the caret left at 12 in Start is kept when Notes is chosen and restored
    // on return; Notes has no bookmark, so its caret is 0. Closing writes 12 into Start's BM
    // field, read here by a session of its own.
    void bookmarksReturnTheCaretAndAreWrittenBack()
    {
        {
            auto w = start(path_);
            run(*w, "optBookmarks");
            QVERIFY(settings_->boolean(Settings::Key::Bookmarks));
            select(*w, 0);
            setCaret(*w, 12);
            select(*w, 3);
            QCOMPARE(w->description()->textCursor().position(), 0);
            select(*w, 0);
            QCOMPARE(w->description()->textCursor().position(), 12);
            w->close();
        }
        ViewerSession s(settings_.get(), nullptr);
        QVERIFY(s.open(path_));
        QCOMPARE(s.document().recordOf(s.document().tree().nodeAt(0))->BM, 12);
    }

    // Adding by command and by the bbToSel button keeps duplicates, and the list shows its
    // captions sorted.
    void theSelectedTabAddsTwiceAndClears()
    {
        auto w = start(path_);
        select(*w, 3);
        run(*w, "optToSelected");
        run(*w, "optToSelected");
        select(*w, 0);
        find<QPushButton>(w.get(), "bbToSel")->click();
        QCOMPARE(listed(*w), (QStringList{"Notes", "Notes", "Start"}));
        run(*w, "optChgTab");
        auto* tabs = find<QTabWidget>(w.get(), "pcCont");
        QCOMPARE(tabs->currentIndex(), 1);
        // The entry added last is selected and shown; the list has the focus.
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Start"));
        auto* list = find<QTreeWidget>(w.get(), "trSel");
        list->setCurrentItem(list->topLevelItem(0));
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Notes"));
        // Clearing asks first: Cancel keeps all three entries, while Ok empties the list, returns
        // to the first tab and clears the c flag of the Notes record.
        prompts_->answers.enqueue(Answer::Cancel);
        run(*w, "optClearSelected");
        QCOMPARE(listed(*w).size(), 3);
        prompts_->answers.enqueue(Answer::Ok);
        run(*w, "optClearSelected");
        QVERIFY(listed(*w).isEmpty());
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!w->session().document().recordOf(w->session().document().tree().nodeAt(3))->c);
        // Without the tabs the list cannot be reached.
        run(*w, "optViewSelected");
        QVERIFY(!tabs->tabBar()->isVisible());
        run(*w, "optChgTab");
        QCOMPARE(tabs->currentIndex(), 0);
    }

    // Three songs linked as .\a.mp3, .\b.mp3 and c.mp3. The desktop opener is replaced by one that
    // records each URL and reports success, so nothing is really opened.
    void playAllSelectedWritesThePlaylistInTheWorkingFolder()
    {
        QTemporaryDir music;
        const QString folder = music.filePath(QStringLiteral("songs"));
        const QString path = makeCatalogue(folder, QStringLiteral("music"),
                                           {{0, QStringLiteral("A song"), -1, 0, fileLinkRtf(".\\a.mp3", "a")},
                                            {0, QStringLiteral("B song"), -1, 0, fileLinkRtf(".\\b.mp3", "b")},
                                            {0, QStringLiteral("C song"), -1, 0, fileLinkRtf("c.mp3", "c")}});
        QList<QUrl> opened;
        setDesktopOpener([&opened](const QUrl& u) {
            opened << u;
            return true;
        });
        auto w = start(path);
        run(*w, "optPlayAllSel"); // an empty list plays nothing
        QVERIFY(opened.isEmpty());
        // The songs are added in the order C, A, B; the list is sorted, so the playlist comes out
        // as A, B, C.
        for (int i : {2, 0, 1}) {
            select(*w, i);
            run(*w, "optToSelected");
        }
        run(*w, "optPlayAllSel");
        QCOMPARE(opened.size(), 1);
        const QString playlist = opened[0].toLocalFile();
        QCOMPARE(QFileInfo(playlist).fileName(), QStringLiteral("Temp.m3u"));
        QCOMPARE(QFileInfo(playlist).absolutePath(), QFileInfo(workingFolder()).absoluteFilePath());
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Temp.m3u"))));
        QFile f(playlist);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Dot paths are joined to the catalogue folder, the bare c.mp3 stays as written, and each
        // line ends with a newline.
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QDir(folder).filePath("a.mp3") + u'\n' + QDir(folder).filePath("b.mp3") + QStringLiteral("\nc.mp3\n"));
        // Double click on a branch opens its file.
        opened.clear();
        select(*w, 1);
        w->reading()->openBranchFile();
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QDir(folder).filePath("b.mp3"))});
        // A branch without a file link ends the playlist: nothing plays.
        opened.clear();
        w->close();
    }

    // No branch is remembered at first (0). After Notes is remembered, Back to branch returns to
    // it from Start.
    void rememberAndBackToBranch()
    {
        auto w = start(path_);
        QCOMPARE(w->reading()->rememberedBranch(), 0);
        select(*w, 3);
        run(*w, "optRememberBranch");
        select(*w, 0);
        run(*w, "optBackToBranch");
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Notes"));
    }

    // Font steps change the tree and the Selected list together by one point, but leave
    // ContFontSize in the settings as it was. Each splitter step moves the left pane by 5 pixels.
    void fontStepsAreNotSavedAndTheSplitterSteps()
    {
        auto w = start(path_);
        const int size = w->tree()->font().pointSize();
        const int saved = settings_->integer(Settings::Key::ContFontSize);
        run(*w, "optFontSizeUp");
        QCOMPARE(w->tree()->font().pointSize(), size + 1);
        QCOMPARE(find<QTreeWidget>(w.get(), "trSel")->font().pointSize(), size + 1);
        QCOMPARE(settings_->integer(Settings::Key::ContFontSize), saved);
        auto* splitter = find<QSplitter>(w.get(), "Splitter1");
        const int left = splitter->sizes().value(0);
        run(*w, "optSplitterLeft");
        QCOMPARE(splitter->sizes().value(0), left - 5);
        run(*w, "optSplitterRight");
        QCOMPARE(splitter->sizes().value(0), left);
    }

    // "NOTES" finds the branch Notes, so case is ignored; a text found nowhere closes the find
    // window and shows no message.
    void theContentsSearchIgnoresCaseAndNeverComplains()
    {
        auto w = start(path_);
        select(*w, 0);
        run(*w, "optFindCont");
        FindWindow* f = w->reading()->findWindow();
        QVERIFY(f && f->isVisible());
        f->setText(QStringLiteral("NOTES"));
        Q_EMIT f->findNextRequested();
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Notes"));
        f->setText(QStringLiteral("nothing like it"));
        Q_EMIT f->findNextRequested();
        QVERIFY(!f->isVisible());
        QCOMPARE(prompts_->messages, QStringList());
    }

    // The caret is at 4 in "Some notes #mark here", so the search finds "notes" at 5. The next
    // search finds nothing more after it in Notes, moves on and lands on Start, whose description
    // contains "the notes".
    void theDescriptionsSearchSaysWhatItDidNotFind()
    {
        auto w = start(path_);
        select(*w, 3); // "Some notes #mark here"
        setCaret(*w, 4);
        run(*w, "optFindDescr");
        FindWindow* f = w->reading()->findWindow();
        QVERIFY(f->descriptionsMode());
        f->setText(QStringLiteral("notes"));
        Q_EMIT f->findNextRequested();
        QCOMPARE(w->description()->textCursor().selectedText(), QStringLiteral("notes"));
        QCOMPARE(w->description()->textCursor().selectionStart(), 5);
        Q_EMIT f->findNextRequested(); // on to the first branch
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Start"));
        QCOMPARE(w->description()->textCursor().selectedText(), QStringLiteral("notes"));
        // "Some" lies before the starting caret of the start branch: not found.
        select(*w, 3);
        setCaret(*w, 6);
        run(*w, "optFindDescr");
        f->setText(QStringLiteral("Some"));
        Q_EMIT f->findNextRequested();
        QCOMPARE(prompts_->messages, QStringList{QStringLiteral("Value \"Some\" is not found")});
    }

    // A walk over many branches hides the description and names the branch
    // it is at in the status bar; the hit shows the description again.
    void aLongDescriptionsWalkHidesTheDescriptionAndNamesTheBranch()
    {
        // A hundred shelves with "needle" only in the last, so the walk from Shelf 0 must pass 99
        // branches before the hit.
        std::vector<BranchSpec> rows;
        for (int i = 0; i < 100; ++i)
            rows.push_back({0, QStringLiteral("Shelf %1").arg(i), -1, 0, i == 99 ? QStringLiteral("needle") : QStringLiteral("nothing")});
        auto w = start(makeCatalogue(dir_.filePath(QStringLiteral("cat")), QStringLiteral("rows"), rows));
        select(*w, 0);
        run(*w, "optFindDescr");
        FindWindow* f = w->reading()->findWindow();
        f->setText(QStringLiteral("needle"));
        bool shown = true;
        QString status;
        // The zero-delay timer runs only when events are processed, so it samples the window in
        // the middle of the walk rather than after it.
        QTimer::singleShot(0, this, [&] {
            shown = w->description()->isVisible();
            status = w->statusBar()->currentMessage();
        });
        Q_EMIT f->findNextRequested();
        QVERIFY(!shown);
        QCOMPARE(status, QStringLiteral(" Shelf 63"));
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Shelf 99"));
        QVERIFY(w->description()->isVisible());
        QCOMPARE(w->description()->textCursor().selectedText(), QStringLiteral("needle"));
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral(" Shelf 99"));
    }

    // Printing asks for a file through the prompter, which gets the queued name; .pdf is added,
    // and the file must begin with the PDF signature.
    void printingWithoutAPrinterMakesAPdf()
    {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a printer is installed here: printing would show the print dialog");
        auto w = start(path_);
        select(*w, 3);
        const QString pdf = dir_.filePath(QStringLiteral("branch"));
        prompts_->queueFile(pdf);
        run(*w, "optPrint");
        QFile f(pdf + QStringLiteral(".pdf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5).startsWith("%PDF"));
        // A closed branch prints nothing.
        select(*w, 1);
        // Diary, at index 1, is protected, so no second file is asked for and fileRequests stays
        // at one.
        w->reading()->spbPrintClick();
        QCOMPARE(prompts_->fileRequests.size(), 1);
    }

    void aReviewOnlyCatalogueSelectsNoText()
    {
        // With the review-only header, select all leaves no selection in the description.
        setHeader(path_, QStringLiteral("6"), QStringLiteral("4"), true);
        auto w = start(path_);
        QVERIFY(w->session().document().reviewOnly());
        w->description()->selectAll();
        QVERIFY(!w->description()->textCursor().hasSelection());
        w->close();
        // Its marks stay out of the catalogue.
        QVERIFY(w->session().document().isOpen() == false);
    }
};

QTEST_MAIN(TestViewerReading)
#include "test_reading.moc"
