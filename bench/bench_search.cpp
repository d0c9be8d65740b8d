// One full lap of Find next through every description of a generated
// catalogue when no description holds the text (so every one is looked at):
// reading each record's stored rich text and extracting its plain text on
// the way, and over a plain-text copy of every description kept in memory,
// with the time to build that copy.
//
//   bench_search [branch counts, default 99999]
#include "GeneratedCatalogue.h"

#include "descriptions/RtfPlainText.h"
#include "store/FileSet.h"
#include "tree/CatalogueSearch.h"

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
    std::vector<QString> copy(static_cast<size_t>(tree.count()));
    cat.Table->forEachInOrder([&](const BranchRecord& r) {
        const int i = tree.findByItemId(r.ItemID);
        if (i >= 0)
            copy[static_cast<size_t>(i)] = rtfToPlainText(cat.Table->opis(r.cID));
        return true;
    });
    std::printf("  building the plain-text copy         %9.1f ms\n", ms(t));

    t.restart();
    hits = forEachDescriptionHit(tree, [&copy, &tree](const TreeNode* node) {
        return copy[static_cast<size_t>(tree.absoluteIndex(node))];
    }, needle, {}, [](const SearchHit&, QStringView) { return true; });
    std::printf("  lap over the plain-text copy         %9.1f ms (%lld hits)\n", ms(t), static_cast<long long>(hits));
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
