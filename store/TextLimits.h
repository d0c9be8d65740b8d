#pragma once
// String sizes of the catalogue fields are counted in characters (Unicode
// code points), never in bytes or UTF-16 units.
#include <QString>

namespace folian {

// Number of characters (code points) in s.
qsizetype charCount(const QString& s);
// s cut to at most n characters; never splits a surrogate pair.
QString cutToChars(const QString& s, qsizetype n);

} // namespace folian
