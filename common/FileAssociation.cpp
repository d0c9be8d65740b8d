/*
 * Registers or removes the program that opens .fln and .flz files. On freedesktop systems
 * associate() calls install() or uninstall(). These write or delete a shared-mime-info package and
 * a hidden desktop file under the data folder, and setDefault() updates the type's line in
 * mimeapps.list. The desktop databases are then rebuilt, and leftovers are swept on removal. On
 * Windows the current user's registry classes are written instead. current() reads the desktop
 * file back, and error_ holds the path of the last file that failed to write.
 */
#include "common/FileAssociation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace folian {
namespace {

const char* const kDefaultGroup = "[Default Applications]";

// Creates the parent folders first, then writes through QSaveFile so a failed write leaves any old
// file intact; on failure error receives the path with native separators.
bool writeWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = QDir::toNativeSeparators(path);
        return false;
    }
    return true;
}

// Removes the folder when nothing is left in it (and then its parent, up to
// but not including stop).
void removeEmptyFolders(QString folder, const QString& stop)
{
    // Climbs one level per pass while the folder exists and is empty, e.g. removing
    // data/mime/packages can also remove data/mime, but never the stop folder itself.
    while (QDir(folder).exists() && QDir(folder).isEmpty() && QDir::cleanPath(folder) != QDir::cleanPath(stop)) {
        QDir().rmdir(folder);
        folder = QFileInfo(folder).absolutePath();
    }
}

// Runs the tool found on the PATH directly, with the folder as its only argument and its output
// discarded; a missing tool or folder is skipped, and a run longer than 20 seconds is killed.
void runTool(const char* tool, const QString& folder)
{
    const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (exe.isEmpty() || !QDir(folder).exists())
        return;
    QProcess p;
    p.setProgram(exe);
    p.setArguments({folder});
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForFinished(20000))
        p.kill();
}

} // namespace

FileAssociation::Places FileAssociation::Places::native()
{
    Places p;
    p.dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // applicationDirPath() needs an application object, so without one the program folder stays
    // empty and programCommand() falls back to bare names.
    p.programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return p;
}

FileAssociation::FileAssociation(Places places) : places_(std::move(places)) {}

QString FileAssociation::suffix(Extension ext) { return ext == Extension::Flz ? QStringLiteral("flz") : QStringLiteral("fln"); }

QString FileAssociation::mimeType(Extension ext)
{
    return ext == Extension::Flz ? QStringLiteral("application/x-folian-compressed-catalogue")
                                 : QStringLiteral("application/x-folian-catalogue");
}

QString FileAssociation::mimePackage(Extension ext)
{
    return QStringLiteral("mime/packages/folian-%1.xml").arg(suffix(ext));
}

QString FileAssociation::desktopFile(Extension ext)
{
    return QStringLiteral("applications/folian-open-%1.desktop").arg(suffix(ext));
}

QString FileAssociation::programCommand(int application) const
{
    // The program beside this one (an installed or a built tree), else the
    // installed command found on the PATH.
    const QStringList names = application == Viewer ? QStringList{QStringLiteral("flviewer"), QStringLiteral("FLViewer")}
                                                    : QStringList{QStringLiteral("folian"), QStringLiteral("Folian")};
    for (const QString& n : names) {
        const QString candidate = QDir(places_.programFolder).filePath(n);
        if (!places_.programFolder.isEmpty() && QFileInfo(candidate).isExecutable())
            return candidate;
    }
    // A bare command name, left for the desktop or shell to find on the PATH.
    return names.first();
}

