// The open catalogue without windows: every tree change signalled so that a
// model over it stays consistent (checked by QAbstractItemModelTester), the
// current branch after each change, the opening rules (remembered branch,
// write protection, the description loaded once) and the closing rules
// (when Save is enabled, which question closing asks, a new catalogue's
// place).
#include "common/Settings.h"
#include "descriptions/DescriptionRecord.h"
#include "store/FileSet.h"
#include "support/ScriptedPrompter.h"
#include "support/StoreFixture.h"
#include "support/TreeFixture.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTreeModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace folian;
using K = Settings::Key;

namespace {

// The captions in tree order, one level digit before each.
QString shape(const CatalogueTree& t)
{
    // For the sample tree this gives "0A 1B 2C 1D 0E".
    QStringList out;
    for (const TreeNode* n : t.nodes())
        out << QString::number(n->level()) + n->text;
    return out.join(u' ');
}

// The same, read through a model.
void modelShape(const QAbstractItemModel& m, const QModelIndex& parent, int level, QStringList& out)
{
    // Walks depth-first with child rows right after their parent, so the result compares directly
    // with the tree's shape; levels come from the recursion depth, not from the nodes.
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        out << QString::number(level) + i.data().toString();
        modelShape(m, i, level + 1, out);
    }
}

QString shape(const QAbstractItemModel& m)
{
    QStringList out;
    modelShape(m, {}, 0, out);
    return out.join(u' ');
}

} // namespace

