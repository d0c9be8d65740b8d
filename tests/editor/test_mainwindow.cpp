// The editor's main window driven through its real widgets and actions:
// opening catalogues of each version, review-only, missing and write-
// protected files, the already-open cases, the second panel, the last branch,
// new catalogues, the command switch, the tree behaviour and the tray rules.
#include "EditorWindow.h"
#include "common/Settings.h"
#include "tree/widgets/CatalogTree.h"
#include "tree/CatalogueTreeModel.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CataloguePanel.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "editor/widgets/TfrmSplash.h"
#include "support/ScriptedPrompter.h"
#include "tree/BadgeImages.h"
#include "support/StoreFixture.h"
#include "support/EventTurns.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QMouseEvent>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace folian;
using K = Settings::Key;

namespace {

// Notes whether a widget of the given name was shown.
class ShowWatch : public QObject {
public:
    // The name is kept as a QString so each event is compared without converting again. Any object
    // with that name counts, so a widget that is rebuilt under the same name is still caught.
    explicit ShowWatch(const char* name) : name_(QString::fromLatin1(name)) {}
    // Once set, this flag is never cleared, so one watch covers a single span of events, such as
    // one open() call.
    bool shown = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only Show events count, and only from objects whose objectName matches the stored name
        // exactly, including case.
        if (e->type() == QEvent::Show && o->objectName() == name_)
            shown = true;
        // Returning false passes every event on to its target, so the filter only watches and
        // never swallows anything.
        return false;
    }

private:
    QString name_;
};

} // namespace

// win_, settings_, prompts_, dir_ and helpers such as open, fresh, act, trCat and cats are not
// declared here, so they come from the test::EditorWindow base that this class mixes in.
class TestMainWindow : public QObject, public test::EditorWindow {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls initTestCase once, init before each test function and each data row, and
    // cleanup after it. Each case therefore runs between one setUp and one tearDown of the base.
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void startsWithNoCatalogue()
    {
        // With nothing opened, the title ends in "None" and the contents panel and the progress
        // bar stay hidden. Only commands that need no catalogue, such as opening one, are enabled.
        QCOMPARE(win_->windowTitle(), QString("Folian - None"));
        QVERIFY(!win_->findChild<QWidget*>("pnlCat")->isVisible());
        QVERIFY(!win_->findChild<QWidget*>("pbProgress")->isVisible());
        QVERIFY(act("optOpen")->isEnabled());
        QVERIFY(!act("optSave")->isEnabled());
        QVERIFY(!act("optInsBefore")->isEnabled());
    }

    // One command system: no key is given twice, none takes a menu's key,
    // and every command that can be enabled does something.
    void commandsHaveHandlersAndTheirOwnKeys()
    {
        CommandRegistry& c = win_->commands();
        // Comparing with an empty QStringList makes a failure print the conflicting entries,
        // instead of only reporting that the list was not empty.
        QCOMPARE(c.shortcutConflicts(), QStringList());
        for (QAction* menu : win_->menuBar()->actions()) {
            // mnemonic() turns a menu caption with an ampersand into its Alt+letter sequence. No
            // registered command may use that sequence as a shortcut.
            const QKeySequence key = QKeySequence::mnemonic(menu->text());
            for (QAction* a : c.actions())
                QVERIFY2(!a->shortcuts().contains(key), qPrintable(a->objectName() + " takes the key of a menu"));
        }
        // Every Fact below Fact::Later is set, and the later-stage facts stay unset. enabledWith
        // then judges each action as if every condition of this stage held.
        Facts everything;
        for (int f = 0; f < int(Fact::Later); ++f)
            everything.set(Fact(f), true);
        for (QAction* a : c.actions())
            if (c.enabledWith(a, everything))
                QVERIFY2(c.hasHandler(a), qPrintable(a->objectName()));
        // Commands of later stages keep their captions and stay disabled.
        open(fresh());
        // These later-stage commands keep a visible caption but stay disabled even with a
        // catalogue open. A caption check guards against an empty placeholder action.
        for (const char* n : {"optExportNote", "optImportNote", "optPrintNote"}) {
            QVERIFY2(!act(n)->isEnabled(), n);
            QVERIFY2(!act(n)->text().isEmpty(), n);
        }
        // Those of this stage work on the open branch.
        for (const char* n : {"poptExpandAll", "poptExpandNode", "poptCollapseAll", "poptCollapseNode",
                              "poptSortAll", "poptSortNode"})
            QVERIFY2(c.popupItem(n)->isEnabled(), n);
    }

    // The main menu and the tree's context menu name some commands apart;
    // both items run the same command and follow its state.
    void contextMenuCaptionsDifferFromTheMainMenu_data()
    {
        // Each row gives the object name of a main menu, the caption there, and the caption of the
        // same command in the tree's ppmCat context menu.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("mainCaption");
        QTest::addColumn<QString>("contextCaption");
        QTest::newRow("expand") << "optExpand" << "Selected branch" << "Expand branch";
        QTest::newRow("collapse all") << "optCollapse" << "All" << "Collapse all";
        // Two rows share the optContents menu, so a menu can hold several commands that are named
        // differently in ppmCat.
        QTest::newRow("close branch") << "optContents" << "C&iphering..." << "Close branch...";
        QTest::newRow("restore all") << "optContents" << "Res&tore all passwords" << "Restore all passwords";
    }
    void contextMenuCaptionsDifferFromTheMainMenu()
    {
        QFETCH(QString, menu);
        QFETCH(QString, mainCaption);
        QFETCH(QString, contextCaption);
        // The captions are compared raw, mnemonic ampersands included. For example,
        // "C&iphering..." only matches text that keeps the ampersand.
        auto captions = [](const QMenu* m) {
            QStringList out;
            for (const QAction* a : m->actions())
                out << a->text();
            return out;
        };
        QVERIFY(captions(win_->findChild<QMenu*>(menu)).contains(mainCaption));
        QVERIFY(!captions(win_->findChild<QMenu*>(menu)).contains(contextCaption));
        const QMenu* ppmCat = win_->findChild<QMenu*>("ppmCat");
        QVERIFY(captions(ppmCat).contains(contextCaption));
        QVERIFY(!captions(ppmCat).contains(mainCaption));
        QAction* item = nullptr;
        // The loop keeps the last ppmCat item whose caption matches, so the command is found by
        // the context item's objectName rather than by its text.
        for (QAction* a : ppmCat->actions())
            if (a->text() == contextCaption)
                item = a;
        QAction* command = win_->commands().action(item->objectName());
        // The context item and the command are separate QAction objects. The item only follows the
        // command's state; it is not the same action.
        QVERIFY(command != item);
        // The enabled state is compared once without a catalogue and again after opening one, so
        // the context item is shown to follow a change, not just a starting value.
        QCOMPARE(item->isEnabled(), command->isEnabled());
        open(fresh());
        QCOMPARE(item->isEnabled(), command->isEnabled());
    }