bool FileAssociation::associate(Extension ext, int application)
{
    error_.clear();
#ifdef Q_OS_WIN
    // The classes of the current user: the extension names its class, the
    // class its description, icon and open command.
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"), QSettings::NativeFormat);
    const QString progId = ext == Extension::Flz ? QStringLiteral("FolianFLZ") : QStringLiteral("FolianFLN");
    const QString dotExt = QLatin1Char('.') + suffix(ext);
    if (application == Remove) {
        classes.remove(dotExt);
        classes.remove(progId);
    } else {
        const QString exe = QDir::toNativeSeparators(programCommand(application));
        // In Qt's native registry format a key ending in "/." addresses the registry key's default
        // value.
        classes.setValue(dotExt + QStringLiteral("/."), progId);
        classes.setValue(progId + QStringLiteral("/."), ext == Extension::Flz ? QStringLiteral("Folian compressed catalogue")
                                                                               : QStringLiteral("Folian uncompressed catalogue"));
        classes.setValue(progId + QStringLiteral("/DefaultIcon/."), exe + QStringLiteral(",0"));
        // Both placeholders are filled in one pass, so the literal "%1" remains for Windows to
        // replace with the opened file.
        classes.setValue(progId + QStringLiteral("/shell/open/command/."),
                         QStringLiteral("\"%1\" \"%2\"").arg(exe, QStringLiteral("%1")));
    }
    classes.sync();
    // This branch reports failure only through the settings status; error_ stays empty.
    return classes.status() == QSettings::NoError;
#else
    // The tools run even when writing failed, so the databases match whatever files are left.
    const bool ok = application == Remove ? uninstall(ext) : install(ext, application);
    if (places_.runTools)
        rebuildDatabases();
    // What the tools leave behind for types and programs no longer there goes
    // too, so that removing leaves the folder as it was.
    if (application == Remove) {
        const QDir data(places_.dataFolder);
        const QString mime = data.filePath(QStringLiteral("mime"));
        // The mime folder, together with whatever the database tool generated in it, goes once its
        // packages folder is gone.
        if (!QDir(mime + QStringLiteral("/packages")).exists() && QDir(mime).exists())
            QDir(mime).removeRecursively();
        const QString apps = data.filePath(QStringLiteral("applications"));
        // The cache of the programs' types is of no use without a program.
        if (QDir(apps).entryList({QStringLiteral("*.desktop")}, QDir::Files).isEmpty())
            QFile::remove(apps + QStringLiteral("/mimeinfo.cache"));
        removeEmptyFolders(apps, places_.dataFolder);
    }
    return ok;
#endif
}

