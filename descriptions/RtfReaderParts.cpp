/*
 * Helpers of the RTF reader that work on values alone. A list level's number format and bullet
 * character become a Qt list style, and a field instruction becomes a hyperlink target. Hex
 * picture data becomes bytes, and a bare bitmap gets a file header. Character control words are
 * applied to a QTextCharFormat; applyCharControl reads the colour table, font table and \plain
 * format through a CharContext. What Qt cannot show is kept in RtfProperty entries, some of them
 * as one control-word string kept up to date by setExtraWord.
 */
#include "descriptions/RtfReaderParts.h"

#include "descriptions/RtfFormat.h"

#include <array>

namespace folian::rtf {

QTextListFormat::Style styleForNfc(int nfc, const QString& levelText)
{
    // Number formats 0 to 4 have a Qt counterpart; every other value, bullets included, falls
    // through to the bullet choice below.
    switch (nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    default: break;
    }
    // Bullets: pick the Qt bullet closest to the level's character.
    const QChar c = levelText.size() > 1 ? levelText.at(1) : QChar(0x2022);
    // The characters listed here show as a circle or a square; any other character gives a disc.
    switch (c.unicode()) {
    case 'o': case 0x25CB: case 0x25E6: return QTextListFormat::ListCircle;
    case 0xF0A7: case 0x25AA: case 0x25A0: case 0xF0A8: case 0xA7: return QTextListFormat::ListSquare;
    default: return QTextListFormat::ListDisc;
    }
}

std::optional<QString> hyperlinkTarget(const QString& inst)
{
    QStringView s(inst);
    s = s.trimmed();
    if (!s.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
        return std::nullopt;
    // Skips the nine letters of HYPERLINK; the rest is read word by word.
    s = s.sliced(9);
    QString target, anchor;
    bool nextIsAnchor = false;
    qsizetype i = 0;
    // The first plain or quoted word is the target and later ones are ignored, except the word
    // after \l, which becomes the anchor. Example: HYPERLINK "a.html" \l "top" gives "a.html#top".
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        QString word;
        if (c == u'"') {
            ++i;
            while (i < s.size() && s[i] != u'"') {
                // Inside quotes a backslash escapes only a backslash or a quote; any other
                // backslash is kept as written. An unclosed quote runs to the end.
                if (s[i] == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"'))
                    ++i;
                word.append(s[i]);
                ++i;
            }
            ++i;
        } else if (c == u'\\') {
            const QChar sw = i + 1 < s.size() ? s[i + 1] : QChar();
            i += 2;
            // Every switch but \l clears a pending anchor, so the word after \o or another switch
            // is taken as the target when no target was found yet.
            nextIsAnchor = sw == u'l';
            // switches with an argument we do not use: \o "tip", \t "frame"
            if (sw == u'o' || sw == u't' || sw == u'm' || sw == u'n' || sw == u'h')
                nextIsAnchor = false;
            continue;
        } else {
            while (i < s.size() && !s[i].isSpace())
                word.append(s[i++]);
        }
        if (nextIsAnchor) {
            anchor = word;
            nextIsAnchor = false;
        } else if (target.isEmpty()) {
            target = word;
        }
    }
    if (!anchor.isEmpty())
        target += u'#' + anchor;
    // An empty string, not nullopt, when HYPERLINK names no target.
    return target;
}

QByteArray hexToBytes(const QByteArray& hex)
{
    // Maps each byte to its hex value or to -1; built once, on first use.
    static const std::array<signed char, 256> table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<signed char>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<signed char>(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<signed char>(c - 'A' + 10);
        return t;
    }();
    QByteArray out;
    // Room for every pair; shrunk below to what was written.
    out.resize(hex.size() / 2 + 1);
    char* o = out.data();
    int hi = -1;
    for (char ch : hex) {
        const int v = table[static_cast<unsigned char>(ch)];
        // Whitespace, line breaks and any other non-hex byte are skipped, so digits pair up across
        // them: "4 1" gives 0x41.
        if (v < 0)
            continue;
        if (hi < 0) {
            hi = v;
        } else {
            *o++ = char(hi * 16 + v);
            hi = -1;
        }
    }
    // A lone trailing digit is dropped.
    out.resize(o - out.constData());
    return out;
}

QByteArray dibToBmp(const QByteArray& dib)
{
    // 40 bytes is the smallest bitmap info header, and it holds every field read below.
    if (dib.size() < 40)
        return {};
    // Little-endian 32-bit read at a byte offset.
    auto u32 = [&](int off) {
        return quint32(quint8(dib[off])) | quint32(quint8(dib[off + 1])) << 8
            | quint32(quint8(dib[off + 2])) << 16 | quint32(quint8(dib[off + 3])) << 24;
    };
    const quint32 headerSize = u32(0);
    const quint16 bitCount = quint16(quint8(dib[14]) | quint8(dib[15]) << 8);
    // A colour count of 0 with 8 or fewer bits per pixel means a full palette: 8 bits gives 256
    // entries.
    quint32 colours = dib.size() >= 36 ? u32(32) : 0;
    if (colours == 0 && bitCount <= 8)
        colours = 1u << bitCount;
    const quint32 compression = u32(16);
    // With compression 3 (bit fields) and a 40-byte header, three 4-byte colour masks sit between
    // the header and the palette.
    quint32 masks = (compression == 3 && headerSize == 40) ? 12 : 0;
    // Where the pixels start in the file: 14 for the file header, plus header, masks and palette.
    // Example: a 40-byte header, 8 bits and no count give 14 + 40 + 1024 = 1078.
    const quint32 offset = 14 + headerSize + masks + colours * 4;
    const quint32 fileSize = 14 + quint32(dib.size());
    QByteArray bmp("BM");
    auto put32 = [&](quint32 v) {
        for (int k = 0; k < 4; ++k)
            bmp.append(char((v >> (8 * k)) & 0xFF));
    };
    // File header: "BM", total size, four reserved zero bytes and the pixel offset, followed by
    // the bitmap unchanged.
    put32(fileSize);
    put32(0);
    put32(offset);
    bmp.append(dib);
    return bmp;
}


namespace {

void setUnderline(QTextCharFormat& f, QTextCharFormat::UnderlineStyle style, Kw word = Kw::Unknown)
{
    // The control word is stored only for the kinds Qt cannot draw as such, next to the closest
    // shown style; any other style removes a stale one.
    f.setUnderlineStyle(style);
    if (word == Kw::Unknown || style == QTextCharFormat::NoUnderline)
        f.clearProperty(RtfProperty::CharUnderlineWord);
    else
        f.setProperty(RtfProperty::CharUnderlineWord, QString::fromLatin1(keywordName(word)));
}

// Underline kinds Qt draws differently are shown in the closest Qt style
// and remember their own control word.
QTextCharFormat::UnderlineStyle closestUnderline(Kw kw)
{
    switch (kw) {
    case Kw::ulhwave: case Kw::ululdbwave: return QTextCharFormat::WaveUnderline;
    case Kw::ulldash: case Kw::ulthdash: case Kw::ulthldash: return QTextCharFormat::DashUnderline;
    case Kw::ulthd: return QTextCharFormat::DotLine;
    case Kw::ulthdashd: return QTextCharFormat::DashDotLine;
    case Kw::ulthdashdd: return QTextCharFormat::DashDotDotLine;
    default: return QTextCharFormat::SingleUnderline;
    }
}

std::optional<QColor> colourAt(const CharContext& ctx, int index)
{
    // A missing table or an out-of-range index gives nullopt; a table slot may itself be empty,
    // which also gives nullopt.
    if (!ctx.colours || index < 0 || index >= int(ctx.colours->size()))
        return std::nullopt;
    return (*ctx.colours)[std::size_t(index)];
}

} // namespace

bool applyCharControl(QTextCharFormat& f, Kw kw, bool hasParam, int param, const CharContext& ctx)
{
    // A control word without a number, or with a non-zero one, switches the property on; \b0
    // switches bold off.
    const bool on = !hasParam || param != 0;
    const auto off = QTextCharFormat::NoUnderline;
    switch (kw) {
    case Kw::plain:
        // \plain drops every character property and falls back to the format from the context, or
        // to an empty one.
        f = ctx.plain ? *ctx.plain : QTextCharFormat();
        return true;
    case Kw::f: {
        if (!ctx.fonts)
            return true;
        // The text is decoded by the new font's character set, or by the
        // document's code page when the font table does not name the font.
        auto it = ctx.fonts->constFind(hasParam ? param : 0);
        if (it != ctx.fonts->constEnd() && !it->name.isEmpty())
            f.setFontFamilies({it->name});
        if (it != ctx.fonts->constEnd() && it->charset > 0)
            f.setProperty(RtfProperty::CharFontCharset, it->charset);
        else
            f.clearProperty(RtfProperty::CharFontCharset);
        return true;
    }
    case Kw::fs:
        if (hasParam && param > 0)
            f.setFontPointSize(std::min(param, 3276) / 2.0);
        return true;
    case Kw::b: f.setFontWeight(on ? QFont::Bold : QFont::Normal); return true;
    case Kw::i: f.setFontItalic(on); return true;
    case Kw::strike: case Kw::striked: f.setFontStrikeOut(on); return true;
    case Kw::ul: setUnderline(f, on ? QTextCharFormat::SingleUnderline : off); return true;
    case Kw::ulnone: setUnderline(f, off); return true;
    case Kw::uld: setUnderline(f, on ? QTextCharFormat::DotLine : off); return true;
    case Kw::uldash: setUnderline(f, on ? QTextCharFormat::DashUnderline : off); return true;
    case Kw::uldashd: setUnderline(f, on ? QTextCharFormat::DashDotLine : off); return true;
    case Kw::uldashdd: setUnderline(f, on ? QTextCharFormat::DashDotDotLine : off); return true;
    case Kw::ulwave: setUnderline(f, on ? QTextCharFormat::WaveUnderline : off); return true;
    case Kw::ulth: case Kw::uldb: case Kw::ulw: case Kw::ulhwave: case Kw::ululdbwave:
    case Kw::ulldash: case Kw::ulthd: case Kw::ulthdash: case Kw::ulthdashd:
    case Kw::ulthdashdd: case Kw::ulthldash:
        setUnderline(f, on ? closestUnderline(kw) : off, kw);
        return true;
    case Kw::super: f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); return true;
    case Kw::sub: f.setVerticalAlignment(QTextCharFormat::AlignSubScript); return true;
    case Kw::nosupersub: f.setVerticalAlignment(QTextCharFormat::AlignNormal); return true;
    case Kw::cf:
        // A missing or empty colour slot removes the colour, so the default shows.
        if (auto c = colourAt(ctx, param))
            f.setForeground(*c);
        else
            f.clearForeground();
        return true;
    case Kw::cb: case Kw::highlight: case Kw::chcbpat:
        // Index 0 means no background, whatever the table holds there.
        if (auto c = colourAt(ctx, param); c && param > 0) {
            f.setBackground(*c);
            // \highlight is what the writer uses unless told otherwise.
            if (kw == Kw::highlight)
                f.clearProperty(RtfProperty::CharBackgroundWord);
            else
                f.setProperty(RtfProperty::CharBackgroundWord, QString::fromLatin1(keywordName(kw)));
        } else {
            f.clearBackground();
            f.clearProperty(RtfProperty::CharBackgroundWord);
        }
        return true;
    case Kw::v:
        // \v is kept only as a property on the format.
        if (on)
            f.setProperty(RtfProperty::CharHidden, true);
        else
            f.clearProperty(RtfProperty::CharHidden);
        return true;
    case Kw::caps: f.setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase); return true;
    case Kw::scaps: f.setFontCapitalization(on ? QFont::SmallCaps : QFont::MixedCase); return true;
    case Kw::outl: case Kw::shad: case Kw::embo: case Kw::impr: case Kw::protect:
        // Qt has no way to draw these, so they are kept without a number as control words in one
        // string property.
        setExtraWord(f, RtfProperty::CharExtraWords, kw, on, false, 0);
        return true;
    case Kw::expnd: case Kw::expndtw: case Kw::up: case Kw::dn:
        // These keep their number; a zero or missing number removes them.
        setExtraWord(f, RtfProperty::CharExtraWords, kw, hasParam && param != 0, true, param);
        return true;
    case Kw::lang:
        setExtraWord(f, RtfProperty::CharExtraWords, kw, hasParam && param > 0, true, param);
        return true;
    case Kw::charscalex:
        // 100 percent is plain width, so it is removed rather than stored.
        setExtraWord(f, RtfProperty::CharExtraWords, kw, hasParam && param > 0 && param != 100, true, param);
        return true;
    default:
        // Not a character word: the caller handles it.
        return false;
    }
}

