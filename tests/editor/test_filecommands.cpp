// The catalogue-file commands driven through the main window's actions:
// the modified test at closing, Save (the tree in memory stays valid), Save
// as onto the same name, the review-only round trip, Cancel all changes,
// Delete of the open catalogue, Optimize, autosave touching only the working
// copy, and a program exit that cannot save, followed by recovery.
#include "EditorWindow.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "tree/widgets/CatalogTree.h"
#include "tree/CatalogueTreeModel.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CataloguePanel.h"
#include "editor/widgets/FileCommands.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "store/FileLayer.h"
#include "store/StoreError.h"
#include "support/ScriptedPrompter.h"
#include "support/StoreFixture.h"
#include "tree/CatalogueCheck.h"
#include "tree/TreeFile.h"
#include "descriptions/RtfPlainText.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace folian;
using K = Settings::Key;

// Test class for the catalogue-file commands; win_, prompts_, settings_, counter_, act(), fresh(),
// open(), cats() and makeWindow() come from the test::EditorWindow base, and Qt runs each private
// slot below as one test between init() and cleanup().
class TestFileCommands : public QObject, public test::EditorWindow {
    Q_OBJECT

    QString folderOf(const QString& path) const { return QFileInfo(path).absolutePath(); }
    // Looks up the action by object name and fails the running test with that name as message when
    // it is missing or disabled, so a disabled command is never fired.
    void trigger(const char* name)
    {
        QAction* a = act(name);
        QVERIFY2(a && a->isEnabled(), name);
        a->trigger();
    }
    // Panel 1 holds the main catalogue; every assertion on main() is about that one.
    CatalogueDocument& main() const { return win_->document(1); }
    // Types at the end of the current branch's description.
    void type(const QString& text)
    {
        // Focus and a caret moved to the end make QTest::keyClicks append to the description
        // rather than insert at wherever the caret was left.
        QTextEdit* e = win_->description(1);
        e->setFocus();
        QTextCursor c = e->textCursor();
        c.movePosition(QTextCursor::End);
        e->setTextCursor(c);
        QTest::keyClicks(e, text);
    }
    // Reads a saved description straight from disk, bypassing the window: opens the catalogue
    // files for inspection, finds the item by its item id, converts the stored RTF to plain text
    // and discards the working copy it opened.
    QString descriptionOf(const QString& path, int itemId)
    {
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Inspect);
        cat.openTables();
        // findByItemId is dereferenced without a check, so itemId must exist in the catalogue.
        const QString text = rtfToPlainText(cat.Table->opis(cat.Table->findByItemId(itemId)->cID));
        DiscardWorkingCopy(cat);
        return text;
    }
    // Reads the .txt tree file beside the catalogue (chopped(4) drops ".fln") and indents each
    // name with one tab per level, e.g. level 1 "Vinyl" becomes "\tVinyl".
    QStringList linesOf(const QString& path)
    {
        QStringList out;
        for (const TreeLine& l : readTreeFile(path.chopped(4) + ".txt"))
            out << QString(l.level, '\t') + l.name;
        return out;
    }

