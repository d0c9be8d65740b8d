/*
 * Thin entry points over the RTF reader and writer, plus the byte-exact TXT view: each byte
 * becomes the Latin-1 character of the same value, so sourceBytes(sourceText(b)) gives b back.
 */
#include "descriptions/DescriptionCodec.h"

#include "descriptions/RtfReader.h"
#include "descriptions/RtfWriter.h"

namespace folian::descr {

void loadDescription(QTextDocument& doc, const QByteArray& stored)
{
    readRtf(stored, &doc);
}

QByteArray saveDescription(const QTextDocument& doc)
{
    return writeRtf(doc);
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
