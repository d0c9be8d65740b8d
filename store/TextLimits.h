#pragma once
// String sizes of the catalogue fields are counted in characters (Unicode
// code points), never in bytes or UTF-16 units.
#include <QString>
#include <optional>

namespace folian {

// Number of characters (code points) in s.
qsizetype charCount(const QString& s);
// s cut to at most n characters; never splits a surrogate pair.
QString cutToChars(const QString& s, qsizetype n);

// Characters that move a terminal or break a line or a column when text is
// printed: the control characters (C0, DEL, C1) and the line and paragraph
// separators.
bool isControlCharacter(QChar c);
// The first of them in s, or nullopt.
std::optional<QChar> firstControlCharacter(const QString& s);
// How a control character is written where it is shown: \xHH (\uHHHH
// above U+00FF).
QString controlCharacterName(QChar c);
// s with every control character written as controlCharacterName, for
// printing; line breaks and TABs stay when keepLayout is set (multi-line
// text such as a description).
QString escapeControls(const QString& s, bool keepLayout = false);

} // namespace folian
