#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace folian {
namespace {

bool isFlag(const QString& p, const char* flag) { return p.compare(QLatin1String(flag), Qt::CaseInsensitive) == 0; }

bool isLanguage(const QString& p) { return p.startsWith(QLatin1String("/lng:"), Qt::CaseInsensitive); }

} // namespace

bool CommandLine::isSwitch(const QString& p)
{
    return isFlag(p, "/nosplash") || isFlag(p, "/min") || isFlag(p, "/nocat") || isFlag(p, "/tray") ||
           isLanguage(p) || isFlag(p, "--help") || isFlag(p, "-h") || isFlag(p, "--version");
}

CommandLine CommandLine::parse(const QStringList& args)
{
    CommandLine c;
    c.parameters = args;
    for (const QString& p : args) {
        if (isFlag(p, "/nosplash"))
            c.noSplash = true;
        else if (isFlag(p, "/min"))
            c.minimised = true;
        else if (isFlag(p, "/nocat"))
            c.noCatalogue = true;
        else if (isFlag(p, "/tray"))
            c.tray = true;
        else if (isFlag(p, "--help") || isFlag(p, "-h"))
            c.help = true;
        else if (isFlag(p, "--version"))
            c.version = true;
        else if (isLanguage(p))
            c.languageCode = p.mid(5, 3);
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

FirstCatalogue chooseFirstCatalogue(bool firstRun, const CommandLine& cmd, const QString& tutorialPath,
                                    const QString& lastOpenPath, const QString& lastOpenName,
                                    const QString& currentFolder)
{
    FirstCatalogue out;
    if (cmd.noCatalogue)
        return out;
    if (!cmd.catalogue.isEmpty()) {
        const QFileInfo fi(cmd.catalogue);
        const QString folder = fi.isAbsolute() || cmd.catalogue.contains(u'/')
                                   ? QDir(currentFolder).absoluteFilePath(fi.path())
                                   : currentFolder;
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
    out.folder = lastOpenPath;
    out.name = lastOpenName;
    return out;
}

} // namespace folian
