// Branch protection in the editor, driven through its actions, the unlock
// box and the password dialog of the prompter: closing with a password,
// the unlock box in place of the description, lifting every branch that
// shares a password, restoring one or all, and closing again on save.
#include "EditorWindow.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTreeModel.h"
#include "tree/widgets/UnlockBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>

using namespace folian;

namespace {

// Indexes of the branches of test::threeLevels() (all closed with "pw").
enum { Books, Novels, WarAndPeace, Ulysses, Poetry, Sonnets, Diary, Y2026, Records, Vinyl, Overdue };

} // namespace

class TestProtection : public QObject, public test::EditorWindow {
    Q_OBJECT

    CatalogueDocument& main() const { return win_->document(1); }
    // Looks up a branch of the first document by its position in the tree, which is the numbering
    // of the enum above.
    TreeNode* node(int i) const { return main().tree().nodeAt(i); }
    void select(int i) { trCat()->setCurrentNode(node(i)); }
    // Copies the catalogue row whose item id matches the node, so the stored password (p, sp) and
    // the V, E and D flags can be checked apart from the node's own protection bits.
    BranchRecord record(int i) const { return *main().catalog().Table->findByItemId(node(i)->itemId); }
    bool enabled(const char* name) const { return act(name)->isEnabled(); }
    // Finds the unlock box and the description panel by object name; the tests check that exactly
    // one of the two is shown at a time.
    QWidget* box() const { return win_->findChild<QWidget*>("gbPswrd"); }
    QWidget* descriptionPanel() const { return win_->findChild<QWidget*>("pnlOp"); }
    // Fills the password field directly and clicks OK, so no key events or focus are involved.
    void typeIntoBox(const QString& typed)
    {
        auto* edit = box()->findChild<QLineEdit*>("medParol");
        edit->setText(typed);
        QTest::mouseClick(box()->findChild<QPushButton*>("bbOK1"), Qt::LeftButton);
    }
    // Reads the protection bits of the three branches that carry the password, in the order
    // Ulysses, Diary, Records, so one comparison covers all three.
    std::vector<int> bits() const
    {
        std::vector<int> out;
        for (int i : {Ulysses, Diary, Records})
            out.push_back(node(i)->protection);
        return out;
    }

    // Activates the main window before focusing the panel, so the widget becomes the focus widget
    // of the active window; the two-panel test relies on this to switch panels.
    void focus(QWidget* w)
    {
        QApplication::setActiveWindow(win_.get());
        w->setFocus();
    }

private Q_SLOTS:
    // Qt Test calls initTestCase once, then init and cleanup around each test slot, so every test
    // starts from a freshly set up window.
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void unlockBoxOpensEveryBranchSharingThePassword()
    {
        open(fresh());
        select(Books);
        QVERIFY(!box()->isVisible());
        QVERIFY(descriptionPanel()->isVisible());
        // Diary is closed from viewing, so selecting it swaps the description panel for the unlock
        // box and disables closing and restoring.
        select(Diary);
        QVERIFY(box()->isVisible());
        QVERIFY(!descriptionPanel()->isVisible());
        QVERIFY(!enabled("optPswrd"));
        QVERIFY(!enabled("optRestAllPswrd"));

        // A wrong password is not announced; the box stays.
        typeIntoBox("wrong");
        QCOMPARE(prompts_->prompts(), 0);
        QVERIFY(box()->isVisible());
        QVERIFY(box()->findChild<QLineEdit*>("medParol")->text().isEmpty());

        // One correct password lifts Ulysses, Diary and Records together, which is why all three
        // bits read zero.
        typeIntoBox("pw");
        QVERIFY(!box()->isVisible());
        QVERIFY(descriptionPanel()->isVisible());
        QCOMPARE(bits(), (std::vector<int>{0, 0, 0}));
        QVERIFY(trCat()->isExpanded(trCat()->catalogueModel()->indexOf(node(Diary))));
        QVERIFY(win_->description(1)->toPlainText().startsWith("Secret"));
        QVERIFY(enabled("optRestAllPswrd"));
        QVERIFY(enabled("optRestPswrd"));
        QVERIFY(enabled("optPswrd"));
        // Lifting alone is nothing to save.
        QVERIFY(!main().hasUnsavedChanges());

        // Restoring all puts each branch's own bits back, collapses the tree and shows the box
        // again, because Diary is still selected and closed once more.
        act("optRestAllPswrd")->trigger();
        QCOMPARE(bits(), (std::vector<int>{int(ProtectedEdit), int(ProtectedView), int(ProtectedDelete)}));
        QVERIFY(!trCat()->isExpanded(trCat()->catalogueModel()->indexOf(node(Books))));
        QVERIFY(box()->isVisible());
        QVERIFY(!enabled("optRestAllPswrd"));
        QVERIFY(!enabled("optRestPswrd"));
    }

    void restoreOnePassword()
    {
        open(fresh());
        select(Diary);
        typeIntoBox("pw");
        // Only the selected branch is restored, so Diary goes back to ProtectedView while Ulysses
        // and Records stay lifted.
        act("optRestPswrd")->trigger();
        QCOMPARE(bits(), (std::vector<int>{0, int(ProtectedView), 0}));
        QVERIFY(box()->isVisible());
        QVERIFY(!trCat()->isExpanded(trCat()->catalogueModel()->indexOf(node(Diary))));
        QVERIFY(enabled("optRestAllPswrd")); // the other two are still lifted
    }

