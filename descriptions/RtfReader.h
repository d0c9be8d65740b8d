#pragma once
// RTF bytes -> QTextDocument.
//
// readRtf() replaces the whole content of `doc` with the document described
// by `rtf`: text (code pages, \uN), character formats (font, size, bold,
// italic, strike, every underline kind, super/subscript, colours, \highlight
// and \cb, hidden \v), paragraph formats (alignment, indents, spacing,
// \sl/\slmult), lists (\listtable/\ls and old \pn), tables (nested too),
// pictures (PNG, JPEG, DIB drawn; metafiles kept), hyperlink fields and the
// individual background group. See RtfFormat.h for the mapping and the user
// properties that keep what QTextDocument cannot show.
//
// Qt gives a table one set of column widths. An outermost table of up to
// descr::kLongTableRows rows whose rows have different cell boundaries
// (\cellx) is built on the union of all of them, each cell spanning the
// columns between its own left and right boundary, so every cell shows at
// its own width; such a text is read twice (the union is known at the
// table's end). Other tables take their first row's columns, and a row's
// cells lie side by side from the left.
//
// It never fails on malformed RTF (it reads what it can), runs in time
// linear in the input and caps group nesting. Input that does not start with
// "{\rtf" is taken as plain text (UTF-8 when valid, else windows-1252), the
// way a description imported from a text file is shown.
// The document's undo stack is cleared; the modified flag is reset.

#include <QByteArray>

class QTextDocument;

namespace folian {

void readRtf(const QByteArray& rtf, QTextDocument* doc);

// Reads `rtf` for showing only: every table (nested ones too) that has more
// than `longTableRows` rows keeps its first `shownRows`, and the text of its
// further rows is read past without being built, so a very long table costs
// little more than its shown part. Returns the number of rows left out (0:
// the document is whole). A document read this way must never be written
// in place of `rtf`.
int readRtfShowingPart(const QByteArray& rtf, QTextDocument* doc, int longTableRows, int shownRows);

} // namespace folian
