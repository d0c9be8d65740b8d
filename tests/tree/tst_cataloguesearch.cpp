// Find next through descriptions and branch names, without a window: the
// lap from the caret, wrapping, closed branches, upward search, and literal
// matching of hostile search texts.
#include "descriptions/TextMatch.h"
#include "tree/CatalogueSearch.h"
#include "tree/CatalogueTree.h"

#include <QHash>
#include <QTest>

using namespace folian;

namespace {

// A tree from "caption=description" lines, a leading tab per level.
struct Fixture {
    CatalogueTree tree;
    QHash<const TreeNode*, QString> texts;
    explicit Fixture(const QStringList& lines)
    {
        std::vector<TreeNode*> parents;
        int id = 0;
        for (const QString& line : lines) {
            // The level is the amount of whitespace the trim removes, so lines must not end in
            // whitespace; e.g. "\t\td=x" is level 2.
            const int level = static_cast<int>(line.size() - QStringView(line).trimmed().size());
            const QString body = line.mid(level);
            parents.resize(static_cast<size_t>(level));
            // The caption is the text before the first '=' and the description the text after it;
            // a line without '=' gets an empty description. Ids run 0, 1, 2 in line order.
            TreeNode* n = tree.insertChild(level ? parents.back() : nullptr, -1, body.section(u'=', 0, 0), id++);
            texts.insert(n, body.section(u'=', 1));
            parents.push_back(n);
        }
    }
    DescriptionTextFn textOf() const
    {
        // The returned function keeps a pointer to this fixture, so it must not outlive the
        // fixture; edits to texts show up at the next step.
        return [this](const TreeNode* n) { return texts.value(n); };
    }
    int index(const QString& caption) const
    {
        for (TreeNode* n : tree.nodes())
            if (n->text == caption)
                return tree.absoluteIndex(n);
        // Returns -1 when no branch has this caption.
        return -1;
    }
    // Hits of successive Find next steps, "caption@offset", until NotFound or n steps.
    QStringList steps(DescriptionSearch& s, const QString& needle, const MatchOptions& o, int n) const
    {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            SearchHit hit;
            // Each hit is written as caption@offset, e.g. "b@13". The first step that finds
            // nothing adds "not found" and stops.
            if (s.findNext(tree, textOf(), needle, o, &hit) != DescriptionSearch::Outcome::Found) {
                out << QStringLiteral("not found");
                break;
            }
            out << QStringLiteral("%1@%2").arg(tree.nodeAt(hit.nodeIndex)->text).arg(hit.offset);
        }
        return out;
    }
};

} // namespace

class TstCatalogueSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<int>("expected");
        // "tree" matches "Tree" at 4 when case is ignored.
        QTest::newRow("ignore case") << "One Tree" << "tree" << 0 << false << false << false << 4;
        QTest::newRow("match case misses") << "One Tree" << "tree" << 0 << true << false << false << -1;
        QTest::newRow("from skips earlier") << "ab ab" << "ab" << 1 << false << false << false << 3;
        // Matches may overlap: from 1 in "aaa", "aa" is found at 1.
        QTest::newRow("overlapping") << "aaa" << "aa" << 1 << false << false << false << 1;
        // Whole word skips the "cat" inside "concat" (at 7) and finds the last one, at 11. An
        // underscore counts as a word character, so "a_cat" is skipped too. In "řeka řekař" the
        // second "řeka" is followed by a letter.
        QTest::newRow("whole word skips part") << "cat concat cat" << "cat" << 1 << false << true << false << 11;
        QTest::newRow("underscore joins words") << "a_cat cat" << "cat" << 0 << false << true << false << 6;
        QTest::newRow("whole word accented") << "řeka řekař" << "řeka" << 1 << false << true << false << -1;
        // Going backward, a match must end at or before from: in "ab ab" from 4, the match at 3
        // would end at 5, so the one at 0 is found.
        QTest::newRow("backward nearest") << "ab ab ab" << "ab" << 6 << false << false << true << 3;
        QTest::newRow("backward ends before from") << "ab ab" << "ab" << 4 << false << false << true << 0;
        QTest::newRow("backward whole word") << "cat cats" << "cat" << 8 << false << true << true << 0;
        QTest::newRow("empty needle") << "abc" << "" << 0 << false << false << false << -1;
        QTest::newRow("needle longer") << "ab" << "abc" << 0 << false << false << false << -1;
        // Regular expression characters are matched literally: "(x+)+$" is found at 5.
        QTest::newRow("pattern characters literal") << "a.*b (x+)+$" << "(x+)+$" << 0 << false << false << false << 5;
        QTest::newRow("from past end") << "abc" << "c" << 99 << false << false << false << -1;
    }
    void findText()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(int, from);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, backward);
        QFETCH(int, expected);
        QCOMPARE(folian::findText(text, needle, from, {matchCase, wholeWord, backward}), qsizetype(expected));
    }

    void lineAroundAHit()
    {
        const QString t = QStringLiteral("first\nsecond line\nthird");
        // Offset 8 lies in "second line", and the end offset gives the last line.
        QCOMPARE(lineAround(t, 8).toString(), QStringLiteral("second line"));
        QCOMPARE(lineAround(t, 0).toString(), QStringLiteral("first"));
        QCOMPARE(lineAround(t, t.size()).toString(), QStringLiteral("third"));
    }

    // Downward from the middle of the start description: the part before the
    // caret is not searched in the first lap.
    void lapFromTheCaretSkipsTheStartTextBeforeIt()
    {
        // From offset 3 of a, the only "needle" (at 0) lies before the caret and is missed in the
        // first lap. From 0, every step finds that one hit again.
        const Fixture f({"a=needle here", "b=nothing", "c=nothing"});
        DescriptionSearch s;
        s.restart(f.index("a"), 3);
        QCOMPARE(f.steps(s, "needle", {}, 1), QStringList{"not found"});
        s.restart(f.index("a"), 0);
        QCOMPARE(f.steps(s, "needle", {}, 3), QStringList({"a@0", "a@0", "a@0"}));
    }

    // After a hit, repeated steps cycle through every hit of the catalogue,
    // wrapping at its end, in the order one listing lap gives them.
    void stepsCycleThroughEveryHitInListingOrder()
    {
        const Fixture f({"a=x", "b=one fox, two fox", "\tc=no", "\td=FOX", "e=x"});
        DescriptionSearch s;
        // From c, the first hit is d, since case is ignored; then the walk wraps to b and comes
        // back to d.
        s.restart(f.index("c"), 0);
        QCOMPARE(f.steps(s, "fox", {}, 4), QStringList({"d@0", "b@4", "b@13", "d@0"}));
        QStringList listed;
        forEachDescriptionHit(f.tree, f.textOf(), QStringLiteral("fox"), {}, [&](const SearchHit& h, QStringView) {
            listed << QStringLiteral("%1@%2").arg(f.tree.nodeAt(h.nodeIndex)->text).arg(h.offset);
            return true;
        });
        QCOMPARE(listed, QStringList({"b@4", "b@13", "d@0"}));
        // Starting from the first branch, the steps repeat the listing order.
        s.restart(0, 0);
        QCOMPARE(f.steps(s, "fox", {}, 3), listed);
    }

    // Closed branches and everything inside them are never searched in the
    // descriptions; the closed branch's own name is searched, not the names
    // inside it.
    void closedBranchesAreSkipped()
    {
        Fixture f({"open=key", "closed=key", "\tinner=key", "\t\tdeeper=key", "after=key"});
        // Hits in the closed branch and in its inner and deeper branches are never reported, going
        // down or up.
        f.tree.nodeAt(f.index("closed"))->protection = ProtectedView;
        QStringList listed;
        forEachDescriptionHit(f.tree, f.textOf(), QStringLiteral("key"), {}, [&](const SearchHit& h, QStringView) {
            listed << f.tree.nodeAt(h.nodeIndex)->text;
            return true;
        });
        QCOMPARE(listed, QStringList({"open", "after"}));
        DescriptionSearch s;
        s.restart(f.index("open"), 1);
        // From offset 1 of open, its own hit lies behind the caret, so after comes first and open
        // is reached by wrapping.
        QCOMPARE(f.steps(s, "key", {}, 2), QStringList({"after@0", "open@0"}));
        // Upward too.
        s.restart(f.index("after"), 0);
        QCOMPARE(f.steps(s, "key", {false, false, true}, 2), QStringList({"open@0", "after@0"}));

        Fixture names({"x", "closed e", "\tinner e", "\t\tdeep e", "e after"});
        // Nodes 1 and 2 are closed. "closed e" (1) is found by its name, but "inner e" (2) and
        // "deep e" (3, inside the closed ones) are not, while "e after" (4) is. Matching ignores
        // case.
        names.tree.nodeAt(1)->protection = ProtectedView;
        names.tree.nodeAt(2)->protection = ProtectedView;
        QList<int> found;
        forEachNameHit(names.tree, QStringLiteral("E"), {}, [&](int i) { found << i; return true; });
        QCOMPARE(found, QList<int>({1, 4}));
    }

    // Upward search starts at the end of each new description.
    void upwardSearchStartsAtTheEndOfEachDescription()
    {
        const Fixture f({"a=dog cat dog", "b=none", "c=cat"});
        DescriptionSearch s;
        s.restart(f.index("c"), 0);
        // Going up from c, b has nothing, so a is searched from its end: dog at 8, then at 0, then
        // the lap wraps back round to 8.
        QCOMPARE(f.steps(s, "dog", {false, false, true}, 3), QStringList({"a@8", "a@0", "a@8"}));
    }

    void nameSearchStartsAfterTheSelectedBranchAndWraps()
    {
        const Fixture f({"Apple", "pear", "\tapple pie", "plum"});
        NameSearch s;
        // The search starts after apple pie (2): plum misses, the lap wraps to Apple (0), then it
        // reaches apple pie itself.
        s.restart(f.tree, f.index("apple pie"));
        QCOMPARE(s.findNext(f.tree, QStringLiteral("APPLE")), std::optional<int>(0));
        QCOMPARE(s.findNext(f.tree, QStringLiteral("APPLE")), std::optional<int>(2));
        QCOMPARE(s.findNext(f.tree, QStringLiteral("APPLE")), std::optional<int>(0));
        s.restart(f.tree, 0);
        QCOMPARE(s.findNext(f.tree, QStringLiteral("cherry")), std::nullopt);
    }

    // Another branch chosen between two steps: the walk goes on from it,
    // and until something is found the lap starts there.
    void theWalkGoesOnFromTheBranchMovedTo()
    {
        const Fixture f({"a=fox", "b=no", "c=fox", "d=fox"});
        DescriptionSearch s;
        s.restart(f.index("a"), 0);
        QCOMPARE(f.steps(s, "fox", {}, 1), QStringList{"a@0"});
        // After a@0 the walk moves to d. The hit in d comes next, then the lap wraps to a before c
        // is reached.
        s.moveTo(f.index("d"), 0);
        QCOMPARE(f.steps(s, "fox", {}, 2), QStringList({"d@0", "a@0"}));

        const Fixture g({"a=x", "b=fox", "c=x"});
        // Starting past b's only hit and then moving to c, the next step still reaches b, and so
        // does the one after.
        s.restart(g.index("b"), 1);
        s.moveTo(g.index("c"), 0);
        QCOMPARE(g.steps(s, "fox", {}, 2), QStringList({"b@0", "b@0"}));
    }

    // Texts found before and edited away since: a step ends after one lap
    // with nothing found instead of walking on.
    void aLapWithoutTheFoundTextsEndsTheStep()
    {
        Fixture f({"a=fox", "b=no"});
        DescriptionSearch s;
        s.restart(0, 0);
        QCOMPARE(f.steps(s, "fox", {}, 1), QStringList{"a@0"});
        // Editing a's text away leaves no hit anywhere, so the step ends after one lap, in both
        // directions.
        f.texts[f.tree.nodeAt(0)] = QStringLiteral("gone");
        QCOMPARE(f.steps(s, "fox", {}, 1), QStringList{"not found"});
        QCOMPARE(f.steps(s, "fox", {false, false, true}, 1), QStringList{"not found"});

        NameSearch names;
        names.restart(f.tree, 1);
        QCOMPARE(names.findNext(f.tree, QStringLiteral("A")), std::optional<int>(0));
        // Renaming a to "fox" leaves no name with an "a" in it, since b has none, so the next name
        // step finds nothing.
        f.tree.nodeAt(0)->text = QStringLiteral("fox");
        QCOMPARE(names.findNext(f.tree, QStringLiteral("A")), std::nullopt);
    }

    void aCancelEndsTheWalk()
    {
        const Fixture f({"a=x", "b=y", "c=z"});
        DescriptionSearch s;
        s.restart(0, 0);
        int asked = 0;
        SearchHit hit;
        // The cancel callback answers true on its third call, which ends the walk as Cancelled.
        const auto outcome = s.findNext(f.tree, f.textOf(), QStringLiteral("zz"), {}, &hit, [&] { return ++asked > 2; });
        QCOMPARE(outcome, DescriptionSearch::Outcome::Cancelled);
        QCOMPARE(asked, 3);
    }

    // Search texts that would be catastrophic as patterns are plain text here,
    // and a long near-miss text over many branches ends with its lap.
    void hostileTextsAndLargeCataloguesEndTheirLap()
    {
        QStringList lines;
        // There are 2000 branches of 4096 'a' each. Neither the near-miss needle of 200 'a' and a
        // 'b' nor the pattern-like text finds anything, and each step ends after one lap.
        const QString body = QString(4096, u'a');
        for (int i = 0; i < 2000; ++i)
            lines << QStringLiteral("b%1=").arg(i) + body;
        const Fixture f(lines);
        DescriptionSearch s;
        s.restart(1000, 17);
        QCOMPARE(f.steps(s, QString(200, u'a') + u'b', {}, 1), QStringList{"not found"});
        QCOMPARE(f.steps(s, QStringLiteral("(a+)+$"), {false, true, false}, 1), QStringList{"not found"});
        // A step that finds nothing leaves the current branch at 1000.
        QCOMPARE(s.currentIndex(), 1000);
        // From the end of the last branch, a whole-word match of all 4096 characters wraps to b0,
        // then reaches b1.
        s.restart(1999, 4096);
        QCOMPARE(f.steps(s, QString(4096, u'a'), {false, true, false}, 2), QStringList({"b0@0", "b1@0"}));
    }
};

QTEST_GUILESS_MAIN(TstCatalogueSearch)
#include "tst_cataloguesearch.moc"
