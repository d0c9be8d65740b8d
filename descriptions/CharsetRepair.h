#pragma once
// The garbled-charset repair: text typed in the Cyrillic code page but
// declared in the Western character set shows as accented Latin letters
// ("Ïðèâåò" for "Привет").  The repair reads such text again as Cyrillic.
// It works on the loaded document, so it mends descriptions whatever form
// their RTF has (this program writes non-ASCII characters as \uN, where
// changing the declared character set alone would change nothing).
#include <QString>

class QTextDocument;

namespace folian::descr {

// The text read again: every character the Western code page (1252) holds
// as a byte from 0x80 up becomes the character of that byte in the Cyrillic
// code page (1251); others stay.
QString westernAsCyrillic(const QString& text);

// Repairs the runs of doc declared in the Western character set (or in
// none) and declares them Cyrillic, in one edit block (one undo step).
// Returns the number of characters that changed.
int repairGarbledText(QTextDocument& doc);

} // namespace folian::descr
