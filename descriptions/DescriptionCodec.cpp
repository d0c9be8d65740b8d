#include "descriptions/DescriptionCodec.h"

namespace folian::descr {

// INTERIM: until the RTF reader and writer are available this goes through
// QTextDocument's HTML.  To be replaced by the RTF codec.
void loadDescription(QTextDocument& doc, const QByteArray& stored)
{
    doc.clear();
    doc.setHtml(QString::fromUtf8(stored));
}

QByteArray saveDescription(const QTextDocument& doc)
{
    return doc.toHtml().toUtf8();
}

QString sourceText(const QByteArray& stored)
{
    return QString::fromLatin1(stored);
}

QByteArray sourceBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x100) {
            out.append(char(u));
        } else {
            // \uN takes a signed 16-bit value; "?" is the fallback character.
            out.append("\\u").append(QByteArray::number(qint16(u))).append('?');
        }
    }
    return out;
}

} // namespace folian::descr
