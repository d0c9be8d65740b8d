/*
 * Finds installed Hunspell dictionaries, each a readable .aff and .dic pair, in a list of folders,
 * and picks one for a wanted language, for the system locale or for a script. Language codes go
 * through normalised() before every comparison, so "en-us", "EN_US" and "en_US.UTF-8" all match
 * "en_US". findDictionaries builds the sorted list that dictionaryFor, defaultDictionary and
 * dictionaryForScript search. scriptOfLanguage and scriptOfWord give the scripts by which a word
 * and a dictionary are paired.
 */
#include "SpellDictionaries.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>

namespace folian::spelling {
namespace {

// "en-us", "EN_US" -> "en_US"; "ru" stays "ru".
QString normalised(const QString& code)
{
    QString c = code.trimmed();
    c.replace(u'-', u'_');
    // The code is trimmed and its "-" turned into "_" before the cut, so "en-us.UTF-8" becomes
    // "en_us".
    const qsizetype cut = c.indexOf(u'.');  // "ru_RU.UTF-8"
    if (cut >= 0)
        c.truncate(cut);
    const qsizetype sep = c.indexOf(u'_');
    if (sep < 0)
        return c.toLower();
    // Everything after the first "_" is uppercased: "de_de" gives "de_DE", and "EN_us" gives
    // "en_US".
    return c.left(sep).toLower() + u'_' + c.mid(sep + 1).toUpper();
}

QString languagePart(const QString& code)
{
    const qsizetype sep = code.indexOf(u'_');
    // A code with no country part is its own language: "ru" gives "ru".
    return sep < 0 ? code : code.left(sep);
}

} // namespace

Script Dictionary::script() const { return scriptOfLanguage(language); }

QStringList defaultDictionaryFolders()
{
    QStringList folders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/hunspell");
    // The system folders come after every XDG one. removeDuplicates keeps the first copy of each,
    // so the search order, on which findDictionaries' first-folder-wins rule rests, is kept.
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell/dicts");
    folders.removeDuplicates();
    return folders;
}

QList<Dictionary> findDictionaries(const QStringList& folders)
{
    QList<Dictionary> found;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList affs = dir.entryList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& aff : affs) {
            // chopped(4) drops ".aff", so "de_DE.aff" gives "de_DE", the base name that the .dic
            // file must share.
            const QString language = aff.chopped(4);
            const QFileInfo dic(dir.filePath(language + QStringLiteral(".dic")));
            if (!dic.isFile() || !dic.isReadable())
                continue;
            // Names are compared exactly as the files are named, not normalised. A name already
            // taken from an earlier folder is skipped.
            const bool known = std::any_of(found.cbegin(), found.cend(),
                                           [&](const Dictionary& d) { return d.language == language; });
            if (!known)
                found.append({language, dir.filePath(aff), dic.filePath()});
        }
    }
    // The sort is by QString order, that is by UTF-16 code units, so "de_DE" < "en_US" < "ru_RU".
    // dictionaryFor's "first of the same language" follows this order.
    std::sort(found.begin(), found.end(), [](const Dictionary& a, const Dictionary& b) { return a.language < b.language; });
    return found;
}

std::optional<Dictionary> dictionaryFor(const QList<Dictionary>& installed, const QString& wanted)
{
    const QString code = normalised(wanted);
    // An empty or blank request finds nothing, rather than matching an entry by prefix.
    if (code.isEmpty())
        return std::nullopt;
    for (const Dictionary& d : installed)
        if (normalised(d.language) == code)
            return d;
    // Of the same language, the one of its own country first ("de_DE",
    // "ru_RU"), American English for English, else the first by name.
    const QString language = languagePart(code);
    // Trace: a wanted "de_AT" with only "de_CH" and "de_DE" installed finds no exact match. Its
    // language "de" gives ownCountry "de_DE", which wins. For "en_GB" the preferred fallback is
    // "en_US".
    const QString ownCountry = language == QLatin1String("en") ? QStringLiteral("en_US")
                                                                : language + u'_' + language.toUpper();
    std::optional<Dictionary> first;
    for (const Dictionary& d : installed) {
        const QString l = normalised(d.language);
        if (l == ownCountry)
            return d;
        // Only the first same-language entry in list order is kept, in case no own-country one
        // turns up later in the loop.
        if (!first && languagePart(l) == language)
            first = d;
    }
    return first;
}

