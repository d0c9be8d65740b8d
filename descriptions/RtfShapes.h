#pragma once
// Text boxes read from shape groups ({\shp ...} holding {\shptxt ...}).
//
// The text box's text is shown as text of the description, each of its
// characters carrying RtfProperty::CharShape = the name of a document
// resource that holds the whole shape group as read (the shape's position,
// size, lines and fill have no place in the document). Beside it the
// resource `<name>#text` holds the text the shape showed when read. The
// writer puts the group back in place of the text while the text is still
// exactly that, and writes the text itself once it was changed.

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>

class QTextDocument;

namespace folian {

// Where a shape's text stands in the document.
struct ShapeSpan {
    int start = -1;          // first character carrying the shape
    int end = -1;            // one past the last one
    bool contiguous = true;  // no other character stands between them
};

// The spans of every shape whose text the document holds, by resource name.
std::map<QString, ShapeSpan> shapeSpans(const QTextDocument& doc);

// The text a shape shows now: `before` paragraph ends, its span's
// characters (paragraph ends as U+2029), then `after` paragraph ends. Empty
// when the span is not contiguous, the paragraph ends are not there, or it
// crosses a table, cell or frame (then the group cannot stand for it).
// `rawText` is doc.toRawText().
QString shapeShownText(const QTextDocument& doc, const QString& rawText, const ShapeSpan& span,
                       int before, int after);

// The group with every font word (\fN) renumbered by `font` (N -> new
// number); \bin data is passed over. With a `font` that returns N unchanged
// it only visits them.
QByteArray renumberFonts(const QByteArray& group, const std::function<int(int)>& font);

// The resource holding a shape's text as read, a QStringList: the text, the
// paragraph ends before the span and those after it (as numbers), then for
// each font the group names its number, character set and name (the writer
// renumbers them into its own font table).
inline QString shapeTextResource(const QString& shape) { return shape + QStringLiteral("#text"); }

} // namespace folian
