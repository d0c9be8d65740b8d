// The navigation history: the A -> B -> C walk, truncation, missing
// branches, the popup window's own history and the remembered branch.
#include "links/LinkHistory.h"

#include <QTest>

using namespace folian;
using namespace folian::links;

namespace {

// Branches A, B, C, D have cIDs 1, 2, 3, 4; A links to B (no label), B to C
// with the label "end", B also to D.
const QString kAtoB = QStringLiteral("gopher:(2;)");
// Label "end" in the token becomes the anchor "#end" of the arrival entry in the tests below.
const QString kBtoC = QStringLiteral("gopher:(3;end)");
const QString kBtoD = QStringLiteral("gopher:(4;)");

// Records the entries LinkHistory asks to show and refuses those whose cID is in `deleted`. The
// callback captures this, so the Visits must outlive each back or forward call.
struct Visits {
    QList<Thl> shown;
    QSet<qint64> deleted;
    LinkHistory::Go go()
    {
        return [this](const Thl& e) {
            if (deleted.contains(e.cID))
                return false;
            shown << e;
            return true;
        };
    }
};

} // namespace

class TstLinkHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each recordJump takes the departure entry, holding the cID and followed token, and the
    // arrival entry, holding the cID and anchor.
    void walkBackAndForward()
    {
        TCatalog cat;
        LinkHistory h(cat);
        QCOMPARE(h.buttons().back, false);
        QCOMPARE(h.buttons().forward, false);

        h.recordJump({1, kAtoB}, {2, QString()});
        QCOMPARE(cat.History, (QList<Thl>{{1, kAtoB}, {2, ""}}));
        QCOMPARE(cat.HistoryPos, 1);
        // B's arrival entry {2, ""} is overwritten by its departure entry {2, kBtoC}, so the list
        // grows by one and the position moves to 2.
        h.recordJump({2, kBtoC}, {3, QStringLiteral("#end")});
        QCOMPARE(cat.History, (QList<Thl>{{1, kAtoB}, {2, kBtoC}, {3, "#end"}}));
        QCOMPARE(cat.HistoryPos, 2);
        QCOMPARE((std::array<bool, 2>{h.buttons().back, h.buttons().forward}), (std::array<bool, 2>{true, false}));

        Visits v;
        // Back to B with the caret on the link to C.
        QCOMPARE(h.back(v.go()), LinkHistory::Step::Arrived);
        QCOMPARE(v.shown.last(), (Thl{2, kBtoC}));
        QCOMPARE((std::array<bool, 2>{h.buttons().back, h.buttons().forward}), (std::array<bool, 2>{true, true}));
        // Back to A with the caret on the link to B.
        QCOMPARE(h.back(v.go()), LinkHistory::Step::Arrived);
        QCOMPARE(v.shown.last(), (Thl{1, kAtoB}));
        QCOMPARE((std::array<bool, 2>{h.buttons().back, h.buttons().forward}), (std::array<bool, 2>{false, true}));
        // At position 0 Back does nothing and returns None without calling the callback.
        QCOMPARE(h.back(v.go()), LinkHistory::Step::None);
        QCOMPARE(cat.HistoryPos, 0);
        // Forward to B (the entry overwritten when B -> C was followed).
        QCOMPARE(h.forward(v.go()), LinkHistory::Step::Arrived);
        QCOMPARE(v.shown.last(), (Thl{2, kBtoC}));
        QCOMPARE((std::array<bool, 2>{h.buttons().back, h.buttons().forward}), (std::array<bool, 2>{true, true}));
        // Forward to C, on the label of the B -> C link.
        QCOMPARE(h.forward(v.go()), LinkHistory::Step::Arrived);
        QCOMPARE(v.shown.last(), (Thl{3, "#end"}));
        QCOMPARE((std::array<bool, 2>{h.buttons().back, h.buttons().forward}), (std::array<bool, 2>{true, false}));
        QCOMPARE(h.forward(v.go()), LinkHistory::Step::None);
        // Four arrivals in total: two backs and two forwards.
        QCOMPARE(v.shown.size(), 4);
    }

    // After Back, following the link that the next entry already records only moves the position
    // forward. The list is unchanged.
    void followingTheSameLinkAgainChangesNothing()
    {
        TCatalog cat;
        LinkHistory h(cat);
        h.recordJump({1, kAtoB}, {2, QString()});
        h.recordJump({2, kBtoC}, {3, QStringLiteral("#end")});
        const QList<Thl> before = cat.History;
        Visits v;
        h.back(v.go());
        h.recordJump({2, kBtoC}, {3, QStringLiteral("#end")});
        QCOMPARE(cat.History, before);
        QCOMPARE(cat.HistoryPos, 2);
    }

    // A different link followed after Back drops every entry past the current one before
    // appending.
    void newLinkAfterBackDropsTheRest()
    {
        TCatalog cat;
        LinkHistory h(cat);
        h.recordJump({1, kAtoB}, {2, QString()});
        h.recordJump({2, kBtoC}, {3, QStringLiteral("#end")});
        Visits v;
        h.back(v.go());
        h.recordJump({2, kBtoD}, {4, QString()});
        QCOMPARE(cat.History, (QList<Thl>{{1, kAtoB}, {2, kBtoD}, {4, ""}}));
        QCOMPARE(cat.HistoryPos, 2);
        QVERIFY(!h.buttons().forward);
        QVERIFY(h.buttons().back);

        // Two Backs reach position 0, and the new jump replaces everything after it.
        h.back(v.go());
        h.back(v.go());
        h.recordJump({1, QStringLiteral("gopher:(3;)")}, {3, QString()});
        QCOMPARE(cat.History, (QList<Thl>{{1, "gopher:(3;)"}, {3, ""}}));
    }

    // The callback refuses cID 2. Back reports Missing, fills `entry` for the message and still
    // moves the position to 1.
    void missingBranch()
    {
        TCatalog cat;
        LinkHistory h(cat);
        h.recordJump({1, kAtoB}, {2, QString()});
        h.recordJump({2, kBtoC}, {3, QStringLiteral("#end")});
        Visits v;
        v.deleted = {2};
        Thl entry;
        QCOMPARE(h.back(v.go(), &entry), LinkHistory::Step::Missing);
        QCOMPARE(entry.cID, 2);  // the not-found message names it
        QCOMPARE(cat.HistoryPos, 1);
        QVERIFY(v.shown.isEmpty());
        // The next Back goes past it.
        QCOMPARE(h.back(v.go()), LinkHistory::Step::Arrived);
        QCOMPARE(v.shown.last().cID, 1);
        QVERIFY(!h.buttons().back);
    }

    // Both reset and clear empty the list and disable the buttons; reset also forgets the
    // remembered branch.
    void openingAndClosingEmptyIt()
    {
        TCatalog cat;
        LinkHistory h(cat);
        h.recordJump({1, kAtoB}, {2, QString()});
        QVERIFY(rememberBranch(cat, 5, 2));
        cat.reset();
        QVERIFY(cat.History.isEmpty());
        QCOMPARE(cat.HistoryPos, 0);
        QVERIFY(!h.buttons().back);
        QVERIFY(!links::rememberedBranch(cat));
        h.recordJump({1, kAtoB}, {2, QString()});
        h.clear();
        QVERIFY(cat.History.isEmpty());
        QVERIFY(!h.buttons().back && !h.buttons().forward);
    }

    // A PopupHistory keeps its own entries and button states, so the catalog history stays empty.
    void popupWindowKeepsItsOwn()
    {
        TCatalog cat;
        PopupHistory popup;
        popup.history().recordJump({1, QString()}, {2, QString()});
        popup.history().recordJump({2, QString()}, {3, QString()});
        QVERIFY(cat.History.isEmpty());
        Visits v;
        QCOMPARE(popup.history().back(v.go()), LinkHistory::Step::Arrived);
        QCOMPARE(v.shown.last().cID, 2);
        QCOMPARE(popup.buttons, (std::array<bool, 2>{true, true}));
        // The same link again from the shown branch keeps the list.
        popup.history().recordJump({2, QString()}, {3, QString()});
        QCOMPARE(popup.entries.size(), 3);
    }

    // With one record rememberBranch returns false and nothing is remembered; with two it
    // remembers cID 7.
    void rememberedBranch_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("one record: nothing") << 1 << false;
        QTest::newRow("two records") << 2 << true;
    }

    void rememberedBranch()
    {
        QFETCH(int, records);
        QFETCH(bool, remembered);
        TCatalog cat;
        QVERIFY(!links::rememberedBranch(cat));
        QCOMPARE(rememberBranch(cat, 7, records), remembered);
        QCOMPARE(links::rememberedBranch(cat), remembered ? std::optional<qint32>(7) : std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TstLinkHistory)
#include "tst_linkhistory.moc"
