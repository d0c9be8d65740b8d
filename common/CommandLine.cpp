/*
 * Turns the programs' argument lists into switch flags, a language code and a catalogue, answers
 * --help and --version before any window exists, and picks the catalogue to open at start. parse()
 * asks isSwitch() about each parameter, and isSwitch() tests it against the switch table of the
 * given program. answerInfoRequest() runs parse() on argv and prints the help or version text.
 * chooseFirstCatalogue() then weighs /nocat, the parsed catalogue, a first run and the last opened
 * file, in that order.
 */
#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <span>

namespace folian {
namespace {

// Whole-parameter match ignoring case: "--HELP" counts, "--helpme" does not.
bool isFlag(const QString& p, const char* flag) { return p.compare(QLatin1String(flag), Qt::CaseInsensitive) == 0; }

// Substring match ignoring case, so one parameter can carry several switches and "/maximised"
// still holds "/max".
bool holds(const QString& p, const char* sw) { return p.contains(QLatin1String(sw), Qt::CaseInsensitive); }

// A catalogue file, or anything that exists, is a path and holds no switches.
bool namesFile(const QString& p)
{
    return p.endsWith(QLatin1String(".fln"), Qt::CaseInsensitive) || p.endsWith(QLatin1String(".flz"), Qt::CaseInsensitive)
        || QFileInfo::exists(p);
}

// Substrings tested by isSwitch(); "/lng:" is followed by its three letters, so only the prefix is
// listed.
const char* const kEditorSwitches[] = {"/nosplash", "/min", "/nocat", "/lng:", "/tray"};
const char* const kViewerSwitches[] = {"/lng:", "/max", "/min", "/tray", "/nocat", "/nosl"};

std::span<const char* const> switchesOf(CommandLine::Program program)
{
    if (program == CommandLine::Program::Viewer)
        return kViewerSwitches;
    return kEditorSwitches;
}

} // namespace

// Info flags come first, so even an existing file named "--version" counts as a switch; after
// that, anything naming a file is a path before any switch is tested.
bool CommandLine::isSwitch(const QString& p, Program program)
{
    if (isFlag(p, "--help") || isFlag(p, "-h") || isFlag(p, "--version"))
        return true;
    if (namesFile(p))
        return false;
    for (const char* sw : switchesOf(program))
        if (holds(p, sw))
            return true;
    return false;
}

CommandLine CommandLine::parse(const QStringList& args, Program program)
{
    const bool viewer = program == Program::Viewer;
    CommandLine c;
    c.parameters = args;
    for (const QString& p : args) {
        if (isFlag(p, "--help") || isFlag(p, "-h"))
            c.help = true;
        else if (isFlag(p, "--version"))
            c.version = true;
        if (!isSwitch(p, program))
            continue;
        // Each flag stays set once any parameter sets it, and the program-specific ones are
        // ignored for the other program: an editor "/max/min" sets only minimised, because
        // isSwitch() accepted it through "/min".
        c.noSplash = c.noSplash || (!viewer && holds(p, "/nosplash"));
        c.maximised = c.maximised || (viewer && holds(p, "/max"));
        c.noLinkHints = c.noLinkHints || (viewer && holds(p, "/nosl"));
        c.minimised = c.minimised || holds(p, "/min");
        c.noCatalogue = c.noCatalogue || holds(p, "/nocat");
        c.tray = c.tray || holds(p, "/tray");
        // Takes up to three characters after the prefix, e.g. "/lng:deu/min" gives "deu"; a later
        // "/lng:" parameter overrides an earlier one.
        const qsizetype lng = p.indexOf(QLatin1String("/lng:"), 0, Qt::CaseInsensitive);
        if (lng >= 0)
            c.languageCode = p.mid(lng + 5, 3);
    }
    // Only the first parameter can name a catalogue.
    if (!args.isEmpty() && !isSwitch(args.first(), program) && !args.first().isEmpty())
        c.catalogue = args.first();
    return c;
}

std::optional<int> CommandLine::answerInfoRequest(int argc, char** argv, Program program, const char* version)
{
    QStringList args;
    // Starts at 1 to skip the program name, as parse() expects; arguments are decoded in the local
    // 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine c = parse(args, program);
    // Help wins when both flags are given; either one returns exit code 0 so the caller can quit.
    if (c.help) {
        std::fputs(qPrintable(helpText(program)), stdout);
        return 0;
    }
    if (c.version) {
        std::printf("%s %s\n", program == Program::Viewer ? "flviewer" : "Folian", version);
        return 0;
    }
    return std::nullopt;
}

QString CommandLine::helpText(Program program)
{
    if (program == Program::Viewer)
        return QStringLiteral(
            "Usage: flviewer [CATALOGUE] [SWITCHES]\n"
            "Read tree-structured catalogues (.fln, .flz) without changing them.\n"
            "\n"
            "  CATALOGUE      catalogue to open (only as the first parameter)\n"
            "  /max           start maximised\n"
            "  /min           start minimised\n"
            "  /tray          minimising always hides the window into the tray\n"
            "  /nocat         open no catalogue at start\n"
            "  /nosl          show no link targets in the status bar\n"
            "  /lng:XXX       use the language file FolianXXX.lng of the program folder\n"
            "  -h, --help     show this help and exit\n"
            "  --version      show the version and exit\n");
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
        // A bare name resolves to currentFolder; an absolute path, or a relative one with a
        // separator, is resolved against it, e.g. "sub/a.fln" from "/home/u" gives folder
        // "/home/u/sub/" and name "a.fln".
        const QString folder = fi.isAbsolute() || cmd.catalogue.contains(u'/')
                                   ? QDir(currentFolder).absoluteFilePath(fi.path())
                                   : currentFolder;
        // cleanPath removes any trailing separator and "..", so exactly one '/' ends the folder.
        out.folder = QDir::cleanPath(folder) + u'/';
        out.name = fi.fileName();
        return out;
    }
    if (firstRun) {
        const QFileInfo fi(tutorialPath);
        out.folder = fi.absolutePath() + u'/';
        out.name = fi.fileName();
        return out;
    }
    // The last opened folder and name pass through unchanged; an empty name means nothing opens.
    out.folder = lastOpenPath;
    out.name = lastOpenName;
    return out;
}

} // namespace folian