class TstCatalogueDocument : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int counter = 0;
    // Each test gets a new prompter in init() and loses it in cleanup(), so queued answers and
    // recorded questions and messages never carry over.
    std::unique_ptr<test::ScriptedPrompter> prompts;

    // A
    //   B
    //     C
    //   D
    // E
    QString sample()
    {
        // Each call writes a new catalogue (c1.fln, c2.fln and so on) with the five-branch tree
        // shown above.
        return test::makeLinesCatalogue(dir.filePath(QStringLiteral("c%1.fln").arg(++counter)),
                                        {{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}, {0, "E"}});
    }
    // Returns the first branch in tree order with exactly this caption, or nullptr.
    TreeNode* named(CatalogueDocument& d, const QString& text)
    {
        for (TreeNode* n : d.tree().nodes())
            if (n->text == text)
                return n;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        BranchPassword::setNewLimits(1, 8 * 1024);
    }
    void init() { prompts = std::make_unique<test::ScriptedPrompter>(); }
    void cleanup() { prompts.reset(); }

    void modelFollowsEveryChange()
    {
        CatalogueDocument doc(1, nullptr, nullptr);
        CatalogueTreeModel model(doc, nullptr);
        // The tester checks every signal the model emits against the model's own answers, and it
        // fails the test on any mismatch.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(doc.open(sample()), CatalogueDocument::OpenResult::Opened);
        QCOMPARE(shape(model), QString("0A 1B 2C 1D 0E"));
        // A persistent index on C, kept through the edits below to check that it still points at
        // C.
        const QPersistentModelIndex c = model.indexOf(named(doc, "C"));

        doc.select(named(doc, "B"));
        QVERIFY(doc.insert(InsertPlace::FirstChild, "F"));
        QCOMPARE(shape(model), QString("0A 1B 2F 2C 1D 0E"));
        // Rename trims the new caption: "  G  " becomes "G".
        QVERIFY(doc.rename(named(doc, "F"), "  G  "));
        QCOMPARE(shape(model), QString("0A 1B 2G 2C 1D 0E"));
        // Down within its parent, to another parent, a subtree to the top.
        QVERIFY(doc.move(named(doc, "G"), named(doc, "B"), 2));
        QCOMPARE(shape(model), QString("0A 1B 2C 2G 1D 0E"));
        QVERIFY(doc.move(named(doc, "G"), named(doc, "E"), 0));
        // Moving B to the top level at position 0 takes C along: "0B 1C 0A 1D 0E 1G".
        QVERIFY(doc.move(named(doc, "B"), nullptr, 0));
        QCOMPARE(shape(model), QString("0B 1C 0A 1D 0E 1G"));
        QVERIFY(!doc.move(named(doc, "B"), named(doc, "C"), 0)); // into its own subtree
        QCOMPARE(c.data().toString(), QString("C")); // the view's index followed the node
        QVERIFY(doc.remove(named(doc, "A")));
        QCOMPARE(shape(model), QString("0B 1C 0E 1G"));
        QCOMPARE(shape(model), shape(doc.tree()));

        // Random edits keep model and tree the same.
        QRandomGenerator rng(11);
        // The fixed seed makes the 300 random edits repeat exactly. On an empty tree the only
        // action is an insert.
        for (int step = 0; step < 300; ++step) {
            const auto& nodes = doc.tree().nodes();
            const int action = nodes.empty() ? 0 : int(rng.bounded(4));
            TreeNode* n = nodes.empty() ? nullptr : nodes[rng.bounded(int(nodes.size()))];
            switch (action) {
            case 0: {
                doc.select(n);
                const auto place = InsertPlace(rng.bounded(4));
                doc.insert(place, QString::number(step));
                break;
            }
            case 1:
                // Removal is only tried while more than three branches remain.
                if (nodes.size() > 3)
                    doc.remove(n);
                break;
            case 2: {
                TreeNode* to = rng.bounded(2) ? nodes[rng.bounded(int(nodes.size()))] : nullptr;
                // Positions are -1, 0 or 1, and the target is the top level half of the time.
                const int position = int(rng.bounded(3)) - 1;
                doc.move(n, to, position);
                break;
            }
            default:
                doc.rename(n, QStringLiteral("r%1").arg(step));
            }
        }
        QCOMPARE(shape(model), shape(doc.tree()));
        // Discarding the document empties the model.
        doc.discard();
        QCOMPARE(model.rowCount(), 0);
    }

    // The document chooses the branch that follows a deleted one.
    void removeSelectsTheNextBranch_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("current");
        // The next current branch is the following sibling, else the preceding sibling, else the
        // parent; E, the last top-level branch, falls back to A.
        QTest::newRow("has a next sibling") << "B" << "D";
        QTest::newRow("last child") << "D" << "B";
        QTest::newRow("only child") << "C" << "B";
        QTest::newRow("last top-level") << "E" << "A";
    }
    void removeSelectsTheNextBranch()
    {
        QFETCH(QString, removed);
        QFETCH(QString, current);
        CatalogueDocument doc(1, nullptr, nullptr);
        doc.open(sample());
        QSignalSpy changed(&doc, &CatalogueDocument::currentChanged);
        doc.select(named(doc, removed));
        QVERIFY(doc.remove(named(doc, removed)));
        QCOMPARE(doc.current()->text, current);
        // The catalogue's CurrentBranch follows the item id of the new current branch.
        QCOMPARE(doc.catalog().CurrentBranch, doc.current()->itemId);
        // Two signals: one for selecting the branch and one for the branch chosen after the
        // removal.
        QCOMPARE(changed.size(), 2);
        QVERIFY(doc.catalog().changed(ChangeFlag::ChangedTree));
        doc.discard();
    }

    void openingShowsTheRememberedBranchOnce()
    {
        Settings settings(Settings::Locations::inFolder(dir.filePath("settings")));
        settings.read();
        const QString path = sample();
        {
            // The first document closes on D with a caret position of 3, and closing puts the path
            // first in the recent files.
            CatalogueDocument doc(1, &settings, nullptr);
            doc.open(path);
            doc.select(named(doc, "D"));
            doc.setCaretSource([] { return 3; });
            QVERIFY(doc.close());
            QCOMPARE(settings.recentFiles().value(0), path);
        }
        CatalogueDocument doc(1, &settings, nullptr);
        QSignalSpy arrived(doc.record(), &DescriptionRecord::arrived);
        QSignalSpy caret(&doc, &CatalogueDocument::caretRestored);
        QCOMPARE(doc.open(path), CatalogueDocument::OpenResult::Opened);
        QCOMPARE(doc.current()->text, QString("D"));
        // Opening goes straight to the remembered branch, so exactly one description arrives.
        QCOMPARE(arrived.size(), 1); // one description shown, not the first one first
        QCOMPARE(caret.value(0).value(0).toInt(), 3);
        // While the catalogue is open, its path is taken out of the recent files.
        QVERIFY(!settings.recentFiles().contains(path)); // it is open, not recent
        QVERIFY(doc.record()->opis().contains("about D"));
        doc.discard();
    }

    // Save is enabled by a change of any field but ItemID and sp.
    void changesThatEnableSave_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("enabled");
        // ItemID and sp changes alone leave Save disabled; every other flag enables it.
        QTest::newRow("ItemID") << int(ChangeFlag::ItemID) << false;
        QTest::newRow("sp") << int(ChangeFlag::sp) << false;
        QTest::newRow("V") << int(ChangeFlag::V) << true;
        QTest::newRow("D") << int(ChangeFlag::D) << true;
        QTest::newRow("E") << int(ChangeFlag::E) << true;
        QTest::newRow("BM") << int(ChangeFlag::BM) << true;
        QTest::newRow("Opis") << int(ChangeFlag::Opis) << true;
        QTest::newRow("NN") << int(ChangeFlag::NN) << true;
        QTest::newRow("tree") << int(ChangeFlag::ChangedTree) << true;
    }
    void changesThatEnableSave()
    {
        QFETCH(int, flag);
        QFETCH(bool, enabled);
        CatalogueDocument doc(1, nullptr, nullptr);
        doc.open(sample());
        QVERIFY(!doc.hasUnsavedChanges());
        doc.markChanged(ChangeFlag(flag));
        QCOMPARE(doc.hasUnsavedChanges(), enabled);
        doc.discard();
    }

    // Closing asks only about changes the modified test counts; bookmarks
    // count while the bookmark mode is on, with their own question.
    void closingQuestion_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("bookmarks");
        QTest::addColumn<QString>("question");
        QTest::newRow("description") << int(ChangeFlag::Opis) << false << "Save the changes?";
        // V enables Save but asks nothing on closing. A bookmark change asks only while the
        // bookmark mode is on.
        QTest::newRow("V only") << int(ChangeFlag::V) << false << "";
        QTest::newRow("bookmark, mode off") << int(ChangeFlag::BM) << false << "";
        QTest::newRow("bookmark, mode on") << int(ChangeFlag::BM) << true << "Save the bookmarks?";
    }
    void closingQuestion()
    {
        QFETCH(int, flag);
        QFETCH(bool, bookmarks);
        QFETCH(QString, question);
        Settings settings(Settings::Locations::inFolder(dir.filePath("settings")));
        settings.read();
        settings.setBoolean(K::Bookmarks, bookmarks);
        CatalogueDocument doc(1, &settings, nullptr);
        const QString path = sample();
        doc.open(path);
        doc.markChanged(ChangeFlag(flag));
        // The No answer closes without saving; when no question comes, the queued answer is simply
        // left unused.
        prompts->answers.enqueue(Answer::No);
        QVERIFY(doc.close());
        // The question shows the path, then "\n\r\n\r", then the question text.
        QCOMPARE(prompts->questions, question.isEmpty() ? QStringList() : QStringList{path + "\n\r\n\r" + question});
    }

    void newCatalogueAsksForItsPlace()
    {
        CatalogueDocument doc(1, nullptr, nullptr);
        // openNew first asks whether to encrypt, and No makes an unencrypted catalogue.
        prompts->answers.enqueue(Answer::No); // not encrypted
        QCOMPARE(doc.openNew(), CatalogueDocument::OpenResult::Opened);
        QVERIFY(doc.isNew());
        QVERIFY(doc.insert(InsertPlace::Before, "First"));
        const QString target = dir.filePath("brand-new.flz");
        // The scripted save dialog answers with target and filter index 2, the compressed
        // catalogues filter in the list checked below.
        prompts->queueFile(target, 2);
        QVERIFY(doc.save());
        QCOMPARE(prompts->questions, QStringList({"Encrypt the new catalogue?"}));
        QCOMPARE(prompts->fileRequests.size(), 1);
        const FileRequest& r = prompts->fileRequests[0];
        QCOMPARE(r.kind, FileRequest::Kind::Save);
        // A new catalogue offers "Untitled" as the starting name.
        QCOMPARE(r.start, QString("Untitled"));
        QCOMPARE(r.filters, QStringList({"Folian catalogues (*.fln *.flz)", "Folian uncompressed catalogues (*.fln)",
                                         "Folian compressed catalogues (*.flz)"}));
        QCOMPARE(r.selectedFilter, 2);
        // Saved there and open from there, on the same branch.
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(doc.path(), target);
        QCOMPARE(doc.current()->text, QString("First"));
        QVERIFY(!doc.hasUnsavedChanges());
        doc.discard();
    }

    void cancellingTheNewCatalogueKeepsIt()
    {
        CatalogueDocument doc(1, nullptr, nullptr);
        doc.openNew();
        doc.insert(InsertPlace::Before, "First");
        // Cancel keeps the document open. Yes with the file dialog cancelled keeps it open and
        // still new. Only No closes it, dropping the new catalogue.
        prompts->answers.enqueue(Answer::Cancel);
        QVERIFY(!doc.close());
        QVERIFY(doc.isOpen());
        prompts->answers.enqueue(Answer::Yes);
        prompts->queueCancel(); // no place chosen
        QVERIFY(!doc.close());
        QVERIFY(doc.isNew());
        prompts->answers.enqueue(Answer::No);
        QVERIFY(doc.close());
        QVERIFY(!doc.isOpen());
    }

    // One rule for write protection: the permission bits of the file, not
    // whether this process could write it anyway.
    void writeProtectedIsNotOpenedForEditing()
    {
        const QString path = sample();
        // Clearing the write bits is enough for open to refuse the file with a message.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        CatalogueDocument doc(1, nullptr, nullptr);
        QCOMPARE(doc.open(path), CatalogueDocument::OpenResult::Failed);
        QCOMPARE(prompts->messages,
                 QStringList{QString("The catalogue file %1 is write-protected.\nIt cannot be opened.").arg(path)});
        // Loading for inspection still reads the write-protected file, with all five branches.
        QVERIFY(doc.load(path, {OpenPurpose::Inspect, {}}));
        QCOMPARE(doc.tree().count(), 5);
        doc.discard();
        // Gives the owner write permission back.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void reviewOnlyRefusedWhereNoneIsShown()
    {
        const QString path = sample();
        // The header sits next to the catalogue in a file of the same name, with ".fln" replaced
        // by ".idx".
        CatalogHeader h = CatalogHeader::read(path.chopped(4) + ".idx");
        h.setReviewOnly(true);
        h.write(path.chopped(4) + ".idx");
        CatalogueDocument second(2, nullptr, nullptr);
        // A document set to refuse review-only catalogues reports ReviewOnly and stays closed.
        second.setRefusesReviewOnly(true);
        QCOMPARE(second.open(path), CatalogueDocument::OpenResult::ReviewOnly);
        QVERIFY(!second.isOpen());
        CatalogueDocument main(1, nullptr, nullptr);
        QCOMPARE(main.open(path), CatalogueDocument::OpenResult::Opened);
        // Document 1 opens the catalogue, but review-only refuses inserts and renames, and a
        // marked change does not count as unsaved.
        QVERIFY(main.reviewOnly());
        QVERIFY(!main.insert(InsertPlace::Before, "x"));
        QVERIFY(!main.rename(named(main, "A"), "x"));
        main.markChanged(ChangeFlag::Opis);
        QVERIFY(!main.hasUnsavedChanges());
        main.discard();
    }
};

QTEST_MAIN(TstCatalogueDocument)
#include "tst_cataloguedocument.moc"
