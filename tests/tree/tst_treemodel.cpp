// The tree model: navigation, protection queries, loading from a working
// copy, renumbering and the window-free opening and writing of catalogues.
#include "support/ScriptedPrompter.h"
#include "support/StoreFixture.h"
#include "support/RandomEdits.h"
#include "support/TreeFixture.h"
#include "store/Catalog.h"
#include "store/StoreError.h"
#include "store/TextLimits.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueCheck.h"
#include "tree/CatalogueTree.h"
#include "tree/TreeRepair.h"
#include "descriptions/RtfPlainText.h"

#include <QRandomGenerator>
#include <QTest>

using namespace folian;

namespace {

CatalogueTree sample()
{
    // A
    //   B
    //     C
    //   D
    // E
    return CatalogueTree::fromLines({{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}, {0, "E"}});
}

QString texts(const CatalogueTree& t)
{
    // Each node becomes its level digit followed by its text, in tree order, e.g. "0A 1B 2C 1D 0E"
    // for the sample.
    QStringList out;
    for (const TreeNode* n : t.nodes())
        out << QString::number(n->level()) + n->text;
    return out.join(QLatin1Char(' '));
}

} // namespace

class TstTreeModel : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Incremented before each use, so every catalogue gets a fresh name: c1.fln, c2.fln and so on.
    int counter = 0;

    // A catalogue on disk made through the session functions; returns its path.
    QString makeCatalogue(const std::vector<TreeLine>& lines)
    {
        return test::makeLinesCatalogue(dir.filePath(QStringLiteral("c%1.fln").arg(++counter)), lines);
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        BranchPassword::setNewLimits(1, 8 * 1024);
    }

    void structure()
    {
        CatalogueTree t = sample();
        // count() counts every node at every depth, here all 5.
        QCOMPARE(t.count(), 5);
        QCOMPARE(texts(t), QStringLiteral("0A 1B 2C 1D 0E"));
        QCOMPARE(t.nodeAt(2)->text, QStringLiteral("C"));
        // nodeAt returns nullptr for an index past the end or below zero instead of failing.
        QCOMPARE(t.nodeAt(5), nullptr);
        QCOMPARE(t.nodeAt(-1), nullptr);
        QCOMPARE(t.absoluteIndex(t.nodeAt(3)), 3);
        // lineOf writes one tab per level before the text: C at level 2 gives "\t\tC".
        QCOMPARE(CatalogueTree::lineOf(t.nodeAt(2)), QStringLiteral("\t\tC"));
        QCOMPARE(t.toLines(), std::vector<TreeLine>({{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}, {0, "E"}}));
        for (int i = 0; i < t.count(); ++i)
            t.nodeAt(i)->itemId = 10 + i;
        // findByItemId returns the node's index in tree order, or -1 when no node has that ItemID.
        QCOMPARE(t.findByItemId(13), 3);
        QCOMPARE(t.findByItemId(99), -1);

        // Move B (with C) behind E, then back under A at the end.
        TreeNode* b = t.nodeAt(1);
        // A null parent means the top level and -1 means the end; B's child C moves along with it.
        QVERIFY(t.move(b, nullptr, -1));
        QCOMPARE(texts(t), QStringLiteral("0A 1D 0E 0B 1C"));
        // Moving B under its own child C is refused: move returns false and leaves the tree as it
        // was.
        QVERIFY(!t.move(t.nodeAt(3), t.nodeAt(4), 0)); // not into its own subtree
        QVERIFY(t.move(t.nodeAt(3), t.nodeAt(0), -1));
        QCOMPARE(texts(t), QStringLiteral("0A 1D 1B 2C 0E"));
        // Moving within one parent to a later position.
        QVERIFY(t.move(t.nodeAt(1), t.nodeAt(0), 2));
        QCOMPARE(texts(t), QStringLiteral("0A 1B 2C 1D 0E"));
        // Removing B also removes its child C.
        t.remove(t.nodeAt(1));
        QCOMPARE(texts(t), QStringLiteral("0A 1D 0E"));
        t.clear();
        QVERIFY(t.isEmpty());
    }

    void nnCut()
    {
        CatalogueTree t = CatalogueTree::fromLines({{0, "A"}, {1, "B"}, {2, "C"}, {3, QString(100, QLatin1Char('x'))}});
        const TreeNode* deep = t.nodeAt(3);
        // nnOf cuts the line to 80 characters: 3 tabs plus 77 x's.
        QCOMPARE(CatalogueTree::nnOf(deep), QStringLiteral("\t\t\t") + QString(77, QLatin1Char('x')));
        // lineOf keeps the whole line: 3 tabs plus 100 x's is 103.
        QCOMPARE(CatalogueTree::lineOf(deep).size(), 103);
    }

    void closedBranches()
    {
        CatalogueTree t = sample();
        // ProtectedView closes B: B and its descendant C count as inside the closed branch, while
        // its sibling D does not.
        t.nodeAt(1)->protection = ProtectedView; // B closed
        QVERIFY(!t.IsInsideClosedBranch(0));
        QVERIFY(t.IsInsideClosedBranch(1));
        QVERIFY(t.IsInsideClosedBranch(2));
        QVERIFY(!t.IsInsideClosedBranch(3));
        // An index past the end reports false rather than failing.
        QVERIFY(!t.IsInsideClosedBranch(99));
        // Only ancestors count here, so the closed node itself reports false and its child reports
        // true.
        QVERIFY(!CatalogueTree::HasClosedAncestor(t.nodeAt(1))); // itself closed
        QVERIFY(CatalogueTree::HasClosedAncestor(t.nodeAt(2)));
        QVERIFY(!CatalogueTree::HasClosedAncestor(t.nodeAt(3)));
        t.nodeAt(2)->protection = ProtectedView | ProtectedDelete;
        QVERIFY(!CatalogueTree::HasClosedAncestor(t.nodeAt(2)));
        t.nodeAt(1)->protection = ProtectedEdit; // only bit 1 closes
        QVERIFY(!t.IsInsideClosedBranch(1));
    }

    void deepTree()
    {
        std::vector<TreeLine> lines;
        // Each of the 200000 lines is one level deeper than the one before, giving a single chain
        // 200000 deep.
        for (int i = 0; i < 200000; ++i)
            lines.push_back({i, QStringLiteral("n")});
        CatalogueTree t = CatalogueTree::fromLines(lines);
        QCOMPARE(t.count(), 200000);
        QCOMPARE(t.toLines().back().level, 199999);
        t.clear(); // no recursion limit
    }

    void loadAndRenumber()
    {
        const QString path = makeCatalogue({{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}, {0, "E"}});
        TCatalog cat;
        // The two-argument form opens the catalogue for editing.
        OpenCatalogueFiles(cat, path, QString());
        CatalogueTree tree;
        // records comes from the table and nodes from the tree file; after loading, node i is
        // linked to the record with ItemID i.
        const TreeLoadResult r = LoadCatalogueTree(cat, tree);
        QCOMPARE(r.records, 5);
        QCOMPARE(r.nodes, 5);
        QCOMPARE(cat.RecordCount, 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(tree.nodeAt(i)->itemId, i);
        // Maps each caption to its record's cID; trimming strips the leading tabs that NN keeps.
        QHash<QString, qint64> cidOf;
        for (const BranchRecord& rec : cat.Table->recordsInOrder())
            cidOf.insert(rec.NN.trimmed(), rec.cID);

        // Close D with a password, lift it (sp), then shuffle the tree,
        // delete C, add F; renumbering restores every invariant.
        const QByteArray salt = cat.workHeader().branchSalt;
        BranchRecord d = *cat.Table->findByItemId(3);
        d.sp = BranchPassword::make(QStringLiteral("pw"), salt);
        d.V = true;
        cat.Table->post(d);
        TreeNode* c = tree.nodeAt(2);
        // C's record goes together with its node, so table and tree stay matched.
        cat.Table->removeByItemId(c->itemId);
        tree.remove(c);
        // After C's removal E is at index 3; position 0 at the top level puts it first.
        QVERIFY(tree.move(tree.nodeAt(3), nullptr, 0)); // E first
        TreeNode* f = tree.insertChild(tree.nodeAt(0), -1, QStringLiteral("F"));
        AddBranchRecord(cat, f);
        // F gets ItemID 5 although only four records remain, so C's old number 2 is not reused.
        QCOMPARE(f->itemId, 5);
        tree.nodeAt(3)->text = QStringLiteral("B renamed");
        QCOMPARE(texts(tree), QStringLiteral("0E 1F 0A 1B renamed 1D"));
        // Renumbering gives ItemIDs in tree order and rewrites each NN from its tree line.
        RenumberBranches(cat, tree);
        const auto records = cat.Table->recordsInOrder();
        QCOMPARE(records.size(), size_t(5));
        const auto lines = tree.toLines();
        for (size_t i = 0; i < records.size(); ++i) {
            QCOMPARE(records[i].ItemID, qint32(i));
            QCOMPARE(records[i].NN, treeLineText(lines[i].level, lines[i].name));
            QVERIFY(records[i].sp.isEmpty());
        }
        // Each cID stays with its branch through the moves; index 1 is the new F, which has no old
        // cID to compare.
        QCOMPARE(records[0].cID, cidOf.value("E"));
        QCOMPARE(records[2].cID, cidOf.value("A"));
        QCOMPARE(records[3].cID, cidOf.value("B"));
        QCOMPARE(records[4].cID, cidOf.value("D"));
        QVERIFY(!records[4].p.isEmpty()); // the lifted password is back in p
        QCOMPARE(records[4].protectionBits(), 1);
        DiscardWorkingCopy(cat);
    }

    void recordsWithoutANodeKeepTheirOrder()
    {
        // Records no node refers to are numbered behind the tree, in the
        // order their ItemIDs had (not by cID, not reversed).
        const QString path = makeCatalogue({{0, "A"}, {0, "B"}, {0, "C"}, {0, "D"}, {0, "E"}});
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QString());
        CatalogueTree tree;
        LoadCatalogueTree(cat, tree);
        // Moving nodes 1 to 4 each to the front turns A B C D E into E D C B A.
        for (int i = 1; i < 5; ++i)
            QVERIFY(tree.move(tree.nodeAt(i), nullptr, 0)); // E D C B A
        RenumberBranches(cat, tree);
        // Writes the new order to the working tree file, so the reload below links nodes by this
        // numbering.
        tree.writeFile(cat.workBase() + QLatin1String(".txt"));
        LoadCatalogueTree(cat, tree);
        // After the reload the order is E D C B A, so index 4 is A and index 2 is C.
        tree.remove(tree.nodeAt(4)); // A
        tree.remove(tree.nodeAt(2)); // C
        RenumberBranches(cat, tree);
        QStringList got;
        for (const BranchRecord& r : cat.Table->recordsInOrder())
            got << QStringLiteral("%1 %2 cID %3").arg(r.ItemID).arg(r.NN).arg(r.cID);
        // E D B keep the tree's order; C and A, no longer in the tree, follow in their last ItemID
        // order (C 2, A 4), not in cID order, where A's 1 would come first.
        QCOMPARE(got, QStringList({"0 E cID 5", "1 D cID 4", "2 B cID 2", "3 C cID 3", "4 A cID 1"}));
        DiscardWorkingCopy(cat);
    }

    // Renumbering writes only the records whose number or NN changes: a
    // save after a small edit costs what changed, not the catalogue's size.
    void renumberingWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("rowsWritten");
        QTest::newRow("nothing") << 0 << "A B C D E F G H I J" << 0;
        // Only D's NN changes, one row write; the rows below show two writes for each record whose
        // ItemID moves.
        QTest::newRow("one renamed") << 1 << "A B C X D E F G H I J" << 1; // D's NN only (see below)
        // B and C change numbers: 2 records × 2 = 4.
        QTest::newRow("two swapped") << 2 << "A C B D E F G H I J" << 4;
        // All ten records shift: 10 × 2 = 20.
        QTest::newRow("last made first") << 3 << "J A B C D E F G H I" << 20;
        QTest::newRow("one deleted near the end") << 4 << "A B C D E F G I J" << 4;
    }

    void renumberingWritesOnlyWhatChanged()
    {
        QFETCH(int, edit);
        QFETCH(QString, order);
        QFETCH(int, rowsWritten);
        std::vector<TreeLine> lines;
        for (const QString& name : QStringLiteral("A B C D E F G H I J").split(QLatin1Char(' ')))
            lines.push_back({0, name});
        const QString path = makeCatalogue(lines);
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QString());
        CatalogueTree tree;
        LoadCatalogueTree(cat, tree);
        switch (edit) {
        case 1: tree.nodeAt(3)->text = QStringLiteral("X D"); break;
        // Moves B from index 1 to top-level position 3, giving A C B D.
        case 2: QVERIFY(tree.move(tree.nodeAt(1), nullptr, 3)); break;
        case 3: QVERIFY(tree.move(tree.nodeAt(9), nullptr, 0)); break;
        case 4: {
            TreeNode* h = tree.nodeAt(7);
            cat.Table->removeByItemId(h->itemId);
            tree.remove(h);
            break;
        }
        }
        // total_changes() is SQLite's count of rows changed on this connection, so the difference
        // around RenumberBranches counts only its writes.
        auto changes = [&] {
            sql::Statement s(cat.Table->database(), "SELECT total_changes()");
            s.step();
            return int(s.int64(0));
        };
        const int before = changes();
        RenumberBranches(cat, tree);
        QCOMPARE(changes() - before, rowsWritten);
        QStringList got;
        for (const BranchRecord& r : cat.Table->recordsInOrder()) {
            QCOMPARE(r.ItemID, qint32(got.size()));
            got << r.NN;
        }
        QCOMPARE(got.join(QLatin1Char(' ')), order);
        DiscardWorkingCopy(cat);
    }

    void mismatchedCounts()
    {
        const QString path = makeCatalogue({{0, "A"}, {0, "B"}, {0, "C"}});
        // chopped(4) drops ".fln" to reach the tree file with the same base name.
        const QString txt = path.chopped(4) + QLatin1String(".txt");
        const QByteArray original = test::readAll(txt);
        // One tree file has fewer lines (2) and one more lines (5) than the 3 records.
        for (const QByteArray& treeText : {QByteArray("A\r\nB\r\n"), QByteArray("A\r\nB\r\nC\r\nD\r\nE\r\n")}) {
            test::writeAll(txt, treeText);
            TCatalog cat;
            OpenCatalogueFiles(cat, path, QString());
            CatalogueTree tree;
            const TreeLoadResult r = LoadCatalogueTree(cat, tree);
            QCOMPARE(r.records, 3);
            // Only as many nodes as there are records get linked.
            QCOMPARE(r.linked, std::min(3, r.nodes));
            if (r.nodes > 3)
                QCOMPARE(tree.nodeAt(4)->itemId, -1);
            RenumberBranches(cat, tree); // never fails, loses no record
            // Whatever the mismatch, renumbering leaves all three records in the table.
            QCOMPARE(cat.Table->recordCount(), 3);
            DiscardWorkingCopy(cat);
        }
        test::writeAll(txt, original);
    }

    void repairOfMismatchedCatalogues_data()
    {
        QTest::addColumn<QByteArray>("treeFile");
        QTest::addColumn<QString>("mismatch");
        QTest::addColumn<QStringList>("repaired"); // line: caption, its record's cID ("-" new)
        QTest::addColumn<int>("empty");
        QTest::addColumn<int>("recovered");
        // X is a new line: A, B and C keep their records by matching lines, and X gets one new
        // empty record.
        QTest::newRow("a line added in the middle")
            << QByteArray("A\r\nX\r\n\tB\r\nC\r\n") << "the table has 3 records but the tree file 4 lines"
            << QStringList{"0A 1", "0X -", "1B 2", "0C 3"} << 1 << 0;
        // Only C's line is left: A and B have no line, so they are gathered as children of a new
        // top-level "Recovered records" branch.
        QTest::newRow("lines lost")
            << QByteArray("C\r\n") << "the table has 3 records but the tree file 1 lines"
            << QStringList{"0C 3", "0Recovered records -", "1A 1", "1B 2"} << 0 << 2;
        // B's line is gone and Y, Z are new: two empty records are made and B is recovered under
        // the gathering branch.
        QTest::newRow("one lost, one added")
            << QByteArray("A\r\nY\r\nZ\r\nC\r\n") << "the table has 3 records but the tree file 4 lines"
            << QStringList{"0A 1", "0Y -", "0Z -", "0C 3", "0Recovered records -", "1B 2"} << 2 << 1;
    }
    void repairOfMismatchedCatalogues()
    {
        // Records stay with the lines that show them (by their copy of the
        // line); nothing is lost; the repaired catalogue saves whole.
        QFETCH(QByteArray, treeFile);
        QFETCH(QString, mismatch);
        QFETCH(QStringList, repaired);
        QFETCH(int, empty);
        QFETCH(int, recovered);
        const QString path = makeCatalogue({{0, "A"}, {1, "B"}, {0, "C"}});
        test::writeAll(path.chopped(4) + QLatin1String(".txt"), treeFile);
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QString());
        CatalogueTree tree;
        const TreeLoadResult load = LoadCatalogueTree(cat, tree);
        // The mismatch text is built from the load's record and line counts.
        QCOMPARE(TreeTableMismatch(load), mismatch);
        // Unrepaired, it is never written.
        QVERIFY_THROWS_EXCEPTION(StoreError, WriteCatalogueFiles(cat, tree));
        test::ScriptedPrompter prompts;
        // Answering No to the offer leaves the catalogue unrepaired, and the question shown
        // contains the mismatch text.
        prompts.answers.enqueue(Answer::No);
        QVERIFY(!OfferTreeTableRepair(cat, tree, load));
        QVERIFY(prompts.questions.value(0).contains(mismatch));
        // The repair reports how many empty records it made and how many records it gathered for
        // lack of a line.
        const TreeRepair r = RepairTreeTable(cat, tree);
        QCOMPARE(r.emptyRecords, empty);
        QCOMPARE(r.recoveredRecords, recovered);
        // The repair marks the catalogue as needing a save.
        QVERIFY(cat.MustSave);
        QStringList got;
        for (const TreeNode* n : tree.nodes()) {
            const auto rec = cat.Table->findByItemId(n->itemId);
            QVERIFY(rec);
            // The fixture gave A, B and C cIDs 1 to 3, so any higher cID is a record the repair
            // made.
            const bool made = rec->cID > 3;
            got << QStringLiteral("%1%2 %3").arg(n->level()).arg(n->text, made ? QStringLiteral("-") : QString::number(rec->cID));
        }
        QCOMPARE(got, repaired);
        for (qint64 cid = 1; cid <= 3; ++cid)
            QCOMPARE(rtfToPlainText(cat.Table->opis(cid)), QStringLiteral("about ") + QChar(char16_t(u'A' + cid - 1)));
        WriteCatalogueFiles(cat, tree);
        DiscardWorkingCopy(cat);
        QVERIFY(CheckCatalogue(path, QString()).ok());
        // Saved, record i is line i: the gathered records keep their order.
        QStringList expectedIds, savedIds;
        for (qsizetype i = 0; i < repaired.size(); ++i)
            expectedIds << QStringLiteral("%1 %2").arg(i).arg(repaired[i].section(QLatin1Char(' '), -1));
        OpenCatalogueFiles(cat, path, QString());
        // The table is read without loading the tree, so the tables are opened explicitly.
        cat.openTables();
        for (const BranchRecord& rec : cat.Table->recordsInOrder())
            savedIds << QStringLiteral("%1 %2").arg(rec.ItemID).arg(rec.cID > 3 ? QStringLiteral("-") : QString::number(rec.cID));
        DiscardWorkingCopy(cat);
        QCOMPARE(savedIds, expectedIds);
    }

    void protectionBitsOnLoad()
    {
        const QString path = makeCatalogue({{0, "A"}, {0, "B"}, {0, "C"}});
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QString());
        cat.openTables();
        BranchRecord a = *cat.Table->findByItemId(0);
        // A has flags but no password, so they give protection 0.
        a.V = a.E = a.D = true; // flags without a password mean nothing
        cat.Table->post(a);
        BranchRecord b = *cat.Table->findByItemId(1);
        b.p = BranchPassword::make(QStringLiteral("x"), cat.workHeader().branchSalt);
        // B has a password with E and D set, which gives bits 2 + 4 = 6.
        b.E = b.D = true;
        cat.Table->post(b);
        BranchRecord c = *cat.Table->findByItemId(2);
        c.p = b.p;
        // C has a password with V set, which gives bit 1.
        c.V = true;
        c.ImageInd = 7;
        cat.Table->post(c);
        cat.Table->setBadge(c.cID, QByteArray("bitmap"));
        CatalogueTree tree;
        // C has an image index and a badge and gets the callback's 81; A has neither and stays at
        // -1.
        LoadCatalogueTree(cat, tree, [](const BranchRecord&) { return 81; });
        QCOMPARE(tree.nodeAt(0)->protection, 0);
        QCOMPARE(tree.nodeAt(1)->protection, 6);
        QCOMPARE(tree.nodeAt(2)->protection, 1);
        QCOMPARE(tree.nodeAt(0)->imageIndex, -1);
        QCOMPARE(tree.nodeAt(2)->imageIndex, 81);
        DiscardWorkingCopy(cat);
    }

    void badInputNeverWrites_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        // When openFails is false the opening succeeds and LoadCatalogueTree must throw instead.
        QTest::addColumn<bool>("openFails"); // false: the tree load fails
        QTest::newRow("level jump") << ".txt" << QByteArray("A\r\n\t\t\tB\r\n") << false;
        // A damaged .fln or an empty .blb is only noticed when the tree is loaded; the .idx rows
        // fail at opening.
        QTest::newRow("garbage fln") << ".fln" << QByteArray(4096, 'g') << false;
        QTest::newRow("empty blb") << ".blb" << QByteArray() << false;
        QTest::newRow("garbage idx") << ".idx" << QByteArray("\x01\x02garbage") << true;
        QTest::newRow("truncated idx") << ".idx" << QByteArray("FolianIndex=1\nUserMajor=6\n") << true;
        QTest::newRow("unsupported version") << ".idx"
                                             << QByteArray("FolianIndex=1\nUserMajor=7\nUserMinor=0\nDescription=00\n")
                                             << true;
    }
    void badInputNeverWrites()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, openFails);
        const QString path = makeCatalogue({{0, "A"}, {1, "B"}});
        test::writeAll(path.chopped(4) + file, content);
        // Digests of the catalogue folder and the working folder, taken before the failing
        // attempt, must match afterwards.
        const auto before = test::folderDigest(dir.path());
        const auto workBefore = test::folderDigest(workingFolder());
        TCatalog cat;
        bool failed = false;
        try {
            OpenCatalogueFiles(cat, path, QString());
            QVERIFY(!openFails);
            CatalogueTree tree;
            LoadCatalogueTree(cat, tree);
        } catch (const StoreError& e) {
            failed = true;
            QVERIFY(!e.message().isEmpty());
            if (file == QLatin1String(".txt"))
                QCOMPARE(e.message(), QStringLiteral("Invalid level (3) for item \"B\""));
        }
        // Every row must throw at one of the two steps.
        QVERIFY(failed);
        DiscardWorkingCopy(cat);
        QCOMPARE(test::folderDigest(dir.path()), before);
        QCOMPARE(test::folderDigest(workingFolder()), workBefore); // no working files left behind
    }

    void notFound()
    {
        TCatalog cat;
        QVERIFY_THROWS_EXCEPTION(StoreError, OpenCatalogueFiles(cat, dir.filePath("nothing.fln"), QString()));
        // A failed opening leaves the catalogue without a base name.
        QVERIFY(cat.BaseName.isEmpty());
        QVERIFY_THROWS_EXCEPTION(StoreError, OpenCatalogueFiles(cat, dir.filePath("nothing.flz"), QString()));
    }

    void encryptedSession()
    {
        const QString path = dir.filePath(QStringLiteral("enc%1.fln").arg(++counter));
        {
            TCatalog cat;
            // true with "pass" creates an encrypted catalogue with that password.
            CreateNewCatalogue(cat, path, true, QStringLiteral("pass"));
            CatalogueTree tree;
            AddBranchRecord(cat, tree.insertChild(nullptr, -1, QStringLiteral("Secret")),
                            plainTextToRtf(QStringLiteral("hidden text")));
            WriteCatalogueFiles(cat, tree);
            DiscardWorkingCopy(cat);
        }
        // Neither the caption nor the description text appears as plain bytes in the files.
        QVERIFY(!test::readAll(path).contains("Secret"));
        QVERIFY(!test::readAll(path.chopped(4) + QLatin1String(".blb")).contains("hidden text"));
        test::ScriptedPrompter prompter;
        prompter.passwords.enqueue(QStringLiteral("pass"));
        TCatalog cat;
        // The password given, "other", is wrong, so the prompter is asked exactly once and
        // supplies "pass".
        OpenCatalogueFiles(cat, path, QStringLiteral("other"));
        QCOMPARE(prompter.passwordPrompts.size(), 1);
        CatalogueTree tree;
        LoadCatalogueTree(cat, tree);
        QCOMPARE(tree.nodeAt(0)->text, QStringLiteral("Secret"));
        QCOMPARE(rtfToPlainText(cat.Table->opis(cat.Table->findByItemId(0)->cID)), QStringLiteral("hidden text"));
        // Writing back keeps it encrypted with the same key.
        WriteCatalogueFiles(cat, tree);
        // The file written back is still encrypted.
        QVERIFY(crypto::isEncryptedFile(path));
        DiscardWorkingCopy(cat);
    }

    void buildFromImport()
    {
        const QString path = dir.filePath(QStringLiteral("imp%1.fln").arg(++counter));
        TCatalog cat;
        CreateNewCatalogue(cat, path, false, QString());
        CatalogueTree tree;
        // The new catalogue starts with one default-named branch; the written tree file shows that
        // the import's branches replace it.
        AddBranchRecord(cat, tree.insertChild(nullptr, -1, defaultBranchName()));
        BuildFromImport(cat, tree, parseMarkedText({"#A", "##B", "text", "#C"}, QLatin1Char('#'), defaultBranchName()));
        WriteCatalogueFiles(cat, tree);
        DiscardWorkingCopy(cat);
        QCOMPARE(test::readAll(path.chopped(4) + QLatin1String(".txt")), QByteArray("A\r\n\tB\r\nC\r\n"));
        OpenCatalogueFiles(cat, path, QString());
        LoadCatalogueTree(cat, tree);
        QCOMPARE(rtfToPlainText(cat.Table->opis(cat.Table->findByItemId(1)->cID)), QStringLiteral("text"));
        // A has no description text, so its description is a null byte array.
        QVERIFY(cat.Table->opis(cat.Table->findByItemId(0)->cID).isNull());
        DiscardWorkingCopy(cat);
    }

    void randomEditsKeepInvariant()
    {
        // Random inserts, deletes, renames and moves, then write and reopen:
        // ItemIDs 0..n-1 in tree order, NN = line cut to 80, cIDs unchanged.
        QRandomGenerator rng(12345);
        const QString path = makeCatalogue({{0, "root"}});
        for (int round = 0; round < 5; ++round) {
            TCatalog cat;
            OpenCatalogueFiles(cat, path, QString());
            CatalogueTree tree;
            LoadCatalogueTree(cat, tree);
            // Each of the 5 rounds makes 40 random edits to the same file, reopened each time.
            test::randomEdits(cat, tree, rng, 40);
            std::vector<qint64> cidsInOrder;
            // Records each branch's cID in tree order before writing, to compare after the reopen.
            for (const TreeNode* node : tree.nodes())
                cidsInOrder.push_back(cat.Table->findByItemId(node->itemId)->cID);
            WriteCatalogueFiles(cat, tree);
            DiscardWorkingCopy(cat);

            OpenCatalogueFiles(cat, path, QString());
            CatalogueTree reread;
            LoadCatalogueTree(cat, reread);
            const auto records = cat.Table->recordsInOrder();
            const auto lines = readTreeFile(cat.workBase() + QLatin1String(".txt"));
            QCOMPARE(records.size(), lines.size());
            QCOMPARE(records.size(), cidsInOrder.size());
            for (size_t i = 0; i < records.size(); ++i) {
                QCOMPARE(records[i].ItemID, qint32(i));
                // NN is the tree line (tabs and name) cut to 80 characters.
                QCOMPARE(records[i].NN, cutToChars(treeLineText(lines[i].level, lines[i].name), 80));
                QCOMPARE(records[i].cID, cidsInOrder[i]);
            }
            DiscardWorkingCopy(cat);
        }
    }
};

QTEST_GUILESS_MAIN(TstTreeModel)
#include "tst_treemodel.moc"
