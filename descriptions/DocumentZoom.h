#pragma once
// Zoom of a description by scaling what it shows: character sizes and
// picture sizes.  The editor shows a scaled copy of the stored formatting
// and scales it back before writing, so the stored sizes never change.
#include <QTextDocument>

namespace folian::descr {

// Scales font sizes (and the default font) and picture sizes of the whole
// document by factor.  Call with the reciprocal to undo.  The document's
// undo history is not touched; callers decide whether to keep it.
void scaleDocument(QTextDocument& doc, double factor);
// Scales the characters in [from, to) only (pasted text at a zoom).
void scaleRange(QTextDocument& doc, int from, int to, double factor);

} // namespace folian::descr
