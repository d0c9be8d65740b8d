#include "SpellingWords.h"

#include <QTextBlock>
#include <QTextDocument>

namespace folian::spelling {
namespace {

bool isSpace(QChar c) { return c.isSpace() || c == QChar::ObjectReplacementCharacter || c == QChar::LineSeparator; }

// A token between spaces that is an address, a path or a link token rather
// than words.
bool isAddressLike(QStringView token)
{
    static const char* const marks[] = {"/", "\\", "@", "://", "www.", "gopher:", "wais:", "<file:", "mailto:"};
    for (const char* m : marks)
        if (token.contains(QLatin1String(m), Qt::CaseInsensitive))
            return true;
    return false;
}

bool worthChecking(QStringView word)
{
    if (word.size() < 2)
        return false;
    bool anyLower = false;
    for (const QChar c : word) {
        if (c.isDigit() || c == u'_' || c == u'.')
            return false;
        anyLower = anyLower || c.isLower();
    }
    return anyLower;  // all capitals: an abbreviation
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'_'; }

// Joins the parts of "don't" and "file.txt" into one word.
bool isJoiner(QChar c) { return c == u'\'' || c == QChar(0x2019) || c == u'.'; }

// The words of one token between spaces: runs of letters (digits and "_"
// included, so that "R2D2" stays one word to skip), joined across an
// apostrophe or a point between two of them.
void wordsOfToken(const QString& text, int start, int end, QList<Word>& out)
{
    int i = start;
    while (i < end) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < end && (isWordChar(text[j]) || (isJoiner(text[j]) && j + 1 < end && isWordChar(text[j + 1]))))
            ++j;
        const QStringView word(text.constData() + i, j - i);
        if (worthChecking(word)) {
            QString plain = word.toString();
            plain.replace(QChar(0x2019), u'\'');
            out.append({i, j - i, plain});
        }
        i = j;
    }
}

} // namespace

QList<Word> wordsToCheck(const QString& text)
{
    QList<Word> out;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        while (i < n && isSpace(text[i]))
            ++i;
        int j = i;
        while (j < n && !isSpace(text[j]))
            ++j;
        if (j > i && !isAddressLike(QStringView(text).mid(i, j - i)))
            wordsOfToken(text, i, j, out);
        i = j;
    }
    return out;
}

QList<Word> wordsToCheck(const QTextDocument& doc, int from, int to)
{
    QList<Word> out;
    if (to < 0)
        to = doc.characterCount();
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        const int base = b.position();
        for (Word w : wordsToCheck(b.text())) {
            w.position += base;
            if (w.position + w.length > from && w.position < to)
                out.append(w);
        }
    }
    return out;
}

} // namespace folian::spelling
