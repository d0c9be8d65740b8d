#pragma once
// The language tools of the editor, without their windows: a new language
// file from the template, another language file as the template, and the
// registration of a new language in the template and every language file.
#include "languages/LanguageFile.h"
#include "languages/LanguageFolders.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace folian::lang {

// What the translator gives for a new language.
struct NewLanguage {
    QString englishName; // "Swedish"
    QString nativeName;  // "Svenska"
    QString code;        // "SWE"
    // Whether OK may make the file: both names given and a code of three
    // letters other than the template's "XXX".
    bool complete() const;
    QString fileName() const { return languageFileNameForCode(code); }
};

// The template's text with its placeholders filled: every "XXXXXX" (the
// English name) first, then "XXX" (the code), then "YYYYYY" (the name in the
// language itself); "XXX" is part of "XXXXXX", so the order matters.
QString fillTemplate(QString text, const NewLanguage& language);

// The placeholder entry of the template's "All Languages".
inline constexpr const char* kPlaceholderEntry = "&YYYYYY (XXX),FolianXXX";
// n of the template's entry "L" + n that holds the placeholder.
std::optional<int> placeholderNumber(const LanguageFile& templateFile);

// Another language file made the template of a new language: its language
// names, its entry for the language and the translator's fields set for the
// new language, its third line the new language's comment.
QString textFromOtherTemplate(const LanguageFile& other, const NewLanguage& language, int entryNumber);

// Registers a saved new language: its "All Languages" entry (the name in the
// language replaced by the English one) becomes entry n of the template,
// whose placeholder moves to n + 1, and entry n of every other language
// file.  Files are written to the user's language folder, each atomically.
// Returns the names of files that could not be written.
QStringList registerLanguage(const LanguageFolders& folders, const QString& savedFile, const NewLanguage& language);

// The e-mail that sends a language file to the makers.
QUrl publishMail(const QString& fileName);
// The makers' web page of language files.
QUrl languagesPage();

} // namespace folian::lang

namespace folian::lang {

// A key the template has and a language file lacks, or the other way round.
struct KeyDifference {
    enum Kind { Missing, Extra } kind;
    QString section, key;
};
// The keys of file against the template's, section by section in the
// template's order (the list of languages and the template's placeholders
// aside).
std::vector<KeyDifference> compareWithTemplate(const LanguageFile& file, const LanguageFile& templateFile);

} // namespace folian::lang
