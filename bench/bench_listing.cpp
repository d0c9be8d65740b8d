// Folder listing and overdue benchmark: lists a generated folder of 100,000
// files (100 folders of 1,000) with file links, and finds the overdue
// branches of a generated catalogue of 99,999 branches, a third of them
// lent.  Prints the time of each, the longest time between two progress
// calls of the listing (what a Cancel waits for) and the peak memory.
// Usage: bench_listing [files]
#include "GeneratedCatalogue.h"
#include "common/Clock.h"
#include "store/FileSet.h"
#include "tree/FolderListing.h"
#include "tree/Lending.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

using namespace folian;

namespace {

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    setWorkingFolder(dir.filePath(QStringLiteral("work")));
    const QString root = dir.filePath(QStringLiteral("tree"));
    for (int i = 0; i < files; ++i) {
        const QString folder = root + QStringLiteral("/folder%1").arg(i / 1000, 3, 10, QLatin1Char('0'));
        if (i % 1000 == 0)
            QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/file%1.txt").arg(i));
        f.open(QIODevice::WriteOnly);
    }

    ListingOptions o;
    o.files = o.links = o.relative = true;
    QElapsedTimer t, gap;
    qint64 longestGap = 0;
    t.start();
    gap.start();
    const ListingResult r = listFolder(root, o, [&](int) {
        longestGap = std::max(longestGap, gap.nsecsElapsed());
        gap.restart();
        return true;
    });
    std::printf("listing: %d entries, %zu lines in %.0f ms; longest gap between progress calls %.2f ms; peak %ld KB\n",
                r.entries, r.lines.size(), t.nsecsElapsed() / 1e6, longestGap / 1e6, peakKb());

    const QString cat = dir.filePath(QStringLiteral("lent.fln"));
    bench::generateCatalogue(cat, 99999);
    TCatalog catalog;
    OpenCatalogueFiles(catalog, cat, QString(), OpenPurpose::Edit);
    CatalogueTree tree;
    LoadCatalogueTree(catalog, tree);
    {
        CatalogTable::Transaction tx(*catalog.Table);
        int i = 0;
        for (const BranchRecord& rec : catalog.Table->recordsInOrder()) {
            if (++i % 3)
                continue;
            BranchRecord lent = rec;
            lent.KomuUKogo = QStringLiteral("lent %1").arg(i);
            lent.ZabrOtd = QDate(2026, 1, 1).addDays(i % 120);
            catalog.Table->post(lent);
        }
        tx.commit();
    }
    const QDateTime at(QDate(2026, 3, 1), QTime(12, 0));
    t.restart();
    const auto marks = overdueMarks(catalog, tree, at);
    const double marking = t.nsecsElapsed() / 1e6;
    t.restart();
    const auto rows = lendingEntries(catalog, tree, at);
    std::printf("overdue: %zu marks in %.0f ms; events list: %zu rows in %.0f ms; peak %ld KB\n", marks.size(), marking,
                rows.size(), t.nsecsElapsed() / 1e6, peakKb());
    DiscardWorkingCopy(catalog);
    return 0;
}
