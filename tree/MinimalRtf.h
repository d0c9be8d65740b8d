#pragma once
// Plain text <-> RTF, minimal: enough for descriptions made from plain text
// (text import, command line) and for showing a description as text.  The
// RTF codec of the description editor replaces both functions; until then
// the store and the command line use these.
#include <QByteArray>
#include <QString>

namespace folian::minimalrtf {

// A valid RTF document holding text: one paragraph per line, TABs as \tab,
// characters beyond ASCII as \uN with a '?' fallback.
QByteArray plainTextToRtf(const QString& text);

// The text of an RTF document: paragraphs and line breaks become '\n', \tab
// a TAB; font, colour and style tables, pictures and other destinations are
// skipped.  Never fails: malformed input gives whatever text could be read.
// Input that does not start with "{\rtf" is taken as plain text (UTF-8).
QString rtfToPlainText(const QByteArray& rtf);

} // namespace folian::minimalrtf
