/*
 * Turns a language file into the program's interface texts and picks the file at start-up.
 * loadProgramLanguage locates the name, reads the file while printing its problems to standard
 * error, and replaces every interface text with the file's. languageFoldersOf places the user's
 * language folder beside the settings' default working folder.
 */
#include "languages/ProgramTexts.h"

#include "common/InterfaceTexts.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace folian::lang {

void loadProgramTexts(const LanguageFile& file)
{
    // Clearing first drops texts of the previous language that this file lacks.
    InterfaceTexts::clear();
    for (const QString& section : file.sections())
        for (const auto& [key, value] : file.entries(section))
            InterfaceTexts::set(section, key, value);
}

QString languageFileAtStart(const LanguageFolders& folders, const QString& stored, const QString& switchCode)
{
    if (!switchCode.isEmpty()) {
        // The code is used as given; locate checks the name and ignores case, so "rus" finds
        // "FolianRUS.lng" and the folder's spelling is returned.
        const QString given = QStringLiteral("Folian") + switchCode + QStringLiteral(".lng");
        // The name as the folder spells it.
        const QString path = folders.locate(given);
        if (!path.isEmpty())
            return QFileInfo(path).fileName();
    }
    return stored;
}

std::optional<LanguageFile> readLanguageFileReporting(const QString& path)
{
    auto file = LanguageFile::read(path);
    if (file && !file->problems().empty())
        std::fprintf(stderr, "%s:\n%s\n", qPrintable(QDir::toNativeSeparators(path)),
                     qPrintable(file->problemReport()));
    return file;
}

bool loadProgramLanguage(const LanguageFolders& folders, const QString& fileName)
{
    const QString path = folders.locate(fileName);
    if (path.isEmpty())
        return false;
    const auto file = readLanguageFileReporting(path);
    if (!file)
        return false;
    loadProgramTexts(*file);
    return true;
}

} // namespace folian::lang

namespace folian::lang {

LanguageFolders languageFoldersOf(const Settings::Locations& where)
{
    // A sibling of the working folder: "A/B" gives "A/Languages".
    const QString user = QDir::cleanPath(where.defaultTempDir + QStringLiteral("/../Languages"));
    return LanguageFolders(where.programFolder, user);
}

} // namespace folian::lang