std::optional<Dictionary> defaultDictionary(const QList<Dictionary>& installed, const QString& systemLocale)
{
    if (auto d = dictionaryFor(installed, systemLocale))
        return d;
    // dictionaryFor here also accepts any other English dictionary when "en_US" is missing, before
    // falling back to the list's first entry.
    if (auto d = dictionaryFor(installed, QStringLiteral("en_US")))
        return d;
    if (installed.isEmpty())
        return std::nullopt;
    return installed.first();
}

std::optional<Dictionary> dictionaryForScript(const QList<Dictionary>& installed, Script script)
{
    // Latin and Cyrillic have preferred languages, and each may fall back to another country of
    // that language through dictionaryFor. Greek and Other go straight to the first dictionary of
    // their script.
    if (script == Script::Latin)
        if (auto d = dictionaryFor(installed, QStringLiteral("en_US")))
            return d;
    if (script == Script::Cyrillic)
        if (auto d = dictionaryFor(installed, QStringLiteral("ru_RU")))
            return d;
    for (const Dictionary& d : installed)
        if (d.script() == script)
            return d;
    return std::nullopt;
}

Script scriptOfLanguage(const QString& language)
{
    static const QStringList cyrillic = {QStringLiteral("ru"), QStringLiteral("uk"), QStringLiteral("be"),
                                         QStringLiteral("bg"), QStringLiteral("sr"), QStringLiteral("mk"),
                                         QStringLiteral("kk"), QStringLiteral("mn"), QStringLiteral("ky"),
                                         QStringLiteral("tg")};
    // Only the language part decides: "uk-UA" and "uk_UA" both give "uk".
    const QString l = languagePart(normalised(language));
    if (cyrillic.contains(l))
        return Script::Cyrillic;
    if (l == QLatin1String("el"))
        return Script::Greek;
    // Languages written in other scripts have no dictionary worth guessing
    // here; Latin is by far the common case.
    static const QStringList other = {QStringLiteral("ar"), QStringLiteral("fa"), QStringLiteral("he"),
                                      QStringLiteral("yi"), QStringLiteral("hi"), QStringLiteral("th"),
                                      QStringLiteral("ko"), QStringLiteral("ka"), QStringLiteral("hy")};
    // Any code not listed, including an unknown or empty one, counts as Latin.
    return other.contains(l) ? Script::Other : Script::Latin;
}

Script scriptOfWord(const QString& word)
{
    // Non-letters such as digits and quotes are skipped, and the first letter decides: "123abc" is
    // Latin, and "aбв" is Latin too. A word with no letter gives Other.
    for (const QChar c : word) {
        if (!c.isLetter())
            continue;
        switch (c.script()) {
        case QChar::Script_Latin: return Script::Latin;
        case QChar::Script_Cyrillic: return Script::Cyrillic;
        case QChar::Script_Greek: return Script::Greek;
        default: return Script::Other;
        }
    }
    return Script::Other;
}

QString languageDisplayName(const QString& language)
{
    // A code QLocale cannot place gives the C locale, and the code is then shown as given.
    const QLocale locale(normalised(language));
    if (locale.language() == QLocale::C)
        return language;
    QString name = locale.nativeLanguageName();
    if (name.isEmpty())
        name = QLocale::languageToString(locale.language());
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    // A name of several words ("American English") already says the variant.
    if (language.contains(u'_') && !name.contains(u' ')) {
        QString territory = locale.nativeTerritoryName();
        // The English territory name stands in when the system has no native one.
        if (territory.isEmpty())
            territory = QLocale::territoryToString(locale.territory());
        name += QStringLiteral(" (%1)").arg(territory);
    }
    return name;
}

} // namespace folian::spelling
