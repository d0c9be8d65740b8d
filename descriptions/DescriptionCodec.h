#pragma once
// The one place where stored description bytes become the document the
// editor shows, and back.
#include <QByteArray>
#include <QString>
#include <QTextDocument>

namespace folian::descr {

// Fills doc (cleared first) from the stored description bytes.
void loadDescription(QTextDocument& doc, const QByteArray& stored);
// The bytes stored for doc.
QByteArray saveDescription(const QTextDocument& doc);

// TXT view: the stored bytes shown as source text, byte for byte.
QString sourceText(const QByteArray& stored);
// TXT view back to bytes.  Characters beyond one byte are written as RTF
// Unicode escapes so that nothing typed is lost.
QByteArray sourceBytes(const QString& text);

} // namespace folian::descr