bool FileAssociation::install(Extension ext, int application)
{
    const QDir data(places_.dataFolder);
    const QString type = mimeType(ext);
    // Follows the freedesktop convention of naming a type's icon with '-' for '/', e.g.
    // application/x-folian-catalogue gives application-x-folian-catalogue.
    const QString icon = QString(type).replace(u'/', u'-');
    const QByteArray package = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"%1\">\n"
        "    <comment>%2</comment>\n"
        "    <icon name=\"%3\"/>\n"
        "    <glob pattern=\"*.%4\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n")
        .arg(type, ext == Extension::Flz ? QStringLiteral("Compressed Folian catalogue") : QStringLiteral("Folian catalogue"),
             icon, suffix(ext)).toUtf8();
    // The package is written first; if the desktop file then fails, the package stays and false is
    // returned with error_ naming the desktop file.
    if (!writeWhole(data.filePath(mimePackage(ext)), package, error_))
        return false;

    // The Exec line quotes the program's path as desktop files require.
    QString exe = programCommand(application);
    // Backslashes are escaped first so the backslashes added before quotes, backquotes and dollars
    // are not doubled again, e.g. /opt/a$b/folian becomes /opt/a\$b/folian.
    exe.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")).replace(u'`', QStringLiteral("\\`"))
        .replace(u'$', QStringLiteral("\\$"));
    const QByteArray entry = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=%1\n"
        "Exec=\"%2\" %f\n"
        "Icon=%3\n"
        "MimeType=%4;\n"
        "NoDisplay=true\n")
        .arg(application == Viewer ? QStringLiteral("Folian Viewer") : QStringLiteral("Folian"), exe,
             application == Viewer ? QStringLiteral("flviewer") : QStringLiteral("folian"), type).toUtf8();
    if (!writeWhole(data.filePath(desktopFile(ext)), entry, error_))
        return false;
    // mimeapps.list is written last, so the type becomes a default only after both files exist.
    return setDefault(ext, true);
}

bool FileAssociation::uninstall(Extension ext)
{
    const QDir data(places_.dataFolder);
    const QString package = data.filePath(mimePackage(ext));
    // Missing files are not an error; only the mimeapps.list update decides the result.
    QFile::remove(package);
    removeEmptyFolders(QFileInfo(package).absolutePath(), places_.dataFolder);
    QFile::remove(data.filePath(desktopFile(ext)));
    return setDefault(ext, false);
}

// The type's line in the [Default Applications] group of mimeapps.list: set
// to our desktop file, or taken away when it is ours.  Every other line of the
// file stays as it is; a file left with nothing but the empty group goes.
bool FileAssociation::setDefault(Extension ext, bool on)
{
    const QString path = QDir(places_.dataFolder).filePath(QStringLiteral("applications/mimeapps.list"));
    const QString ours = QFileInfo(desktopFile(ext)).fileName();
    const QString prefix = mimeType(ext) + u'=';
    QStringList lines;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(in.readAll()).split(u'\n');
    in.close();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    // group is the index of the [Default Applications] header, end is the index of the next header
    // after it (or the list size), and found is the last line in that group that starts with
    // prefix; the prefix's trailing '=' keeps the compressed type from matching the plain one.
    qsizetype group = -1, end = lines.size(), found = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith(u'[')) {
            if (group >= 0 && end == lines.size())
                end = i;
            if (t == QLatin1String(kDefaultGroup))
                group = i, end = lines.size();
        } else if (group >= 0 && end == lines.size() && t.startsWith(prefix)) {
            found = i;
        }
    }
    if (on) {
        const QString line = prefix + ours + u';';
        // An existing line is overwritten in place. Otherwise the line goes at the end of the
        // group, just before the next header, or a new group is appended at the end of the file.
        if (found >= 0)
            lines[found] = line;
        else if (group >= 0)
            lines.insert(end, line);
        else
            lines << QString::fromLatin1(kDefaultGroup) << line;
    } else {
        // A default that names another desktop file is kept; removal still counts as success.
        if (found < 0 || lines[found].trimmed() != prefix + ours + u';')
            return true;
        lines.removeAt(found);
        // A file reduced to the bare group header is deleted rather than rewritten.
        const bool onlyEmptyGroup = lines.size() == 1 && lines[0].trimmed() == QLatin1String(kDefaultGroup);
        if (lines.isEmpty() || onlyEmptyGroup) {
            QFile::remove(path);
            return true;
        }
    }
    // Trailing blank lines were dropped on reading, so exactly one newline ends the rewritten
    // file.
    return writeWhole(path, (lines.join(u'\n') + u'\n').toUtf8(), error_);
}

void FileAssociation::rebuildDatabases()
{
    const QDir data(places_.dataFolder);
    // update-mime-database runs only while packages remain; the desktop database is refreshed
    // either way, and runTool() skips a missing folder.
    if (QDir(data.filePath(QStringLiteral("mime/packages"))).exists())
        runTool("update-mime-database", data.filePath(QStringLiteral("mime")));
    runTool("update-desktop-database", data.filePath(QStringLiteral("applications")));
}

int FileAssociation::current(Extension ext) const
{
    QFile f(QDir(places_.dataFolder).filePath(desktopFile(ext)));
    if (!f.open(QIODevice::ReadOnly))
        return Remove;
    // Only the Icon line tells the programs apart, since install() writes flviewer there for the
    // viewer; a missing or unreadable desktop file means no association.
    return f.readAll().contains("Icon=flviewer") ? Viewer : Editor;
}

} // namespace folian
