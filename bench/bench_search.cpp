// One full lap of Find next through every description of a generated
// catalogue when no description holds the text (so every one is looked at):
// reading each record's stored rich text and extracting its plain text on
// the way, and through the search index, with the time to build the index
// (done once, on the first search after opening) and to bring it up to date
// after one description changed.
//
//   bench_search [branch counts, default 99999]
#include "GeneratedCatalogue.h"

#include "descriptions/RtfPlainText.h"
#include "store/FileSet.h"
#include "tree/CatalogueSearch.h"
#include "tree/SearchIndex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace folian;

namespace {

double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void run(const QString& folder, int count)
{
    const QString path = folder + QStringLiteral("/search%1.fln").arg(count);
    bench::generateCatalogue(path, count);
    TCatalog cat;
    OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Edit);
    CatalogueTree tree;
    LoadCatalogueTree(cat, tree);
    const QString needle = QStringLiteral("zqxjv");
    std::printf("%d branches\n", count);

    QElapsedTimer t;
    t.start();
    qsizetype hits = forEachDescriptionHit(tree, [&cat](const TreeNode* node) {
        const auto rec = cat.Table->findByItemId(node->itemId);
        return rec ? rtfToPlainText(cat.Table->opis(rec->cID)) : QString();
    }, needle, {}, [](const SearchHit&, QStringView) { return true; });
    std::printf("  lap reading the stored descriptions  %9.1f ms (%lld hits)\n", ms(t), static_cast<long long>(hits));

    t.restart();
    SearchIndex index(*cat.Table, cat.workBase() + QStringLiteral(".search"));
    index.rebuild();
    std::printf("  building the search index            %9.1f ms\n", ms(t));

    const auto lapIndexed = [&] {
        const std::optional<QSet<qint32>> items = index.candidates(needle);
        return forEachDescriptionHit(tree, [&cat](const TreeNode* node) {
            const auto rec = cat.Table->findByItemId(node->itemId);
            return rec ? rtfToPlainText(cat.Table->opis(rec->cID)) : QString();
        }, needle, {}, [](const SearchHit&, QStringView) { return true; }, {}, [&items](const TreeNode* node) {
            return !items || items->contains(node->itemId);
        });
    };
    t.restart();
    hits = lapIndexed();
    std::printf("  lap through the search index         %9.1f ms (%lld hits)\n", ms(t), static_cast<long long>(hits));

    const auto first = cat.Table->findByItemId(tree.nodeAt(0)->itemId);
    cat.Table->setOpis(first->cID, plainTextToRtf(QStringLiteral("one changed description")));
    t.restart();
    hits = lapIndexed();
    std::printf("  the same after one description changed %7.1f ms (%lld hits)\n", ms(t), static_cast<long long>(hits));
    DiscardWorkingCopy(cat);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    setWorkingFolder(dir.filePath(QStringLiteral("work")));
    for (int count : bench::countsFromArguments(argc, argv, {99999}))
        run(dir.path(), count);
    return 0;
}