    void keysF4F5F6AreLeftToTheKeyHandler()
    {
        // No command may claim F4, F5 or F6 as a shortcut, so these keys reach the key handler
        // instead of being taken by the action system.
        for (const char* key : {"F4", "F5", "F6"})
            for (QAction* a : win_->commands().actions())
                QVERIFY2(!a->shortcuts().contains(QKeySequence(key)), qPrintable(a->objectName()));
    }

    void altHShowsAndHidesTheContents()
    {
        open(fresh());
        auto* pnl = win_->findChild<QWidget*>("pnlCat");
        // The window has to be active for QTest::keyClick to trigger its window-wide shortcuts.
        // Otherwise Alt+H could go unhandled.
        QApplication::setActiveWindow(win_.get());
        QVERIFY(pnl->isVisible());
        QTest::keyClick(win_.get(), Qt::Key_H, Qt::AltModifier);
        QVERIFY(!pnl->isVisible());
        // Hiding the panel with the key also unchecks the spbTreeView action, so the button and
        // the panel stay in step.
        QVERIFY(!act("spbTreeView")->isChecked());
        QTest::keyClick(win_.get(), Qt::Key_H, Qt::AltModifier);
        QVERIFY(pnl->isVisible());
    }

    // The bookmark mode has one owner, the setting: read at start, shown
    // by the button, written at exit.
    void bookmarkButtonFollowsTheSetting()
    {
        // The setting is written before makeWindow because the window reads it only at start.
        // Setting it afterwards would not check the button.
        settings_->setBoolean(K::Bookmarks, true);
        makeWindow();
        auto* button = win_->findChild<QToolButton*>("spbBM");
        QVERIFY(button->isChecked());
        button->click();
        // A click writes the setting at once, without waiting for exit, and the popup toggle
        // poptBMOnOff follows it.
        QVERIFY(!settings_->boolean(K::Bookmarks));
        QVERIFY(!act("poptBMOnOff")->isChecked());
        // The second click sets the mode back to true. The window is then closed and the setting
        // is read back from disk through a separate Settings over the same folder, so the value
        // written at exit is what is checked.
        button->click();
        win_->close();
        Settings back(Settings::Locations::inFolder(dir_.filePath("settings")));
        QVERIFY(back.read());
        QVERIFY(back.boolean(K::Bookmarks));
    }

    void opensCatalogueWithBadgesAndProtection()
    {
        const QString path = fresh();
        open(path);
        CatalogueDocument& p = win_->document(1);
        QVERIFY(p.isOpen());
        // The default catalogue that fresh() builds has 11 nodes, and the tree shows all of them.
        QCOMPARE(trCat()->nodeCount(), 11);
        QCOMPARE(win_->windowTitle(), QString("Folian - ") + QDir::toNativeSeparators(path));
        QVERIFY(prompts_->messages.isEmpty());
        const CatalogueTree& t = p.tree();
        // node i carries record i's ItemID, badge and protection bits
        for (int i = 0; i < t.count(); ++i)
            QCOMPARE(t.nodeAt(i)->itemId, i);
        // These indices and protection values are those of the default catalogue's records 0, 2,
        // 3, 6 and 8 as fresh() builds them.
        QCOMPARE(t.nodeAt(0)->imageIndex, 1);
        QCOMPARE(t.nodeAt(2)->imageIndex, 21);
        QCOMPARE(t.nodeAt(3)->protection, int(ProtectedEdit));
        QCOMPARE(t.nodeAt(6)->protection, int(ProtectedView));
        QCOMPARE(t.nodeAt(8)->protection, int(ProtectedDelete));
        const QModelIndex first = win_->panel(1).model()->index(0, 0);
        // The model shows each badge through Qt::DecorationRole, so a null icon would mean the
        // badge never reached the view.
        QVERIFY(!first.data(Qt::DecorationRole).value<QIcon>().isNull());
        // the first branch is selected and shown
        QCOMPARE(p.current(), t.nodeAt(0));
        // After opening, the first branch is current and its description is shown, trimmed of
        // trailing line breaks.
        QCOMPARE(win_->description(1)->toPlainText().trimmed(), QString("All my books"));
        QVERIFY(win_->findChild<QWidget*>("pnlCat")->isVisible());
        QVERIFY(act("optContentsFont")->isEnabled());
        QVERIFY(act("optRenameCat")->isEnabled());
    }

