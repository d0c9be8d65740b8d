#pragma once
// Installed Hunspell dictionaries: where they are found, which one serves a
// language, and which script a dictionary's language is written in.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace folian::spelling {

// The writing systems a dictionary can serve.  A word is checked only by a
// dictionary of its own script, so Latin words inside a Russian text are not
// all marked wrong.
enum class Script { Latin, Cyrillic, Greek, Other };

struct Dictionary {
    QString language;   // as the files are named: "en_US", "ru_RU", "de_DE"
    QString affPath;
    QString dicPath;
    Script script() const;
    bool operator==(const Dictionary&) const = default;
};

// Folders searched, first match of a language winning: the user's own
// ("<data>/hunspell" of every XDG data folder, the user's first), then
// /usr/share/hunspell and /usr/share/myspell/dicts.
QStringList defaultDictionaryFolders();

// Every language with both an .aff and a .dic file in folders, sorted by
// language; a language found in two folders comes from the first.
QList<Dictionary> findDictionaries(const QStringList& folders = defaultDictionaryFolders());

// The dictionary for a wanted language ("ru", "ru_RU", "de-DE", "en_us"):
// the exact language, else the same language in its own country ("de"
// finds "de_DE", "en" finds "en_US"), else the first of the same language,
// else nothing.
std::optional<Dictionary> dictionaryFor(const QList<Dictionary>& installed, const QString& wanted);

// The dictionary to use when the user has chosen none: the system locale's
// language, else English (en_US first), else the first installed.
std::optional<Dictionary> defaultDictionary(const QList<Dictionary>& installed, const QString& systemLocale);

// The dictionary that checks words of `script` when the chosen one is of
// another script: English for Latin, Russian for Cyrillic, else the first of
// that script.
std::optional<Dictionary> dictionaryForScript(const QList<Dictionary>& installed, Script script);

// Script of a language code and of a word (its first letter).
Script scriptOfLanguage(const QString& language);
Script scriptOfWord(const QString& word);

// The language's name for menus: "English (United States)", in that language's
// own words when the system knows them.
QString languageDisplayName(const QString& language);

} // namespace folian::spelling
