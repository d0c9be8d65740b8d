/*
 * Reads INI-like language files into a list of lines that each keep their raw text, kind and
 * section index, so setValue and text() write a file back with its comments and layout intact.
 * fromBytes caps the size, picks an encoding (UTF-8 by byte-order mark or clean round trip,
 * otherwise a Windows code page from the language's English name or the file name's code), decodes
 * and parses, collecting problems with their line numbers instead of stopping. Section and key
 * lookups ignore case, and the first repeated key counts.
 */
#include "languages/LanguageFile.h"

#include "store/FileLayer.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace folian::lang {
namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// Invalid sequences decode to replacement characters, which encode back to
// other bytes; a truncated last sequence does too.
bool validUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

// Cyrillic-script languages by English name and by the three-letter codes
// language files have used for them.
const char* const kCyrillic[] = {
    "russian", "ukrainian", "belarusian", "byelorussian", "bulgarian", "serbian", "macedonian",
    "kazakh", "kyrgyz", "tatar", "mongolian", "bashkir", "chuvash", "tajik",
    "rus", "ukr", "bel", "blr", "bgr", "bul", "srb", "srp", "mki", "mkd", "kkz", "kaz", "kyr", "tat", "mon",
};

// The code of a file named "Folian" + code + ".lng".
QString codeFromFileName(const QString& fileName)
{
    // The whole file name must be Folian, three letters and .lng, in any case: FolianRus.lng gives
    // Rus, anything else an empty string.
    static const QRegularExpression name(QStringLiteral("^Folian([A-Za-z]{3})\\.lng$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = name.match(QFileInfo(fileName).fileName());
    return m.hasMatch() ? m.captured(1) : QString();
}

// A text's line breaks are written "\n" (and "\r"), so a message of several
// lines stays one line of the file.
QString unescaped(QString v)
{
    // Only \n and \r sequences are turned back into breaks; other backslashes stay as written.
    if (v.contains(u'\\'))
        v.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\r"), QLatin1String("\r"));
    return v;
}

// The inverse of unescaped for line breaks; backslashes themselves are not escaped.
QString escaped(QString v)
{
    return v.replace(u'\n', QLatin1String("\\n")).replace(u'\r', QLatin1String("\\r"));
}

QString unquoted(QString v)
{
    // One pair of enclosing quotes is removed; a lone quote stays.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

Encoding codePageOfLanguage(const QString& nameOrCode)
{
    // Trimmed, without accelerator marks and lower-cased, so "&Russian" matches; any name not in
    // the table, the empty one included, gives Cp1252.
    const QString n = nameOrCode.trimmed().remove(u'&').toLower();
    for (const char* c : kCyrillic)
        if (n == QLatin1String(c))
            return Encoding::Cp1251;
    return Encoding::Cp1252;
}

Encoding detectEncoding(const QByteArray& bytes, const QString& fileName)
{
    // Plain ASCII survives the round trip, so it counts as UTF-8.
    if (bytes.startsWith(kBom) || validUtf8(bytes))
        return Encoding::Utf8;
    // The language's English name is ASCII in every code page.
    const LanguageFile probe = LanguageFile::fromText(QString::fromLatin1(bytes));
    const QString name = probe.value(QStringLiteral("Language"), QStringLiteral("LanguageENG"), QString());
    if (!name.trimmed().isEmpty())
        return codePageOfLanguage(name);
    // Without a name the file name decides: FolianUkr.lng gives ukr and so Cp1251.
    return codePageOfLanguage(codeFromFileName(fileName));
}

QString decodeLanguageText(const QByteArray& bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return utf8.decode(bytes.startsWith(kBom) ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes));
    }
    case Encoding::Cp1251:
    case Encoding::Cp1252: {
        QStringDecoder cp(encoding == Encoding::Cp1251 ? "windows-1251" : "windows-1252",
                          QStringDecoder::Flag::Stateless);
        // If the platform lacks the code page, Latin-1 is used instead.
        if (cp.isValid())
            return cp.decode(bytes);
        return QString::fromLatin1(bytes);
    }
    }
    return {};
}

