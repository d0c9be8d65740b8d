#include "descriptions/RtfParser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <unordered_map>

namespace folian::rtf {

namespace {

// Index 0 is the empty name for `Kw::Unknown`; the entries after it follow the order of the
// `FOLIAN_RTF_KEYWORDS` list, so `kKeywordNames[int(kw)]` is the spelling of `kw`.
const char* const kKeywordNames[] = {
    "",
#define FOLIAN_RTF_KW_NAME(name) #name,
    FOLIAN_RTF_KEYWORDS(FOLIAN_RTF_KW_NAME)
#undef FOLIAN_RTF_KW_NAME
};
static_assert(sizeof(kKeywordNames) / sizeof(kKeywordNames[0]) == std::size_t(Kw::Count_));

const std::unordered_map<std::string_view, Kw>& keywordMap()
{
    // Built once, on first use; the keys are views of the string literals above, so they stay
    // valid for the whole run. The loop starts at 1 so the empty name never becomes a key.
    static const auto map = [] {
        std::unordered_map<std::string_view, Kw> m;
        m.reserve(std::size_t(Kw::Count_) * 2);
        for (int i = 1; i < int(Kw::Count_); ++i)
            m.emplace(kKeywordNames[i], Kw(i));
        return m;
    }();
    return map;
}

// Bytes 0x80..0x9F of windows-1252 (the rest of the code page is Latin-1).
// Undefined positions map to the C1 control of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Pseudo code pages for the two symbol fonts.
constexpr int kSymbolCodepage = 42;
constexpr int kWingdingsCodepage = 43;

// The Symbol font's glyphs as Unicode characters (bytes it draws as they
// are, digits and most punctuation, are absent). One rule for every byte in
// that font, whether written as \\'hh or as plain text.
struct SymbolEntry { unsigned char byte; char16_t unicode; };
// `symbolChar` finds entries by binary search on `byte`, so the entries must stay in ascending
// byte order with no duplicate bytes.
constexpr SymbolEntry kSymbolFont[] = {
    {0x22, 0x2200}, {0x24, 0x2203}, {0x27, 0x220B}, {0x2A, 0x2217}, {0x2D, 0x2212}, {0x40, 0x2245},
    {0x41, 0x0391}, {0x42, 0x0392}, {0x43, 0x03A7}, {0x44, 0x0394}, {0x45, 0x0395}, {0x46, 0x03A6},
    {0x47, 0x0393}, {0x48, 0x0397}, {0x49, 0x0399}, {0x4A, 0x03D1}, {0x4B, 0x039A}, {0x4C, 0x039B},
    {0x4D, 0x039C}, {0x4E, 0x039D}, {0x4F, 0x039F}, {0x50, 0x03A0}, {0x51, 0x0398}, {0x52, 0x03A1},
    {0x53, 0x03A3}, {0x54, 0x03A4}, {0x55, 0x03A5}, {0x56, 0x03C2}, {0x57, 0x03A9}, {0x58, 0x039E},
    {0x59, 0x03A8}, {0x5A, 0x0396}, {0x5C, 0x2234}, {0x5E, 0x22A5}, {0x61, 0x03B1}, {0x62, 0x03B2},
    {0x63, 0x03C7}, {0x64, 0x03B4}, {0x65, 0x03B5}, {0x66, 0x03C6}, {0x67, 0x03B3}, {0x68, 0x03B7},
    {0x69, 0x03B9}, {0x6A, 0x03D5}, {0x6B, 0x03BA}, {0x6C, 0x03BB}, {0x6D, 0x03BC}, {0x6E, 0x03BD},
    {0x6F, 0x03BF}, {0x70, 0x03C0}, {0x71, 0x03B8}, {0x72, 0x03C1}, {0x73, 0x03C3}, {0x74, 0x03C4},
    {0x75, 0x03C5}, {0x76, 0x03D6}, {0x77, 0x03C9}, {0x78, 0x03BE}, {0x79, 0x03C8}, {0x7A, 0x03B6},
    {0x7E, 0x223C}, {0xA0, 0x20AC}, {0xA1, 0x03D2}, {0xA2, 0x2032}, {0xA3, 0x2264}, {0xA4, 0x2044},
    {0xA5, 0x221E}, {0xA6, 0x0192}, {0xA7, 0x2663}, {0xA8, 0x2666}, {0xA9, 0x2665}, {0xAA, 0x2660},
    {0xAB, 0x2194}, {0xAC, 0x2190}, {0xAD, 0x2191}, {0xAE, 0x2192}, {0xAF, 0x2193}, {0xB0, 0x00B0},
    {0xB1, 0x00B1}, {0xB2, 0x2033}, {0xB3, 0x2265}, {0xB4, 0x00D7}, {0xB5, 0x221D}, {0xB6, 0x2202},
    {0xB7, 0x2022}, {0xB8, 0x00F7}, {0xB9, 0x2260}, {0xBA, 0x2261}, {0xBB, 0x2248}, {0xBC, 0x2026},
    {0xBD, 0x23D0}, {0xBE, 0x23AF}, {0xBF, 0x21B5}, {0xC0, 0x2135}, {0xC1, 0x2111}, {0xC2, 0x211C},
    {0xC3, 0x2118}, {0xC4, 0x2297}, {0xC5, 0x2295}, {0xC6, 0x2205}, {0xC7, 0x2229}, {0xC8, 0x222A},
    {0xC9, 0x2283}, {0xCA, 0x2287}, {0xCB, 0x2284}, {0xCC, 0x2282}, {0xCD, 0x2286}, {0xCE, 0x2208},
    {0xCF, 0x2209}, {0xD0, 0x2220}, {0xD1, 0x2207}, {0xD2, 0x00AE}, {0xD3, 0x00A9}, {0xD4, 0x2122},
    {0xD5, 0x220F}, {0xD6, 0x221A}, {0xD7, 0x22C5}, {0xD8, 0x00AC}, {0xD9, 0x2227}, {0xDA, 0x2228},
    {0xDB, 0x21D4}, {0xDC, 0x21D0}, {0xDD, 0x21D1}, {0xDE, 0x21D2}, {0xDF, 0x21D3}, {0xE0, 0x25CA},
    {0xE1, 0x2329}, {0xE2, 0x00AE}, {0xE3, 0x00A9}, {0xE4, 0x2122}, {0xE5, 0x2211}, {0xE6, 0x239B},
    {0xE7, 0x239C}, {0xE8, 0x239D}, {0xE9, 0x23A1}, {0xEA, 0x23A2}, {0xEB, 0x23A3}, {0xEC, 0x23A7},
    {0xED, 0x23A8}, {0xEE, 0x23A9}, {0xEF, 0x23AA}, {0xF1, 0x232A}, {0xF2, 0x222B}, {0xF3, 0x2320},
    {0xF4, 0x23AE}, {0xF5, 0x2321}, {0xF6, 0x239E}, {0xF7, 0x239F}, {0xF8, 0x23A0}, {0xF9, 0x23A4},
    {0xFA, 0x23A5}, {0xFB, 0x23A6}, {0xFC, 0x23AB}, {0xFD, 0x23AC}, {0xFE, 0x23AD},
};

// The pseudo code pages for the two symbol fonts: Symbol by the table
// above; Wingdings keeps its glyph positions in the private use area
// (U+F000 + byte) as word processors map them, but for the bullets.
char16_t symbolChar(int cp, unsigned char b)
{
    // Control bytes below 0x20 pass through unchanged in both fonts.
    if (b < 0x20)
        return b;
    if (cp == kSymbolCodepage) {
        const auto* end = std::end(kSymbolFont);
        const auto* it = std::lower_bound(std::begin(kSymbolFont), end, b,
                                          [](const SymbolEntry& e, unsigned char v) { return e.byte < v; });
        if (it != end && it->byte == b)
            return it->unicode;
        // A Symbol byte absent from the table is drawn as itself below 0x7F; otherwise it goes to
        // the private use area, e.g. 0x7F becomes U+F07F.
        return b < 0x7F ? char16_t(b) : char16_t(0xF000 + b);
    }
    // Any code page other than the Symbol one lands here, which `flushBytes` reaches only for the
    // Wingdings page. A few bytes get standalone characters; every other byte goes to U+F000 +
    // byte, e.g. 0x41 becomes U+F041.
    switch (b) {
    case 0x6C: return 0x25CF;
    case 0x6E: return 0x25A0;
    case 0x71: return 0x2751;
    case 0x76: return 0x2756;
    case 0xA7: return 0x25AA;
    case 0xD8: return 0x27A2;
    case 0xFC: return 0x2713;
    default: return char16_t(0xF000 + b);
    }
}

// Character classes for the tokenizer's text-run scanner.
constexpr std::array<bool, 256> makeStopTable()
{
    // A true entry ends a text run. Control characters end it, except tab, which stays part of the
    // run; bytes 0x80 and up are text.
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[c] = c != '\t';
    t['\\'] = t['{'] = t['}'] = true;
    return t;
}
// Built at compile time, so the scanner pays one table lookup per byte.
constexpr std::array<bool, 256> kStop = makeStopTable();

inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for anything that is not a hex digit, which `controlSymbol` uses to reject a
// malformed \'hh.
inline int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Words not in the keyword list, including words truncated at 32 letters, come back as
// `Kw::Unknown`.
Kw lookupKeyword(std::string_view word)
{
    const auto& m = keywordMap();
    auto it = m.find(word);
    return it == m.end() ? Kw::Unknown : it->second;
}

// Out-of-range values, `Kw::Unknown` included, give the empty string.
const char* keywordName(Kw kw)
{
    const int i = int(kw);
    return i > 0 && i < int(Kw::Count_) ? kKeywordNames[i] : "";
}

// Unlisted charsets give 0, and `currentCodepage` then falls back to the document's ANSI code
// page. Charset 2 gives the Symbol pseudo page, which `currentCodepage` may change to Wingdings by
// font name.
int codepageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return kSymbolCodepage;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

Parser::Parser() = default;
Parser::~Parser() = default;

// Every piece of per-document state is reset here, so one `Parser` can read several documents in
// turn. Font, decoder and code-page settings are not cleared.
void Parser::parse(const QByteArray& data)
{
    stack_.clear();
    stack_.reserve(64);
    // This bottom entry stands for the outside of all groups. `groupEnd` never pops it.
    stack_.push_back(GroupState{});
    overflow_ = 0;
    skipCount_ = 0;
    star_ = false;
    sawRtf_ = false;
    bytes_.clear();
    text_.clear();
    fields_.clear();
    shapeHasText_.clear();
    sawFontTable_ = false;
    shapeOpensGroup_.clear();
    footnotes_ = 0;
    pos_ = data.constData();
    end_ = pos_ + data.size();

    while (pos_ < end_) {
        const char c = *pos_;
        if (c == '{') {
            ++pos_;
            groupStart();
        } else if (c == '}') {
            ++pos_;
            groupEnd();
        } else if (c == '\\') {
            ++pos_;
            // A backslash as the last byte is dropped.
            if (pos_ >= end_)
                break;
            if (isLetter(*pos_)) {
                const char* w = pos_;
                while (pos_ < end_ && isLetter(*pos_))
                    ++pos_;
                // Control words are at most 32 letters; longer ones are kept
                // truncated (and then unknown) rather than rejected.
                std::string_view word(w, std::size_t(std::min<qsizetype>(pos_ - w, 32)));
                // Parameter parsing. A '-' is taken as a sign only when a digit follows it, so in
                // "\foo-x" the '-' stays text.
                bool hasParam = false;
                long long value = 0;
                bool negative = false;
                if (pos_ < end_ && *pos_ == '-' && pos_ + 1 < end_ && isDigit(pos_[1])) {
                    negative = true;
                    ++pos_;
                }
                while (pos_ < end_ && isDigit(*pos_)) {
                    hasParam = true;
                    // Digits stop adding once the value passes INT_MAX, so a long digit string
                    // cannot overflow `long long`. The clamp below then limits it, e.g.
                    // \fs99999999999 gives INT_MAX.
                    if (value <= INT_MAX)
                        value = value * 10 + (*pos_ - '0');
                    ++pos_;
                }
                if (negative)
                    value = -value;
                value = std::clamp<long long>(value, INT_MIN, INT_MAX);
                // One space after a control word only delimits it and is not text.
                if (pos_ < end_ && *pos_ == ' ')
                    ++pos_;
                controlWord(word, hasParam, int(value));
            } else {
                const char s = *pos_++;
                controlSymbol(s);
            }
        } else if (kStop[static_cast<unsigned char>(c)]) {
            // CR and LF in the source are formatting; a paragraph break needs \par or a backslash
            // before the line end.
            ++pos_;   // line ends and other control characters are not text
        } else {
            const char* s = pos_;
            while (pos_ < end_ && !kStop[static_cast<unsigned char>(*pos_)])
                ++pos_;
            rawText(s, pos_ - s);
        }
    }
    flushText();
}

// Pending text is flushed before the push, so it goes to the enclosing group's destination.
void Parser::groupStart()
{
    skipCount_ = 0;
    star_ = false;
    // Once the depth cap is reached, every further opening brace only counts in `overflow_`. The
    // stack cannot shrink while `overflow_` is positive, because `groupEnd` uses up the overflow
    // count first.
    if (overflow_ > 0 || int(stack_.size()) >= kMaxDepth) {
        flushText();
        ++overflow_;
        return;
    }
    flushText();
    // The child inherits everything from its parent except the flags that mark the group's own
    // role, which only the word opening that group may set.
    GroupState s = stack_.back();
    s.isShapeProp = false;
    s.isObject = false;
    s.isFieldInst = false;
    s.isShape = false;
    // `pos_` is already past the brace, so `begin` points at the '{'. Objects, shapes and field
    // instructions later cut their raw bytes from here.
    s.begin = pos_ - 1;
    stack_.push_back(s);
    onGroupStart();
}

void Parser::groupEnd()
{
    skipCount_ = 0;
    star_ = false;
    // Closing an overflowed group only undoes its count; no callbacks fire.
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.size() <= 1)
        return;   // unbalanced closing brace
    // The flush comes before the pop, so the closed group's text goes to its own destination.
    flushText();
    const GroupState closed = stack_.back();
    const int closedDepth = int(stack_.size()) - 1;
    stack_.pop_back();
    onGroupEnd(closed);
    // The raw range includes both braces, since `pos_` is already past the '}'.
    if (closed.isObject && closed.begin)
        onObjectEnd(QByteArray(closed.begin, pos_ - closed.begin));
    // Only the first closing instruction group is kept for a field, and only when another field
    // sits inside its instruction.
    if (closed.isFieldInst && closed.begin && closed.instField >= 0 && closed.instField < int(fields_.size())) {
        Field& f = fields_[std::size_t(closed.instField)];
        if (f.nestedInInst && f.instRtf.isEmpty())
            f.instRtf = QByteArray(closed.begin, pos_ - closed.begin);
    }
    // `shapeHasText_` holds one entry per open shape group. `onShapeEnd` fires only when the
    // outermost shape closes, and gets the raw group only if \shp opened that group.
    if (closed.isShape && !shapeHasText_.empty()) {
        const bool opens = shapeOpensGroup_.back();
        shapeHasText_.pop_back();
        shapeOpensGroup_.pop_back();
        if (shapeHasText_.empty() && closed.begin)
            onShapeEnd(opens ? QByteArray(closed.begin, pos_ - closed.begin) : QByteArray());
    }
    if (closed.isShapeProp)
        onShapeProperty(spName_.trimmed(), spValue_.trimmed(), closed.inBackground);
    // A field belongs to the group that held its \field (depth = that group's stack index).
    // Closing that group, or any group below it, ends the field. E.g. \field read at index 3:
    // closing index 3 gives closedDepth 3, so the field is popped.
    while (!fields_.empty() && fields_.back().depth >= closedDepth) {
        Field f = std::move(fields_.back());
        fields_.pop_back();
        if (f.inBody)
            onFieldEnd(f.inst.trimmed(), f.hadResult);
    }
    // Back at the bottom entry, any later bytes go nowhere.
    if (stack_.size() == 1)
        stack_.back().dest = Dest::Skip;   // anything after the document group is not text
}

// Groups nested deeper than kMaxDepth are read flattened into the deepest
// group kept: their text and the words that stand for text or paragraph
// ends count, every other word is ignored.
bool Parser::keptPastDepthCap(Kw kw)
{
    switch (kw) {
    case Kw::u: case Kw::par: case Kw::line: case Kw::tab: case Kw::emdash: case Kw::endash:
    case Kw::emspace: case Kw::enspace: case Kw::qmspace: case Kw::bullet: case Kw::lquote:
    case Kw::rquote: case Kw::ldblquote: case Kw::rdblquote:
        return true;
    default:
        return false;
    }
}

// Groups kept as read (objects, shapes, field instructions) are the groups
// their word opens: text read in the group before the word was shown
// already and would be shown again from the kept group.
bool Parser::wordOpensGroup(std::string_view word) const
{
    // Checks that the raw bytes from the group's '{' up to `pos_` are just: optional whitespace,
    // an optional \*, \word with an optional numeric parameter, and one optional space. E.g.
    // "{\*\shp " passes; "{\b x\shp" fails.
    const char* p = stack_.back().begin;
    if (!p || p >= pos_ || *p != '{')
        return false;
    ++p;
    const auto skipSpace = [&] {
        while (p < pos_ && (*p == ' ' || *p == '\r' || *p == '\n'))
            ++p;
    };
    skipSpace();
    if (pos_ - p >= 2 && p[0] == '\\' && p[1] == '*') {
        p += 2;
        skipSpace();
    }
    const auto n = qsizetype(word.size());
    if (pos_ - p < n + 1 || *p != '\\' || std::string_view(p + 1, std::size_t(n)) != word)
        return false;
    p += n + 1;
    // Skips the word's parameter, which `parse` has already consumed.
    while (p < pos_ && (isDigit(*p) || *p == '-'))
        ++p;
    if (p < pos_ && *p == ' ')
        ++p;
    // Any other content in between means the word did not open the group.
    return p == pos_;
}

bool Parser::consumeFallback()
{
    if (skipCount_ > 0) {
        --skipCount_;
        return true;
    }
    return false;
}

void Parser::controlWord(std::string_view word, bool hasParam, int param)
{
    const Kw kw = lookupKeyword(word);
    // \bin is handled before every other check: its raw bytes must be stepped over in every state,
    // or they would be read as RTF. A missing or negative count reads as 0, and the count is
    // clamped to the data left.
    if (kw == Kw::bin) {
        // Raw data follows; it must be stepped over even in skipped groups.
        const qsizetype n = std::clamp<qsizetype>(hasParam ? param : 0, 0, end_ - pos_);
        const char* data = pos_;
        pos_ += n;
        // The bytes reach the picture callback only when nothing is being skipped and the group is
        // a picture.
        if (overflow_ == 0 && skipCount_ == 0 && stack_.back().dest == Dest::Picture) {
            flushText();
            onPictureBinary(data, n);
        }
        if (skipCount_ > 0)
            --skipCount_;
        star_ = false;
        return;
    }
    // Past the depth cap only text-producing words count; everything else is dropped, and so is
    // any pending \*.
    if (overflow_ > 0 && !keptPastDepthCap(kw)) {
        star_ = false;
        return;
    }
    // The fallback check comes after the \bin and depth-cap handling, so a fallback word is
    // dropped before it can change any state.
    if (consumeFallback())
        return;
    bool star = star_;
    star_ = false;
    GroupState& st = stack_.back();

    // Words in a skipped group are ignored, destination words included, so the whole subtree stays
    // skipped.
    if (st.dest == Dest::Skip) {
        // The only thing that can bring a skipped group back is \ud in \upr.
        if (kw == Kw::ud && st.inUpr) {
            st.dest = st.uprDest;
            st.inUpr = false;
        }
        return;
    }

    switch (kw) {
    // --- text and encoding -------------------------------------------------
    case Kw::rtf:
        sawRtf_ = true;
        return;
    case Kw::u: {
        int v = param;
        if (v < 0)
            v += 65536;
        if (v >= 0 && v <= 0xFFFF)
            appendChar(char16_t(v));
        skipCount_ = st.uc;
        return;
    }
    case Kw::uc:
        st.uc = std::uint8_t(std::clamp(hasParam ? param : 1, 0, 255));
        return;
    case Kw::ansicpg:
        // The ANSI code page changes only to a page `decoderFor` can build a decoder for.
        if (hasParam && param > 0 && decoderFor(param))
            ansiCpg_ = param;
        return;
    case Kw::mac: ansiCpg_ = 10000; return;
    case Kw::pc: ansiCpg_ = 437; return;
    case Kw::pca: ansiCpg_ = 850; return;
    case Kw::deff:
        if (hasParam)
            deff_ = param;
        return;
    case Kw::f:
        flushText();
        st.font = hasParam ? param : 0;
        // -1 clears the cached code page, so `currentCodepage` works it out again for the new
        // font.
        st.codepage = -1;
        // In the font table, \f starts a font entry: the name buffer is cleared, and an existing
        // entry keeps the values it already had.
        if (st.dest == Dest::FontTable) {
            fontName_.clear();
            if (!fonts_.contains(st.font))
                fonts_.insert(st.font, FontInfo{});
            return;
        }
        break;   // the reader also wants \f in the body
    case Kw::fcharset:
    case Kw::cpg:
    case Kw::fnil: case Kw::froman: case Kw::fswiss: case Kw::fmodern:
    case Kw::fscript: case Kw::fdecor: case Kw::ftech: case Kw::fbidi:
        // These describe a font only inside the font table with a font chosen. Elsewhere they fall
        // through to the generic handling below.
        if (st.dest == Dest::FontTable && st.font >= 0) {
            flushText();
            FontInfo& fi = fonts_[st.font];
            if (kw == Kw::fcharset)
                fi.charset = param;
            else if (kw == Kw::cpg)
                fi.codepage = param;
            else
                fi.family = kw;
            return;
        }
        break;

    // --- special characters ------------------------------------------------
    case Kw::tab: appendChar(u'\t'); return;
    case Kw::emdash: appendChar(0x2014); return;
    case Kw::endash: appendChar(0x2013); return;
    case Kw::emspace: appendChar(0x2003); return;
    case Kw::enspace: appendChar(0x2002); return;
    case Kw::qmspace: appendChar(0x2005); return;
    case Kw::bullet: appendChar(0x2022); return;
    case Kw::lquote: appendChar(0x2018); return;
    case Kw::rquote: appendChar(0x2019); return;
    case Kw::ldblquote: appendChar(0x201C); return;
    case Kw::rdblquote: appendChar(0x201D); return;
    case Kw::chftn:
        // Automatic footnote mark: the footnote's number (the footnote text
        // itself is a skipped destination).
        if (st.dest == Dest::Body) {
            // Each mark in the body takes the next number, starting at 1. Marks outside the body
            // take no number.
            const QString n = QString::number(++footnotes_);
            for (QChar ch : n)
                appendChar(ch.unicode());
        }
        return;
    case Kw::zwj: appendChar(0x200D); return;
    case Kw::zwnj: appendChar(0x200C); return;
    case Kw::ltrmark: appendChar(0x200E); return;
    case Kw::rtlmark: appendChar(0x200F); return;

    // --- destinations ------------------------------------------------------
    case Kw::fonttbl:
        // One font table: a second one (in the text) would change the code
        // pages of text already read in its fonts.
        setDest(sawFontTable_ ? Dest::Skip : Dest::FontTable);
        // The flag is set either way, so every later \fonttbl is skipped.
        sawFontTable_ = true;
        return;
    case Kw::colortbl: setDest(Dest::ColorTable); return;
    case Kw::stylesheet: setDest(Dest::StyleSheet); return;
    case Kw::listtable: setDest(Dest::ListTable); return;
    case Kw::listoverridetable: setDest(Dest::ListOverrides); return;
    case Kw::leveltext:
        // A level's text is read only inside the list table; elsewhere \leveltext is skipped.
        setDest(st.dest == Dest::ListTable ? Dest::ListLevelText : Dest::Skip);
        return;
    case Kw::info: case Kw::header: case Kw::headerl: case Kw::headerr: case Kw::headerf:
    case Kw::footer: case Kw::footerl: case Kw::footerr: case Kw::footerf:
    case Kw::footnote: case Kw::annotation: case Kw::generator: case Kw::bkmkstart:
    case Kw::bkmkend: case Kw::xe: case Kw::tc: case Kw::txe: case Kw::objdata:
    case Kw::fldtype: case Kw::datafield: case Kw::themedata: case Kw::colorschememapping:
    case Kw::latentstyles: case Kw::datastore: case Kw::filetbl: case Kw::revtbl:
    case Kw::rsidtbl: case Kw::pgdsctbl: case Kw::listpicture: case Kw::comment:
    case Kw::author: case Kw::title: case Kw::subject: case Kw::keywords: case Kw::doccomm:
    case Kw::company: case Kw::hlinkbase:
    case Kw::nonshppict: case Kw::nonesttables: case Kw::levelnumbers:
    case Kw::blipuid: case Kw::picprop: case Kw::bliptag:
        setDest(Dest::Skip);
        return;
    // List and paragraph number text is kept under its own destination, and only when it appears
    // in the body.
    case Kw::pntext: case Kw::listtext:
        setDest(st.dest == Dest::Body ? Dest::ListText : Dest::Skip);
        return;
    case Kw::upr:
        flushText();
        st.uprDest = st.dest;
        st.inUpr = true;
        st.dest = Dest::Skip;
        return;
    case Kw::ud:
        return;   // \ud outside \upr: keep the current destination
    case Kw::shppict: case Kw::object: case Kw::result: case Kw::shp:
        // Starred \object, \result and \shp become skipped destinations below; \shppict is kept as
        // a container even when starred.
        if (star && kw != Kw::shppict)
            break;
        // Only a shape in the body, outside the background and not already inside this group's
        // shape, is tracked. Nested shapes push entries, but only the first starts a shape.
        if (kw == Kw::shp && st.dest == Dest::Body && !st.inBackground && !st.isShape) {
            flushText();
            st.isShape = true;
            shapeHasText_.push_back(false);
            shapeOpensGroup_.push_back(wordOpensGroup("shp"));
            if (shapeHasText_.size() == 1)
                onShapeStart();
        }
        // An object is tracked only when \object is the first word of its group, so its raw range
        // is exactly the object group.
        if (kw == Kw::object && st.dest == Dest::Body && !st.isObject && wordOpensGroup("object")) {
            flushText();
            st.isObject = true;
            onObjectStart();
        }
        return;   // containers: their content decides
    case Kw::pict:
        // Pictures count only in the body outside the background; the word is then passed on with
        // the star cleared.
        setDest(st.dest == Dest::Body && !st.inBackground ? Dest::Picture : Dest::Skip);
        if (st.dest == Dest::Picture) {
            star = false;
            break;   // the reader starts a picture on \pict
        }
        return;
    case Kw::field:
        flushText();
        // A field whose \field appears in another field's instruction marks that outer field, so
        // that `groupEnd` keeps the raw instruction group.
        if (st.dest == Dest::FieldInst && st.instField >= 0 && st.instField < int(fields_.size()))
            fields_[std::size_t(st.instField)].nestedInInst = true;
        // A second \field in the group of the last field adds no entry; a field is pushed only at
        // a depth greater than the last one's.
        if (fields_.empty() || fields_.back().depth < int(stack_.size()) - 1) {
            Field fld;
            fld.depth = int(stack_.size()) - 1;
            fld.inBody = st.dest == Dest::Body;
            fields_.push_back(std::move(fld));
        }
        return;
    case Kw::fldinst:
        // An instruction with no open field has nothing to attach to and is skipped.
        if (fields_.empty()) {
            setDest(Dest::Skip);
        } else {
            // Only the group that \fldinst opens is marked. Nested groups inside an instruction
            // already have FieldInst as destination and are not marked.
            if (st.dest != Dest::FieldInst && wordOpensGroup("fldinst"))
                st.isFieldInst = true;
            setDest(Dest::FieldInst);
            st.instField = int(fields_.size()) - 1;
        }
        return;
    case Kw::fldrslt:
        flushText();
        if (!fields_.empty()) {
            Field& fld = fields_.back();
            fld.hadResult = true;
            // The result is reported only for fields begun in the body, and only when the result
            // itself is body text. The destination stays as it is, so the result text is read
            // normally.
            if (st.dest == Dest::Body && fld.inBody)
                onFieldResult(fld.inst.trimmed(), fld.instRtf);
        }
        return;
    case Kw::pn:
        setDest(Dest::ParaNumbering);
        star = false;
        break;   // the reader starts old-style numbering here
    case Kw::pntxta: case Kw::pntxtb:
        // \pntxta and \pntxtb count only inside \pn.
        if (st.dest == Dest::ParaNumbering) {
            setDest(Dest::ParaNumberText);
            star = false;
            break;
        }
        setDest(Dest::Skip);
        return;
    case Kw::shpinst:
        setDest(Dest::ShapeInst);
        return;
    case Kw::shptxt:
        // A text box: its text is shown (and the shape's fallback result
        // is not), when the shape stands in the text.
        if (st.dest == Dest::ShapeInst && !st.inBackground && !shapeHasText_.empty()) {
            // The text box's text becomes body text in this group and its children, and the set
            // flag makes later \shprslt groups of this shape be skipped.
            shapeHasText_.back() = true;
            setDest(Dest::Body);
            onShapeText(st.font);
        } else {
            setDest(Dest::Skip);
        }
        return;
    case Kw::shprslt:
        // Otherwise the shape's fallback result stays in the current destination and is read as
        // text.
        if (st.inBackground || (!shapeHasText_.empty() && shapeHasText_.back()))
            setDest(Dest::Skip);
        return;
    case Kw::background:
        flushText();
        // Set directly rather than through `setDest`, and inherited by child groups, so pictures,
        // shapes and text boxes inside the background are all skipped.
        st.inBackground = true;
        st.dest = Dest::ShapeInst;
        return;
    case Kw::sp:
        if (st.dest == Dest::ShapeInst) {
            flushText();
            // The property is reported in `groupEnd` when this group closes, after \sn and \sv
            // have filled the name and value buffers.
            st.isShapeProp = true;
            spName_.clear();
            spValue_.clear();
        }
        return;
    case Kw::sn:
        // Property names and values are read only in a shape property group or a shape
        // instruction; elsewhere they are skipped.
        setDest(st.isShapeProp || st.dest == Dest::ShapeInst ? Dest::ShapePropName : Dest::Skip);
        return;
    case Kw::sv:
        setDest(st.isShapeProp || st.dest == Dest::ShapeInst ? Dest::ShapePropValue : Dest::Skip);
        return;
    case Kw::nesttableprops:
        setDest(st.dest == Dest::Body ? Dest::TableProps : Dest::Skip);
        return;
    default:
        break;
    }

    // A word after \* that was not handled above opens a skipped destination.
    if (star) {
        // An ignorable destination this parser does not handle.
        setDest(Dest::Skip);
        return;
    }
    flushText();
    // Pending text is flushed first, so the reader sees text and control words in document order.
    onControl(st.dest, kw, word, hasParam, param);
}

void Parser::controlSymbol(char c)
{
    // Pending text is flushed first, so the reader sees text and control words in document order.
    if (c == '\'') {
        // \'hh: one byte in the current code page; counts as one fallback character.
        // Line ends inside the two digits are no text (word processors
        // read "\\'e" CR LF "2" as the byte e2).
        int v = -1;
        // If the two hex digits are missing or malformed, `pos_` stays where it is, so the
        // following characters are read as text.
        if (pos_ < end_) {
            const char* second = pos_ + 1;
            // E.g. "\'e", CR LF, "2": the first digit is 'e', the scan skips CR LF to '2', giving
            // 0xE2, and `pos_` moves past the '2'.
            while (second < end_ && (*second == '\r' || *second == '\n'))
                ++second;
            const int h = hexValue(pos_[0]), l = second < end_ ? hexValue(*second) : -1;
            if (h >= 0 && l >= 0) {
                v = h * 16 + l;
                pos_ = second + 1;
            }
        }
        // The fallback count is used up before the digits are checked, so even a malformed \' uses
        // up one fallback item.
        if (consumeFallback() || v < 0)
            return;
        star_ = false;
        hexByte(static_cast<unsigned char>(v));
        return;
    }
    // \* only flags the next word; it is not a fallback item, so it does not consume one.
    if (c == '*') {
        star_ = true;
        return;
    }
    if (consumeFallback())
        return;
    star_ = false;
    switch (c) {
    case '\\': case '{': case '}':
        appendChar(char16_t(c));
        break;
    case '~': appendChar(0x00A0); break;
    case '-': appendChar(0x00AD); break;
    case '_': appendChar(0x2011); break;
    case '\t': appendChar(u'\t'); break;
    // A backslash before a line end is reported as \par, in the same way as the word.
    case '\n': case '\r':
        if (stack_.back().dest != Dest::Skip) {
            flushText();
            onControl(stack_.back().dest, Kw::par, "par", false, 0);
        }
        break;
    default:
        break;   // \: \| and unknown symbols carry no text
    }
}

void Parser::rawText(const char* p, qsizetype n)
{
    if (skipCount_ > 0) {
        const qsizetype k = std::min<qsizetype>(n, skipCount_);
        skipCount_ -= int(k);
        p += k;
        n -= k;
        if (n == 0)
            return;
    }
    // Fallback-skipped bytes leave `star_` alone; only bytes that remain clear a pending \*.
    star_ = false;
    const Dest d = stack_.back().dest;
    if (d == Dest::Skip)
        return;
    if (d == Dest::Picture) {
        flushText();
        onPictureHex(p, n);
        return;
    }
    const int cp = currentCodepage();
    // A pending run is decoded before a run in a different code page is added, so each run is
    // decoded with one code page.
    if (!bytes_.isEmpty() && cp != bytesCp_)
        flushBytes();
    // The destination is taken from the first piece of a batch. Destination changes flush before
    // they happen, so one batch never mixes destinations.
    if (bytes_.isEmpty() && text_.isEmpty())
        textDest_ = d;
    bytesCp_ = cp;
    bytes_.append(p, n);
}

void Parser::hexByte(unsigned char b)
{
    const Dest d = stack_.back().dest;
    // Hex-escaped bytes in a picture are dropped; picture data comes through `rawText`.
    if (d == Dest::Skip || d == Dest::Picture || (b == 0 && d != Dest::ListLevelText))
        return;   // a zero byte is no text (in a list level's text it stands for the number)
    const int cp = currentCodepage();
    if (!bytes_.isEmpty() && cp != bytesCp_)
        flushBytes();
    if (bytes_.isEmpty() && text_.isEmpty())
        textDest_ = d;
    bytesCp_ = cp;
    bytes_.append(char(b));
}

void Parser::appendChar(char16_t c)
{
    const Dest d = stack_.back().dest;
    if (d == Dest::Skip || d == Dest::Picture || (c == 0 && d != Dest::ListLevelText))
        return;   // U+0000 is no text (in a list level's text it stands for the number)
    // Pending bytes are decoded first, so they stay ahead of this character in the text.
    flushBytes();
    if (text_.isEmpty())
        textDest_ = d;
    text_.append(QChar(c));
}

int Parser::currentCodepage() const
{
    const GroupState& st = stack_.back();
    // The cached page is used outside the font table. Inside it, the fonts are still being
    // defined, so the page is worked out again on each call.
    if (st.codepage > 0 && st.dest != Dest::FontTable)
        return st.codepage;
    // A group with no \f uses the document's default font.
    const int font = st.font >= 0 ? st.font : deff_;
    int cp = 0;
    auto it = fonts_.constFind(font);
    if (it != fonts_.constEnd()) {
        cp = it->codepage > 0 ? it->codepage : codepageForCharset(it->charset);
        // The Wingdings check uses the font name, which `fontTableText` sets only once the font
        // entry's ';' has been read.
        if (cp == kSymbolCodepage && it->name.contains(QLatin1StringView("Wingdings"), Qt::CaseInsensitive))
            cp = kWingdingsCodepage;
    }
    if (cp <= 0)
        cp = ansiCpg_;
    // The cache is written through a const_cast into the group's state; a \f in the group resets
    // it to -1.
    if (st.dest != Dest::FontTable)
        const_cast<GroupState&>(st).codepage = cp;
    return cp;
}

QStringDecoder* Parser::decoderFor(int cp)
{
    // 1252 is decoded by `flushBytes` with `kCp1252High`, and the two symbol pages with
    // `symbolChar`.
    if (cp == 1252 || cp == kSymbolCodepage || cp == kWingdingsCodepage)
        return nullptr;   // handled without a decoder
    auto it = decoders_.find(cp);
    // Failed lookups are cached too, as null, so each page's names are tried only once.
    if (it != decoders_.end())
        return it->get();
    std::shared_ptr<QStringDecoder> dec;
    const QByteArray n = QByteArray::number(cp);
    // A code page's well-known name (if any) is tried first, then the numbered forms in order.
    // E.g. 1251 tries "windows-1251" first, and the first name that gives a valid decoder is used.
    const QByteArray candidates[] = {
        cp == 932 ? QByteArray("Shift_JIS") : cp == 936 ? QByteArray("GBK")
            : cp == 950 ? QByteArray("Big5") : cp == 10000 ? QByteArray("macintosh")
            : cp == 65001 ? QByteArray("UTF-8") : QByteArray(),
        "windows-" + n, "cp" + n, "IBM" + n,
    };
    for (const QByteArray& name : candidates) {
        if (name.isEmpty())
            continue;
        auto d = std::make_shared<QStringDecoder>(name.constData());
        if (d->isValid()) {
            dec = d;
            break;
        }
    }
    decoders_.insert(cp, dec);
    return dec.get();
}

void Parser::flushBytes()
{
    if (bytes_.isEmpty())
        return;
    const qsizetype n = bytes_.size();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.constData());
    QStringDecoder* dec = decoderFor(bytesCp_);
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i) {
        if (b[i] >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Symbol fonts are mapped byte by byte, whatever the byte value.
    if (bytesCp_ == kSymbolCodepage || bytesCp_ == kWingdingsCodepage) {
        for (qsizetype i = 0; i < n; ++i)
            text_.append(QChar(symbolChar(bytesCp_, b[i])));
    } else if (ascii) {
        text_.append(QLatin1StringView(bytes_.constData(), n));
    } else if (dec) {
        // The decoder starts fresh for every run, so each flushed run is decoded on its own.
        dec->resetState();
        const qsizetype old = text_.size();
        // The buffer is grown to the decoder's worst case, then cut back to the characters it
        // actually wrote.
        text_.resize(old + dec->requiredSpace(n));
        QChar* e = dec->appendToBuffer(text_.data() + old, bytes_);
        text_.resize(e - text_.constData());
    } else {
        // With no decoder (1252, or a page with no usable name), bytes 0x80..0x9F use the table
        // and every other byte keeps its value as a Latin-1 character.
        const qsizetype old = text_.size();
        text_.resize(old + n);
        QChar* o = text_.data() + old;
        for (qsizetype i = 0; i < n; ++i)
            o[i] = QChar(char16_t(b[i] >= 0x80 && b[i] < 0xA0 ? kCp1252High[b[i] - 0x80] : b[i]));
    }
    // Capacity is kept, since the buffer fills again with every text run.
    bytes_.resize(0);   // keeps the buffer
}

void Parser::flushText()
{
    flushBytes();
    if (text_.isEmpty())
        return;
    // Font-table, field-instruction and shape-property text is collected here; any other
    // destination is passed to `onText`.
    switch (textDest_) {
    case Dest::FontTable:
        fontTableText(text_);
        break;
    case Dest::FieldInst: {
        // The instruction text goes to the field recorded in the current group. An index out of
        // range drops the text.
        const int fi = stack_.back().instField;
        if (fi >= 0 && fi < int(fields_.size()))
            fields_[std::size_t(fi)].inst += text_;
        break;
    }
    case Dest::ShapePropName:
        spName_ += text_;
        break;
    case Dest::ShapePropValue:
        spValue_ += text_;
        break;
    default:
        onText(textDest_, text_);
        break;
    }
    text_.resize(0);
}

void Parser::fontTableText(QStringView text)
{
    // Names may arrive split over several flushes, so they build up in `fontName_` until a ';'
    // ends one.
    const int font = stack_.back().font;
    for (QChar c : text) {
        if (c == u';') {
            if (font >= 0) {
                FontInfo& fi = fonts_[font];
                // A font keeps its first name; a later entry for the same number does not rename
                // it.
                if (fi.name.isEmpty())
                    fi.name = fontName_.trimmed();
            }
            fontName_.clear();
        } else {
            fontName_.append(c);
        }
    }
}

} // namespace folian::rtf
