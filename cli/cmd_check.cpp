// folian-cli check: verifies the invariants of a catalogue's file set.
#include "CliSupport.h"
#include "Command.h"

#include "tree/CatalogueCheck.h"

namespace folian::cli {
namespace {

int runCheck(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    const CheckResult r = CheckCatalogue(args.positional.first(), cataloguePassword(args));
    QString text;
    for (const QString& p : r.problems)
        text += QStringLiteral("problem: %1\n").arg(p);
    if (r.ok())
        text += QStringLiteral("OK: %1 branches\n").arg(r.branches);
    out(text);
    return r.ok() ? ExitOk : ExitFailed;
}

} // namespace

extern const Command cmdCheck = {
    "check", "FILE [--password PW]",
    "Verifies a catalogue's file set and prints what is wrong; exit 0 only when all holds.",
    "Checked: the four files exist, the index file is sound, user version 6.4, a\n"
    "50-byte description, both tables intact, the tree file readable, as many records\n"
    "as tree lines, ItemIDs 0..n-1 in tree order, NN = tree line cut to 80\n"
    "characters, unique cIDs, a blob row for every record, stored password forms.",
    runCheck,
};

} // namespace folian::cli
