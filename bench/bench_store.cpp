// Store and tree model benchmark: generates catalogues of 1,000, 10,000 and
// 99,999 branches with descriptions of about 1 KB and prints how long the
// main operations take.  Usage: bench_store [count...]
#include "GeneratedCatalogue.h"
#include "store/BlobInPlace.h"
#include "store/Catalog.h"
#include "store/Sqlite.h"
#include "store/FileSet.h"
#include "tree/CatalogueCheck.h"
#include "tree/CatalogueSave.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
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
    // Seconds are scaled to ms and microseconds divided down: 1 s user, 0 s system and 250,000 µs
    // give 1,250 ms.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Children are taken from the last one first, so the indices of those still attached do not shift;
// the owning pointers then go back at the end (-1) in shuffled order, which depends only on the
// state of `gen`.
void shuffleChildren(CatalogueTree& tree, TreeNode* parent, std::mt19937& gen)
{
    std::vector<std::unique_ptr<TreeNode>> kids;
    while (parent->childCount() > 0)
        kids.push_back(tree.take(parent->child(parent->childCount() - 1)));
    std::shuffle(kids.begin(), kids.end(), gen);
    for (auto& k : kids)
        tree.insertSubtree(parent, -1, std::move(k));
}

// folian-cli beside the benchmark in the build tree, if it was built.
QString cliProgram()
{
    // Looked for relative to the benchmark's own folder; anything not executable there counts as
    // absent.
    const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/../cli/folian-cli");
    return QFileInfo(p).isExecutable() ? p : QString();
}

double runCli(const QString& program, const QStringList& args)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    // Waits up to ten minutes; a failure or a non-zero exit is printed with its error output, and
    // the elapsed time is still returned.
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        std::printf("  folian-cli %s failed: %s\n", qPrintable(args.first()), p.readAllStandardError().constData());
    return ms(t);
}

// The command line's cost of one description written, against reading the tree.
void cliFigures(const QString& path)
{
    const QString cli = cliProgram();
    // Without the command line program this section is left out without a message.
    if (cli.isEmpty())
        return;
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("d.txt"));
    QFile f(text);
    if (!f.open(QIODevice::WriteOnly) || f.write("A description from the command line.\n") < 0)
        return;
    f.close();
    const double tree = runCli(cli, {QStringLiteral("tree"), path});
    const double set = runCli(cli, {QStringLiteral("set-description"), path, QStringLiteral("Branch 0"),
                                    QStringLiteral("--text"), text});
    std::printf("  folian-cli tree                     %9.1f ms\n", tree);
    // The difference is what writing one description costs beyond what both commands share.
    std::printf("  folian-cli set-description          %9.1f ms   (%.1f ms more)\n", set, set - tree);
}

// Rows rewritten in place leave free pages in the blob file, which later
// writes reuse: the blob file's size and free pages over many saves in one
// session, each changing descriptions to random lengths about as long as
// the generated ones on average (so the data itself does not grow).
// The bytes the blob file's rows hold.
double payloadMb(const QString& blob)
{
    sql::Database db;
    db.open(blob, true, false);
    // SQLite's total() gives 0.0 for empty tables, so the sum is always a number; it is read as an
    // integer and scaled to MB of 1,048,576 bytes.
    sql::Statement s(db, "SELECT (SELECT total(length(Opis)) + total(length(HRef)) FROM Blobs)"
                         " + (SELECT total(length(Badge)) FROM Badges)");
    return s.step() ? double(s.int64(0)) / 1048576.0 : 0.0;
}