void setExtraWord(QTextFormat& f, int property, Kw kw, bool on, bool hasParam, int param)
{
    // Example: Kw::expndtw gives "\expndtw".
    const QString word = QLatin1Char('\\') + QLatin1StringView(keywordName(kw));
    QString words = f.stringProperty(property);
    // Drop an earlier setting of the same word: \word followed by a digit,
    // a minus sign, another word or the end.
    for (qsizetype at = words.indexOf(word); at >= 0; at = words.indexOf(word, at)) {
        const qsizetype after = at + word.size();
        // A match followed by a letter is a longer word sharing the prefix, such as \expndtw when
        // \expnd is set, and is left alone.
        if (after < words.size() && words[after].isLetter()) {
            at = after;
            continue;
        }
        qsizetype end = after;
        while (end < words.size() && words[end] != u'\\')
            ++end;
        // Example: "\outl\expndtw20" with \expndtw set to 40 loses "\expndtw20" here and becomes
        // "\outl\expndtw40" below.
        words.remove(at, end - at);
    }
    if (on) {
        words += word;
        if (hasParam)
            words += QString::number(param);
    }
    // An empty list removes the property instead of keeping an empty string.
    if (words.isEmpty())
        f.clearProperty(property);
    else
        f.setProperty(property, words);
}

} // namespace folian::rtf
