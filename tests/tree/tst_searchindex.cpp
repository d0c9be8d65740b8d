// The search index narrows Find next without changing what it finds: after
// every kind of change to an open catalogue (descriptions written, branches
// added, deleted, moved, sorted, the catalogue saved and reverted), a lap
// through the index gives exactly the hits of a lap that reads every
// description, for a table of search texts.
#include "descriptions/RtfPlainText.h"
#include "store/FileSet.h"
#include "support/ScriptedPrompter.h"
#include "support/StoreFixture.h"
#include "support/TreeFixture.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueSearch.h"
#include "tree/SearchIndex.h"

#include <QFileInfo>
#include <QTest>

using namespace folian;

namespace {

struct Needle {
    const char16_t* text;
    MatchOptions options;
};

// Texts long and short, in every case, non-Latin, outside the basic plane
// (and half of a pair), with quotes and what other search languages take
// for operators, whole words.
const Needle kNeedles[] = {
    {u"about", {}},
    {u"ABOUT", {}},
    {u"About", {true, false, false}},
    {u"ab", {}},
    {u"b", {}},
    {u"STRASSE", {}},
    {u"stra\u00DFe", {}},
    {u"STRA\u00DFE", {}},
    {u"\u00C4PFEL", {}},
    {u"\u00E4pfel", {true, false, false}},
    {u"\U0001F600 smile", {}},
    {u"\xD83D", {}},
    {u"\U00010428", {}},
    {u"say \"hi\"", {}},
    {u"a OR b", {}},
    {u"NEAR(x y)", {}},
    {u"out", {false, true, false}},
    {u"fresh", {}},
    {u"nothing here", {}},
    {u"about B about B about B about B about B about B about B about B about B", {}},
};

QStringList lap(CatalogueDocument& doc, const Needle& n, bool indexed)
{
    const QString needle = QString::fromUtf16(n.text);
    // Reads a node's description through the catalogue table by item id and turns the RTF into
    // plain text; a node with no record reads as an empty string.
    const DescriptionTextFn textOf = [&doc](const TreeNode* node) {
        const auto rec = doc.catalog().Table->findByItemId(node->itemId);
        return rec ? rtfToPlainText(doc.catalog().Table->opis(rec->cID)) : QString();
    };
    QStringList hits;
    forEachDescriptionHit(doc.tree(), textOf, needle, n.options, [&](const SearchHit& h, QStringView) {
        hits << QStringLiteral("%1@%2").arg(doc.tree().nodeAt(h.nodeIndex)->text).arg(h.offset);
        return true;
    }, {}, indexed ? doc.searchCandidates(needle) : CandidateFn());
    return hits;
}

// Returns the first node whose caption equals the text, or nullptr; describe dereferences the
// result, so its caption must name an existing node.
TreeNode* named(CatalogueDocument& d, const QString& text)
{
    for (TreeNode* n : d.tree().nodes())
        if (n->text == text)
            return n;
    return nullptr;
}

// Writes straight into the table rather than through the document, so the index must notice
// changes made behind the document's back.
void describe(CatalogueDocument& d, const QString& caption, const QString& text)
{
    const auto rec = d.catalog().Table->findByItemId(named(d, caption)->itemId);
    d.catalog().Table->setOpis(rec->cID, plainTextToRtf(text));
}

} // namespace

