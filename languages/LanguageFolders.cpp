/*
 * Finds language files in two folders, the user's own and the shipped one, and tries the user's
 * first, so a copy made or edited there overlays a shipped file of the same name. Every name from
 * outside passes isSafeLanguageFileName before it is joined to a folder. The path for writing is
 * always in the user's folder. shippedFolder checks the disk again on each call, so a folder made
 * or removed while running changes its answer.
 */
#include "languages/LanguageFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace folian::lang {

bool isSafeLanguageFileName(const QString& name)
{
    // The pattern allows only letters, digits, '_', blank, '.' and '-', with a stem of 1 to 60
    // characters; since no slash can pass, refusing a leading dot and any ".." keeps the name a
    // plain file inside the folder, so "..x.lng" and ".lng.lng" fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_ .-]{1,60}\\.(lng|trn)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return plain.match(name).hasMatch() && !name.startsWith(u'.') && !name.contains(QLatin1String(".."));
}

QString languageFileNameForCode(const QString& code)
{
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{3}$"));
    if (!letters.match(code).hasMatch())
        return {};
    // Example: "swe" gives "FolianSWE.lng"; "sw" or "sw1" gives an empty string.
    return QStringLiteral("Folian") + code.toUpper() + QStringLiteral(".lng");
}

LanguageFolders::LanguageFolders(QString programFolder, QString userFolder)
    : program_(std::move(programFolder)), user_(std::move(userFolder))
{
}

LanguageFolders LanguageFolders::native(const QString& programFolder)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return LanguageFolders(programFolder, data + QStringLiteral("/Haldor/FoliAn/Languages"));
}

QString LanguageFolders::shippedFolder() const
{
    const QDir program(program_);
    const QString beside = program.filePath(QStringLiteral("Languages"));
    if (QFileInfo(beside).isDir())
        return beside;
    // A program in <prefix>/bin finds <prefix>/share/folian/Languages; cleanPath folds the ".." so
    // the returned path is plain.
    const QString installed = QDir::cleanPath(program.filePath(QStringLiteral("../share/folian/Languages")));
    if (QFileInfo(installed).isDir())
        return installed;
    return program_;
}

QString LanguageFolders::locate(const QString& fileName) const
{
    if (!isSafeLanguageFileName(fileName))
        return {};
    // The user's folder comes first, so an edited copy there wins over the shipped file; an empty
    // user folder is skipped.
    for (const QString& folder : {user_, shippedFolder()}) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo(path).isFile())
            return path;
        // Names are compared without regard to case ("FolianEng.lng" finds
        // FolianENG.lng), as on the file systems the files come from.
        const QStringList all = QDir(folder).entryList({QStringLiteral("*.lng"), QStringLiteral("*.trn")}, QDir::Files);
        // The exact path was tried first; this scan is only the fallback, and it returns the
        // folder's own spelling of the name.
        for (const QString& n : all)
            if (n.compare(fileName, Qt::CaseInsensitive) == 0)
                return QDir(folder).filePath(n);
    }
    return {};
}

QString LanguageFolders::writablePath(const QString& fileName) const
{
    // Empty when there is no user folder as well, so a caller must check for an empty path before
    // writing.
    if (!isSafeLanguageFileName(fileName) || user_.isEmpty())
        return {};
    return QDir(user_).filePath(fileName);
}

QStringList LanguageFolders::languageFiles() const
{
    QStringList names;
    for (const QString& folder : {user_, shippedFolder()}) {
        if (folder.isEmpty())
            continue;
        const QStringList found = QDir(folder).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
        for (const QString& n : found)
            if (isSafeLanguageFileName(n) && !names.contains(n, Qt::CaseInsensitive))
                names << n;
    }
    // The user's folder is listed first, so when both hold a name in different case the user's
    // spelling is the one kept.
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace folian::lang
