// folian-cli repair: a catalogue whose tree file and table do not match made whole again.
#include "CliSupport.h"
#include "Command.h"

#include "tree/TreeRepair.h"

namespace folian::cli {
namespace {

int runRepair(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    EditedCatalogue c(args.positional.first(), cataloguePassword(args), EditedCatalogue::Purpose::Repair);
    const TreeRepair repair = c.doc.repairTreeTable();
    // A catalogue opened for editing also finished or undid an interrupted
    // save and converted older passwords: those are written too.
    if ((repair.changed() || c.catalog.MustSave) && !c.save())
        return ExitFailed;
    QString text;
    if (repair.emptyRecords > 0)
        text += QStringLiteral("empty records for lines without one\t%1\n").arg(repair.emptyRecords);
    if (repair.recoveredRecords > 0)
        text += QStringLiteral("records without a line, now under \"%1\"\t%2\n")
                    .arg(recoveredRecordsCaption()).arg(repair.recoveredRecords);
    if (!repair.changed())
        text += QStringLiteral("nothing to repair\n");
    out(text);
    return ExitOk;
}

} // namespace

extern const Command cmdRepair = {
    "repair", "FILE [--password PW | --password-file F]",
    "Makes a catalogue whose tree file and table do not match whole again, losing nothing.",
    "A tree line without a record gets an empty one; records no line shows are\n"
    "gathered, in their order, under a new top-level branch \"Recovered records\" at\n"
    "the end.  Prints one TAB-separated line per kind of repair, or \"nothing to\n"
    "repair\".  The other verbs refuse to change such a catalogue until it is repaired.",
    runRepair,
};

} // namespace folian::cli