class TstSearchIndex : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Created afresh by init and dropped by cleanup, so each test starts with no queued answers.
    std::unique_ptr<test::ScriptedPrompter> prompts;

    // For every needle, the walked lap and the indexed lap must give the same hits in the same
    // order; the message names the stage, the needle and both hit lists.
    void sameHits(CatalogueDocument& doc, const char* when)
    {
        for (const Needle& n : kNeedles) {
            const QStringList walked = lap(doc, n, false);
            const QStringList indexed = lap(doc, n, true);
            QVERIFY2(walked == indexed, qPrintable(QStringLiteral("%1, \"%2\": walked %3, indexed %4")
                                                       .arg(QLatin1String(when), QString::fromUtf16(n.text),
                                                            walked.join(u' '), indexed.join(u' '))));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        BranchPassword::setNewLimits(1, 8 * 1024);
    }
    void init() { prompts = std::make_unique<test::ScriptedPrompter>(); }
    void cleanup() { prompts.reset(); }

    // Folding lowercases one character at a time: ß stays ß and is not expanded to ss, a
    // supplementary character folds to its supplementary lowercase, and a lone surrogate becomes
    // the UTF-8 bytes of U+FFFD.
    void foldingIsPerCharacter()
    {
        QCOMPARE(SearchIndex::folded(u"Stra\u00DFe \u00C4PFEL \U00010400"),
                 QString::fromUtf16(u"stra\u00DFe \u00E4pfel \U00010428").toUtf8());
        QCOMPARE(SearchIndex::folded(u"A\xD800Z"), QByteArray("a\xEF\xBF\xBDz"));
    }

    void lapsAgreeThroughEveryChange()
    {
        // The levels give A with children B and D, C under B, and E at top level.
        const QString path = test::makeLinesCatalogue(dir.filePath(QStringLiteral("idx.fln")),
                                                      {{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}, {0, "E"}});
        CatalogueDocument doc(1, nullptr, nullptr);
        QCOMPARE(doc.open(path), CatalogueDocument::OpenResult::Opened);
        describe(doc, "B", QString::fromUtf16(u"Stra\u00DFe and \u00C4pfel, say \"hi\" \U0001F600 smile \U00010400"));
        describe(doc, "C", QStringLiteral("a OR b, NEAR(x y) about out"));
        sameHits(doc, "opened");
        // The index is kept on disk beside the working copy, under its base name with ".search"
        // appended.
        QVERIFY(QFileInfo::exists(doc.catalog().workBase() + QStringLiteral(".search")));
        // Because ß does not fold to ss, STRASSE finds nothing, while straße matches B at offset
        // 0.
        QCOMPARE(lap(doc, {u"STRASSE", {}}, true), QStringList{});
        QCOMPARE(lap(doc, {u"stra\u00DFe", {}}, true), QStringList{QStringLiteral("B@0")});

        describe(doc, "D", QStringLiteral("fresh text"));
        QVERIFY(doc.select(named(doc, "A")));
        doc.insert(InsertPlace::LastChild, QStringLiteral("F"));
        describe(doc, "F", QStringLiteral("fresh ABOUT"));
        sameHits(doc, "written and added");
        // D and F both hold "fresh", so the indexed lap returns two hits.
        QCOMPARE(lap(doc, {u"fresh", {}}, true).size(), 2);

        QVERIFY(doc.remove(named(doc, "D")));
        QVERIFY(doc.move(named(doc, "E"), nullptr, 0));
        QVERIFY(doc.sort(nullptr));
        sameHits(doc, "deleted, moved and sorted");

        QVERIFY(doc.save());
        describe(doc, "C", QStringLiteral("after the save: fresh"));
        sameHits(doc, "saved");
        // Revert drops the edit to C made after the save, so its new text no longer appears in the
        // index.
        QCOMPARE(doc.revert(), CatalogueDocument::OpenResult::Opened);
        sameHits(doc, "reverted");
        QCOMPARE(lap(doc, {u"after the save", {}}, true), QStringList{});
    }

    // Only the changed descriptions are read again; a lap costs no reading
    // of the others.
    void changesAreReadOnce()
    {
        const QString path = test::makeLinesCatalogue(dir.filePath(QStringLiteral("once.fln")),
                                                      {{0, "A"}, {0, "B"}, {0, "C"}});
        CatalogueDocument doc(1, nullptr, nullptr);
        QCOMPARE(doc.open(path), CatalogueDocument::OpenResult::Opened);
        // A fresh open yields a usable filter without rereading anything, so the count stays at 0.
        QVERIFY(doc.searchCandidates(u"about").operator bool());
        QCOMPARE(doc.searchIndex()->refreshedCount(), 0);
        describe(doc, "B", QStringLiteral("changed"));
        describe(doc, "B", QStringLiteral("changed again"));
        const CandidateFn may = doc.searchCandidates(u"again");
        // Both writes to B are picked up by a single reread.
        QCOMPARE(doc.searchIndex()->refreshedCount(), 1);
        QVERIFY(may(named(doc, "B")));
        QVERIFY(!may(named(doc, "C")));
        // The current branch always passes the filter, whatever its stored text.
        QVERIFY(may(doc.current())); // the shown branch may hold edits not yet posted
        // Short texts narrow too; half a surrogate pair narrows nothing.
        const CandidateFn shortText = doc.searchCandidates(u"ag");
        QVERIFY(shortText && shortText(named(doc, "B")) && !shortText(named(doc, "C")));
        // A lone high surrogate gives an empty filter, so a lap falls back to reading every
        // description.
        QVERIFY(!doc.searchCandidates(u"\xD83D"));
    }
};

QTEST_GUILESS_MAIN(TstSearchIndex)
#include "tst_searchindex.moc"
