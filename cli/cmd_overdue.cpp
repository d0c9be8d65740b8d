// folian-cli overdue: the branches the overdue display marks.
#include "CliSupport.h"
#include "Command.h"

#include "common/Clock.h"
#include "store/TextLimits.h"
#include "tree/Lending.h"

#include <QTime>

namespace folian::cli {
namespace {

int runOverdue(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("today"), QStringLiteral("password"), QStringLiteral("password-file")},
                                {QStringLiteral("all")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    // By default the check runs at the current time. --today replaces it with noon of the given
    // day, and a value that is not an ISO date is a usage error.
    QDateTime at = now();
    if (args.has(QStringLiteral("today"))) {
        const QDate d = QDate::fromString(args.value(QStringLiteral("today")), Qt::ISODate);
        if (!d.isValid())
            throw UsageError(QStringLiteral("--today needs a date as YYYY-MM-DD."));
        at = QDateTime(d, QTime(12, 0));
    }
    OpenedCatalogue c(args.positional.first(), cataloguePassword(args));
    // Prints one tab-separated line: the path, the note passed through escapeControls, and the
    // control date in ISO form.
    const auto line = [](const TreeNode* node, const LendingFields& f) {
        out(QStringLiteral("%1\t%2\t%3\n").arg(pathOf(node), escapeControls(f.note), f.control.toString(Qt::ISODate)));
    };
    // --all lists every lending entry, overdue or not, and returns before the overdue list is
    // made.
    if (args.has(QStringLiteral("all"))) {
        for (const LendingEntry& e : lendingEntries(c.doc.catalog(), c.tree, at))
            line(e.node, e.fields);
        return ExitOk;
    }
    for (const TreeNode* node : overdueMarks(c.doc.catalog(), c.tree, at)) {
        // The note and date come from the branch's table record. A branch without a record prints
        // the defaults of an empty LendingFields.
        const auto r = c.catalog.Table->findByItemId(node->itemId);
        line(node, r ? lendingOf(*r) : LendingFields{});
    }
    // Finding nothing overdue is not a failure: the exit status is 0 either way.
    return ExitOk;
}

} // namespace

extern const Command cmdOverdue = {
    "overdue", "FILE [--today YYYY-MM-DD] [--all] [--password PW | --password-file F]",
    "Lists the overdue branches: path, TAB, note, TAB, control date.",
    "A branch is overdue from the start of its control date on (today by\n"
    "default, or --today).  Branches inside closed branches are not listed, as\n"
    "the overdue display does not mark them.  --all lists every branch with a\n"
    "note instead (the events list), overdue or not.  Exit 0 either way.",
    runOverdue,
};

} // namespace folian::cli
