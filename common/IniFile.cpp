/*
 * Reads, edits and atomically rewrites an INI file held in memory as ordered sections of ordered
 * entries. load() rebuilds sections_ from disk, the accessors look up sections and keys through
 * find() without regard to case, and save() writes the same order back.
 */
#include "common/IniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace folian {

bool IniFile::load()
{
    // Cleared first, so a failed open leaves an empty image rather than stale content.
    sections_.clear();
    QFile f(path_);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    Section* current = nullptr;
    while (!in.atEnd()) {
        const QString raw = in.readLine();
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A repeated header, in any case, continues the earlier section instead of starting a
            // new one.
            current = find(name);
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        // Splits at the last '=' of the raw line so keys can hold '=', e.g. "C:/a=b.fln=3" gives
        // key "C:/a=b.fln" and value "3"; lines without '=' or before any section are skipped.
        const qsizetype eq = raw.lastIndexOf(u'=');
        if (eq <= 0 || !current)
            continue;
        const QString key = raw.left(eq).trimmed();
        const QString value = raw.mid(eq + 1).trimmed();
        if (key.isEmpty())
            continue;
        bool replaced = false;
        // A repeated key updates the earlier entry and keeps its position and spelling, so the
        // last value wins.
        for (Entry& e : current->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                e.value = value;
                replaced = true;
                break;
            }
        if (!replaced)
            current->entries.push_back({key, value});
    }
    return true;
}

bool IniFile::save() const
{
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    bool first = true;
    for (const Section& s : sections_) {
        // Sections are separated by one blank line, with none before the first.
        if (!first)
            out << '\n';
        first = false;
        out << '[' << s.name << "]\n";
        for (const Entry& e : s.entries)
            out << e.key << '=' << e.value << '\n';
    }
    out.flush();
    return f.commit();
}

IniFile::Section* IniFile::find(const QString& name)
{
    for (Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::find(const QString& name) const
{
    // Reuses the non-const lookup, which only reads, so the cast modifies nothing.
    return const_cast<IniFile*>(this)->find(name);
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    // Line breaks cannot be stored; such keys and values are cut at the break.
    auto clean = [](QString t) {
        // Cuts at the first CR or LF, e.g. "abc\ndef" keeps "abc", so save() never writes a line
        // that load() would split.
        const qsizetype n = t.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        return n < 0 ? t : t.left(n);
    };
    const QString k = clean(key).trimmed(), v = clean(value).trimmed();
    Section* s = find(section);
    // A missing section is created with its name as given and appended after the existing ones.
    if (!s) {
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    for (Entry& e : s->entries)
        if (e.key.compare(k, Qt::CaseInsensitive) == 0) {
            e.value = v;
            return;
        }
    s->entries.push_back({k, v});
}

void IniFile::remove(const QString& section, const QString& key)
{
    // Drops every entry matching the key; the section stays even when it is left empty.
    if (Section* s = find(section))
        std::erase_if(s->entries, [&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            out << e.key;
    return out;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section& s : sections_)
        out << s.name;
    return out;
}

} // namespace folian