LanguageFile LanguageFile::fromBytes(const QByteArray& input, const QString& fileName)
{
    QByteArray bytes = input;
    std::vector<Problem> early;
    // read() asks for one byte over the limit; such input is cut to the limit and then just after
    // its last line break, or left at the limit when no break lies past the first byte.
    if (bytes.size() > kMaxLanguageFileBytes) {
        // Cut at the last line break inside the limit, so no line is read half.
        bytes.truncate(kMaxLanguageFileBytes);
        const qsizetype nl = bytes.lastIndexOf('\n');
        if (nl > 0)
            bytes.truncate(nl + 1);
        early.push_back({0, QStringLiteral("the file is larger than %1 bytes; only its beginning was read")
                                .arg(kMaxLanguageFileBytes)});
    }
    const Encoding encoding = detectEncoding(bytes, fileName);
    LanguageFile f = fromText(decodeLanguageText(bytes, encoding));
    f.encoding_ = encoding;
    // parse clears problems_, so the size notice is added afterwards, in front of the parse
    // problems.
    f.problems_.insert(f.problems_.begin(), early.begin(), early.end());
    return f;
}

LanguageFile LanguageFile::fromText(const QString& text)
{
    LanguageFile f;
    f.parse(text);
    return f;
}

std::optional<LanguageFile> LanguageFile::read(const QString& path)
{
    QFile file(path);
    // A missing path, a folder or a file that will not open gives no result rather than an empty
    // file.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte over the limit tells a file that is too large.
    const QByteArray bytes = file.read(kMaxLanguageFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return fromBytes(bytes, path);
}

void LanguageFile::parse(const QString& text)
{
    lines_.clear();
    sectionNames_.clear();
    problems_.clear();
    // current is -1 until the first section header; number counts lines from 1.
    int current = -1;
    int number = 0;
    const QStringList rawLines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        const QString& raw = rawLines[i];
        ++number;
        // The split gives one empty piece after a final line break.
        if (i == rawLines.size() - 1 && raw.isEmpty())
            break;
        const QString line = raw.trimmed();
        // Every line keeps its untrimmed text and the section it falls in, so text() can write it
        // back unchanged.
        Line l{Kind::Blank, raw, {}, {}, current};
        if (line.isEmpty()) {
            lines_.push_back(l);
            continue;
        }
        if (line.startsWith(u';')) {
            l.kind = Kind::Comment;
            lines_.push_back(l);
            continue;
        }
        if (line.startsWith(u'[')) {
            // "[ ]", "[]" or a bracket never closed give no name; text after the ] is ignored.
            const qsizetype close = line.indexOf(u']');
            const QString name = close > 0 ? line.mid(1, close - 1).trimmed() : QString();
            if (name.isEmpty()) {
                l.kind = Kind::Skipped;
                problems_.push_back({number, QStringLiteral("a section line without a name")});
                lines_.push_back(l);
                continue;
            }
            // A repeated header, in any case, reuses the earlier section's index, so both parts
            // form one section.
            current = findSection(name);
            if (current < 0) {
                sectionNames_ << name;
                current = int(sectionNames_.size() - 1);
            }
            l.kind = Kind::Section;
            l.name = name;
            l.section = current;
            lines_.push_back(l);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq > 0 ? line.left(eq).trimmed() : QString();
        if (key.isEmpty() || current < 0) {
            l.kind = Kind::Skipped;
            // For example "hello" is not a section, key or comment, "=x" is a value without a key,
            // and "a=b" before any header is a key before the first section.
            problems_.push_back({number, eq < 0       ? QStringLiteral("not a section, key or comment")
                                         : key.isEmpty() ? QStringLiteral("a value without a key")
                                                         : QStringLiteral("a key before the first section")});
            lines_.push_back(l);
            continue;
        }
        // Quotes are removed before escapes are read, so Key = " a\nb " keeps its outer blanks and
        // holds a line break.
        QString value = unescaped(unquoted(line.mid(eq + 1).trimmed()));
        if (value.size() > kMaxLanguageValueChars) {
            value.truncate(kMaxLanguageValueChars);
            problems_.push_back({number, QStringLiteral("the value of %1 is longer than %2 characters and was cut")
                                             .arg(key.left(64))
                                             .arg(kMaxLanguageValueChars)});
        }
        l.kind = Kind::Entry;
        l.name = key;
        l.value = value;
        lines_.push_back(l);
    }
}

QString LanguageFile::problemReport() const
{
    QStringList out;
    for (const Problem& p : problems_)
        out << (p.line > 0 ? QStringLiteral("line %1: %2").arg(p.line).arg(p.what) : p.what);
    return out.join(u'\n');
}

int LanguageFile::findSection(const QString& name) const
{
    for (qsizetype i = 0; i < sectionNames_.size(); ++i)
        if (sectionNames_[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool LanguageFile::hasSection(const QString& section) const { return findSection(section) >= 0; }

QStringList LanguageFile::sections() const { return sectionNames_; }

const LanguageFile::Line* LanguageFile::find(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    if (s < 0)
        return nullptr;
    // The first of repeated keys counts, as with the platform's INI reading.
    for (const Line& l : lines_)
        if (l.kind == Kind::Entry && l.section == s && l.name.compare(key, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QStringList LanguageFile::keys(const QString& section) const
{
    QStringList out;
    for (const auto& [k, v] : entries(section))
        out << k;
    return out;
}

std::vector<std::pair<QString, QString>> LanguageFile::entries(const QString& section) const
{
    std::vector<std::pair<QString, QString>> out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    for (const Line& l : lines_) {
        if (l.kind != Kind::Entry || l.section != s)
            continue;
        // A key already taken in any case is skipped, so only its first occurrence counts, as in
        // find.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const auto& e) {
            return e.first.compare(l.name, Qt::CaseInsensitive) == 0;
        });
        if (!seen)
            out.emplace_back(l.name, l.value);
    }
    return out;
}

std::optional<QString> LanguageFile::value(const QString& section, const QString& key) const
{
    if (const Line* l = find(section, key))
        return l->value;
    return std::nullopt;
}

QString LanguageFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    // The fallback is only for a missing key; a present empty value returns empty.
    return value(section, key).value_or(fallback);
}

void LanguageFile::setValue(const QString& section, const QString& key, const QString& value)
{
    // Line breaks are escaped, and the text is quoted when it has outer blanks or already starts
    // and ends with a quote, so reading it back gives value unchanged: "  x" is written as Key="
    // x".
    QString text = escaped(value);
    // Blanks at either end survive in quotes.
    if (text != text.trimmed() || (text.startsWith(u'"') && text.endsWith(u'"') && text.size() >= 2))
        text = u'"' + text + u'"';
    const QString raw = key + u'=' + text;
    if (const Line* found = find(section, key)) {
        // find returns a pointer into lines_, turned back into an index to edit that line in
        // place; l.value keeps the unescaped text.
        Line& l = lines_[size_t(found - lines_.data())];
        l.value = value;
        l.raw = raw;
        return;
    }
    int s = findSection(section);
    if (s < 0) {
        // A new section goes at the end, after a blank line unless the file is empty or already
        // ends with one.
        if (!lines_.empty() && lines_.back().kind != Kind::Blank)
            lines_.push_back({Kind::Blank, QString(), {}, {}, int(sectionNames_.size()) - 1});
        sectionNames_ << section;
        s = int(sectionNames_.size() - 1);
        lines_.push_back({Kind::Section, u'[' + section + u']', section, {}, s});
        lines_.push_back({Kind::Entry, raw, key, value, s});
        return;
    }
    // After the section's last entry (before blank lines that end it).
    size_t at = 0;
    // at ends after the section's last entry or header, so trailing blanks and comments stay
    // behind the new entry.
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].section == s && (lines_[i].kind == Kind::Entry || lines_[i].kind == Kind::Section))
            at = i + 1;
    lines_.insert(lines_.begin() + qsizetype(at), Line{Kind::Entry, raw, key, value, s});
}

QString LanguageFile::text() const
{
    QString out;
    for (const Line& l : lines_) {
        // Every line, the last included, ends with CRLF whatever breaks the file was read with.
        out += l.raw;
        out += QLatin1String("\r\n");
    }
    return out;
}

void LanguageFile::write(const QString& path) const { writeLanguageText(path, text()); }

void writeLanguageText(const QString& path, const QString& text)
{
    // The mark is always written, so reading the file back picks UTF-8 whatever encoding it was
    // read in.
    fileops::writeAtomic(path, kBom + text.toUtf8());
}

} // namespace folian::lang
