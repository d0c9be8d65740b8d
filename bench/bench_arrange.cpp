// Rearranging a large catalogue: expand all in the contents tree, sort all,
// and lifting one password that closes 10,000 of the branches.  Prints the
// best time of a few runs for each.
//
//   bench_arrange [branch count, default 99999] [--runs N]
#include "GeneratedCatalogue.h"
#include "store/FileSet.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTreeModel.h"
#include "tree/widgets/CatalogTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <limits>

using namespace folian;

namespace {

// `prepare` runs outside the timer, so only `work` is measured; the result is the fastest run in
// ms.
double bestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Closes every tenth branch (up to `count`) with one password, as stored.
void closeEveryTenth(const QString& path, int count)
{
    TCatalog cat;
    OpenCatalogueFiles(cat, path, QString());
    // One stored form of the password, made with the catalogue's branch salt, is used for every
    // branch closed below.
    const QString stored = BranchPassword::make(QStringLiteral("pw"), cat.workHeader().branchSalt);
    {
        CatalogTable::Transaction tx(*cat.Table);
        int closed = 0;
        for (BranchRecord r : cat.Table->recordsInOrder()) {
            // One ItemID in ten, those ending in 5, is closed; once `count` branches are closed
            // the rest are passed over.
            if (r.ItemID % 10 != 5 || closed == count)
                continue;
            r.p = stored;
            r.V = true;
            cat.Table->post(r);
            ++closed;
        }
        tx.commit();
    }
    // The tree is loaded from the changed table so the files written next include the closed
    // branches.
    CatalogueTree tree;
    LoadCatalogueTree(cat, tree);
    WriteCatalogueFiles(cat, tree);
    DiscardWorkingCopy(cat);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int count = 99999, runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            count = std::atoi(argv[i]);
    }
    QTemporaryDir dir;
    setWorkingFolder(dir.filePath(QStringLiteral("work")));
    const QString path = dir.filePath(QStringLiteral("bench.fln"));
    std::printf("Generating %d branches...\n", count);
    bench::generateCatalogue(path, count);
    // Done before the document opens, so the document starts with 10,000 closed branches.
    closeEveryTenth(path, 10000);

    CatalogueDocument doc(1, nullptr, nullptr);
    if (doc.open(path) != CatalogueDocument::OpenResult::Opened)
        return 1;
    CatalogueTreeModel model(doc, nullptr);
    CatalogTree view(1);
    view.setCatalogueModel(&model);
    view.resize(300, 600);
    view.show();

    // Collapsing in the untimed step makes every expansion start from a collapsed tree.
    const double expand = bestOf(runs, [&] { view.collapseAll(); }, [&] { view.expandAllOpen(); });
    // With no preparation, runs after the first sort a tree that is already sorted.
    const double sort = bestOf(runs, [] {}, [&] { doc.sort(nullptr); });
    const double lift = bestOf(
        runs,
        [&] {
            // Closing the lifted branches again makes each run lift the same branches.
            doc.restoreAllPasswords();
            // Each run pays for its one key derivation.
            BranchPassword::clearCache();
        },
        [&] { doc.liftPasswords(QStringLiteral("pw")); });
    int lifted = 0;
    // Counts the branches whose protection is 0 after the last lift.
    for (const TreeNode* n : doc.tree().nodes())
        lifted += n->protection == 0;
    std::printf("branches\texpand all ms\tsort all ms\tlift 10000 ms\n%d\t%.1f\t%.1f\t%.1f\n", count, expand, sort,
                lift);
    std::printf("(%d branches open after lifting; %llu key derivations)\n", lifted,
                static_cast<unsigned long long>(BranchPassword::derivationCount()));
    doc.discard();
    return 0;
}
