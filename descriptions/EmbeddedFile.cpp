/*
 * Turns an EmbeddedFile into the text of a field instruction and back, and stores that text on a
 * character format. The name is percent-encoded UTF-8, so it holds no quote, and the bytes are
 * Base64. embeddedFileOf reads the property through the same parser as the instruction text.
 */
#include "descriptions/EmbeddedFile.h"

#include "descriptions/RtfFormat.h"

#include <QTextCharFormat>

namespace folian::descr {
namespace {

// ATTACHMENT "<percent-encoded name>" <base64 data>: plain ASCII, so the
// instruction passes through RTF unescaped and is never wrapped.
constexpr QLatin1StringView kFieldName("ATTACHMENT");

} // namespace

QString embeddedFileInstruction(const EmbeddedFile& file)
{
    QString out = kFieldName;
    out += QLatin1String(" \"");
    out += QString::fromLatin1(file.name.toUtf8().toPercentEncoding());
    out += QLatin1String("\" ");
    out += QString::fromLatin1(file.data.toBase64());
    return out;
}

std::optional<EmbeddedFile> embeddedFileFromInstruction(const QString& instruction)
{
    const QString s = instruction.trimmed();
    if (!s.startsWith(kFieldName))
        return std::nullopt;
    const qsizetype open = s.indexOf(u'"', kFieldName.size());
    const qsizetype close = open < 0 ? -1 : s.indexOf(u'"', open + 1);
    // Only blanks may stand between the keyword and the opening quote. So ATTACHMENTX "a", or text
    // without two quotes, is not a file.
    if (open < 0 || close < 0 || !s.mid(kFieldName.size(), open - kFieldName.size()).trimmed().isEmpty())
        return std::nullopt;
    const QByteArray name = QByteArray::fromPercentEncoding(s.mid(open + 1, close - open - 1).toLatin1());
    const QByteArray base64 = s.mid(close + 1).trimmed().toLatin1();
    // Any character that is not Base64 makes decoding fail, so a damaged instruction yields no
    // file rather than partial bytes.
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return EmbeddedFile{QString::fromUtf8(name), *decoded};
}

void setEmbeddedFile(QTextCharFormat& format, const EmbeddedFile& file)
{
    format.setProperty(RtfProperty::CharFieldInstruction, embeddedFileInstruction(file));
    format.setToolTip(file.name);
}

std::optional<EmbeddedFile> embeddedFileOf(const QTextCharFormat& format)
{
    if (!format.hasProperty(RtfProperty::CharFieldInstruction))
        return std::nullopt;
    return embeddedFileFromInstruction(format.stringProperty(RtfProperty::CharFieldInstruction));
}

} // namespace folian::descr
