/*
 * Plain-text search helpers: find a needle forward or backward with case and whole-word options,
 * take the line around an offset, and turn a match position into an occurrence index and back.
 * occurrenceOf and nthOccurrence both count forward matches from 0 with the same options, so
 * nthOccurrence(occurrenceOf(at)) finds the match at at.
 */
#include "TextMatch.h"

namespace folian {
namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.category() == QChar::Mark_NonSpacing;
}

bool isWholeWord(QStringView text, qsizetype at, qsizetype length)
{
    // A whole word has no word character on either side. "_", letters, digits and non-spacing
    // marks all count as word characters.
    if (at > 0 && isWordChar(text[at - 1]))
        return false;
    const qsizetype end = at + length;
    return end >= text.size() || !isWordChar(text[end]);
}

} // namespace

qsizetype findText(QStringView text, QStringView needle, qsizetype from, const MatchOptions& options)
{
    if (needle.isEmpty() || needle.size() > text.size())
        return -1;
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!options.backward) {
        qsizetype at = qBound<qsizetype>(0, from, text.size());
        while ((at = text.indexOf(needle, at, cs)) >= 0) {
            // A match that is not a whole word is passed over one character at a time. Trace:
            // "cats cat" with "cat" rejects 0 and finds 5.
            if (!options.wholeWord || isWholeWord(text, at, needle.size()))
                return at;
            ++at;
        }
        return -1;
    }
    // Backward: the match must end at or before `from`.
    const qsizetype limit = qBound<qsizetype>(0, from, text.size());
    // Starting at limit minus the needle's length keeps the match ending at or before limit.
    // Trace: size 10, from 7, needle 3: search from 4, so a match covers at most 4 to 7.
    qsizetype at = limit - needle.size();
    while (at >= 0) {
        at = text.lastIndexOf(needle, at, cs);
        if (at < 0)
            return -1;
        if (!options.wholeWord || isWholeWord(text, at, needle.size()))
            return at;
        --at;
    }
    return -1;
}

QStringView lineAround(QStringView text, qsizetype offset)
{
    offset = qBound<qsizetype>(0, offset, text.size());
    // An offset on a '\n' gives the line that ends there. Trace: "ab\ncd" at 4: start 3, end 5,
    // giving "cd".
    const qsizetype start = offset > 0 ? text.lastIndexOf(u'\n', offset - 1) + 1 : 0;
    qsizetype end = text.indexOf(u'\n', offset);
    if (end < 0)
        end = text.size();
    return text.mid(start, end - start);
}

int occurrenceOf(QStringView text, QStringView needle, qsizetype at, MatchOptions o)
{
    o.backward = false;
    int n = 0;
    // Counts the matches starting before at, which is the 0-based index of the match at at.
    for (qsizetype i = findText(text, needle, 0, o); i >= 0 && i < at; i = findText(text, needle, i + 1, o))
        ++n;
    return n;
}

qsizetype nthOccurrence(QStringView text, QStringView needle, int n, MatchOptions o)
{
    o.backward = false;
    qsizetype first = findText(text, needle, 0, o);
    qsizetype i = first;
    for (; i >= 0 && n > 0; --n)
        i = findText(text, needle, i + 1, o);
    // An n beyond the last match gives the first match. When there is no match at all, first is
    // -1.
    return i >= 0 ? i : first;
}

} // namespace folian
