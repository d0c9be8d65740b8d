// folian-cli check: verifies the invariants of a catalogue's file set.
#include "CliSupport.h"
#include "Command.h"

#include "store/archive/ZLBArchive.h"
#include "tree/CatalogueCheck.h"

namespace folian::cli {
namespace {

// Unpacking does not compare the files' checksums; check does.
QStringList archiveProblems(const QString& path)
{
    // The archive is opened a second time here, apart from the catalogue check, only to compare
    // each entry with its stored checksum.
    TZLBArchive a;
    try {
        // A file that does not open as an archive adds no findings of its own from this pass.
        if (!a.OpenArchive(path))
            return {};
        QStringList problems;
        // Every entry is verified, not only up to the first bad one, so each damaged entry gets
        // its own line with its index and stored file name.
        for (int i = 0; i < a.FileCount(); ++i)
            if (!a.VerifyEntry(i))
                problems << QStringLiteral("archive entry %1 (%2) is damaged").arg(i).arg(a.GetEntry(i).fileName());
        return problems;
    } catch (const ZLBArchiveError&) {
        return {}; // the opening reports it
    }
}

int runCheck(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    const QString path = args.positional.first();
    // The catalogue check runs for every extension, while the archive pass below is added only for
    // a non-empty extension other than .fln, such as .flz.
    CheckResult r = CheckCatalogue(path, cataloguePassword(args));
    const SplitPath sp = splitCataloguePath(path);
    if (!sp.ext.isEmpty() && sp.ext != QLatin1String(".fln"))
        r.problems = archiveProblems(path) + r.problems;
    QString text;
    for (const QString& p : r.problems)
        text += QStringLiteral("problem: %1\n").arg(p);
    // r.ok() decides both whether the OK line is printed and the exit status, so the two always
    // agree.
    if (r.ok())
        text += QStringLiteral("OK: %1 branches\n").arg(r.branches);
    out(text);
    return r.ok() ? ExitOk : ExitFailed;
}

} // namespace

// The command's record: its name, the usage line, a one-line summary, the long help text and the
// function that runs it.
extern const Command cmdCheck = {
    "check", "FILE [--password PW | --password-file F]",
    "Verifies a catalogue's file set and prints what is wrong; exit 0 only when all holds.",
    "Checked: the four files exist, the index file is sound, user version 6.4, a\n"
    "50-byte description, both tables intact, the tree file readable, as many records\n"
    "as tree lines, ItemIDs 0..n-1 in tree order, NN = tree line cut to 80\n"
    "characters, unique cIDs, a blob row for every record, stored password forms.\n"
    "A compressed catalogue (.flz) is also checked entry by entry against its checksums.",
    runCheck,
};

} // namespace folian::cli
