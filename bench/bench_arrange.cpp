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
#include <ctime>
#include <functional>
#include <limits>

using namespace folian;

namespace {

struct Timing {
    double wallMs = std::numeric_limits<double>::max();
    double cpuMs = 0; // processor time of the same run (the machine may be busy)
};

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The run with the shortest wall time.
Timing bestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    Timing best;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const double cpu = cpuNow();
        QElapsedTimer t;
        t.start();
        work();
        const double wall = double(t.nsecsElapsed()) / 1e6;
        if (wall < best.wallMs)
            best = {wall, cpuNow() - cpu};
    }
    return best;
}

// Closes every tenth branch (up to `count`) with one password, as stored.
void closeEveryTenth(const QString& path, int count)
{
    TCatalog cat;
    OpenCatalogueFiles(cat, path, QString());
    CatalogueTree tree;
    LoadCatalogueTree(cat, tree); // opens the tables
    const QString stored = BranchPassword::make(QStringLiteral("pw"), cat.workHeader().branchSalt);
    {
        CatalogTable::Transaction tx(*cat.Table);
        int closed = 0;
        for (BranchRecord r : cat.Table->recordsInOrder()) {
            if (r.ItemID % 10 != 5 || closed == count)
                continue;
            r.p = stored;
            r.V = true;
            cat.Table->post(r);
            ++closed;
        }
        tx.commit();
    }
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
    closeEveryTenth(path, 10000);

    CatalogueDocument doc(1, nullptr, nullptr);
    if (doc.open(path) != CatalogueDocument::OpenResult::Opened)
        return 1;
    CatalogueTreeModel model(doc, nullptr);
    CatalogTree view(1);
    view.setCatalogueModel(&model);
    view.resize(300, 600);
    view.show();

    const Timing expand = bestOf(runs, [&] { view.collapseAll(); }, [&] { view.expandAllOpen(); });
    // Each sort starts from the generated order in a fully expanded view:
    // the catalogue is opened again first.
    const Timing sort = bestOf(
        runs,
        [&] {
            doc.discard();
            doc.open(path);
            view.expandAllOpen();
        },
        [&] { doc.sort(nullptr); });
    const Timing lift = bestOf(
        runs,
        [&] {
            doc.restoreAllPasswords();
            // Each run pays for its one key derivation.
            BranchPassword::clearCache();
        },
        [&] { doc.liftPasswords(QStringLiteral("pw")); });
    int lifted = 0;
    for (const TreeNode* n : doc.tree().nodes())
        lifted += n->protection == 0;
    std::printf("%d branches, best of %d (wall ms / processor ms)\n", count, runs);
    std::printf("expand all\t%.1f\t%.1f\nsort all\t%.1f\t%.1f\nlift 10000\t%.1f\t%.1f\n", expand.wallMs,
                expand.cpuMs, sort.wallMs, sort.cpuMs, lift.wallMs, lift.cpuMs);
    std::printf("(%d branches open after lifting; %llu key derivations)\n", lifted,
                static_cast<unsigned long long>(BranchPassword::derivationCount()));
    doc.discard();
    return 0;
}
