// Branch editing without widgets: where new branches go, their records,
// the records of deleted subtrees and lifting branch passwords.
#include "support/StoreFixture.h"
#include "store/Catalog.h"
#include "tree/BranchEditing.h"
#include "tree/BranchPassword.h"
#include "tree/BranchProtection.h"
#include "tree/CatalogueSession.h"
#include "store/StoreError.h"

#include <QTest>

using namespace folian;

namespace {

// A(B(C) D) E, each with a record.
struct Sample {
    TCatalog cat;
    // In tree order the branches are A=0, B=1, C=2, D=3, E=4, and the tests look records up by the
    // same numbers as item ids.
    CatalogueTree tree = CatalogueTree::fromLines({{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}, {0, "E"}});
    explicit Sample(const QString& path)
    {
        CreateNewCatalogue(cat, path, false, QString());
        for (TreeNode* n : tree.nodes())
            AddBranchRecord(cat, n);
    }
    // Drops the catalogue's working copy when the sample goes out of scope, also when a check
    // returns early.
    ~Sample() { DiscardWorkingCopy(cat); }
    TreeNode* at(int i) const { return tree.nodeAt(i); }
};

} // namespace

class TstBranchEditing : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int counter = 0;
    // Gives a new catalogue path on each call (b1.fln, b2.fln and so on), so the samples in one
    // run never share files.
    QString next() { return dir.filePath(QStringLiteral("b%1.fln").arg(++counter)); }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        // Low branch password derivation limits keep the many derivations in these tests fast.
        BranchPassword::setNewLimits(1, 8 * 1024);
    }

    void insertPoints_data()
    {
        QTest::addColumn<int>("selected"); // -1 none
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("parent"); // "" top level
        QTest::addColumn<int>("position");
        // Before uses the selected branch's own index under its parent: B is A's first child (0)
        // and D its second (1). A position of -1 means the end of the level.
        QTest::newRow("before B") << 1 << int(InsertPlace::Before) << "A" << 0;
        QTest::newRow("before D") << 3 << int(InsertPlace::Before) << "A" << 1;
        QTest::newRow("end of B's level") << 1 << int(InsertPlace::EndOfLevel) << "A" << -1;
        QTest::newRow("end of top level") << 4 << int(InsertPlace::EndOfLevel) << "" << -1;
        QTest::newRow("first child of A") << 0 << int(InsertPlace::FirstChild) << "A" << 0;
        QTest::newRow("last child of A") << 0 << int(InsertPlace::LastChild) << "A" << -1;
        // With nothing selected, FirstChild yields the end of the top level.
        QTest::newRow("nothing selected") << -1 << int(InsertPlace::FirstChild) << "" << -1;
    }
    void insertPoints()
    {
        QFETCH(int, selected);
        QFETCH(int, place);
        QFETCH(QString, parent);
        QFETCH(int, position);
        const CatalogueTree t = CatalogueTree::fromLines({{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}, {0, "E"}});
        const InsertPoint at = insertPointFor(t, selected < 0 ? nullptr : t.nodeAt(selected), InsertPlace(place));
        QCOMPARE(at.parent == t.root() ? QString() : at.parent->text, parent);
        QCOMPARE(at.position, position);
    }

    void newBranchRecord()
    {
        Sample s(next());
        // The new node is B's first child, at level 2, which is why its stored name starts with
        // two tabs.
        TreeNode* n = s.tree.insertChild(s.at(1), 0, QStringLiteral("New"));
        n->protection = 7;
        // The sample records use item ids 0 to 4, so the new record gets 5 and the count becomes
        // 6. The protection set above is reset to 0, and the three values become the image index,
        // the description and the badge.
        const qint64 cid = AddNewBranchRecord(s.cat, n, {12, "{\\rtf1 x}", "BMbadge"});
        QCOMPARE(n->itemId, 5);
        QCOMPARE(n->protection, 0);
        QCOMPARE(s.cat.RecordCount, 6);
        const BranchRecord r = *s.cat.Table->findByCid(cid);
        QCOMPARE(r.ItemID, 5);
        QCOMPARE(r.NN, QString("\t\tNew"));
        QCOMPARE(int(r.ImageInd), 12);
        QVERIFY(r.hasBadge);
        QCOMPARE(s.cat.Table->opis(cid), QByteArray("{\\rtf1 x}"));
        QVERIFY(s.cat.changed(ChangeFlag::ChangedTree));
    }

    void removeSubtree()
    {
        Sample s(next());
        // C's record is removed first, so deleting A's subtree (A, B, C, D) reports item id 2 as
        // missing and leaves only E's record.
        QVERIFY(s.cat.Table->removeByItemId(2)); // C already gone
        const std::vector<qint32> missing = RemoveSubtreeRecords(s.cat, s.at(0));
        QCOMPARE(missing, std::vector<qint32>{2});
        QCOMPARE(s.cat.Table->recordCount(), 1);
        QVERIFY(s.cat.Table->findByItemId(4));
    }

    void liftPasswords()
    {
        Sample s(next());
        const QByteArray salt(16, 'x');
        // B and D share one password and salt, and E has another; all three guard viewing.
        for (int i : {1, 3, 4}) {
            BranchRecord r = *s.cat.Table->findByItemId(i);
            r.p = BranchPassword::make(i == 4 ? "other" : "same", salt);
            r.V = true;
            s.cat.Table->post(r);
            s.at(i)->protection = ProtectedView;
        }
        // An empty or wrong password lifts nothing. "same" lifts B and D, in tree order, and
        // leaves E closed.
        QVERIFY(LiftPasswords(s.cat, s.tree, QString()).empty());
        QVERIFY(LiftPasswords(s.cat, s.tree, "wrong").empty());
        const std::vector<TreeNode*> changed = LiftPasswords(s.cat, s.tree, "same");
        QCOMPARE(changed, (std::vector<TreeNode*>{s.at(1), s.at(3)}));
        QCOMPARE(s.at(1)->protection, 0);
        QCOMPARE(s.at(4)->protection, int(ProtectedView));
        // Lifting empties p, yet opensBranch still accepts the old password and refuses an empty
        // one.
        const BranchRecord lifted = *s.cat.Table->findByItemId(1);
        QVERIFY(lifted.p.isEmpty());
        QVERIFY(opensBranch(lifted, "same"));
        QVERIFY(!opensBranch(lifted, ""));
        QVERIFY(!opensBranch(*s.cat.Table->findByItemId(4), "same"));
        QVERIFY(opensBranch(*s.cat.Table->findByItemId(4), "other"));
    }

    void setRestoreAndLock()
    {
        Sample s(next());
        // The three flags are view, edit and delete, in that order, as the V, E and D fields and
        // the protection bits show.
        SetBranchPassword(s.cat, s.at(1), "pw", {true, false, true});
        SetBranchPassword(s.cat, s.at(3), "pw", {false, true, false});
        BranchRecord b = *s.cat.Table->findByItemId(1);
        QVERIFY(BranchPassword::verify("pw", b.p));
        QVERIFY(b.V && !b.E && b.D);
        QCOMPARE(s.at(1)->protection, ProtectedView | ProtectedDelete);
        QCOMPARE(s.at(3)->protection, int(ProtectedEdit));
        QCOMPARE(lockOf(b), BranchLock::Closed);
        // Restoring returns false for a branch that was never lifted.
        QVERIFY(!RestoreBranchPassword(s.cat, s.at(1))); // nothing lifted

        QCOMPARE(LiftPasswords(s.cat, s.tree, "pw").size(), size_t(2));
        QCOMPARE(lockOf(*s.cat.Table->findByItemId(1)), BranchLock::Lifted);
        // B is restored on its own, so RestoreAllPasswords then has only D left to restore.
        QVERIFY(RestoreBranchPassword(s.cat, s.at(1)));
        QCOMPARE(s.at(1)->protection, ProtectedView | ProtectedDelete);
        QCOMPARE(s.at(3)->protection, 0);
        QCOMPARE(RestoreAllPasswords(s.cat, s.tree), std::vector<TreeNode*>{s.at(3)});
        QCOMPARE(s.at(3)->protection, int(ProtectedEdit));
        QCOMPARE(lockOf(*s.cat.Table->findByItemId(3)), BranchLock::Closed);

        // An empty password on a lifted branch removes the protection for good.
        LiftPasswords(s.cat, s.tree, "pw");
        // The flags passed here do not matter; the empty password clears p, sp and all three
        // flags.
        SetBranchPassword(s.cat, s.at(1), QString(), {true, true, true});
        b = *s.cat.Table->findByItemId(1);
        QVERIFY(b.p.isEmpty() && b.sp.isEmpty() && !b.V && !b.E && !b.D);
        QCOMPARE(lockOf(b), BranchLock::Open);
        QCOMPARE(s.at(1)->protection, 0);
        // A password set with no flag guards nothing, yet the branch is closed.
        SetBranchPassword(s.cat, s.at(4), "x", {});
        QCOMPARE(s.at(4)->protection, 0);
        QCOMPARE(lockOf(*s.cat.Table->findByItemId(4)), BranchLock::Closed);
        // An 11-character password throws StoreError, and A's record keeps its empty p.
        QVERIFY_THROWS_EXCEPTION(StoreError, SetBranchPassword(s.cat, s.at(0), "0123456789a", {true, false, false}));
        QVERIFY(s.cat.Table->findByItemId(0)->p.isEmpty());
    }

    void liftingManyDerivesOncePerSalt()
    {
        Sample s(next());
        const QByteArray salt1(16, 'a'), salt2(16, 'b');
        for (int i = 0; i < 5; ++i) {
            BranchRecord r = *s.cat.Table->findByItemId(i);
            // Three records use one salt and two use another. The derivations made while building
            // them happen before the cache is cleared and the count is read.
            r.p = BranchPassword::make("many", i < 3 ? salt1 : salt2);
            r.V = true;
            s.cat.Table->post(r);
        }
        BranchPassword::clearCache();
        const quint64 before = BranchPassword::derivationCount();
        QCOMPARE(LiftPasswords(s.cat, s.tree, "many").size(), size_t(5));
        // There is one derivation per distinct salt, not per branch: five branches and two salts
        // give two derivations.
        QCOMPARE(BranchPassword::derivationCount() - before, quint64(2));
    }

    void namesFromLines_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        // Names are trimmed, tabs included. A prefix is joined with a space, and a blank line
        // leaves only the trimmed prefix.
        QTest::newRow("plain") << "" << "  text  " << "text";
        QTest::newRow("prefix") << "x " << "line" << "x line";
        QTest::newRow("blank line") << "x " << "" << "x";
        QTest::newRow("tabs") << "" << "\t\tdeep" << "deep";
    }
    void namesFromLines()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, line);
        QFETCH(QString, name);
        QCOMPARE(branchNameFromLine(prefix, line), name);
    }
};

QTEST_MAIN(TstBranchEditing)
#include "tst_branchediting.moc"
