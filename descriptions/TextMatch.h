#pragma once
// Literal text search inside one plain text, with the options of the find
// window: match case, whole word, and direction.  The search text is never
// a pattern, so no input can make a search slower than one pass over the
// text per start position (bounded by text length times search length).
#include <QString>
#include <QStringView>

namespace folian {

struct MatchOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool backward = false;
};

// The offset of the first match of needle in text, searching forward from
// `from` (a match starting at or after it), or backward from `from` (a match
// ending at or before it, the one nearest to it).  -1 when none, or when the
// needle is empty.  A whole word has no letter, digit or underscore right
// before or after it.
qsizetype findText(QStringView text, QStringView needle, qsizetype from, const MatchOptions& options);

// The line of text that holds offset, without its line break.
QStringView lineAround(QStringView text, qsizetype offset);

// The index of the hit at `at` among all hits of needle in text, counted
// from the start, and the offset of hit number n (the first when there are
// fewer): the same hit found in another rendering of the same text.
int occurrenceOf(QStringView text, QStringView needle, qsizetype at, MatchOptions o);
qsizetype nthOccurrence(QStringView text, QStringView needle, int n, MatchOptions o);

} // namespace folian
