#pragma once
// The words of a description that the spelling check looks at.
//
// Words are runs of letters, joined across an apostrophe or a point between
// letters; anything else (hyphens, dashes, punctuation) parts them.  Tokens that are addresses or
// paths (web and mail addresses, branch and file links, telephone links,
// anything holding "/", "\" or "@") are skipped whole, and so are words with
// digits, words of one letter and words written all in capitals
// (abbreviations).  A typographic apostrophe counts as "'".
#include <QList>
#include <QString>

class QTextDocument;

namespace folian::spelling {

struct Word {
    int position = 0;  // in the text given (or in the document)
    int length = 0;
    QString text;      // with typographic apostrophes made plain
    bool operator==(const Word&) const = default;
};

// The words to check in a piece of plain text (one paragraph, or a whole
// description's plain text), positions relative to its start.
QList<Word> wordsToCheck(const QString& text);

// The words to check in doc between positions from and to (to < 0: the end);
// a word that crosses either end is taken whole.  Positions are document
// positions.
QList<Word> wordsToCheck(const QTextDocument& doc, int from = 0, int to = -1);

} // namespace folian::spelling