private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    // The fault hook is cleared first so a hook left by a failing test cannot make later file
    // steps throw.
    void cleanup()
    {
        fileops::setFaultHook({});
        tearDown();
    }

    // Each row is one kind of change made before closing and the question expected on close; the
    // optimize row asks although nothing is edited, and the lift and review rows ask nothing
    // although something changed.
    void closeAsksWhenModified_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("question"); // empty: no question
        QTest::newRow("nothing") << "" << "";
        QTest::newRow("description typed") << "type" << "Save the changes?";
        QTest::newRow("caption renamed") << "rename" << "Save the changes?";
        QTest::newRow("password lifted only") << "lift" << "";
        QTest::newRow("review only, typed") << "review" << "";
        QTest::newRow("auto optimize, unchanged") << "optimize" << "Save the changes?";
        QTest::newRow("bookmark only, button down") << "bookmark" << "Save the bookmarks?";
    }

    // Makes the row's change, answers No to any question and closes, then checks the question
    // text, that No wrote nothing, and that the catalogue stays first in the recent list.
    void closeAsksWhenModified()
    {
        QFETCH(QString, change);
        QFETCH(QString, question);
        const QString path = fresh();
        if (change == "review")
            test::setHeader(path, "6", "4", true);
        // AutoOptimize is switched on only for the optimize row, which makes closing an unedited
        // catalogue ask.
        settings_->setBoolean(K::AutoOptimize, change == "optimize");
        open(path);
        CatalogueDocument& p = win_->document(1);
        // The digest is taken after opening, so it covers whatever opening wrote and compares only
        // what closing wrote.
        const auto digest = test::folderDigest(folderOf(path));
        if (change == "type" || change == "review")
            type("x");
        else if (change == "rename")
            win_->panel(1).model()->setData(win_->panel(1).model()->index(0, 0), "Renamed", Qt::EditRole);
        else if (change == "lift")
            p.markChanged(ChangeFlag::sp);
        else if (change == "bookmark") {
            // Bookmarks on; leaving the branch keeps its caret in BM.
            win_->findChild<QToolButton*>("spbBM")->click();
            // Moving the caret to position 3 and then selecting node 1 leaves the branch, so its
            // caret is kept as a bookmark.
            QVERIFY(settings_->boolean(K::Bookmarks));
            QTextCursor c = win_->description(1)->textCursor();
            c.setPosition(3);
            win_->description(1)->setTextCursor(c);
            p.select(p.tree().nodeAt(1));
        }
        // Every change but one of sp enables Save.
        QCOMPARE(act("optSave")->isEnabled(), !question.isEmpty() && change != "optimize");
        // A single No is queued; rows that ask nothing leave it unused.
        prompts_->answers.enqueue(Answer::No);
        trigger("optCloseCatalog");
        QVERIFY(!p.isOpen());
        if (question.isEmpty()) {
            QVERIFY(prompts_->questions.isEmpty());
        } else {
            QCOMPARE(prompts_->questions.size(), 1);
            // The question is the catalogue path, then "\n\r\n\r", then the row's text.
            QCOMPARE(prompts_->questions[0], path + "\n\r\n\r" + question);
        }
        QCOMPARE(test::folderDigest(folderOf(path)), digest); // "No" wrote nothing
        QCOMPARE(settings_->recentFiles().value(0), path);
        QCOMPARE(win_->windowTitle(), QString("Folian - None"));
    }

    void saveKeepsTheTreeInMemory()
    {
        const QString path = fresh();
        open(path);
        CatalogueDocument& p = win_->document(1);
        // Records moves to the top with its children; then a description edit.
        QVERIFY(p.move(p.tree().nodeAt(8), nullptr, 0));
        win_->tree(1)->setCurrentNode(p.tree().nodeAt(0));
        type(" saved");
        QVERIFY(act("optSave")->isEnabled());
        trigger("optSave");
        QVERIFY(prompts_->questions.isEmpty());
        QVERIFY(!act("optSave")->isEnabled());
        // After the move the first three tree lines are Records and its two children one level in.
        QCOMPARE(linesOf(path).mid(0, 3), QStringList({"Records", "\tVinyl", "\tOverdue"}));
        QVERIFY(CheckCatalogue(path, "builtin1").ok());
        QVERIFY(descriptionOf(path, 0).endsWith(" saved"));
        QVERIFY(QFileInfo::exists(path.chopped(4) + ".~fln"));
        // The working copy kept its numbering: the next edit still lands on
        // the branch shown.
        win_->tree(1)->setCurrentNode(p.tree().nodeAt(3));
        // Node 3 is still Books after the save, so indices taken before saving still address the
        // same branches.
        QCOMPARE(p.tree().nodeAt(3)->text, QString("Books"));
        type(" again");
        trigger("optSave");
        QVERIFY(descriptionOf(path, 3).endsWith(" again"));
        // The second save keeps the first one's edit to item 0 as well as adding the new one.
        QVERIFY(descriptionOf(path, 0).endsWith(" saved"));
        QVERIFY(CheckCatalogue(path, "builtin1").ok());
    }

    // Save as and Save as review-only, both given the open name with its case changed, leave the
    // catalogue as it is: nothing pending, not review-only, Save disabled, no question.
    void saveAsOntoTheSameNameDoesNothing()
    {
        const QString path = fresh();
        open(path);
        for (const char* cmd : {"optSaveAs", "optSaveAsRO"}) {
            prompts_->queueFile(path.toUpper().replace(".FLN", ".fln"), 0);
            trigger(cmd);
            QVERIFY(!win_->document(1).saveAsPending());
            QVERIFY(!main().reviewOnly());
            QVERIFY(!act("optSave")->isEnabled());
            QCOMPARE(main().path(), path);
        }
        QVERIFY(prompts_->questions.isEmpty());
    }

    // Columns: the name chosen in Save as, the files already in the folder, and the expected
    // question; the expected file list orders x.txt first whatever order the files were made in.
    void saveAsOverTheOtherFormAsks_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("there");
        QTest::addColumn<QString>("question");
        QTest::newRow("compressed over uncompressed")
            << "x.flz" << "x.fln x.idx x.blb x.txt x.~fln"
            << "A catalogue of this name is kept here uncompressed: x.txt, x.fln, x.idx, x.blb, x.~fln.\n"
               "It will be deleted. Continue?";
        QTest::newRow("uncompressed over compressed")
            << "x.fln" << "x.flz x.~flz"
            << "A catalogue of this name is kept here compressed: x.flz, x.~flz.\nIt will be deleted. Continue?";
        QTest::newRow("the same form") << "x.fln" << "x.fln x.idx x.blb x.txt" << "The file exists. Overwrite it?";
    }
    void saveAsOverTheOtherFormAsks()
    {
        // A save under a name removes the catalogue of the other form kept
        // under it: Save as asks first, and No leaves everything as it was.
        QFETCH(QString, chosen);
        QFETCH(QString, there);
        QFETCH(QString, question);
        const QString path = fresh();
        open(path);
        const QString folder = QDir(cats()).filePath(QStringLiteral("other%1").arg(counter_));
        QDir().mkpath(folder);
        for (const QString& f : there.split(' '))
            test::writeAll(QDir(folder).filePath(f), "someone's catalogue");
        const auto digest = test::folderDigest(folder);
        const QString target = QDir(folder).filePath(chosen);
        // The first pass answers No, giving one question and no pending save; the second answers
        // Yes, giving a second question and a pending save; the folder digest stays the same after
        // both.
        for (Answer answer : {Answer::No, Answer::Yes}) {
            prompts_->queueFile(target, chosen.endsWith(".flz") ? 1 : 0);
            prompts_->answers.enqueue(answer);
            trigger("optSaveAs");
            QCOMPARE(prompts_->questions.size(), answer == Answer::No ? 1 : 2);
            QCOMPARE(prompts_->questions.last(), target + QStringLiteral("\n\r\n\r") + question);
            QCOMPARE(win_->document(1).saveAsPending(), answer == Answer::Yes);
            QCOMPARE(test::folderDigest(folder), digest); // nothing is written before the save
        }
        // After Yes the document already carries the new name although nothing has been written
        // there.
        QCOMPARE(main().path(), target);
    }

    void reviewOnlyRoundTrip()
    {
        const QString path = fresh();
        // Taken before opening so the original .fln can be compared by name after the copy is
        // written.
        const auto digest = test::folderDigest(folderOf(path));
        open(path);
        const QString copy = QDir(cats()).filePath(QStringLiteral("ro%1.fln").arg(counter_));
        prompts_->queueFile(copy, 0);
        trigger("optSaveAsRO");
        CatalogueDocument& p = win_->document(1);
        QVERIFY(p.reviewOnly());
        QVERIFY(win_->description(1)->isReadOnly());
        QVERIFY(win_->windowTitle().endsWith("(review only)"));
        QVERIFY(!QFileInfo::exists(copy)); // nothing written before the save
        // Saving the review-only copy asks only whether to encrypt; No keeps it plain.
        prompts_->answers.enqueue(Answer::No); // not encrypted
        trigger("optSave");
        QCOMPARE(prompts_->questions.size(), 1);
        QVERIFY(prompts_->questions[0].endsWith("Encrypt the catalogue?"));
        // The review-only flag is read back from the copy's .idx header.
        QVERIFY(CatalogHeader::read(copy.chopped(4) + ".idx").reviewOnly());
        QCOMPARE(test::folderDigest(folderOf(path)).value(QFileInfo(path).fileName()),
                 digest.value(QFileInfo(path).fileName()));
        // Written once; closes without a question afterwards.
        trigger("optCloseCatalog");
        QCOMPARE(prompts_->questions.size(), 1);
        // The reopened copy is still review-only, and closing it adds no question: the count stays
        // at 1.
        open(copy);
        QVERIFY(main().reviewOnly());
        trigger("optCloseCatalog");
        QCOMPARE(prompts_->questions.size(), 1);
        QVERIFY(CheckCatalogue(copy, "builtin1").ok());
    }

    // Yes confirms dropping the changes; the same path is reopened, the typed text is gone and
    // Save is disabled again.
    void cancelAllChangesReopensTheFiles()
    {
        const QString path = fresh();
        open(path);
        type(" gone");
        prompts_->answers.enqueue(Answer::Yes);
        trigger("optCloseNoSave");
        QVERIFY(main().isOpen());
        QCOMPARE(main().path(), path);
        QVERIFY(!win_->description(1)->toPlainText().contains("gone"));
        QVERIFY(!act("optSave")->isEnabled());
    }

    // Deleting a modified open catalogue asks two things in order, close-and-delete then
    // save-first; Yes then No deletes it without saving.
    void deleteTheOpenCatalogue()
    {
        const QString path = fresh();
        open(path);
        type(" changed");
        prompts_->queueFile(path, 0);
        prompts_->answers.enqueue(Answer::Yes); // close and delete it
        prompts_->answers.enqueue(Answer::No);  // do not save it first
        trigger("optDelCatalog");
        QCOMPARE(prompts_->questions.size(), 2);
        QVERIFY(prompts_->questions[0].endsWith("The catalogue is open. Close and delete it?"));
        QVERIFY(prompts_->questions[1].endsWith("Save the changes?"));
        QVERIFY(!main().isOpen());
        // Only the four catalogue files are checked as gone; the .~fln is not.
        for (const char* ext : {".fln", ".idx", ".blb", ".txt"})
            QVERIFY(!QFileInfo::exists(path.chopped(4) + ext));
        QVERIFY(!settings_->recentFiles().contains(path));
        // A catalogue that is not open: one confirmation.
        const QString other = fresh();
        prompts_->queueFile(other, 0);
        prompts_->answers.enqueue(Answer::Yes);
        trigger("optDelCatalog");
        QVERIFY(!QFileInfo::exists(other));
    }

    void optimizeMarksModified()
    {
        open(fresh());
        trigger("optOptimize");
        QVERIFY(prompts_->messages.contains("Optimisation finished."));
        QVERIFY(act("optSave")->isEnabled());
    }

    void autosaveTouchesOnlyTheWorkingCopy()
    {
        settings_->setBoolean(K::AutoSave, true);
        // The setting is in minutes: 3 gives the 180000 ms interval checked below, and the timer
        // is already running once AutoSave is on.
        settings_->setInteger(K::AutosaveEvery, 3);
        QTimer* timer = win_->findChild<QTimer*>("Timer1");
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 3 * 60000);
        const QString path = fresh();
        open(path);
        CatalogueDocument& p = win_->document(1);
        win_->panel(1).model()->setData(win_->panel(1).model()->index(0, 0), "Autosaved name", Qt::EditRole);
        type(" typed");
        const auto digest = test::folderDigest(folderOf(path));
        // The fixed clock makes the time written to .rcv and shown in the status bar predictable:
        // 09:26:53 appears as "09:26 Autosaved", seconds dropped.
        FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
        // The timer slot is called directly instead of waiting three minutes.
        win_->fileCommands().Timer1Timer();
        // The catalogue folder is unchanged; the renamed root and typed text reach only the files
        // under workBase.
        QCOMPARE(test::folderDigest(folderOf(path)), digest);
        const QString work = p.catalog().workBase();
        QVERIFY(QFileInfo::exists(work + ".rcv"));
        QVERIFY(test::readAll(work + ".rcv").contains("Written=2026-03-14T09:26:53"));
        QVERIFY(test::readAll(work + ".txt").startsWith("Autosaved name\r\n"));
        QCOMPARE(win_->findChild<QLabel*>("lblStatus")->text(), QString("09:26 Autosaved"));
        // Turning AutoSave off stops the timer.
        settings_->setBoolean(K::AutoSave, false);
        QVERIFY(!timer->isActive());
    }

    void exitThatCannotSaveOffersRecovery()
    {
        const QString path = fresh();
        const QString folder = folderOf(path);
        open(path);
        type(" unsaved work");
        const auto digest = test::folderDigest(folder);
        const QString work = main().catalog().workBase();
        // Every write into the catalogue's folder fails (a full disk).
        fileops::setFaultHook([folder](FileStep, const QString& p) {
            if (p.startsWith(folder))
                throw StoreError("No space left on device");
        });
        prompts_->answers.enqueue(Answer::Yes); // save the changes
        // Yes asks to save on exit, the save fails on the hook, and the messages must report the
        // error and the recovery; reset destroys the window.
        win_->close();
        win_.reset();
        // The hook is cleared before the checks and before the new window reads its files.
        fileops::setFaultHook({});
        QCOMPARE(test::folderDigest(folder), digest);
        QVERIFY(prompts_->messages.join('\n').contains("No space left on device"));
        QVERIFY(prompts_->messages.join('\n').contains("offered for recovery"));
        QVERIFY(QFileInfo::exists(work + ".rcv"));

        prompts_->questions.clear();
        prompts_->answers.enqueue(Answer::Yes); // recover
        // The new window finds the .rcv and asks once with the catalogue path first; Yes reopens
        // it with the unsaved text and Save enabled.
        makeWindow();
        QCOMPARE(prompts_->questions.size(), 1);
        QVERIFY(prompts_->questions[0].startsWith(path + "\n\r\n\r"));
        QVERIFY(main().isOpen());
        QCOMPARE(main().path(), path);
        QVERIFY(win_->description(1)->toPlainText().contains("unsaved work"));
        QVERIFY(act("optSave")->isEnabled());
        trigger("optSave");
        QVERIFY(descriptionOf(path, 0).contains("unsaved work"));
        QVERIFY(CheckCatalogue(path, "builtin1").ok());
        // A successful save removes the recovery file.
        QVERIFY(!QFileInfo::exists(work + ".rcv"));
    }

    void newCatalogueSaveChoosesItsPlace()
    {
        // Creating a catalogue asks whether to encrypt it; No is queued in advance.
        prompts_->answers.enqueue(Answer::No); // not encrypted
        trigger("optNew");
        QVERIFY(main().isNew());
        win_->panel(1).model()->setData(win_->panel(1).model()->index(0, 0), "First branch", Qt::EditRole);
        QDir().mkpath(cats());
        const QString target = QDir(cats()).filePath("brand-new.fln");
        // A new catalogue has no place yet, so Save takes the queued file name and no messages
        // appear.
        prompts_->queueFile(target, 1);
        trigger("optSave");
        QVERIFY(main().isOpen());
        QCOMPARE(main().path(), target);
        QVERIFY(CheckCatalogue(target, "builtin1").ok());
        QCOMPARE(linesOf(target), QStringList{"First branch"});
        QVERIFY(prompts_->messages.isEmpty());
    }

    void closingTheSecondPanelAsksForIt()
    {
        const QString first = fresh(), second = fresh();
        open(first);
        win_->OpenSecondCatalog(second);
        QVERIFY(win_->secondPanelOpen());
        win_->panel(2).model()->setData(win_->panel(2).model()->index(0, 0), "Second renamed", Qt::EditRole);
        // Yes saves the renamed second catalogue when its panel closes; the first catalogue stays
        // open.
        prompts_->answers.enqueue(Answer::Yes);
        trigger("spbCloseSecondCat");
        QVERIFY(!win_->secondPanelOpen());
        QCOMPARE(prompts_->questions.size(), 1);
        QVERIFY(prompts_->questions[0].startsWith(second));
        QCOMPARE(linesOf(second).value(0), QString("Second renamed"));
        QVERIFY(main().isOpen());
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestFileCommands)
#include "test_filecommands.moc"
