#pragma once
// Pronunciation dictionary files: one pair a line, the word, "=", the
// reading, lines ending in CR LF, UTF-8.  Correction windows only append to
// them; reading one skips every line that is not a sound pair.
#include <QList>
#include <QString>

#include <optional>

namespace folian::speech {

struct WordReading {
    QString word;
    QString reading;
    bool operator==(const WordReading&) const = default;
};

// A line "word=reading" (the word is the part before the first "=").
// Nothing for a line without "=", with an empty word, a word of more than
// one word, control characters, undecodable text, or a line too long to be
// a pair.
std::optional<WordReading> parseDictionaryLine(QStringView line);

struct DictionaryContents {
    QList<WordReading> pairs;
    int skippedLines = 0; // malformed lines (blank lines are not counted)
    QString error;        // set when the file could not be read at all
};

// Reads at most maxBytes of the file; a larger file is an error.
DictionaryContents readDictionary(const QString& path, qint64 maxBytes = 8 << 20);

// Appends one line and CR LF to the file, creating it when needed.
// Returns an error text, empty on success.
QString appendDictionaryLine(const QString& path, const QString& line);

// The name with ".dic" added when it has no extension.
QString withDictionarySuffix(const QString& path);

} // namespace folian::speech
