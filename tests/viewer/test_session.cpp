// The viewer's reading logic without a window: opening for reading, closed
// branches opened in memory, link jumps and the history, closing.
#include "ViewerFixture.h"
#include "common/Settings.h"
#include "support/ScriptedPrompter.h"
#include "tree/CatalogueDocument.h"
#include "store/CatalogArchive.h"
#include "tree/CatalogueSave.h"
#include "viewer/ExpansionMarks.h"
#include "viewer/ViewerSession.h"

#include <QDateTime>
#include <QTest>

using namespace folian;
using namespace folian::test;

// Each test function gets a new catalogue and new settings from init(), so a password opened or a
// last branch stored in one test cannot reach the next. The temporary folder lives for the whole
// run and holds every catalogue made in it.
class TestViewerSession : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Path of the catalogue that init() builds for the current test. It is replaced before every
    // test function, so a test may delete files from its file set without harming the others.
    QString path_;
    // Passed to each ViewerSession as a raw pointer. It must outlive every session made in a test,
    // which holds because the sessions are locals of the test functions.
    std::unique_ptr<Settings> settings_;

    // Looks a node up by its position in tree order, as nodeAt counts it. In the catalogue these
    // tests use, 0 is Start, 1 is Diary (closed), 2 is Monday inside Diary, 3 is Notes and 4 is
    // Letters (closed); the tree holds six nodes in all.
    TreeNode* node(ViewerSession& s, int index) { return s.document().tree().nodeAt(index); }

