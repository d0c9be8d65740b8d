/*
 * Keeps word/reading pairs twice: in order in a list for saving and listing, and in a hash keyed
 * by lower-case word for lookups while text is rewritten. setPairs() and load() rebuild both
 * together, and apply() only reads the hash.
 */
#include "Lexicon.h"

#include <QSaveFile>

namespace folian::speech {
namespace {

bool inWord(QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'\'' || c == u'-'; }

} // namespace

void Lexicon::setPairs(const QList<WordReading>& pairs)
{
    pairs_.clear();
    byWord_.clear();
    for (const WordReading& p : pairs) {
        const QString key = p.word.toLower();
        // The earlier pair is taken out of the list so that the list and the hash agree; the newer
        // pair goes to the end.
        if (byWord_.contains(key))
            pairs_.removeIf([&](const WordReading& old) { return old.word.toLower() == key; });
        pairs_.append(p);
        byWord_.insert(key, p.reading);
    }
}

QString Lexicon::apply(const QString& text) const
{
    if (byWord_.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Characters outside words (blanks, and punctuation other than apostrophe and hyphen) are
        // copied unchanged.
        if (!inWord(text[i])) {
            out += text[i++];
            continue;
        }
        const qsizetype start = i;
        // A word is the longest run of letters, digits, marks, apostrophes and hyphens, so "don't"
        // and "well-known" are looked up whole, and a pair for "well" does not touch "well-known".
        while (i < n && inWord(text[i]))
            ++i;
        const QStringView word = QStringView(text).mid(start, i - start);
        const auto it = byWord_.constFind(word.toString().toLower());
        if (it != byWord_.constEnd())
            out += *it;
        else
            out += word;
    }
    return out;
}

QString Lexicon::save(const QString& path) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    for (const WordReading& p : pairs_)
        f.write((p.word + QLatin1Char('=') + p.reading).toUtf8() + "\r\n");
    // Until commit() succeeds, the file at path keeps its old contents.
    if (!f.commit())
        return f.errorString();
    return {};
}

DictionaryContents Lexicon::load(const QString& path)
{
    DictionaryContents c = readDictionary(path);
    // On an error the current pairs stay as they were.
    if (c.error.isEmpty())
        setPairs(c.pairs);
    return c;
}

} // namespace folian::speech