    void versions_data()
    {
        // Rows 6.1 to 6.4 and 5.1 open. Only 6.4 opens without MustSave, so every older table must
        // be saved. 5.0 and 7.0 are refused.
        QTest::addColumn<QString>("major");
        QTest::addColumn<QString>("minor");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("mustSave");
        QTest::newRow("6.4") << "6" << "4" << true << false;
        QTest::newRow("6.3") << "6" << "3" << true << true;
        QTest::newRow("6.2") << "6" << "2" << true << true;
        QTest::newRow("6.1") << "6" << "1" << true << true;
        QTest::newRow("6.0") << "6" << "0" << true << true;
        QTest::newRow("5.1") << "5" << "1" << true << true;
        QTest::newRow("5.0") << "5" << "0" << false << false;
        QTest::newRow("7.0") << "7" << "0" << false << false;
    }
    void versions()
    {
        QFETCH(QString, major);
        QFETCH(QString, minor);
        QFETCH(bool, opens);
        QFETCH(bool, mustSave);
        const QString path = fresh();
        // setHeader rewrites only the version fields of a catalogue that is otherwise unchanged,
        // so any difference in the result comes from the version alone.
        test::setHeader(path, major, minor);
        open(path);
        QCOMPARE(win_->document(1).isOpen(), opens);
        if (opens) {
            QVERIFY(prompts_->messages.isEmpty());
            QCOMPARE(win_->document(1).catalog().MustSave, mustSave);
            QCOMPARE(trCat()->nodeCount(), 11);
        } else {
            // A refused version gives exactly one message naming it, for example "7.0", and leaves
            // the window as it was with nothing open.
            QCOMPARE(prompts_->messages.size(), 1);
            QVERIFY(prompts_->messages[0].contains(major + "." + minor));
            QCOMPARE(win_->windowTitle(), QString("Folian - None"));
            QVERIFY(!win_->findChild<QWidget*>("pnlCat")->isVisible());
        }
    }

