// Store and tree model benchmark: generates catalogues of 1,000, 10,000 and
// 99,999 branches with descriptions of about 1 KB and prints how long the
// main operations take.  Usage: bench_store [count...]
#include "GeneratedCatalogue.h"
#include "store/Catalog.h"
#include "store/FileSet.h"
#include "tree/CatalogueCheck.h"
#include "tree/CatalogueSave.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

#include <sys/resource.h>

using namespace folian;

namespace {

double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Processor time of the process in ms (user + system): on a busy machine
// the wall clock also counts the time spent waiting for a processor.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void shuffleChildren(CatalogueTree& tree, TreeNode* parent, std::mt19937& gen)
{
    std::vector<std::unique_ptr<TreeNode>> kids;
    while (parent->childCount() > 0)
        kids.push_back(tree.take(parent->child(parent->childCount() - 1)));
    std::shuffle(kids.begin(), kids.end(), gen);
    for (auto& k : kids)
        tree.insertSubtree(parent, -1, std::move(k));
}

void run(int count, const QString& folder)
{
    const QString path = folder + QStringLiteral("/bench%1.fln").arg(count);
    std::printf("%6d branches\n", count);

    QElapsedTimer t;
    t.start();
    bench::generateCatalogue(path, count);
    const double create = ms(t);
    qint64 bytes = 0;
    for (const QString& ext : kSetExtensions)
        bytes += QFileInfo(path.chopped(4) + ext).size();
    std::printf("  create (build + write the set)      %9.1f ms   (%.1f MB on disk)\n", create, bytes / 1048576.0);

    TCatalog cat;
    t.restart();
    OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Edit);
    const double copy = ms(t);
    CatalogueTree tree;
    t.restart();
    LoadCatalogueTree(cat, tree);
    const double load = ms(t);
    std::printf("  CopySetToWork                       %9.1f ms\n", copy);
    std::printf("  LoadCatalogueTree (model)           %9.1f ms\n", load);
    std::printf("  open total                          %9.1f ms\n", copy + load);

    // Saving (the previous version kept as ".~" files, as by default).
    {
        SaveSettings keep;
        const qint64 cid = cat.Table->findByItemId(tree.nodeAt(count / 2)->itemId)->cID;
        cat.Table->setOpis(cid, plainTextToRtf(QStringLiteral("One changed description.")));
        t.restart();
        double cpu = cpuMs();
        SaveCatalogue(cat, tree, keep);
        std::printf("  save after one description changed %9.1f ms   (processor %.1f ms)\n", ms(t), cpuMs() - cpu);
        std::mt19937 order(11);
        for (TreeNode* n : std::vector<TreeNode*>(tree.nodes()))
            if (n->childCount() > 1)
                shuffleChildren(tree, n, order);
        shuffleChildren(tree, tree.root(), order);
        t.restart();
        cpu = cpuMs();
        SaveCatalogue(cat, tree, keep);
        std::printf("  save after the whole tree reordered %9.1f ms   (processor %.1f ms)\n", ms(t), cpuMs() - cpu);
        const CheckResult saved = CheckCatalogue(path, QString());
        std::printf("  check of the saved catalogue         %s\n", saved.ok() ? "OK" : qPrintable(saved.problems.first()));
        cat.Ext = QStringLiteral(".flz");
        t.restart();
        cpu = cpuMs();
        SaveCatalogue(cat, tree, keep);
        std::printf("  save compressed (level 2)           %9.1f ms   (processor %.1f ms)\n", ms(t), cpuMs() - cpu);
        cat.Ext = QStringLiteral(".fln");
        SaveCatalogue(cat, tree, keep);
    }

    std::mt19937 gen(7);
    for (TreeNode* n : std::vector<TreeNode*>(tree.nodes()))
        if (n->childCount() > 1)
            shuffleChildren(tree, n, gen);
    shuffleChildren(tree, tree.root(), gen);
    t.restart();
    RenumberBranches(cat, tree);
    std::printf("  RenumberBranches after a shuffle    %9.1f ms\n", ms(t));
    t.restart();
    tree.writeFile(cat.workBase() + QLatin1String(".txt"));
    std::printf("  write the tree file                 %9.1f ms\n", ms(t));
    DiscardWorkingCopy(cat);

    t.restart();
    const CheckResult r = CheckCatalogue(path, QString());
    std::printf("  check                               %9.1f ms   (%s)\n", ms(t),
                r.ok() ? "OK" : qPrintable(r.problems.first()));
    DeleteFileSet(folder, QStringLiteral("bench%1").arg(count));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    setWorkingFolder(dir.filePath(QStringLiteral("work")));
    const std::vector<int> counts = bench::countsFromArguments(argc, argv, {1000, 10000, 99999});
    for (int c : counts) {
        try {
            run(c, dir.path());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
