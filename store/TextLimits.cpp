/*
 * Counts and cuts strings by code point, and finds and escapes control characters for display. A
 * high surrogate followed by a low one counts as one character, and an unpaired surrogate counts
 * as one on its own.
 */
#include "TextLimits.h"

namespace folian {

qsizetype charCount(const QString& s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Example: "a" followed by an emoji is 3 UTF-16 units but counts 2.
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

QString cutToChars(const QString& s, qsizetype n)
{
    if (s.size() <= n) // fast path: at most n UTF-16 units means at most n characters
        return s;
    qsizetype chars = 0, i = 0;
    while (i < s.size() && chars < n) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            i += 2;
        else
            ++i;
        // Example: two emoji with n = 1 gives i = 2 and keeps the first pair whole.
        ++chars;
    }
    return s.left(i);
}

bool isControlCharacter(QChar c)
{
    return c.category() == QChar::Other_Control || c.unicode() == 0x2028 || c.unicode() == 0x2029;
}

std::optional<QChar> firstControlCharacter(const QString& s)
{
    for (QChar c : s)
        if (isControlCharacter(c))
            return c;
    return std::nullopt;
}

QString controlCharacterName(QChar c)
{
    return c.unicode() <= 0xff ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                               : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

QString escapeControls(const QString& s, bool keepLayout)
{
    // With no control character, s is returned as it is.
    if (!firstControlCharacter(s))
        return s;
    QString out;
    out.reserve(s.size() + 8);
    for (QChar c : s) {
        if (!isControlCharacter(c) || (keepLayout && (c == QLatin1Char('\n') || c == QLatin1Char('\t'))))
            out += c;
        else
            out += controlCharacterName(c);
    }
    return out;
}

} // namespace folian
