// folian-cli lend: sets or clears a branch's lending fields.
#include "CliSupport.h"
#include "Command.h"

#include "store/CatalogTable.h"
#include "tree/Lending.h"
#include "tree/TreeFile.h"

namespace folian::cli {
namespace {

// "YYYY-MM-DD", or empty for an empty date.
QDate dateOption(const Args& args, const QString& name, const QDate& kept)
{
    // An absent option keeps the current value, while a present but empty one gives a null QDate,
    // which empties the field.
    if (!args.has(name))
        return kept;
    const QString text = args.value(name);
    if (text.isEmpty())
        return {};
    const QDate d = QDate::fromString(text, Qt::ISODate);
    // A date is accepted only when it parses and is exactly ten characters long, the length of
    // YYYY-MM-DD.
    if (!d.isValid() || text.size() != 10)
        throw UsageError(QStringLiteral("--%1 needs a date as YYYY-MM-DD (or \"\" for none).").arg(name));
    return d;
}

int runLend(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("note"), QStringLiteral("date"), QStringLiteral("control"), QStringLiteral("password"),
                                       QStringLiteral("password-file"), QStringLiteral("branch-password")},
                                {QStringLiteral("clear")});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the branch's path."));
    const bool clear = args.has(QStringLiteral("clear"));
    const bool setting = args.has(QStringLiteral("note")) || args.has(QStringLiteral("date")) || args.has(QStringLiteral("control"));
    // clear and setting must differ: giving both, or neither, is a usage error.
    if (clear == setting)
        throw UsageError(QStringLiteral("Give --clear, or any of --note, --date and --control."));
    const QString note = args.value(QStringLiteral("note"));
    // The note's value is checked against the branch-name rules before the catalogue is opened,
    // and the rule's own message is reused in the error.
    if (!branchNameProblem(note).isEmpty())
        throw UsageError(QStringLiteral("The note: %1").arg(branchNameProblem(note)));

    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    // editableBranch resolves the path and applies the edit protection and the branch password,
    // giving both the node and its record.
    const auto [node, record] = c.editableBranch(args.positional.at(1), args.value(QStringLiteral("branch-password")));
    LendingFields fields;
    if (!clear) {
        // Starting from the record's current fields lets options that are not given keep their
        // values; with --clear, fields stays default-constructed, so all three are emptied.
        fields = lendingOf(record);
        if (args.has(QStringLiteral("note")))
            fields.note = note;
        // Each date goes through dateOption with its current value as the kept one.
        fields.date = dateOption(args, QStringLiteral("date"), fields.date);
        fields.control = dateOption(args, QStringLiteral("control"), fields.control);
    }
    // lendingNote gives the note as it will be stored; when this differs from the trimmed input
    // the note was cut, so a warning goes to stderr and the command carries on.
    if (lendingNote(fields.note) != fields.note.trimmed())
        err(QStringLiteral("folian-cli lend: the note was cut to %1 characters.\n").arg(kKomuUKogoSize));
    // setLending changes only the document in memory; the save that follows writes it.
    setLending(c.doc, node, fields);
    if (!c.save())
        return ExitFailed;
    return ExitOk;
}

} // namespace

extern const Command cmdLend = {
    "lend", "FILE PATH [--note TEXT] [--date YYYY-MM-DD] [--control YYYY-MM-DD] | --clear [--branch-password PW] [--password PW | --password-file F]",
    "Sets or clears the lending fields of the branch at PATH.",
    "--note is who has the object or whom it came from (at most 25 characters;\n"
    "longer notes are cut, with a note on stderr); --date the date of the event;\n"
    "--control the date by which it should be back.  Fields not given keep\n"
    "their values; an empty value (\"\") empties a field.  --clear empties all\n"
    "three.  A branch protected from editing, or inside a closed branch, needs\n"
    "its password (--branch-password).",
    runLend,
};

} // namespace folian::cli