private Q_SLOTS:
    // Runs once before every test function, to prepare the catalogues in the temporary folder.
    void initTestCase() { useTestCatalogues(dir_); }

    // Runs before each test function, so every test starts from an untouched catalogue and default
    // settings.
    void init()
    {
        path_ = makeViewerCatalogue(dir_);
        settings_ = freshSettings(dir_);
        // Switched on for every test. The checks of lastBranch after close depend on the session
        // storing the position, and the reopening checks depend on it returning there.
        settings_->setBoolean(Settings::Key::RememberPos, true);
    }

    // ExpansionMarks is driven directly here, without a tree widget. The session supplies only the
    // tree and the passwords, and the marks report itemIds, with -1 meaning no mark.
    void expandingHonoursTheRefusedNodeAndTheSkipMark()
    {
        ViewerSession s(settings_.get(), nullptr);
        QVERIFY(s.open(path_));
        const CatalogueTree& tree = s.document().tree();
        TreeNode* start = node(s, 0);
        TreeNode* diary = node(s, 1);   // closed
        TreeNode* monday = node(s, 2);  // inside Diary
        TreeNode* notes = node(s, 3);
        TreeNode* letters = node(s, 4); // closed
        ExpansionMarks marks;

        // A closed branch: refused and selected, it becomes the refused node.
        ExpansionMarks::Decision d = marks.expanding(diary);
        // Refuse tells the tree not to open the node. The decision still selects it, so the
        // password box can be shown for that very branch.
        QCOMPARE(d.verdict, ExpansionMarks::Verdict::Refuse);
        QCOMPARE(d.select, diary);
        QCOMPARE(marks.refusedNode(), diary->itemId);
        // A node inside a closed branch: that branch is shown instead.
        d = marks.expanding(monday);
        // Monday itself carries no protection, but its parent Diary does. The decision therefore
        // moves the selection up to Diary rather than refusing Monday.
        QCOMPARE(d.verdict, ExpansionMarks::Verdict::ShowClosedAncestor);
        QCOMPARE(d.select, diary);
        d = marks.expanding(notes);
        QCOMPARE(d.verdict, ExpansionMarks::Verdict::Allow);
        QCOMPARE(d.select, notes);

        // Expand all: every open top branch, nothing inside a closed one;
        // the skip mark is the last closed branch met.
        QCOMPARE(marks.expandCommand(tree, notes, true), (std::vector<TreeNode*>{start, notes}));
        QCOMPARE(marks.skipMark(), letters->itemId);
        // The selected branch alone: a closed one expands nothing.
        QVERIFY(marks.expandCommand(tree, diary, false).empty());
        QCOMPARE(marks.skipMark(), diary->itemId);

        // The password opens both: both marks go, and Diary expands with Monday.
        QCOMPARE(s.passwords().open(QStringLiteral("pw")), 2);
        // The marks do not see the passwords themselves; they must be told after a password is
        // accepted, and then they clear both marks to -1.
        marks.passwordAccepted(tree);
        QCOMPARE(marks.refusedNode(), -1);
        QCOMPARE(marks.skipMark(), -1);
        QCOMPARE(marks.expanding(monday).verdict, ExpansionMarks::Verdict::Allow);
        // Nothing is closed now, so expand all returns the four top branches in tree order. Monday
        // comes in with Diary.
        QCOMPARE(marks.expandCommand(tree, notes, true), (std::vector<TreeNode*>{start, diary, notes, letters}));
    }

    // Reading must not change the catalogue. The hashes of its whole file set are taken before the
    // session opens and compared after the session has been destroyed.
    void openingAndClosingLeaveTheFilesAlone()
    {
        const QList<QByteArray> before = fileSetHashes(path_);
        QVERIFY(!before.isEmpty());
        {
            ViewerSession s(settings_.get(), nullptr);
            QVERIFY(s.open(path_));
            // The catalogue built by init() holds six nodes.
            QCOMPARE(s.document().tree().count(), 6);
            QVERIFY(s.passwords().open(QStringLiteral("pw")) == 2);
            // A selection is made before closing, so the close has a position to remember in the
            // settings, while the catalogue files stay untouched.
            s.document().selectItemId(2);
            s.close();
            QVERIFY(!s.isOpen());
        }
        QCOMPARE(fileSetHashes(path_), before);
        // No working file and no lock are left beside the catalogue.
        QCOMPARE(QDir(dir_.filePath(QStringLiteral("cat"))).entryList(QDir::Files).size(), 4);
    }

    void aCompressedCatalogueIsReadWithoutChange()
    {
        const QString folder = dir_.filePath(QStringLiteral("cat")) + u'/';
        const QString flz = folder + QStringLiteral("packed.flz");
        // Packs the books file set into one .flz file in the same folder, so the session reads the
        // packed form rather than the plain files.
        PackCatalogFiles(folder, QStringLiteral("books"), flz, 6);
        QFile f(flz);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes and the modification time are kept, so that both can be compared after the
        // session has opened and closed the packed file.
        const QByteArray before = f.readAll();
        f.close();
        const QDateTime modified = QFileInfo(flz).lastModified();
        {
            ViewerSession s(settings_.get(), nullptr);
            QVERIFY(s.open(flz));
            QCOMPARE(s.document().tree().count(), 6);
            QCOMPARE(s.passwords().open(QStringLiteral("pw")), 2);
            s.close();
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QFileInfo(flz).lastModified(), modified);
        // After closing, no file with a tilde before the extension may remain beside the packed
        // catalogue.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("packed.~flz")));
        // The recent list records the packed file's own path, not the plain files it was made
        // from.
        QCOMPARE(settings_->recentFiles().value(0), flz);
    }

    void closingRemembersTheBranchAndTheRecentFile()
    {
        ViewerSession s(settings_.get(), nullptr);
        // The session asks this callback for the caret position when it closes. The fixed 3
        // returned here is what comes back as last->caret.
        s.setCaretSource([] { return 3; });
        QVERIFY(s.open(path_));
        // While the catalogue is open it is kept out of the recent list. Closing puts it at the
        // head, and opening it again takes it out.
        QVERIFY(!settings_->recentFiles().contains(path_));
        QVERIFY(s.document().selectItemId(3));
        s.close();
        QCOMPARE(settings_->recentFiles().value(0), path_);
        const auto last = settings_->lastBranch(path_);
        QVERIFY(last);
        // selectItemId(3) selected Notes, whose record has cID 4, and the last branch is stored by
        // that cID rather than by the itemId 3.
        QCOMPARE(last->cID, 4);
        QCOMPARE(last->caret, 3);
        // Opening again returns to it, and the catalogue leaves the list.
        QVERIFY(s.open(path_));
        QCOMPARE(s.document().current()->text, QStringLiteral("Notes"));
        QVERIFY(!settings_->recentFiles().contains(path_));
    }

    void aLastBranchInsideAClosedOneShowsTheClosedOne()
    {
        // The pair is cID then caret. Opening must map cID 3 to Monday, see that its parent is
        // closed, and select that parent instead.
        settings_->setLastBranch(path_, {3, 0}); // "Monday" under the closed "Diary"
        ViewerSession s(settings_.get(), nullptr);
        QVERIFY(s.open(path_));
        QCOMPARE(s.document().current()->text, QStringLiteral("Diary"));
        QVERIFY(s.document().currentClosed());
    }

    void onePasswordOpensEveryBranchClosedWithIt()
    {
        ViewerSession s(settings_.get(), nullptr);
        QVERIFY(s.open(path_));
        ViewingPasswords& p = s.passwords();
        QVERIFY(node(s, 1)->protection & ProtectedView);
        QVERIFY(node(s, 4)->protection & ProtectedView);
        QCOMPARE(p.open(QStringLiteral("PW")), 0); // letter case matters
        // An empty password opens nothing.
        QCOMPARE(p.open(QString()), 0);
        QCOMPARE(p.open(QStringLiteral("pw")), 2);
        QVERIFY(!(node(s, 1)->protection & ProtectedView));
        QVERIFY(!(node(s, 4)->protection & ProtectedView));
        QVERIFY(p.anyOpened());
        // Restoring one closes only that one.
        QVERIFY(p.restore(node(s, 1)));
        QVERIFY(node(s, 1)->protection & ProtectedView);
        QVERIFY(!(node(s, 4)->protection & ProtectedView));
        QVERIFY(!p.restore(node(s, 0))); // never opened here
        // restoreAll returns how many branches it closed; only Letters is still open, so the count
        // is 1.
        QCOMPARE(p.restoreAll(), 1);
        QVERIFY(node(s, 4)->protection & ProtectedView);
        QVERIFY(!p.anyOpened());
        // The records keep their passwords: the working copy is unchanged.
        QVERIFY(!s.document().recordOf(node(s, 1))->p.isEmpty());
        // Opening and restoring only change the protection flags in the tree, so the document
        // reports no unsaved changes.
        QVERIFY(!s.document().hasUnsavedChanges());
    }

    void theOpenedBranchShowsItsDescription()
    {
        ViewerSession s(settings_.get(), nullptr);
        QVERIFY(s.open(path_));
        QVERIFY(s.document().selectItemId(1));
        QVERIFY(s.document().currentClosed());
        // While the branch is closed, its description record is withheld. Opening the password
        // makes the record of the already current node available without selecting it again.
        QVERIFY(!s.document().record()->hasRecord());
        s.passwords().open(QStringLiteral("pw"));
        QVERIFY(!s.document().currentClosed());
        QVERIFY(s.document().record()->hasRecord());
    }

    void closingForgetsTheOpenedBranches()
    {
        // Opened branches belong to the session, not to the catalogue. After close and open every
        // branch starts closed again, and the password set is empty.
        ViewerSession s(settings_.get(), nullptr);
        QVERIFY(s.open(path_));
        s.passwords().open(QStringLiteral("pw"));
        s.close();
        QVERIFY(s.open(path_));
        QVERIFY(node(s, 1)->protection & ProtectedView);
        QVERIFY(!s.passwords().anyOpened());
    }

    void linksToClosedBranchesAreRefusedUntilOpened()
    {
        ViewerSession s(settings_.get(), nullptr);
        QVERIFY(s.open(path_));
        // The lookup maps a cID to its branch, with a null result for an unknown cID such as 99.
        // It is taken once, yet after the password is opened it reports cID 3 as open, so it reads
        // the session's current state at each call.
        const links::BranchLookup lookup = s.branchLookup();
        QCOMPARE(s.document().recordOf(node(s, 3))->cID, 4);
        QVERIFY(lookup(2)->closed);
        QVERIFY(lookup(3)->closed); // under the closed diary
        QVERIFY(!lookup(4)->closed);
        QVERIFY(!lookup(99));
        s.passwords().open(QStringLiteral("pw"));
        QVERIFY(!lookup(3)->closed);
    }

    void jumpsAndTheHistory()
    {
        ViewerSession s(settings_.get(), nullptr);
        QVERIFY(s.open(path_));
        // A plain selection adds nothing to the history, so there is nothing to go back to.
        s.document().selectItemId(0);
        QVERIFY(!s.canGoBack());
        // jump goes to cID 4, Notes, and records two strings. Going back reports the first string
        // and going forward reports the second, as the checks below show.
        QVERIFY(s.jump(4, QStringLiteral("gopher:(4;mark)"), QStringLiteral("#mark")));
        QCOMPARE(s.document().current()->text, QStringLiteral("Notes"));
        QVERIFY(s.canGoBack());
        QVERIFY(!s.canGoForward());
        Thl reached;
        // Arrived means the history moved and the session selected the branch at that step.
        QCOMPARE(s.back(&reached), links::LinkHistory::Step::Arrived);
        QCOMPARE(s.document().current()->text, QStringLiteral("Start"));
        QCOMPARE(reached.text, QStringLiteral("gopher:(4;mark)"));
        QVERIFY(s.canGoForward());
        QCOMPARE(s.forward(&reached), links::LinkHistory::Step::Arrived);
        QCOMPARE(reached.text, QStringLiteral("#mark"));
        QCOMPARE(s.document().current()->text, QStringLiteral("Notes"));
        // Closing empties the history.
        s.close();
        QVERIFY(s.open(path_));
        // The history belongs to the open catalogue, so after closing and reopening there is
        // nothing to go back to.
        QVERIFY(!s.canGoBack());
    }

    void aMissingFileSetIsRefused()
    {
        // The prompter is created before opening so it collects the message the failed open shows;
        // exactly one is expected.
        ScriptedPrompter prompts;
        // The catalogue path ends in a four-character extension. The file with the same base name
        // and .blb is deleted, which leaves the file set incomplete.
        QFile::remove(path_.left(path_.size() - 4) + QStringLiteral(".blb"));
        ViewerSession s(settings_.get(), nullptr);
        QVERIFY(!s.open(path_));
        QVERIFY(!s.isOpen());
        QCOMPARE(prompts.messages.size(), 1);
    }

    void anEditorSaveWhileTheViewerReads()
    {
        ViewerSession s(settings_.get(), nullptr);
        QVERIFY(s.open(path_));
        const QList<QByteArray> before = fileSetHashes(path_);
        {
            // The editor opens the same catalogue, renames a branch and saves.
            CatalogueDocument editor(1, nullptr, nullptr);
            QCOMPARE(editor.open(path_), CatalogueDocument::OpenResult::Opened);
            QVERIFY(editor.rename(editor.tree().nodeAt(0), QStringLiteral("Beginning")));
            // The editor saves to the same path while the viewer still holds it open.
            QVERIFY(editor.save());
            // The editor's document is discarded, so the viewer is the only reader left.
            editor.discard();
        }
        // The hashes differ, so the save really wrote to the file set.
        QVERIFY(fileSetHashes(path_) != before);
        // The viewer still reads its own copy, whole.
        QCOMPARE(s.document().tree().nodeAt(0)->text, QStringLiteral("Start"));
        QVERIFY(s.document().selectItemId(3));
        QVERIFY(s.document().record()->opis().contains("notes"));
        // Opened again it shows the saved catalogue.
        s.close();
        QVERIFY(s.open(path_));
        // Only a fresh open sees the renamed branch, and the node count is the same six.
        QCOMPARE(s.document().tree().nodeAt(0)->text, QStringLiteral("Beginning"));
        QCOMPARE(s.document().tree().count(), 6);
    }
};

QTEST_MAIN(TestViewerSession)
#include "test_session.moc"
