// folian-cli listing: the folder listing disk scanning writes into a description.
#include "CliSupport.h"
#include "Command.h"

#include "store/TextLimits.h"
#include "tree/FolderListing.h"

namespace folian::cli {
namespace {

int runListing(const QStringList& argv)
{
    // --mask and --replace take values; the other options are flags.
    const Args args = parseArgs(argv, {QStringLiteral("mask"), QStringLiteral("replace")},
                                {QStringLiteral("files"), QStringLiteral("no-nested"), QStringLiteral("exclude"), QStringLiteral("links"),
                                 QStringLiteral("hide-ext"), QStringLiteral("relative")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one folder."));
    ListingOptions o;
    o.files = args.has(QStringLiteral("files"));
    // Nested listing is the default, and --no-nested turns it off.
    o.nested = !args.has(QStringLiteral("no-nested"));
    o.mask = args.value(QStringLiteral("mask"));
    o.exclude = args.has(QStringLiteral("exclude"));
    o.links = args.has(QStringLiteral("links"));
    o.hideExtension = args.has(QStringLiteral("hide-ext"));
    o.relative = args.has(QStringLiteral("relative"));
    o.replace = args.value(QStringLiteral("replace"));
    // Options that refine files need --files, and options that shape links need --links, so a
    // meaningless combination fails before the folder is read.
    if (!o.files && (o.links || !o.mask.isEmpty() || o.exclude))
        throw UsageError(QStringLiteral("--mask, --exclude and --links list files: give --files too."));
    if (!o.links && (o.hideExtension || o.relative))
        throw UsageError(QStringLiteral("--hide-ext and --relative shape file links: give --links too."));
    // listFolder does the walk and the sorting; this function only formats its lines.
    const ListingResult r = listFolder(args.positional.first(), o);
    QString text;
    for (const ListingLine& l : r.lines) {
        // Bold lines get a leading "*" and a TAB, which tells them apart while their text stays
        // unchanged.
        if (l.bold)
            text += QLatin1String("*\t");
        // Text and target are escaped, so a name containing a TAB or a newline cannot break the
        // line and column structure.
        text += escapeControls(l.text);
        if (!l.target.isEmpty())
            text += QLatin1Char('\t') + escapeControls(l.target);
        text += QLatin1Char('\n');
    }
    out(text);
    // Whatever was listed up to the cut is still printed; the truncation note goes to stderr and
    // the exit status stays 0.
    if (r.truncated)
        err(QStringLiteral("folian-cli listing: the folder is deeper than %1 levels or holds more than %2 entries; the listing stops there.\n")
                .arg(kMaxListingDepth)
                .arg(kMaxListingEntries));
    return ExitOk;
}

} // namespace

// The command's record: its name, the usage line with nested optional options, a summary, the long
// help text and the function that runs it.
extern const Command cmdListing = {
    "listing", "FOLDER [--files [--mask /ext/...] [--exclude] [--links [--hide-ext] [--relative [--replace TEXT]]]] [--no-nested]",
    "Prints the folder listing disk scanning writes into a description.",
    "One line per entry: the folder itself first, then at each level four more\n"
    "blanks, files before sub-folders (\"/\" + name), each sorted by the locale.\n"
    "Bold lines (folders) start with \"*\" and a TAB.  --files lists files too;\n"
    "--mask lists only files whose extension is between slashes in it (\"//\"\n"
    "stands for files without one), --exclude all but those.  --no-nested lists\n"
    "the folder's sub-folders with their files, but nothing deeper.  --links adds\n"
    "a TAB and the file link's target to each file line; --hide-ext drops the\n"
    "extension from the visible name; --relative makes the first occurrence of\n"
    "--replace (the folder itself by default) in each target \".\".  Symbolic\n"
    "links are followed only to folders inside FOLDER not yet listed; a folder\n"
    "that cannot be read is listed with a line saying so.",
    runListing,
};

} // namespace folian::cli
