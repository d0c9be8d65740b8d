#pragma once
// Very long tables shown in part.  Laying out a table takes Qt time in
// proportion to all its rows, so a description opened in the editor shows
// only the first rows of a very long table until the user goes into it.
// Only the shown document is shortened: the stored description is never
// written from it.
#include <QByteArray>
#include <QTextDocument>

namespace folian::descr {

// A table with more rows than this is shown in part.
inline constexpr int kLongTableRows = 400;
// The rows shown of such a table.
inline constexpr int kShownTableRows = 100;

// Loads the stored description for showing: each table (nested ones
// included) with more than kLongTableRows rows shows its first
// kShownTableRows, the rest is not even built.  Returns the number of rows
// left out (0: the document is whole and may be saved from).
int loadDescriptionShowingPart(QTextDocument& doc, const QByteArray& stored);

} // namespace folian::descr