    // The box only appears when viewing is closed; editing and deleting alone leave the
    // description visible but read only, and no flag at all stores a password with zero bits.
    void closeBranch_data()
    {
        QTest::addColumn<bool>("view");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("del");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("boxShown");
        QTest::newRow("viewing") << true << false << false << int(ProtectedView) << true;
        QTest::newRow("editing and deleting") << false << true << true << int(ProtectedEdit | ProtectedDelete) << false;
        QTest::newRow("no flag") << false << false << false << 0 << false;
    }
    void closeBranch()
    {
        QFETCH(bool, view);
        QFETCH(bool, edit);
        QFETCH(bool, del);
        QFETCH(int, bits);
        QFETCH(bool, boxShown);
        open(fresh());
        select(Poetry);
        // Poetry is expanded first so the later check proves that closing the branch collapses it.
        trCat()->expand(trCat()->catalogueModel()->indexOf(node(Poetry)));
        QVERIFY(enabled("optPswrd"));
        prompts_->protections.enqueue(ProtectionChoice{"abc", view, edit, del});
        act("poptPswrd")->trigger();
        // Exactly one dialog was shown, preset with the viewing and editing flags off because
        // Poetry had none.
        QCOMPARE(prompts_->protectionPresets.size(), 1);
        QVERIFY(!prompts_->protectionPresets[0].view && !prompts_->protectionPresets[0].edit);
        const BranchRecord r = record(Poetry);
        QVERIFY(BranchPassword::verify("abc", r.p));
        QVERIFY(r.sp.isEmpty());
        QCOMPARE(r.V, view);
        QCOMPARE(r.E, edit);
        QCOMPARE(r.D, del);
        QCOMPARE(node(Poetry)->protection, bits);
        QCOMPARE(box()->isVisible(), boxShown);
        // The description is read only whenever viewing or editing is closed, and editable in the
        // other rows.
        QCOMPARE(win_->description(1)->isReadOnly(), edit || view); // a closed branch shows no description
        QVERIFY(!trCat()->isExpanded(trCat()->catalogueModel()->indexOf(node(Poetry))));
        // With its password active, the branch cannot be closed again or copied.
        QVERIFY(!enabled("optPswrd"));
        QVERIFY(main().hasUnsavedChanges());
    }

    void cancelledDialogChangesNothing()
    {
        open(fresh());
        select(Poetry);
        // Nothing is queued for the dialog, and the test expects that to leave the branch without
        // a password and the document unchanged.
        act("optPswrd")->trigger();
        QCOMPARE(prompts_->protectionPresets.size(), 1);
        QVERIFY(record(Poetry).p.isEmpty());
        QVERIFY(!main().hasUnsavedChanges());
    }

    void emptyPasswordOnALiftedBranchRemovesTheProtection()
    {
        open(fresh());
        select(Diary);
        typeIntoBox("pw");
        QVERIFY(enabled("optPswrd"));
        // A null password with all three flags set is taken as removal, not as a new password.
        prompts_->protections.enqueue(ProtectionChoice{QString(), true, true, true});
        act("optPswrd")->trigger();
        // The dialog was preset with the branch's flags.
        QVERIFY(prompts_->protectionPresets[0].view);
        const BranchRecord r = record(Diary);
        QVERIFY(r.p.isEmpty() && r.sp.isEmpty());
        QVERIFY(!r.V && !r.E && !r.D);
        QCOMPARE(node(Diary)->protection, 0);
        // With its password gone Diary has nothing left to restore, so restoring all leaves it
        // open while Ulysses gets its ProtectedEdit back.
        QVERIFY(!enabled("optRestPswrd"));
        act("optRestAllPswrd")->trigger();
        QCOMPARE(node(Diary)->protection, 0); // gone for good
        QCOMPARE(node(Ulysses)->protection, int(ProtectedEdit));
    }

    void liftedBranchesCloseAgainOnSave()
    {
        const QString path = fresh();
        open(path);
        select(Diary);
        typeIntoBox("pw");
        // Editing another branch's description marks the document as changed before saving.
        select(Books);
        win_->description(1)->insertPlainText("changed ");
        act("optSave")->trigger();
        // Saving closes every lifted branch in memory as well as in the file, keeps the original
        // "pw" hash, and disables restoring all.
        QCOMPARE(bits(), (std::vector<int>{int(ProtectedEdit), int(ProtectedView), int(ProtectedDelete)}));
        QVERIFY(!enabled("optRestAllPswrd"));
        QVERIFY(BranchPassword::verify("pw", record(Diary).p));
        // ... and on disk.
        act("optCloseCatalog")->trigger();
        open(path);
        QCOMPARE(bits(), (std::vector<int>{int(ProtectedEdit), int(ProtectedView), int(ProtectedDelete)}));
    }

    void unlockBoxFollowsTheActivePanel()
    {
        open(fresh());
        // Two fresh catalogues are opened, the second in panel 2, and each holds its own copy of
        // the protected branches.
        open(fresh(), 2);
        trCat2()->setCurrentNode(win_->document(2).tree().nodeAt(Diary));
        QVERIFY(box()->isVisible());
        focus(trCat());
        select(Books);
        QVERIFY(!box()->isVisible());
        // The box opens the branch of the panel it was shown for.
        focus(trCat2());
        // Selecting Books and then Diary changes the current node twice, which shows the box again
        // for panel 2.
        trCat2()->setCurrentNode(win_->document(2).tree().nodeAt(Books));
        trCat2()->setCurrentNode(win_->document(2).tree().nodeAt(Diary));
        QVERIFY(box()->isVisible());
        typeIntoBox("pw");
        // Only document 2 is lifted; Diary in document 1 keeps ProtectedView, so the box acts on
        // the panel it was shown for.
        QCOMPARE(win_->document(2).tree().nodeAt(Diary)->protection, 0);
        QCOMPARE(node(Diary)->protection, int(ProtectedView));
    }
};

QTEST_MAIN(TestProtection)
#include "test_protection.moc"
