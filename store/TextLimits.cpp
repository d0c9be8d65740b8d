#include "TextLimits.h"

namespace folian {

qsizetype charCount(const QString& s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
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
        ++chars;
    }
    return s.left(i);
}

} // namespace folian
