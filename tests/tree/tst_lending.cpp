// Lending records: when a branch is overdue (from the midnight of its
// control date, by the clock seam), which branches the overdue display
// marks and what it gives back, the events list, and writing the fields.
#include "common/Clock.h"
#include "support/ScriptedPrompter.h"
#include "support/StoreFixture.h"
#include "support/TreeFixture.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueDocument.h"
#include "tree/Lending.h"

#include <QSignalSpy>
#include <QTest>

using namespace folian;

// One catalogue file is built in initTestCase. Each slot opens its own CatalogueDocument on it and
// discards what it changed, so no slot sees another's edits.
class TstLending : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString catalogue;
    // Made anew by init before each slot and dropped by cleanup, so no prompter state carries from
    // one slot to the next.
    std::unique_ptr<test::ScriptedPrompter> prompts;

    // Returns the first node with exactly this text, in nodes() order, or null; the fixture's
    // names are all distinct.
    static TreeNode* named(const CatalogueDocument& d, const QString& text)
    {
        for (TreeNode* n : d.tree().nodes())
            if (n->text == text)
                return n;
        return nullptr;
    }
    // An empty list gives an empty string, which the long before row expects.
    static QString names(const std::vector<TreeNode*>& nodes)
    {
        QStringList out;
        for (const TreeNode* n : nodes)
            out << n->text;
        return out.join(u',');
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        // Low derivation limits keep closing the Secret branch with a password quick.
        BranchPassword::setNewLimits(1, 8 * 1024);
        catalogue = dir.filePath(QStringLiteral("lending.fln"));
        // Books / Today (due 2026-03-10), Tomorrow (due 03-11), Undated (note only);
        // Secret (closed) / Hidden (due 01-01); Badged (badge 5, due 02-01, no note).
        TCatalog cat;
        CreateNewCatalogue(cat, catalogue, false, QString());
        CatalogueTree tree;
        // Adds a child and its record with the given badge, then reads the record back by cID. It
        // sets the note, a lending date 14 days before the control date (2026-03-10 gives
        // 2026-02-24) and the control date, then posts it. An invalid control date leaves both
        // dates empty.
        auto add = [&](TreeNode* parent, const char* name, const char* note, QDate control, int badge = -1) {
            TreeNode* n = tree.insertChild(parent, -1, QString::fromLatin1(name));
            const qint64 cid = AddNewBranchRecord(cat, n, NewBranch{badge, {}, {}});
            BranchRecord r = *cat.Table->findByCid(cid);
            r.KomuUKogo = QString::fromLatin1(note);
            r.Kogda = control.isValid() ? control.addDays(-14) : QDate();
            r.ZabrOtd = control;
            cat.Table->post(r);
            return std::pair{n, cid};
        };
        TreeNode* books = add(nullptr, "Books", "", {}).first;
        add(books, "Today", "Ann", QDate(2026, 3, 10));
        add(books, "Tomorrow", "Bob", QDate(2026, 3, 11));
        add(books, "Undated", "Cy", {});
        // Secret's cID is kept because closeBranch needs it.
        const auto [secret, secretId] = add(nullptr, "Secret", "", {});
        add(secret, "Hidden", "Dee", QDate(2026, 1, 1));
        // Badged has a control date but no note: overdueMarks still marks it, while the events
        // list leaves it out.
        add(nullptr, "Badged", "", QDate(2026, 2, 1), 5);
        test::closeBranch(cat, secretId, QStringLiteral("pw"));
        // Once the files are written the working copy is discarded, so every slot starts from the
        // saved files.
        WriteCatalogueFiles(cat, tree);
        DiscardWorkingCopy(cat);
    }
    void init() { prompts = std::make_unique<test::ScriptedPrompter>(); }
    void cleanup() { prompts.reset(); }

    void overdueFromMidnight_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("marked");
        QTest::newRow("the evening before") << QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59)) << "Badged";
        // From 00:00 on its control date a branch counts as overdue; one second earlier it does
        // not.
        QTest::newRow("midnight") << QDateTime(QDate(2026, 3, 10), QTime(0, 0)) << "Today,Badged";
        QTest::newRow("the last second of the day") << QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59)) << "Today,Badged";
        QTest::newRow("next day") << QDateTime(QDate(2026, 3, 11), QTime(0, 0, 1)) << "Today,Tomorrow,Badged";
        // Before every control date nothing is marked, Hidden included.
        QTest::newRow("long before") << QDateTime(QDate(2025, 1, 1), QTime(12, 0)) << "";
    }
    // Closed branches and what lies inside them are never marked; a note
    // without a control date is not overdue.
    void overdueFromMidnight()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, marked);
        CatalogueDocument doc(1, nullptr, nullptr);
        QCOMPARE(doc.open(catalogue), CatalogueDocument::OpenResult::Opened);
        // Names come back in tree order, so Today and Tomorrow under Books come before Badged.
        QCOMPARE(names(overdueMarks(doc.catalog(), doc.tree(), now)), marked);
    }

    void dateRules()
    {
        const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0));
        QVERIFY(isOverdue(QDate(2026, 3, 10), noon));
        QVERIFY(!isOverdue(QDate(2026, 3, 11), noon));
        QVERIFY(!isOverdue(QDate(), noon));
        // The events list colours rows without a control date as day zero.
        QVERIFY(isDueRow(QDate(), noon));
        QVERIFY(isDueRow(QDate(2026, 3, 10), noon));
        QVERIFY(!isDueRow(QDate(2026, 3, 11), noon));
    }

    // The events list: every branch with a note, in tree order, the closed
    // branch's child too (listed, not jumped to).
    void events()
    {
        CatalogueDocument doc(1, nullptr, nullptr);
        QCOMPARE(doc.open(catalogue), CatalogueDocument::OpenResult::Opened);
        // At 08:00 on 2026-03-10 only Today and Hidden are past midnight of their control dates,
        // hence their overdue field of 1.
        const auto rows = lendingEntries(doc.catalog(), doc.tree(), QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
        QStringList got;
        for (const LendingEntry& e : rows)
            got << QStringLiteral("%1:%2:%3:%4:%5").arg(e.name, e.fields.note, e.fields.control.toString(Qt::ISODate))
                       .arg(e.overdue).arg(e.insideClosed);
        // Each entry reads name:note:control date:overdue:inside closed. Undated has an empty date
        // field. Books, Secret and Badged are missing because their notes are empty.
        QCOMPARE(got.join(u' '), QString("Today:Ann:2026-03-10:1:0 Tomorrow:Bob:2026-03-11:0:0 Undated:Cy::0:0 "
                                         "Hidden:Dee:2026-01-01:1:1"));
    }

    // On: the overdue mark, each change signalled; off: built-in badges and
    // none alike come back, and a branch deleted meanwhile does no harm.
    void displayRestoresBadges()
    {
        // now() reads this fixed time, so display.on marks against 2026-03-10 09:00.
        FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        CatalogueDocument doc(1, nullptr, nullptr);
        QCOMPARE(doc.open(catalogue), CatalogueDocument::OpenResult::Opened);
        QSignalSpy changed(&doc, &CatalogueDocument::nodeChanged);
        OverdueDisplay display(doc);
        QCOMPARE(named(doc, "Badged")->imageIndex, 5);
        QCOMPARE(named(doc, "Today")->imageIndex, -1);
        TreeNode* first = nullptr;
        // on returns how many branches it marked (Today and Badged) and sets first to the first of
        // them in tree order. Each marked node gets image index 0 and one nodeChanged.
        QCOMPARE(display.on(now(), &first), 2);
        QCOMPARE(first, named(doc, "Today"));
        QCOMPARE(named(doc, "Badged")->imageIndex, 0);
        QCOMPARE(named(doc, "Today")->imageIndex, 0);
        // Hidden lies inside the closed Secret branch and keeps its image index.
        QCOMPARE(named(doc, "Hidden")->imageIndex, -1);
        QCOMPARE(changed.count(), 2);
        display.off();
        QCOMPARE(named(doc, "Badged")->imageIndex, 5);
        QCOMPARE(named(doc, "Today")->imageIndex, -1);
        QCOMPARE(changed.count(), 4);
        // Marking and unmarking change only what is shown: the document has nothing to save.
        QVERIFY(!doc.hasUnsavedChanges());

        display.on(now());
        // Books holds the marked Today, so off must restore Badged without the removed node.
        QVERIFY(doc.remove(named(doc, "Books")));
        display.off();
        QCOMPARE(named(doc, "Badged")->imageIndex, 5);
        doc.discard();
    }

    void writeFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Ann Smith" << "Ann Smith";
        // The note keeps its first 25 characters; the last five are cut.
        QTest::newRow("cut to 25") << "abcdefghijklmnopqrstuvwxyz0123" << "abcdefghijklmnopqrstuvwxy";
        // Tab and newline become spaces, and the trailing escape character leaves nothing in the
        // stored text.
        QTest::newRow("control characters") << "a\tb\nc\x1b" << "a b c";
        // Each emoji takes two UTF-16 units, yet 26 are cut to 25 whole ones, so the limit counts
        // characters, not units.
        QTest::newRow("wide characters count once") << QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀")
                                                    << QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀");
        QTest::newRow("blank") << "   " << "";
    }
    void writeFields()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        CatalogueDocument doc(1, nullptr, nullptr);
        QCOMPARE(doc.open(catalogue), CatalogueDocument::OpenResult::Opened);
        TreeNode* node = named(doc, "Badged");
        QVERIFY(setLending(doc, node, {typed, QDate(2026, 1, 2), QDate(2026, 4, 5)}));
        QCOMPARE(doc.recordOf(node)->KomuUKogo, stored);
        QCOMPARE(doc.recordOf(node)->Kogda, QDate(2026, 1, 2));
        // Badged's note was already empty, so storing an empty note raises no KomuUKogo change,
        // while any other value does.
        QVERIFY(doc.catalog().changed(ChangeFlag::KomuUKogo) == !stored.isEmpty());
        // Kogda goes from 2026-01-18, 14 days before Badged's control date, to 2026-01-02.
        QVERIFY(doc.catalog().changed(ChangeFlag::Kogda));
        QVERIFY(doc.hasUnsavedChanges());
        // Clearing writes empty fields.
        QVERIFY(setLending(doc, node, {}));
        QCOMPARE(lendingOf(*doc.recordOf(node)), LendingFields{});
        doc.discard();
    }

    void reviewOnlyRefused()
    {
        CatalogueDocument doc(1, nullptr, nullptr);
        QCOMPARE(doc.open(catalogue), CatalogueDocument::OpenResult::Opened);
        doc.catalog().ReviewOnly = true;
        // In review-only mode setLending refuses and the note keeps Ann; the flag is cleared again
        // before discard.
        QVERIFY(!setLending(doc, named(doc, "Today"), {}));
        QCOMPARE(doc.recordOf(named(doc, "Today"))->KomuUKogo, QString("Ann"));
        doc.catalog().ReviewOnly = false;
        doc.discard();
    }
};

QTEST_GUILESS_MAIN(TstLending)
#include "tst_lending.moc"
