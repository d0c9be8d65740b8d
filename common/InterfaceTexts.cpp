/*
 * Serves interface texts by section and key from a process-wide table filled from a language file
 * or by set(), and falls back to the built-in English when the table lacks an entry.
 */
#include "common/InterfaceTexts.h"

#include "common/IniFile.h"

#include <QFileInfo>
#include <QHash>

namespace folian {
namespace {

// Section and key compare without regard to case, as in language files.
QString slot(const QString& section, const QString& key)
{
    // Keys read from a file cannot hold a newline, so the joined slot separates section from key.
    return section.toLower() + QLatin1Char('\n') + key.toLower();
}

QHash<QString, QString>& loaded()
{
    static QHash<QString, QString> texts;
    return texts;
}

} // namespace

QString tx(const char* section, const char* key, const char* english)
{
    // With nothing loaded the lookup is skipped and the English text, decoded from UTF-8, is
    // returned.
    const QHash<QString, QString>& l = loaded();
    if (!l.isEmpty()) {
        const auto it = l.constFind(slot(QString::fromLatin1(section), QString::fromLatin1(key)));
        if (it != l.constEnd())
            return *it;
    }
    return QString::fromUtf8(english);
}

QString tx(const Text& text) { return tx(text.section, text.key, text.english); }

bool InterfaceTexts::load(const QString& path)
{
    IniFile file(path);
    if (!QFileInfo::exists(path) || !file.load())
        return false;
    // Built aside and swapped in only when the file loaded, so a failed load keeps the previous
    // texts.
    QHash<QString, QString> texts;
    for (const QString& section : file.sections())
        for (const QString& key : file.keys(section))
            texts.insert(slot(section, key), file.value(section, key).value_or(QString()));
    loaded() = std::move(texts);
    return true;
}

void InterfaceTexts::set(const QString& section, const QString& key, const QString& text)
{
    loaded().insert(slot(section, key), text);
}

// Afterwards every tx() call returns its English text until texts are loaded or set again.
void InterfaceTexts::clear() { loaded().clear(); }

} // namespace folian
