#pragma once
// Where language files are.
//
// The shipped files are in "Languages" beside the program (a build tree or a
// portable copy) or in the installed program data (<prefix>/share/folian/
// Languages); when neither folder exists, the program folder itself holds
// them.  The language tools write into the user's own language folder, which
// is looked at first, so a file made or edited there overlays a shipped one
// of the same name while the program's files never change.
//
// Language file names come from settings, the command line and the user
// (the three-letter code of a new language), so every name is checked to be
// a plain file name in the folder before it is used.
#include <QString>
#include <QStringList>

namespace folian::lang {

inline constexpr const char* kTemplateFile = "FolianLang.trn";
inline constexpr const char* kEnglishFile = "FolianENG.lng";

// A plain file name ("FolianGER.lng", "FolianLang.trn"): no folder parts,
// letters, digits, '_', '-', '.' and blanks only, at most 64 characters, the
// extension ".lng" or ".trn".
bool isSafeLanguageFileName(const QString& name);
// "Folian" + code + ".lng" for a code of three ASCII letters (upper-cased);
// empty for any other code.
QString languageFileNameForCode(const QString& code);

class LanguageFolders {
public:
    LanguageFolders(QString programFolder, QString userFolder);
    // The program's folders and the user's own language folder in the
    // desktop's data place.
    static LanguageFolders native(const QString& programFolder);

    const QString& programFolder() const { return program_; }
    const QString& userFolder() const { return user_; }
    // The shipped language folder (see above).
    QString shippedFolder() const;

    // The file's full path: the user's folder first, then the shipped one;
    // empty when it is in neither or the name is not safe.
    QString locate(const QString& fileName) const;
    // The path the language tools write a file to (the user's folder).
    // Empty when the name is not safe.
    QString writablePath(const QString& fileName) const;
    // The names of every "*.lng" of both folders, each once, in name order.
    QStringList languageFiles() const;

private:
    QString program_;
    QString user_;
};

} // namespace folian::lang
