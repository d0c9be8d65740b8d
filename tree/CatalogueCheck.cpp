/*
 * Verifies a catalogue's file set without changing it, collecting each problem found as a line of
 * text. It first refuses an unfinished save. For uncompressed sets it then checks the separate
 * files and the index header. Next it opens the catalogue for inspection, compares the table with
 * the tree file record by record, and counts blob rows and badges that lack their partner.
 * Failures before the catalogue opens return at once; later ones are added while checking goes on.
 * A scope guard discards the working copy on every exit after the open.
 */
#include "CatalogueCheck.h"

#include "BranchPassword.h"
#include "CatalogueSession.h"
#include "store/Catalog.h"
#include "store/FileSet.h"
#include "store/SetCommit.h"
#include "store/StoreError.h"
#include "store/TextLimits.h"


namespace folian {
namespace {

// Runs SQLite's integrity_check on one attached schema, capped at 20 messages; each line other
// than "ok" is reported with the file name in front.
QStringList integrityProblems(sql::Database& db, const char* schema, const QString& file)
{
    QStringList problems;
    sql::Statement s(db, (QByteArray("PRAGMA ") + schema + ".integrity_check(20)").constData());
    while (s.step()) {
        const QString line = s.text(0);
        if (line != QLatin1String("ok"))
            problems << QStringLiteral("%1: %2").arg(file, line);
    }
    return problems;
}

} // namespace

CheckResult CheckCatalogue(const QString& path, const QString& password)
{
    const SplitPath sp = splitCataloguePath(path);
    CheckResult result;
    QStringList& problems = result.problems;
    // Any extension other than .fln counts as compressed; compressed sets skip the separate-file
    // and header checks below.
    const bool compressed = !sp.ext.isEmpty() && sp.ext != QLatin1String(".fln");
    // Checking changes nothing, so a save that was cut off is reported
    // rather than finished (opening finishes it).
    try {
        RequireNoPendingSave(sp.folder, sp.base);
    } catch (const StoreError& e) {
        problems << e.message();
        return result;
    }
    if (!compressed) {
        // Every set extension is looked for ignoring case, and all missing files are listed before
        // returning.
        for (const QString& ext : kSetExtensions)
            if (findFileNoCase(sp.folder, sp.base + ext).isEmpty())
                problems << QStringLiteral("%1 is missing").arg(setFilePath(sp.folder, sp.base, ext));
        if (!problems.isEmpty()) {
            return result;
        }
        try {
            const CatalogHeader h = CatalogHeader::read(findFileNoCase(sp.folder, sp.base + QLatin1String(".idx")));
            // A description of the wrong size is reported, but checking goes on to open the
            // catalogue.
            if (h.description.size() != kDescriptionSize)
                problems << QStringLiteral("the table description has %1 bytes instead of %2")
                                .arg(h.description.size()).arg(kDescriptionSize);
        } catch (const StoreError& e) {
            problems << e.message();
            return result;
        }
    }
    TCatalog catalog;
    try {
        OpenCatalogueFiles(catalog, path, password, OpenPurpose::Inspect);
    } catch (const StoreError& e) {
        problems << e.message();
        return result;
    }
    // Set up only after a successful open, so DiscardWorkingCopy runs on every exit from here on,
    // including exceptions other than StoreError.
    struct Cleanup {
        TCatalog& c;
        ~Cleanup() { DiscardWorkingCopy(c); }
    } cleanup{catalog};

    // When the reversible-password problem is present it is reported in place of the version
    // problem; MustSave alone also triggers the version message.
    if (catalog.ReversiblePasswordsOnDisk)
        problems << QStringLiteral("branch passwords are kept in an older form that can be turned back into the "
                                   "password; the next save converts them");
    else if (catalog.UserMajor != QLatin1String(kCurrentUserMajor) || catalog.UserMinor != QLatin1String(kCurrentUserMinor)
        || catalog.MustSave)
        problems << QStringLiteral("the user version is %1.%2, not %3.%4")
                        .arg(catalog.UserMajor, catalog.UserMinor, QLatin1String(kCurrentUserMajor),
                             QLatin1String(kCurrentUserMinor));
    std::vector<TreeLine> lines;
    try {
        // A tree file that cannot be read leaves lines empty. The count comparison then reports a
        // mismatch if the table has records, and the per-record NN check is skipped.
        lines = readTreeFile(catalog.workBase() + QLatin1String(".txt"));
    } catch (const StoreError& e) {
        problems << QStringLiteral("tree file: %1").arg(e.message());
    }
    try {
        catalog.openTables();
        sql::Database& db = catalog.Table->database();
        problems << integrityProblems(db, "main", sp.base + QLatin1String(".fln"));
        problems << integrityProblems(db, "blb", sp.base + QLatin1String(".blb"));
        const int recordCount = catalog.Table->recordCount();
        if (size_t(recordCount) != lines.size())
            problems << QStringLiteral("the table has %1 records but the tree file %2 lines")
                            .arg(recordCount).arg(lines.size());
        // Record problems are capped at 50 lines. reported keeps counting past the cap, so 73
        // problems give 50 lines plus "... and 23 more problems with records".
        int reported = 0;
        auto note = [&](const QString& p) {
            if (++reported <= 50)
                problems << p;
        };
        size_t i = 0;
        catalog.Table->forEachInOrder([&](const BranchRecord& r) {
            // Record i in tree order must carry ItemID i, so ItemIDs run 0..n-1 without gaps.
            if (r.ItemID != static_cast<qint32>(i))
                note(QStringLiteral("record %1 (cID %2) has ItemID %3").arg(i).arg(r.cID).arg(r.ItemID));
            // cID is the table's row key, so it is unique; only its range can be wrong.
            if (r.cID <= 0)
                note(QStringLiteral("record %1 has an invalid cID %2").arg(i).arg(r.cID));
            if (i < lines.size()) {
                // The expected NN is the tree line's text for its level and name, cut to the NN
                // field size.
                const QString expected = cutToChars(treeLineText(lines[i].level, lines[i].name), kNNSize);
                if (r.NN != expected)
                    note(QStringLiteral("record %1 (cID %2): NN \"%3\" differs from tree line \"%4\"")
                             .arg(i).arg(r.cID).arg(r.NN, expected));
            }
            if (!r.p.isEmpty() && !BranchPassword::isWellFormed(r.p))
                note(QStringLiteral("record %1 (cID %2): the password field is not in the stored form").arg(i).arg(r.cID));
            // Lifted passwords are meant to be put back before a save, so any sp found on disk is
            // reported.
            if (!r.sp.isEmpty())
                note(QStringLiteral("record %1 (cID %2): a lifted password was saved").arg(i).arg(r.cID));
            ++i;
            return true;
        });
        if (reported > 50)
            problems << QStringLiteral("... and %1 more problems with records").arg(reported - 50);
        // Each record needs a row in the attached blob file's Blobs table; this counts the records
        // without one.
        sql::Statement missing(db, "SELECT count(*) FROM Catalog c WHERE NOT EXISTS (SELECT 1 FROM blb.Blobs b WHERE b.cID = c.cID)");
        missing.step();
        if (missing.int64(0) > 0)
            problems << QStringLiteral("%1 records have no row in the blob file").arg(missing.int64(0));
        sql::Statement orphans(db, "SELECT count(*) FROM blb.Blobs b WHERE NOT EXISTS (SELECT 1 FROM Catalog c WHERE c.cID = b.cID)");
        orphans.step();
        if (orphans.int64(0) > 0)
            problems << QStringLiteral("the blob file has %1 rows without a record").arg(orphans.int64(0));
        sql::Statement badges(db, "SELECT count(*) FROM blb.Badges b WHERE NOT EXISTS (SELECT 1 FROM Catalog c WHERE c.cID = b.cID)");
        badges.step();
        if (badges.int64(0) > 0)
            problems << QStringLiteral("the blob file has %1 badges without a record").arg(badges.int64(0));
        // branches is set only when the table checks ran without a StoreError; otherwise it stays
        // 0.
        result.branches = recordCount;
    } catch (const StoreError& e) {
        problems << e.message();
    }
    return result;
}

} // namespace folian