void freePageFigures(const QString& path, int count)
{
    TCatalog cat;
    CatalogueTree tree;
    OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Edit);
    LoadCatalogueTree(cat, tree);
    // A fixed seed, so every run changes the same branches to the same lengths.
    QRandomGenerator rng(5);
    // chopped(4) drops ".fln": "bench1000.fln" gives "bench1000.blb".
    const QString blob = path.chopped(4) + QStringLiteral(".blb");
    std::printf("  %-36s%10s%10s%12s%8s\n", "saves in place, 25 descriptions each", "blob MB", "rows MB",
                "free pages", "free");
    for (int save = 1; save <= 200; ++save) {
        for (int k = 0; k < 25; ++k) {
            const qint64 cid = cat.Table->findByItemId(tree.nodeAt(int(rng.bounded(count)))->itemId)->cID;
            // Lengths from 100 to 1,899 characters, about 1 KB on average like the generated
            // descriptions, so the stored data stays about the same size from save to save.
            cat.Table->setOpis(cid, plainTextToRtf(QString(int(rng.bounded(100, 1900)), QLatin1Char('x'))));
        }
        SaveCatalogue(cat, tree, SaveSettings{});
        // Figures after saves 1, 2, 40, 80, 120, 160 and 200.
        if (save == 1 || save == 2 || save % 40 == 0) {
            const auto pages = blobfile::readPages(blob);
            // Nothing is printed when the pages cannot be read; a total of zero shows as 0% rather
            // than dividing by zero.
            if (pages)
                std::printf("  after save %-25d%10.1f%10.1f%12u%7.1f%%\n", save, QFileInfo(blob).size() / 1048576.0,
                            payloadMb(blob), pages->free, pages->total ? 100.0 * pages->free / pages->total : 0.0);
        }
    }
    DiscardWorkingCopy(cat);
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
    // The on-disk size sums every file of the set, one per extension in kSetExtensions.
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

    // Saving (the previous version kept as ".~" files, as by default), each
    // case once with the blob file written whole at every save and once
    // updated in place, side by side: two sessions on the same catalogue.
    DiscardWorkingCopy(cat);
    struct Figure {
        double wall = 0, cpu = 0;
    };
    // A row per timedSave call, in call order: the first session adds the rows and the second
    // fills column 1 at the same indices, so both must make the same calls in the same order.
    std::vector<std::pair<const char*, std::array<Figure, 2>>> figures;
    for (int inPlace = 0; inPlace < 2; ++inPlace) {
        OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Edit);
        LoadCatalogueTree(cat, tree);
        SaveSettings settings;
        settings.blobInPlace = inPlace == 1;
        size_t row = 0;
        auto changeOne = [&](int at) {
            const qint64 cid = cat.Table->findByItemId(tree.nodeAt(at)->itemId)->cID;
            // at + inPlace makes the second session write a text different from the first, so each
            // save of a description has a real change to store.
            cat.Table->setOpis(cid, plainTextToRtf(QStringLiteral("One changed description %1.").arg(at + inPlace)));
        };
        auto timedSave = [&](const char* what) {
            QElapsedTimer w;
            w.start();
            const double cpu = cpuMs();
            SaveCatalogue(cat, tree, settings);
            const Figure f{ms(w), cpuMs() - cpu};
            if (figures.size() <= row)
                figures.push_back({what, {}});
            figures[row++].second[size_t(inPlace)] = f;
        };
        // Three different branches: for 1,000 branches, nodes 200, 500 and 333.
        changeOne(count / 5);
        timedSave("first save of the session");
        changeOne(count / 2);
        timedSave("save after one description changed");
        changeOne(count / 3);
        timedSave("  and again, another description");
        timedSave("save with nothing changed");
        std::mt19937 order(11 + inPlace);
        // Loops over a copy of the node list, because taking and reinserting children changes the
        // tree during the loop.
        for (TreeNode* n : std::vector<TreeNode*>(tree.nodes()))
            if (n->childCount() > 1)
                shuffleChildren(tree, n, order);
        shuffleChildren(tree, tree.root(), order);
        timedSave("save after the whole tree reordered");
        // Only the first session is dropped; the second stays open, and the steps below work on
        // its catalogue and tree.
        if (inPlace == 0)
            DiscardWorkingCopy(cat);
    }
    std::printf("  %-36s%22s%22s\n", "save (ms: wall / processor)", "blob file whole", "blob file in place");
    for (const auto& [what, f] : figures)
        std::printf("  %-36s%11.1f /%8.1f %11.1f /%8.1f\n", what, f[0].wall, f[0].cpu, f[1].wall, f[1].cpu);
    {
        const CheckResult saved = CheckCatalogue(path, QString());
        std::printf("  check of the saved catalogue         %s\n", saved.ok() ? "OK" : qPrintable(saved.problems.first()));
        SaveSettings keep;
        auto timedSave = [&](const char* what) {
            QElapsedTimer w;
            w.start();
            const double cpu = cpuMs();
            SaveCatalogue(cat, tree, keep);
            std::printf("  %-36s%9.1f ms   (processor %.1f ms)\n", what, ms(w), cpuMs() - cpu);
        };
        // With the extension set to ".flz" the next saves write the compressed set; it is set back
        // and saved once more as ".fln", so the steps and the check below find the ".fln" set.
        cat.Ext = QStringLiteral(".flz");
        timedSave("save as compressed (level 2)");
        const qint64 cid = cat.Table->findByItemId(tree.nodeAt(count / 4)->itemId)->cID;
        cat.Table->setOpis(cid, plainTextToRtf(QStringLiteral("One changed description.")));
        timedSave("compressed, one description changed");
        cat.Ext = QStringLiteral(".fln");
        SaveCatalogue(cat, tree, keep);
    }

    // A fixed seed, so every run renumbers the same shuffled order.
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
    // Checks the files at `path` after the working copy has been discarded.
    const CheckResult r = CheckCatalogue(path, QString());
    std::printf("  check                               %9.1f ms   (%s)\n", ms(t),
                r.ok() ? "OK" : qPrintable(r.problems.first()));
    cliFigures(path);
    freePageFigures(path, count);
    // Deletes the bench<count> set, so the next count starts from nothing in the folder.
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
        // An exception from any count stops the counts still to run and ends the program with exit
        // code 1.
        try {
            run(c, dir.path());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
