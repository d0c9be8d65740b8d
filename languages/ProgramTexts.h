#pragma once
// A language file as the whole set of a program's interface texts (the
// editor takes every text of the file at start-up, in one pass, before its
// windows exist), and the choice of the file at start-up.
#include "languages/LanguageFile.h"
#include "languages/LanguageFolders.h"

namespace folian::lang {

// The interface texts become exactly the file's: every section and key.
void loadProgramTexts(const LanguageFile& file);

// The language file to use: the one the "/lng:" switch's code names when
// that file exists, else the stored one.  Returns the name to store.
QString languageFileAtStart(const LanguageFolders& folders, const QString& stored, const QString& switchCode);

// Reads the named file and makes its texts the interface texts; problems
// of the file are reported on the standard error.  False (texts unchanged)
// when the file is not in the language folders.
bool loadProgramLanguage(const LanguageFolders& folders, const QString& fileName);

// Reads a language file for applying; a file with problems (skipped lines,
// cut values) is still used and its problems go to the standard error.
std::optional<LanguageFile> readLanguageFileReporting(const QString& path);

} // namespace folian::lang

#include "common/Settings.h"

namespace folian::lang {

// The language folders of a program: the shipped ones by its program folder,
// the user's own beside its default working folder (in the user's data
// place; a test's settings folder in tests).
LanguageFolders languageFoldersOf(const Settings::Locations& where);

} // namespace folian::lang
