/*
 * Turns the editor's parameters into switch flags and a catalogue path, then picks the catalogue
 * to open at start. isSwitch decides each parameter's kind: the help and version flags always
 * count as switches, a name ending in ".fln" or ".flz" or naming an existing file counts as a
 * path, and anything else is a switch when it contains any switch text. parse runs every parameter
 * through isSwitch and ORs what it finds into the flags. Only the first parameter may become the
 * catalogue. chooseFirstCatalogue weighs that catalogue against a first run and the last-opened
 * catalogue.
 */
#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace folian {
namespace {

// isFlag needs the whole parameter to match, ignoring case; holds below only needs the text
// somewhere inside it.
bool isFlag(const QString& p, const char* flag) { return p.compare(QLatin1String(flag), Qt::CaseInsensitive) == 0; }

bool holds(const QString& p, const char* sw) { return p.contains(QLatin1String(sw), Qt::CaseInsensitive); }

// A catalogue file, or anything that exists, is a path and holds no switches.
bool namesFile(const QString& p)
{
    // The existence test goes to the file system, so a relative name is resolved against the
    // process's current folder.
    return p.endsWith(QLatin1String(".fln"), Qt::CaseInsensitive) || p.endsWith(QLatin1String(".flz"), Qt::CaseInsensitive)
        || QFileInfo::exists(p);
}

const char* const kSwitches[] = {"/nosplash", "/min", "/nocat", "/lng:", "/tray"};

} // namespace

bool CommandLine::isSwitch(const QString& p)
{
    // The help and version flags are tested before the file check, so "--help" stays a flag even
    // if a file of that name exists.
    if (isFlag(p, "--help") || isFlag(p, "-h") || isFlag(p, "--version"))
        return true;
    if (namesFile(p))
        return false;
    // Several switches may share one parameter: "/NoSplash/MIN" matches both "/nosplash" and
    // "/min".
    for (const char* sw : kSwitches)
        if (holds(p, sw))
            return true;
    return false;
}

CommandLine CommandLine::parse(const QStringList& args)
{
    CommandLine c;
    c.parameters = args;
    for (const QString& p : args) {
        if (isFlag(p, "--help") || isFlag(p, "-h"))
            c.help = true;
        else if (isFlag(p, "--version"))
            c.version = true;
        if (!isSwitch(p))
            continue;
        // The flags are ORed across parameters, so a repeated switch changes nothing and no later
        // parameter can clear one.
        c.noSplash = c.noSplash || holds(p, "/nosplash");
        c.minimised = c.minimised || holds(p, "/min");
        c.noCatalogue = c.noCatalogue || holds(p, "/nocat");
        c.tray = c.tray || holds(p, "/tray");
        // The code is up to three characters after "/lng:": "/lng:ENGx" gives "ENG", "/lng:RU"
        // gives "RU", and "/lng:" alone gives an empty code. A later "/lng:" parameter overrides
        // an earlier one.
        const qsizetype lng = p.indexOf(QLatin1String("/lng:"), 0, Qt::CaseInsensitive);
        if (lng >= 0)
            c.languageCode = p.mid(lng + 5, 3);
    }
    // Only the first parameter can name a catalogue.
    if (!args.isEmpty() && !isSwitch(args.first()) && !args.first().isEmpty())
        c.catalogue = args.first();
    return c;
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "Usage: Folian [CATALOGUE] [SWITCHES]\n"
        "Edit tree-structured catalogues (.fln, .flz).\n"
        "\n"
        "  CATALOGUE      catalogue to open (only as the first parameter)\n"
        "  /nosplash      start without the splash window\n"
        "  /min           start minimised\n"
        "  /nocat         open no catalogue at start\n"
        "  /lng:XXX       use the language file FolianXXX.lng of the program folder\n"
        "  /tray          accepted for compatibility; no effect\n"
        "  -h, --help     show this help and exit\n"
        "  --version      show the version and exit\n");
}

// The order is fixed: "/nocat" opens nothing, then a command-line catalogue, then the tutorial on
// a first run, then the last-opened catalogue.
FirstCatalogue chooseFirstCatalogue(bool firstRun, const CommandLine& cmd, const QString& tutorialPath,
                                    const QString& lastOpenPath, const QString& lastOpenName,
                                    const QString& currentFolder)
{
    FirstCatalogue out;
    if (cmd.noCatalogue)
        return out;
    // A catalogue named on the command line comes first, also on a first
    // run: whoever opens a catalogue file with the program wants that
    // catalogue, not the tutorial.
    if (!cmd.catalogue.isEmpty()) {
        const QFileInfo fi(cmd.catalogue);
        // A name with a folder part is resolved against currentFolder. With currentFolder
        // "/home/u", "docs/a.fln" gives "/home/u/docs" and "/x/a.fln" stays "/x". A bare "a.fln"
        // takes currentFolder itself.
        const QString folder = fi.isAbsolute() || cmd.catalogue.contains(u'/')
                                   ? QDir(currentFolder).absoluteFilePath(fi.path())
                                   : currentFolder;
        // cleanPath drops "." and ".." parts and any trailing slash, so exactly one '/' ends the
        // folder.
        out.folder = QDir::cleanPath(folder) + u'/';
        out.name = fi.fileName();
        return out;
    }
    if (firstRun) {
        const QFileInfo fi(tutorialPath);
        // An empty tutorialPath gives an empty file name, so the result is empty and nothing
        // opens.
        out.folder = fi.absolutePath() + u'/';
        out.name = fi.fileName();
        return out;
    }
    // The stored folder and name are passed on as they are, without cleaning or an existence
    // check.
    out.folder = lastOpenPath;
    out.name = lastOpenName;
    return out;
}

} // namespace folian
