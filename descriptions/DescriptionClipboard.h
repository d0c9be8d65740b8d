#pragma once
// Descriptions on the clipboard as RTF: what the description's writer and
// reader keep (pictures with their original bytes, inserted files, hidden
// text, underline kinds) survives copying between the two panels, and word
// processors exchange formatted text with the editor.
#include <QByteArray>

class QTextCursor;

namespace folian::descr {

// The mime type under which RTF travels on the clipboard.
inline constexpr char kRtfMimeType[] = "text/rtf";

// The selection of cursor as a stored description.
QByteArray selectionToRtf(const QTextCursor& selection);

// Inserts RTF at cursor (replacing its selection).  Pictures get names of
// their own in the target document.  Returns false (and changes nothing)
// when the RTF holds no text and no picture.
bool insertRtf(QTextCursor& cursor, const QByteArray& rtf);

} // namespace folian::descr
