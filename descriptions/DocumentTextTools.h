#pragma once
// The line tools on formatted text: a range of a document is sorted or
// joined keeping each piece's character formatting.  The description
// editor applies them to its selection; folian-cli text to a whole
// description inside a catalogue.
#include "descriptions/TextTools.h"

#include <QLocale>

class QTextDocument;

namespace folian::descr {

// A range of document positions.
struct DocRange {
    int from = 0;
    int to = 0;
};

// The lines (paragraph parts) inside range sorted as sortedLineOrder says,
// one paragraph each, every piece keeping its formatting.  A range that
// runs to the start of the next paragraph keeps that break.  Returns the
// sorted range.
DocRange sortLinesInDocument(QTextDocument& doc, DocRange range, const QLocale& locale);

// Every paragraph break inside range becomes one blank in the formatting
// of the text before it.  Returns the joined range.
DocRange joinLinesInDocument(QTextDocument& doc, DocRange range);

// The text of range in upper or lower case, each piece keeping its
// formatting.  Returns the converted range (its length may change).
DocRange convertCaseInDocument(QTextDocument& doc, DocRange range, LetterCase to, const QLocale& locale);

// The whole text of doc as a range.
DocRange wholeDocument(const QTextDocument& doc);

} // namespace folian::descr
