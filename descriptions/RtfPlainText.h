#pragma once
// Plain text straight from RTF bytes, and plain text as minimal RTF.
//
// rtfToPlainText() builds no document: it is the fast path used by search,
// the command line and file-link lookups. It returns the visible text of the
// body (hidden \v text included, field results without their instructions,
// list labels taken from the \listtext/\pntext fallbacks). Paragraphs are separated by
// "\n"; table cells end with "\t" and rows with "\n"; \line gives "\n".
// Input that is not RTF (a description imported from a text file) is
// returned decoded as text: UTF-8 when valid, else windows-1252.
//
// plainTextToRtf() writes text as a valid RTF document in the editor's
// default font (Arial 11 pt): every line of the input (split at CR LF, CR or
// LF) becomes a paragraph, tabs become \tab, characters outside ASCII are
// written as \uN? escapes. rtfToPlainText(plainTextToRtf(s)) == s for any s
// without CR characters.

#include <QByteArray>
#include <QString>

namespace folian {

// True when the bytes start (after white space or a UTF-8 byte order mark)
// with "{\rtf".
bool isRtf(const QByteArray& data);

QString rtfToPlainText(const QByteArray& rtf);

QByteArray plainTextToRtf(const QString& text);

// Appends `text` to `out` as RTF body text: \\ \{ \} escaped, non-ASCII as
// \uN?, tab as \tab, line breaks as \line (when lineBreaksAsLine) or \par.
void appendRtfEscaped(QByteArray& out, QStringView text, bool lineBreaksAsLine = false);

} // namespace folian
