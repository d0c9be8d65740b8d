#pragma once
// Very long tables shown in part.  Laying out a table takes Qt time in
// proportion to all its rows, so a description opened in the editor shows
// only the first rows of a very long table until the user goes into it.
// Only the shown document is shortened: the stored description is never
// written from it.
#include <QTextDocument>

namespace folian::descr {

// A table with more rows than this is shown in part.
inline constexpr int kLongTableRows = 400;
// The rows shown of such a table.
inline constexpr int kShownTableRows = 100;

// Removes every row past kShownTableRows from each table of doc (nested
// ones included) that has more than kLongTableRows rows.  Returns the
// number of rows removed (0: the document is whole).
int shortenLongTables(QTextDocument& doc);

} // namespace folian::descr
