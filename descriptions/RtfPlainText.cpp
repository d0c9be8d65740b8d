/*
 * Turns RTF into plain text by subclassing the shared parser, and turns text back into minimal
 * RTF. rtfToPlainText first checks for the "{\rtf" signature; other input goes to decodeNonRtf
 * instead. The extractor keeps only Body and ListText text, and maps break and table control words
 * to newlines and tabs.
 */
#include "descriptions/RtfPlainText.h"

#include "descriptions/RtfParser.h"

#include <QStringDecoder>

namespace folian {

namespace {

using rtf::Dest;
using rtf::Kw;

class PlainTextExtractor final : public rtf::Parser {
public:
    QString result;

protected:
    void onText(Dest dest, QStringView text) override
    {
        // ListText is kept so list labels appear as written in the file's \listtext/\pntext
        // fallback.
        if (dest == Dest::Body || dest == Dest::ListText)
            result.append(text);
    }

    void onControl(Dest dest, Kw kw, std::string_view, bool, int) override
    {
        if (dest != Dest::Body)
            return;
        switch (kw) {
        case Kw::par: case Kw::sect: case Kw::page: case Kw::line: case Kw::lbr:
        case Kw::column:
            result.append(u'\n');
            break;
        case Kw::cell: case Kw::nestcell:
            result.append(u'\t');
            break;
        case Kw::row: case Kw::nestrow:
            // Drops the tab that the row's last \cell appended, so cells "a","b" end as "a\tb\n"
            // rather than "a\tb\t\n".
            if (result.endsWith(u'\t'))
                result.chop(1);
            result.append(u'\n');
            break;
        default:
            break;
        }
    }
};

QString decodeNonRtf(const QByteArray& data)
{
    QByteArrayView view(data);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // A stateless decoder reports any invalid sequence through hasError; one bad byte sends the
    // whole input to windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(view);
    if (!utf8.hasError())
        return s;
    QStringDecoder cp1252("windows-1252");
    // When the windows-1252 codec is unavailable, Latin-1 is the last resort.
    if (cp1252.isValid())
        return cp1252.decode(view);
    return QString::fromLatin1(view);
}

} // namespace

bool isRtf(const QByteArray& data)
{
    qsizetype i = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    // Only space, tab, CR and LF may precede the signature.
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return QByteArrayView(data).sliced(i).startsWith("{\\rtf");
}

QString rtfToPlainText(const QByteArray& rtf)
{
    if (!isRtf(rtf))
        return decodeNonRtf(rtf);
    PlainTextExtractor x;
    x.result.reserve(rtf.size() / 2);
    x.parse(rtf);
    QString& s = x.result;
    // The paragraph mark that ends the last paragraph separates nothing.
    if (s.endsWith(u'\n'))
        s.chop(1);
    s.squeeze();
    return s;
}

void appendRtfEscaped(QByteArray& out, QStringView text, bool lineBreaksAsLine)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // Printable ASCII is written as is, except the three RTF specials, which get a backslash.
        if (c >= 0x20 && c < 0x80) {
            if (c == '\\' || c == '{' || c == '}')
                out.append('\\');
            out.append(char(c));
        } else if (c == '\t') {
            out.append("\\tab ");
        } else if (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029) {
            // A CR LF pair yields one paragraph break, not two.
            if (c == '\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            // U+2028 (line separator) always becomes \line, even when other breaks become \par.
            out.append(lineBreaksAsLine || c == 0x2028 ? "\\line " : "\\par\n");
        } else if (c == 0xA0) {
            out.append("\\~");
        } else if (c == 0xAD) {
            out.append("\\-");
        } else if (c == 0x2011) {
            out.append("\\_");
        } else if (c < 0x20) {
            // other control characters have no meaning in RTF text
        } else {
            out.append("\\u");
            out.append(QByteArray::number(int(qint16(c))));
            out.append('?');
        }
    }
}

QByteArray plainTextToRtf(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 8 + 128);
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
               "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
               "\\pard\\plain\\f0\\fs22 ");
    appendRtfEscaped(out, text);
    out.append("\\par\n}");
    return out;
}

} // namespace folian