    // Older tables: the conversion strip shows (except for 6.3), plain
    // passwords become stored passwords and close their branches.
    void conversion_data()
    {
        QTest::addColumn<QString>("minor");
        QTest::addColumn<bool>("strip");
        QTest::newRow("6.3") << "3" << false;
        QTest::newRow("6.1") << "1" << true;
    }
    void conversion()
    {
        QFETCH(QString, minor);
        QFETCH(bool, strip);
        const QString path = fresh();
        {
            // an old catalogue kept the password of "Sonnets" in the clear
            TCatalog cat;
            // The record is changed directly through TCatalog, outside the window, so the
            // catalogue reaches open(path) as an older catalogue would have left it.
            OpenCatalogueFiles(cat, path, "builtin1");
            cat.openTables();
            BranchRecord r = *cat.Table->findByItemId(5);
            // For the 6.3 row the password is stored through BranchPassword::make and V is set.
            // For 6.1 it is the plain string "old" and V stays false.
            r.p = minor == "3" ? BranchPassword::make("old", QByteArray(16, 's')) : QString("old");
            r.V = minor == "3";
            cat.Table->post(r);
            cat.closeTables();
            // The changed working set is copied back beside path and the working copy is dropped,
            // so the later open reads the edited record from the catalogue's own files.
            CopySetFromWork(workingFolder(), cat.WorkName, cat.Folder, cat.BaseName, cat.Key);
            DiscardWorkingCopy(cat);
        }
        // The header is set after the table is written, so the last write cannot carry the newer
        // version along with it.
        test::setHeader(path, "6", minor);
        ShowWatch watch("frmConvers");
        // A filter on qApp sees Show events of every widget. It is removed right after open, so
        // only widgets shown while opening are counted.
        qApp->installEventFilter(&watch);
        open(path);
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.shown, strip);
        // Whether or not it was shown, the frmConvers strip no longer exists once the open
        // returns.
        QVERIFY(!win_->findChild<QWidget*>("frmConvers"));
        CatalogueDocument& p = win_->document(1);
        QVERIFY(p.isOpen());
        QVERIFY(p.catalog().MustSave);
        // After conversion, the working header carries minor version 4 and MustSave is set, so the
        // converted tables are written on save.
        QCOMPARE(p.catalog().workHeader().userMinor, QString("4"));
        QCOMPARE(p.tree().nodeAt(5)->protection, int(ProtectedView));
        const BranchRecord r = *p.catalog().Table->findByItemId(5);
        // In both rows "old" now verifies against the stored password and V is true, so a plain
        // 6.1 password ends up in the same form as the 6.3 one.
        QVERIFY(BranchPassword::verify("old", r.p));
        QVERIFY(r.V);
    }

    void reviewOnly()
    {
        const QString path = fresh();
        // The extra true argument marks the header as review-only, on top of the current 6.4
        // version.
        test::setHeader(path, "6", "4", true);
        open(path);
        CatalogueDocument& p = win_->document(1);
        QVERIFY(p.isOpen());
        QVERIFY(p.reviewOnly());
        QVERIFY(win_->windowTitle().endsWith("(review only)"));
        // The model drops Qt::ItemIsEditable, so in-place rename cannot start from the view, and
        // renaming is also disabled as a command.
        QVERIFY(!win_->panel(1).model()->flags(win_->panel(1).model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
        QVERIFY(!act("optRenameCat")->isEnabled());
        QVERIFY(win_->description(1)->isReadOnly());
    }

    // A missing data file means no catalogue; a missing companion file an
    // incomplete one, named in the message.
    void missingFiles_data()
    {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("message");
        // A missing .fln gives the message with only its path. A missing companion gives both the
        // full path and the bare base name.
        QTest::newRow("fln") << ".fln" << "The catalogue %1.fln was not found.";
        QTest::newRow("idx") << ".idx" << "The catalogue %1.fln is incomplete: %2.idx is missing.";
        QTest::newRow("blb") << ".blb" << "The catalogue %1.fln is incomplete: %2.blb is missing.";
        QTest::newRow("txt") << ".txt" << "The catalogue %1.fln is incomplete: %2.txt is missing.";
    }
    void missingFiles()
    {
        QFETCH(QString, remove);
        QFETCH(QString, message);
        QString path = fresh();
        QString victim = path;
        // The last four characters, the ".fln", are swapped for the row's extension. For example,
        // "/c/a.fln" with ".idx" becomes "/c/a.idx".
        victim.replace(victim.size() - 4, 4, remove);
        QVERIFY(QFile::remove(victim));
        open(path);
        QVERIFY(!win_->document(1).isOpen());
        // chopped(4) is the full path without ".fln" and completeBaseName is the bare name. For
        // "/c/a.fln" the two arguments are "/c/a" and "a".
        QCOMPARE(prompts_->messages, QStringList{message.arg(path.chopped(4), QFileInfo(path).completeBaseName())});
        // A failed open leaves no BaseName behind, so nothing later treats the catalogue as half
        // open.
        QVERIFY(win_->document(1).catalog().BaseName.isEmpty());
    }

    void writeProtectedFile()
    {
        const QString path = fresh();
        // The data file is made read-only for everyone. Opening must then refuse with a single
        // write-protected message.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        open(path);
        QVERIFY(!win_->document(1).isOpen());
        QCOMPARE(prompts_->messages.size(), 1);
        QVERIFY(prompts_->messages[0].contains("write-protected"));
        // Owner write is given back so the file can be removed or reused after the test.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    void mismatchedCatalogueOffersARepair()
    {
        // Yes repairs in the working copy (saved without asking); No leaves
        // the catalogue closed and its files as they were.
        const QString path = fresh({{0, "Only", -1, 0, {}}, {1, "Child", -1, 0, {}}});
        // The .txt is rewritten with one line while the table keeps its two records. This is the
        // 2-against-1 mismatch that the question reports.
        const QString txt = path.chopped(4) + ".txt";
        QFile::remove(txt);
        QFile t(txt);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("Only\r\n");
        t.close();
        // A digest of the whole folder is taken before answering No, to show that refusing the
        // repair changes no file.
        const auto digest = test::folderDigest(QFileInfo(path).absolutePath());
        // Answers are queued before the call that asks, because the scripted prompter hands them
        // out in order while open() runs.
        prompts_->answers.enqueue(Answer::No);
        open(path);
        QVERIFY(!win_->document(1).isOpen());
        QCOMPARE(prompts_->questions.size(), 1);
        // The question starts with the path and the "\n\r\n\r" separator, then reports both counts
        // and what each answer does.
        QCOMPARE(prompts_->questions[0],
                 path + "\n\r\n\rThe catalogue's tree file and its table do not match: the table has 2 records but the "
                        "tree file 1 lines.\nRepair it? Lines without a record get an empty one; records without a "
                        "line are gathered under \"Recovered records\" at the end.\n(No: the catalogue is not opened.)");
        QCOMPARE(test::folderDigest(QFileInfo(path).absolutePath()), digest);

        prompts_->answers.enqueue(Answer::Yes);
        open(path);
        QVERIFY(win_->document(1).isOpen());
        const CatalogueTree& tree = win_->document(1).tree();
        // After Yes, the line "Only" keeps its record, and "Child", which had no line, sits under
        // an added "Recovered records" node. That gives three nodes.
        QCOMPARE(tree.count(), 3);
        QCOMPARE(tree.nodeAt(0)->text, QString("Only"));
        QCOMPARE(tree.nodeAt(1)->text, QString("Recovered records"));
        QCOMPARE(tree.nodeAt(2)->text, QString("Child"));
        // The repair lives only in the working copy, so Save becomes available right away.
        QVERIFY(act("optSave")->isEnabled());
    }

    void compressedReportsUnpackMessage()
    {
        const QString path = fresh();
        QString flz = path;
        flz.replace(flz.size() - 4, 4, ".flz");
        QFile f(flz);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A .flz holding bytes that are not an archive gives exactly one message and no document.
        f.write("not an archive");
        f.close();
        open(flz);
        QVERIFY(!win_->document(1).isOpen());
        QCOMPARE(prompts_->messages.size(), 1);
    }

    void alreadyOpenDoesNothing()
    {
        const QString path = fresh();
        open(path);
        // Node 4 is selected so the checks after the second open can show that neither the working
        // copy nor the selection was replaced.
        trCat()->setCurrentNode(win_->document(1).tree().nodeAt(4));
        const QString work = win_->document(1).catalog().WorkName;
        // The whole path is upper-cased and then the cats() folder part is restored. The two paths
        // therefore differ only in the case of the catalogue's own name.
        open(path.toUpper().replace(cats().toUpper(), cats())); // base name in other case
        QCOMPARE(win_->document(1).catalog().WorkName, work);
        QCOMPARE(win_->document(1).current(), win_->document(1).tree().nodeAt(4));
        QVERIFY(prompts_->questions.isEmpty());
        // the working copy itself
        win_->OpenCatalog(workingFolder(), work + ".fln", 1);
        QCOMPARE(win_->document(1).catalog().WorkName, work);
    }

    void secondPanel()
    {
        const QString a = fresh(), b = fresh({{0, "Only", -1, 0, {}}, {1, "Child", -1, 0, {}}});
        open(a);
        // With Open2Cat on, optOpen sends the file chosen through queueFile to the second panel,
        // and the first catalogue stays where it is.
        settings_->setBoolean(K::Open2Cat, true);
        prompts_->queueFile(b);
        act("optOpen")->trigger();
        QVERIFY(win_->secondPanelOpen());
        QCOMPARE(trCat2()->nodeCount(), 2);
        QVERIFY(win_->findChild<QWidget*>("pnlSecondCat")->isVisible());
        QVERIFY(win_->description(2)->isVisible());
        QVERIFY(win_->windowTitle().contains(" <-> "));
        QCOMPARE(win_->activePanel(), 2);
        QVERIFY(act("spbHalf")->isEnabled());
        // Its two buttons stay in view beside the long path at an ordinary
        // width of the contents panel.
        auto* second = win_->findChild<QWidget*>("pnlSecondCat");
        // Pending layout runs first, so the widths and positions measured below are the ones shown
        // on screen.
        QApplication::processEvents();
        QVERIFY(second->width() > 100);
        for (const char* name : {"spbHalf", "spbCloseSecondCat"}) {
            auto* button = second->findChild<QToolButton*>(name);
            QVERIFY2(button && button->isVisible(), name);
            // Each button's rectangle is mapped into the panel's coordinates. It must lie fully
            // inside the panel, or the path label has pushed it out.
            const QRect inPanel(button->mapTo(second, QPoint(0, 0)), button->size());
            QVERIFY2(second->rect().contains(inPanel), name);
        }
        QCOMPARE(second->findChild<QToolButton*>("spbHalf")->text(), QString("50/50"));
        // focus in panel 1's tree makes it active again
        trCat()->setFocus();
        QApplication::processEvents();
        // Focus is checked only if it really landed on the tree, since the platform can refuse
        // focus to a test window.
        if (QApplication::focusWidget() == trCat())
            QCOMPARE(win_->activePanel(), 1);
        // 50/50
        act("spbHalf")->trigger();
        auto* spl = win_->findChild<QSplitter*>("splCat");
        const QList<int> sizes = spl->sizes();
        // The splitter splits its width in whole pixels, so after 50/50 the two sizes may differ
        // by up to 2.
        QVERIFY(qAbs(sizes[0] - sizes[1]) <= 2);
        // the main catalogue is refused in the second panel
        win_->OpenSecondCatalog(a);
        QVERIFY(prompts_->messages.last().contains("already open"));
        // closing the second panel
        act("spbCloseSecondCat")->trigger();
        QVERIFY(!win_->secondPanelOpen());
        QVERIFY(!win_->findChild<QWidget*>("pnlSecondCat")->isVisible());
        QVERIFY(!win_->windowTitle().contains(" <-> "));
        QCOMPARE(win_->activePanel(), 1);
    }

    void secondPanelRefusesReviewOnly()
    {
        const QString a = fresh(), b = fresh();
        test::setHeader(b, "6", "4", true);
        open(a);
        win_->OpenSecondCatalog(b);
        // A review-only catalogue is turned away from the second panel silently: no panel opens
        // and no message appears.
        QVERIFY(!win_->secondPanelOpen());
        QVERIFY(prompts_->messages.isEmpty());
        QVERIFY(!win_->findChild<QWidget*>("pnlSecondCat")->isVisible());
    }

    void lastBranchIsRestored()
    {
        const QString path = fresh();
        open(path);
        // The cID values of records 4 and 7 are read while the catalogue is open, because
        // setLastBranch stores positions by cID rather than by ItemID.
        const qint64 cid = win_->document(1).catalog().Table->findByItemId(4)->cID;
        const qint64 closedCid = win_->document(1).catalog().Table->findByItemId(7)->cID;
        // A No is queued for any question that close(false) raises, so closing does not stall on a
        // prompt.
        prompts_->answers.enqueue(Answer::No);
        QVERIFY(win_->document(1).close(false));
        // The pair holds the branch's cID and a cursor position. Position 2 comes back as the
        // description cursor when the catalogue reopens.
        settings_->setLastBranch(path, {int(cid), 2});
        open(path);
        QCOMPARE(win_->document(1).current()->itemId, 4);
        QCOMPARE(win_->document(1).catalog().CurrentBranch, 4);
        QCOMPARE(win_->description(1)->textCursor().position(), 2);
        QVERIFY(win_->document(1).close(false));
        // inside a closed branch: the first branch instead
        settings_->setLastBranch(path, {int(closedCid), 0});
        open(path);
        QCOMPARE(win_->document(1).current()->itemId, 0);
        QVERIFY(win_->document(1).close(false));
        // RememberPos off: the first branch
        settings_->setLastBranch(path, {int(cid), 0});
        // With RememberPos off, a valid stored branch is ignored as well and the first branch
        // opens.
        settings_->setBoolean(K::RememberPos, false);
        open(path);
        QCOMPARE(win_->document(1).current()->itemId, 0);
    }

    void closingWritesLastBranchAndRecentFile()
    {
        const QString path = fresh();
        open(path);
        trCat()->setCurrentNode(win_->document(1).tree().nodeAt(5));
        const qint64 cid = win_->document(1).catalog().Table->findByItemId(5)->cID;
        QVERIFY(win_->document(1).close(false));
        // Closing stores the cID of the current node 5 and puts the path first in the recent
        // files.
        QCOMPARE(settings_->lastBranch(path)->cID, int(cid));
        QCOMPARE(settings_->recentFiles().first(), path);
        win_->rebuildRecentMenu();
        // The menu has to be rebuilt before optPO0 carries the entry. Its caption is the mnemonic
        // "&0 " followed by the path.
        QCOMPARE(act("optPO0")->text(), "&0 " + path);
        // reopening through the list removes it from the list
        act("optPO0")->trigger();
        QVERIFY(win_->document(1).isOpen());
        // Opening from the recent list takes the path out of that list while the catalogue is
        // open.
        QVERIFY(!settings_->recentFiles().contains(path));
    }

    void newCatalogue_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::newRow("plain") << false;
        QTest::newRow("encrypted") << true;
    }
    void newCatalogue()
    {
        QFETCH(bool, encrypt);
        // The one question optNew asks decides encryption: Yes makes an encrypted catalogue and No
        // a plain one.
        prompts_->answers.enqueue(encrypt ? Answer::Yes : Answer::No);
        act("optNew")->trigger();
        CatalogueDocument& p = win_->document(1);
        QVERIFY(p.isOpen());
        QVERIFY(p.isNew());
        QCOMPARE(prompts_->questions.size(), 1);
        QCOMPARE(p.catalog().workHeader().encrypted, encrypt);
        // A new catalogue holds one node and one record, "New branch". It starts in rename mode so
        // the name can be typed at once.
        QCOMPARE(trCat()->nodeCount(), 1);
        QCOMPARE(p.catalog().Table->recordCount(), 1);
        QCOMPARE(p.current()->text, QString("New branch"));
        QVERIFY(trCat()->isEditing());
        QVERIFY(!win_->description(1)->isReadOnly());
        QVERIFY(win_->windowTitle().startsWith("Folian - New"));
        // never saved: closing asks Yes/No/Cancel; No discards it
        prompts_->answers.enqueue(Answer::No);
        QVERIFY(p.close(false));
        QVERIFY(!p.isOpen());
    }

    void commandSwitch()
    {
        QVERIFY(!act("optContentsFont")->isEnabled());
        QVERIFY(!act("optRenameCat")->isEnabled());
        QVERIFY(!act("optPrevBranch")->isEnabled());
        open(fresh());
        QVERIFY(act("optContentsFont")->isEnabled());
        QVERIFY(act("poptContentsFont")->isEnabled());
        QVERIFY(act("optRenameCat")->isEnabled());
        // a closed branch: no rename
        trCat()->setCurrentNode(win_->document(1).tree().nodeAt(6));
        QVERIFY(!act("optRenameCat")->isEnabled());
        QVERIFY(!act("poptRenameCat")->isEnabled());
        // an empty catalogue: the switch is off
        const QString empty = test::makeCatalogue(cats(), "empty", {});
        prompts_->answers.enqueue(Answer::No);
        open(empty);
        QVERIFY(win_->document(1).isOpen());
        QVERIFY(!act("optContentsFont")->isEnabled());
        QVERIFY(!act("optRenameCat")->isEnabled());
    }

    void previousBranch()
    {
        open(fresh());
        // Right after opening there is no previous branch, so the command starts disabled.
        QVERIFY(!act("optPrevBranch")->isEnabled());
        trCat()->setCurrentNode(win_->document(1).tree().nodeAt(2));
        trCat()->setCurrentNode(win_->document(1).tree().nodeAt(4));
        QVERIFY(act("optPrevBranch")->isEnabled());
        // After selecting 2 and then 4, previousBranch() is 2. Going back and then using the popup
        // command returns to 4, so the two swap places.
        QCOMPARE(win_->document(1).previousBranch(), 2);
        act("optPrevBranch")->trigger();
        QCOMPARE(win_->document(1).current()->itemId, 2);
        act("poptPrevBranch")->trigger();
        QCOMPARE(win_->document(1).current()->itemId, 4);
    }

    void closedBranchDoesNotExpand()
    {
        open(fresh());
        CatalogueDocument& p = win_->document(1);
        const QModelIndex diary = win_->panel(1).model()->indexOf(p.tree().nodeAt(6));
        trCat()->expand(diary);
        // Node 6 is a closed branch, so expand() leaves it collapsed. An open branch such as node
        // 0 does expand.
        QVERIFY(!trCat()->isExpanded(diary));
        const QModelIndex books = win_->panel(1).model()->indexOf(p.tree().nodeAt(0));
        trCat()->expand(books);
        QVERIFY(trCat()->isExpanded(books));
        QCOMPARE(p.current(), p.tree().nodeAt(0)); // expanding selects
        // expandAllOpen expands every open branch, such as node 1, and leaves closed ones like
        // node 6 collapsed.
        trCat()->expandAllOpen();
        QVERIFY(!trCat()->isExpanded(diary));
        QVERIFY(trCat()->isExpanded(win_->panel(1).model()->indexOf(p.tree().nodeAt(1))));
    }

    void renameInPlaceStoresNN()
    {
        open(fresh());
        CatalogueDocument& p = win_->document(1);
        TreeNode* node = p.tree().nodeAt(2); // level 2
        trCat()->setCurrentNode(node);
        act("optRenameCat")->trigger();
        QVERIFY(trCat()->isEditing());
        auto* editor = trCat()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // The surrounding spaces are trimmed before storing, so the node text becomes "Anna
        // Karenina".
        editor->setText("   Anna Karenina  ");
        // The view commits the edit on a later event-loop turn, so runEventTurns must run before
        // the node and record are checked.
        QTest::keyClick(editor, Qt::Key_Return); // the view commits on its next turn
        test::runEventTurns();
        QCOMPARE(node->text, QString("Anna Karenina"));
        const BranchRecord r = *p.catalog().Table->findByItemId(node->itemId);
        // NN holds the level as leading tabs. This level-2 node gets two tabs before the name, and
        // the NN change flag is raised.
        QCOMPARE(r.NN, QString("\t\tAnna Karenina"));
        QVERIFY(p.catalog().changed(ChangeFlag::NN));
    }

    void deletingNodeDeletesRecords()
    {
        open(fresh());
        CatalogueDocument& p = win_->document(1);
        const int before = p.catalog().Table->recordCount();
        // Node 1 has two children, so removing it deletes three records. Record 2 disappears, and
        // the tree and the table shrink together.
        p.remove(p.tree().nodeAt(1)); // Novels with two children
        QCOMPARE(p.catalog().Table->recordCount(), before - 3);
        QCOMPARE(trCat()->nodeCount(), before - 3);
        QVERIFY(!p.catalog().Table->findByItemId(2));
        QVERIFY(p.catalog().changed(ChangeFlag::ChangedTree));
    }

    void contentsPanelToggle()
    {
        open(fresh());
        auto* pnl = win_->findChild<QWidget*>("pnlCat");
        QVERIFY(pnl->isVisible());
        // optTreeView and the popup poptTreeView share a state: hiding the panel unchecks the
        // popup as well.
        act("optTreeView")->trigger();
        QVERIFY(!pnl->isVisible());
        QVERIFY(!act("poptTreeView")->isChecked());
        act("optTreeView")->trigger();
        QVERIFY(pnl->isVisible());
    }

    void protectionColours()
    {
        open(fresh());
        // These are the default colours for closed, edit-protected and delete-protected branches,
        // with colouring enabled.
        CatalogTree::Colours c = trCat()->colours();
        QCOMPARE(c.closed, QColor(192, 192, 192));
        QCOMPARE(c.protEdit, QColor(89, 172, 255));
        QCOMPARE(c.protDelete, QColor(255, 155, 155));
        QVERIFY(c.enabled);
    }

    void firstCatalogueChoice()
    {
        const QString path = fresh();
        // a catalogue on the command line
        makeWindow({path});
        QVERIFY(win_->document(1).isOpen());
        QCOMPARE(win_->document(1).path(), path);
        // the last catalogue after a switch
        settings_->setString(K::LastOpenPath, QFileInfo(path).absolutePath() + "/");
        settings_->setString(K::LastOpenName, QFileInfo(path).fileName());
        makeWindow({"/nosplash"});
        QVERIFY(win_->document(1).isOpen());
        // nocat: nothing
        makeWindow({"/nocat", path});
        QVERIFY(!win_->document(1).isOpen());
        // OpenLastCatalog was off at the last exit: empty values, nothing opens
        settings_->setString(K::LastOpenPath, {});
        settings_->setString(K::LastOpenName, {});
        makeWindow({});
        QVERIFY(!win_->document(1).isOpen());
    }

    void firstRunOpensTheTutorial()
    {
        // Removing the configuration file and reading again makes firstRun() true, which sends the
        // first window to open the tutorial.
        QFile::remove(dir_.filePath("settings/registry/FoliAn.conf"));
        settings_->read();
        QVERIFY(settings_->firstRun());
        makeWindow({});
        // No tutorial beside the test program: the not-found message.
        QCOMPARE(prompts_->messages.size(), 1);
        QVERIFY(prompts_->messages[0].contains("Tutorial"));
        QVERIFY(!act("optOpenTutorial")->isEnabled());
    }

    void exitStoresTheLastCatalogue()
    {
        const QString path = fresh();
        open(path);
        // Closing the window writes the last catalogue as a folder with a trailing slash and a
        // file name, and puts the path first among the recent files.
        win_->close();
        Settings back(Settings::Locations::inFolder(dir_.filePath("settings")));
        QVERIFY(back.read());
        QCOMPARE(back.string(K::LastOpenName), QFileInfo(path).fileName());
        QCOMPARE(back.string(K::LastOpenPath), QFileInfo(path).absolutePath() + "/");
        QCOMPARE(back.recentFiles().first(), path);
    }

    void descriptionEditsReachTheRecord()
    {
        open(fresh());
        CatalogueDocument& p = win_->document(1);
        QTextEdit* dbrOp = win_->description(1);
        QVERIFY(!dbrOp->isReadOnly());
        // The text is typed at the end of the first branch's description. Changing the current
        // node to 1 commits it to record 0.
        dbrOp->setFocus();
        QTextCursor c = dbrOp->textCursor();
        c.movePosition(QTextCursor::End);
        dbrOp->setTextCursor(c);
        QTest::keyClicks(dbrOp, " and more");
        trCat()->setCurrentNode(p.tree().nodeAt(1));
        const qint64 cid = p.catalog().Table->findByItemId(0)->cID;
        // opis returns raw bytes. They are decoded as UTF-8 before the typed text is looked for.
        QVERIFY(QString::fromUtf8(p.catalog().Table->opis(cid)).contains("and more"));
        QVERIFY(p.catalog().changed(ChangeFlag::Opis));
        // an edit-protected branch and a closed one are not editable
        trCat()->setCurrentNode(p.tree().nodeAt(3));
        QVERIFY(dbrOp->isReadOnly());
        trCat()->setCurrentNode(p.tree().nodeAt(6));
        QVERIFY(dbrOp->toPlainText().trimmed().isEmpty());
    }

    // Nothing edits a review-only catalogue, so no editing command is
    // offered: the formatting buttons and Cut are disabled, not just inert.
    void reviewOnlyDescriptionIsReadOnly()
    {
        const QString path = fresh();
        test::setHeader(path, "6", "4", true);
        open(path);
        DescriptionEdit* dbrOp = win_->description(1);
        QVERIFY(dbrOp->isReadOnly());
        QTextCursor c = dbrOp->textCursor();
        // Characters 0 to 3 are selected, so Cut and Copy would apply if the editor allowed them.
        c.setPosition(0);
        c.setPosition(3, QTextCursor::KeepAnchor);
        dbrOp->setTextCursor(c);
        for (const char* n : {"spbBold", "spbItalic", "spbUnderline", "spbBullets", "spbNumering", "spbLeftAlign",
                              "spbCut", "spbPaste", "spbInsImage", "optInsBefore", "optRenameCat"})
            QVERIFY2(!act(n)->isEnabled(), n);
        // The font box is disabled along with the formatting actions, so no control can change the
        // text.
        QVERIFY(!win_->findChild<QWidget*>("fcbFonts")->isEnabled());
        win_->findChild<QToolButton*>("spbBullets")->click();
        // Clicking the disabled bullets button leaves the action unchecked, so a click does not
        // change its state.
        QVERIFY(!act("spbBullets")->isChecked());
        QVERIFY(!act("spbCopy")->isEnabled()); // not from a read-only description either
        // Zoom only changes the view, so it stays enabled in review-only mode.
        QVERIFY(act("optZoomIn")->isEnabled());  // viewing stays
    }

    // The window as a user sees it: the badges are drawn in the tree and
    // every button of the main bar shows its picture.  With FOLIAN_SCREENSHOT
    // set the picture is saved there too.
    void screenshotShowsBadgesAndPictures()
    {
        open(fresh());
        // A fixed size, the expanded tree and one processEvents turn make the grab show a painted,
        // laid-out window.
        win_->resize(1000, 640);
        trCat()->expandAllOpen();
        trCat()->setCurrentNode(win_->document(1).tree().nodeAt(2));
        QApplication::processEvents();
        // The shot and the badge are both converted to ARGB32, so pixel() values are compared in
        // the same format.
        const QImage shot = win_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        if (const QString target = qEnvironmentVariable("FOLIAN_SCREENSHOT"); !target.isEmpty())
            shot.save(target);
        // The first branch's badge (built-in badge 1) is drawn in its row.
        const QRect row = trCat()->visualRect(win_->panel(1).model()->index(0, 0));
        // The row's rectangle is in viewport coordinates and is mapped into the window's, because
        // the shot is taken of the whole window.
        const QPoint at = trCat()->viewport()->mapTo(win_.get(), row.topLeft());
        const QImage badge = BadgeImages::builtIn(1).convertToFormat(QImage::Format_ARGB32);
        // Where the badge is opaque, the window shows exactly its pixels.
        auto drawnAt = [&](int x0, int y0) {
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (qAlpha(badge.pixel(x, y)) == 255 && shot.pixel(x0 + x, y0 + y) != badge.pixel(x, y))
                        return false;
            return true;
        };
        bool found = false;
        // The 16x16 badge is searched across the row start. For a row 18 pixels high, x runs over
        // 26 offsets and y over offsets 0 to 3.
        for (int x = at.x(); x < at.x() + row.height() + 8 && !found; ++x)
            for (int y = at.y(); y + 16 <= at.y() + row.height() + 1 && !found; ++y)
                found = drawnAt(x, y);
        QVERIFY2(found, "the badge is not drawn in the tree");
        // The main bar's buttons each show a picture, no text.
        int buttons = 0;
        for (QToolButton* b : win_->findChild<QToolBar*>("cbMainPanel")->findChildren<QToolButton*>()) {
            // Buttons without a default action, such as the bar's own extension button, are
            // skipped and not counted.
            if (!b->defaultAction())
                continue;
            ++buttons;
            QVERIFY2(!b->defaultAction()->icon().isNull(), qPrintable(b->objectName()));
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
        }
        // The main bar must have exactly 18 action buttons, each showing an icon only.
        QCOMPARE(buttons, 18);
    }

    // The splash says what the start-up does while it does it, and goes
    // before a start-up message shows.
    void splashDuringStartUp()
    {
        const QString path = fresh();
        auto splash = std::make_unique<EditorSplash>("1.0");
        splash->show();
        QString whileOpening;
        // The old window is destroyed before the new one is built, so two windows never exist at
        // once.
        win_.reset();
        win_ = std::make_unique<TfrmFolianMain>(*settings_, CommandLine::parse({path}), splash.get());
        // resetDone fires while the document is loading. Capturing the splash text at that moment
        // records what the splash says during the open.
        connect(&win_->document(1), &CatalogueDocument::resetDone, this, [&] { whileOpening = splash->text(); });
        win_->formCreate();
        // The expected text includes its trailing spaces, which are part of the splash caption.
        QCOMPARE(whileOpening, QString("Catalogue opening...       "));
        QVERIFY(splash->isVisible());

        // A start-up message closes the splash first.
        bool splashShownAtMessage = true;
        // The hook runs when a prompt appears and records whether the splash was still visible at
        // that moment.
        prompts_->onPrompt = [&] { splashShownAtMessage = splash->isVisible(); };
        win_.reset();
        // A missing file passed on the command line gives one start-up message, and the splash
        // must be gone before it appears.
        win_ = std::make_unique<TfrmFolianMain>(*settings_, CommandLine::parse({dir_.filePath("nothere.fln")}),
                                                splash.get());
        win_->formCreate();
        QCOMPARE(prompts_->messages.size(), 1);
        QVERIFY(!splashShownAtMessage);
        // The hook captures local variables by reference, so it is cleared before they go out of
        // scope.
        prompts_->onPrompt = {};
    }

    void minimisedTitle()
    {
        const QString path = fresh();
        open(path);
        win_->minimiseToTray();
        // When minimised, the title holds only the file name and the tray tooltip repeats it.
        // Restoring brings back the full native path.
        QCOMPARE(win_->windowTitle(), "Folian - " + QFileInfo(path).fileName());
        QCOMPARE(win_->trayIcon()->toolTip(), win_->windowTitle());
        win_->restoreFromTray();
        QCOMPARE(win_->windowTitle(), "Folian - " + QDir::toNativeSeparators(path));
    }

    void focusFollowsTheMouseIntoTheMainTree()
    {
        open(fresh());
        QApplication::setActiveWindow(win_.get());
        QVERIFY(win_->isActiveWindow());
        // The same mouse move is sent with MouseFocus off and then on. Only with it on does the
        // tree take focus from the description.
        for (bool on : {false, true}) {
            settings_->setBoolean(K::MouseFocus, on);
            win_->description(1)->setFocus();
            QVERIFY(!trCat()->hasFocus());
            QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), trCat()->viewport()->mapToGlobal(QPointF(5, 5)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            // The event is sent straight to the viewport, so the real cursor never moves.
            QApplication::sendEvent(trCat()->viewport(), &move);
            QCOMPARE(trCat()->hasFocus(), on);
        }
    }

    void trayRules()
    {
        settings_->setBoolean(K::TrayByOnceClick, true);
        // With TrayByOnceClick on, a double click does nothing and each single click toggles
        // minimising.
        win_->trayActivated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!win_->isMinimisedFlag());
        win_->trayActivated(QSystemTrayIcon::Trigger);
        QVERIFY(win_->isMinimisedFlag());
        win_->trayActivated(QSystemTrayIcon::Trigger);
        QVERIFY(!win_->isMinimisedFlag());
        settings_->setBoolean(K::TrayByOnceClick, false);
        // With the setting off, a single click leaves the window minimised. Only a double click
        // restores it and shows it again.
        win_->minimiseToTray();
        win_->trayActivated(QSystemTrayIcon::Trigger);
        QVERIFY(win_->isMinimisedFlag());
        win_->trayActivated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!win_->isMinimisedFlag());
        QVERIFY(win_->isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
