/*
 * Reads and appends pronunciation dictionary files. readDictionary checks the file size, strips a
 * UTF-8 byte order mark and decodes the text. It then splits the text on LF, dropping a trailing
 * CR, and passes each non-blank line to parseDictionaryLine, counting the lines it rejects.
 */
#include "DictionaryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace folian::speech {
namespace {

constexpr int kMaxLine = 1000;

// Accepts letters, digits, combining marks, apostrophe and hyphen, so a space inside the word
// rejects the line.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'\'' || c == u'-' || c.isMark(); }

} // namespace

std::optional<WordReading> parseDictionaryLine(QStringView line)
{
    if (line.size() > kMaxLine)
        return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    for (QChar c : line)
        if ((c.category() == QChar::Other_Control && c != u'\t') || c == QChar::ReplacementCharacter)
            return std::nullopt;
    // Blanks around both sides are dropped: "colonel = kernel" gives colonel and kernel. An empty
    // reading is kept.
    const QString word = line.left(eq).trimmed().toString();
    const QString reading = line.mid(eq + 1).trimmed().toString();
    if (word.isEmpty())
        return std::nullopt;
    for (QChar c : word)
        if (!isWordChar(c))
            return std::nullopt;
    return WordReading{word, reading};
}

DictionaryContents readDictionary(const QString& path, qint64 maxBytes)
{
    DictionaryContents result;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.error = f.errorString();
        return result;
    }
    // The size is checked before reading, so an oversized file is refused rather than cut off.
    if (f.size() > maxBytes) {
        result.error = QStringLiteral("The file is larger than a dictionary can be.");
        return result;
    }
    QByteArray bytes = f.read(maxBytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (auto pair = parseDictionaryLine(line))
            result.pairs.append(*pair);
        else
            ++result.skippedLines;
    }
    return result;
}

QString appendDictionaryLine(const QString& path, const QString& line)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return f.errorString();
    const QByteArray bytes = line.toUtf8() + "\r\n";
    // A short write or a failed flush returns the file's error text.
    if (f.write(bytes) != bytes.size() || !f.flush())
        return f.errorString();
    return {};
}

QString withDictionarySuffix(const QString& path)
{
    // "words" becomes "words.dic"; "words.txt" and an empty path come back unchanged.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".dic");
}

} // namespace folian::speech
