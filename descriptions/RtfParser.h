#pragma once
// Event-driven RTF parser shared by the plain-text extractor and the document
// reader. It owns everything both need: tokenizing, the group-state stack
// (with a depth cap), destinations, the font table (for code pages) and text
// decoding (\uN with group-scoped \ucN, \'hh and raw bytes through the current
// font's code page, falling back to \ansicpg). Subclasses receive decoded text
// per destination, control words, group boundaries, fields and picture data.
//
// Internal header of folian_descriptions; the public entry points are in
// RtfPlainText.h, RtfReader.h and RtfWriter.h.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace folian::rtf {

// Where the text and control words of the current group go.
enum class Dest : std::uint8_t {
    Body,            // visible document text (also field results)
    Skip,            // ignored group (unknown \* destinations, fallbacks, metadata)
    FontTable,       // \fonttbl: font entries, text is the font name
    ColorTable,      // \colortbl: \red \green \blue, ';' ends an entry
    StyleSheet,      // \stylesheet
    ListTable,       // \listtable (\list, \listlevel, ...)
    ListLevelText,   // \leveltext inside a list level
    ListOverrides,   // \listoverridetable
    FieldInst,       // \fldinst: text collected as the field instruction
    Picture,         // \pict: control words and hex (or \bin) data
    ParaNumbering,   // old-style \pn paragraph numbering
    ParaNumberText,  // \pntxtb / \pntxta inside \pn
    ListText,        // \listtext / \pntext: the list label a reader without lists would show
    ShapeInst,       // \shpinst: shape properties
    ShapePropName,   // \sn
    ShapePropValue,  // \sv
    TableProps,      // \nesttableprops: control words only
};

// Control words the parser or its users care about. Everything else is
// Kw::Unknown and passed on with its spelling.
#define FOLIAN_RTF_KEYWORDS(X) \
    X(rtf) X(fonttbl) X(colortbl) X(stylesheet) X(info) X(pict) X(field) X(fldinst) X(fldrslt) \
    X(listtable) X(listoverridetable) X(leveltext) X(levelnumbers) X(pn) X(pntext) X(pntxta) \
    X(pntxtb) X(listtext) X(shppict) X(nonshppict) X(shp) X(shpinst) X(shprslt) X(shptxt) X(sp) \
    X(sn) X(sv) X(background) X(nesttableprops) X(nonesttables) X(upr) X(ud) X(header) \
    X(headerl) X(headerr) X(headerf) X(footer) X(footerl) X(footerr) X(footerf) X(footnote) \
    X(annotation) X(generator) X(bkmkstart) X(bkmkend) X(xe) X(tc) X(txe) X(object) X(objdata) \
    X(result) X(fldtype) X(datafield) X(themedata) X(colorschememapping) X(latentstyles) \
    X(datastore) X(filetbl) X(revtbl) X(rsidtbl) X(pgdsctbl) X(listpicture) X(comment) \
    X(author) X(title) X(subject) X(keywords) X(doccomm) X(company) X(hlinkbase) \
    X(u) X(uc) X(bin) X(ansi) X(mac) X(pc) X(pca) X(ansicpg) X(deff) X(f) X(fcharset) X(cpg) \
    X(fnil) X(froman) X(fswiss) X(fmodern) X(fscript) X(fdecor) X(ftech) X(fbidi) X(par) \
    X(line) X(tab) X(sect) X(page) X(column) X(lbr) X(emdash) X(endash) X(emspace) X(enspace) \
    X(qmspace) X(bullet) X(lquote) X(rquote) X(ldblquote) X(rdblquote) X(zwj) X(zwnj) \
    X(ltrmark) X(rtlmark) X(softline) X(plain) X(fs) X(b) X(i) X(strike) X(striked) X(ul) \
    X(uld) X(uldash) X(uldashd) X(uldashdd) X(uldb) X(ulhwave) X(ulldash) X(ulnone) X(ulth) \
    X(ulthd) X(ulthdash) X(ulthdashd) X(ulthdashdd) X(ulthldash) X(ululdbwave) X(ulw) X(ulwave) \
    X(ulc) X(super) X(sub) X(nosupersub) X(up) X(dn) X(cf) X(cb) X(highlight) X(chcbpat) X(v) \
    X(caps) X(scaps) X(protect) X(lang) X(outl) X(shad) X(embo) X(impr) X(expnd) X(expndtw) X(kerning) \
    X(charscalex) X(cs) X(pard) X(ql) X(qr) X(qc) X(qj) X(qd) X(li) X(ri) X(fi) X(lin) X(rin) \
    X(sb) X(sa) X(sl) X(slmult) X(s) X(intbl) X(itap) X(keep) X(keepn) X(pagebb) X(widctlpar) \
    X(nowidctlpar) X(ls) X(ilvl) X(pnlvl) X(pnlvlblt) X(pnlvlbody) X(pnlvlcont) X(pndec) \
    X(pnucrm) X(pnlcrm) X(pnucltr) X(pnlcltr) X(pnstart) X(pnindent) X(pnf) X(tx) X(tqr) X(tqc) \
    X(tqdec) X(cbpat) X(brdrt) X(brdrb) X(brdrl) X(brdrr) X(box) X(list) X(listlevel) X(listid) \
    X(listtemplateid) X(listsimple) X(listhybrid) X(listname) X(levelnfc) X(levelnfcn) \
    X(levelstartat) X(listoverride) X(listoverridecount) X(levelfollow) X(levelindent) \
    X(leveljc) X(trowd) X(cellx) X(cell) X(row) X(nestcell) X(nestrow) X(trgaph) X(trleft) \
    X(trqc) X(trqr) X(clbrdrt) X(clbrdrb) X(clbrdrl) X(clbrdrr) X(brdrs) X(brdrw) X(brdrcf) X(brsp) X(brdrnone) \
    X(brdrdb) X(brdrth) X(brdrdot) X(brdrdash) X(trbrdrt) X(trbrdrb) X(trbrdrl) X(trbrdrr) \
    X(trbrdrh) X(trbrdrv) X(clmgf) X(clmrg) X(clvmgf) X(clvmrg) X(clcbpat) X(clvertalt) \
    X(clvertalc) X(clvertalb) X(trhdr) X(trautofit) X(clwWidth) X(clftsWidth) X(trwWidth) \
    X(trftsWidth) X(pngblip) X(jpegblip) X(emfblip) X(wmetafile) X(dibitmap) X(wbitmap) \
    X(macpict) X(pmmetafile) X(picw) X(pich) X(picwgoal) X(pichgoal) X(picscalex) X(picscaley) \
    X(piccropl) X(piccropr) X(piccropt) X(piccropb) X(wbmbitspixel) X(wbmplanes) \
    X(wbmwidthbytes) X(blipuid) X(picprop) X(bliptag) X(paperw) X(paperh) X(margl) X(margr) \
    X(margt) X(margb) X(viewkind) X(deftab) X(chftn) \
    X(red) X(green) X(blue)

enum class Kw : std::uint16_t {
    Unknown,
#define FOLIAN_RTF_KW_ENUM(name) name,
    FOLIAN_RTF_KEYWORDS(FOLIAN_RTF_KW_ENUM)
#undef FOLIAN_RTF_KW_ENUM
    Count_
};

Kw lookupKeyword(std::string_view word);
const char* keywordName(Kw kw);

struct FontInfo {
    QString name;
    int charset = -1;   // \fcharset, -1 when absent
    int codepage = 0;   // \cpg, 0 when absent
    Kw family = Kw::fnil;
};

// Code page for an \fcharset value, 0 when the charset does not name one
// (then \ansicpg applies). 2 (Symbol) yields the pseudo code page 42.
int codepageForCharset(int charset);

class Parser {
public:
    Parser();
    virtual ~Parser();

    // Parses the whole input. Never throws on malformed RTF; it recovers
    // (unbalanced braces, truncated control words) and keeps going.
    void parse(const QByteArray& data);

    // Maximum nesting of groups; deeper groups are read flattened into the
    // deepest one kept (their text only).
    static constexpr int kMaxDepth = 512;

    const QHash<int, FontInfo>& fonts() const { return fonts_; }
    int ansiCodepage() const { return ansiCpg_; }
    int defaultFont() const { return deff_; }

protected:
    struct GroupState {
        Dest dest = Dest::Body;
        Dest uprDest = Dest::Skip;    // where \ud inside a skipped \upr goes
        std::uint8_t uc = 1;          // \ucN fallback length
        bool inBackground = false;    // inside {\*\background ...}
        bool inUpr = false;           // inside \upr (take the \ud part only)
        bool isShapeProp = false;     // this group is {\sp ...}
        int font = -1;                // current \f (body) or font entry (font table)
        int codepage = -1;            // cached code page of `font`, -1 = unknown
        int instField = -1;           // field whose instruction receives FieldInst text
        const char* begin = nullptr;  // the group's opening brace in the input
        bool isObject = false;        // this group is {\object ...}
        bool isFieldInst = false;     // this group is {\*\fldinst ...}
        bool isShape = false;         // this group is {\shp ...} in the text
    };

    // Decoded text of one destination (flushed before every control word and
    // group boundary, so it always belongs to the current formatting state).
    virtual void onText(Dest dest, QStringView text) = 0;
    // Every control word that is not consumed by the parser itself, with the
    // destination it occurred in. hasParam tells "\b" from "\b1".
    virtual void onControl(Dest dest, Kw kw, std::string_view word, bool hasParam, int param) = 0;
    // A group opened (after the state was copied) or closed (after the state
    // was restored; `closed` is the state that ended).
    virtual void onGroupStart() {}
    virtual void onGroupEnd(const GroupState& closed) { (void)closed; }
    // Fields: the result starts (instruction complete) and the field closes.
    // `instructionRtf`: the instruction group as read when a field is nested
    // in it (its own instruction lives only there), else empty.
    virtual void onFieldResult(const QString& instruction, const QByteArray& instructionRtf)
    {
        (void)instruction;
        (void)instructionRtf;
    }
    virtual void onFieldEnd(const QString& instruction, bool hadResult) { (void)instruction; (void)hadResult; }
    // Picture data inside \pict: hex digits as they appear, or raw \bin bytes.
    virtual void onPictureHex(const char* data, qsizetype size) { (void)data; (void)size; }
    virtual void onPictureBinary(const char* data, qsizetype size) { (void)data; (void)size; }
    // An embedded object group {\object ...} in the text starts, and ends
    // with `raw`, its bytes as they stand in the input (braces included).
    virtual void onObjectStart() {}
    virtual void onObjectEnd(const QByteArray& raw) { (void)raw; }
    // A shape group {\shp ...} in the text starts, its text box text
    // ({\shptxt ...}, read as text instead of the shape's fallback result)
    // starts, and the group ends with `raw`, its bytes as they stand in the
    // input (empty when the group held text before \shp: that text is shown
    // already). Shapes inside a shape's text are part of the outer one and
    // are not reported.
    virtual void onShapeStart() {}
    // The text box's text starts; font is the \f in force there (-1: none),
    // which may have been given inside the shape, where the body does not see it.
    virtual void onShapeText(int font) { (void)font; }
    virtual void onShapeEnd(const QByteArray& raw) { (void)raw; }
    // A shape property {\sp{\sn name}{\sv value}} finished.
    virtual void onShapeProperty(const QString& name, const QString& value, bool inBackground)
    { (void)name; (void)value; (void)inBackground; }

    const GroupState& state() const { return stack_.back(); }
    int depth() const { return int(stack_.size()); }

private:
    void groupStart();
    void groupEnd();
    void controlWord(std::string_view word, bool hasParam, int param);
    void controlSymbol(char c);
    void setDest(Dest d) { flushText(); stack_.back().dest = d; }
    void rawText(const char* p, qsizetype n);
    void hexByte(unsigned char b);
    void appendChar(char16_t c);
    void flushBytes();
    void flushText();
    int currentCodepage() const;
    QStringDecoder* decoderFor(int cp);
    void fontTableText(QStringView text);
    bool consumeFallback();   // true when the token is eaten by \uc skipping
    bool wordOpensGroup(std::string_view word) const;
    static bool keptPastDepthCap(Kw kw);

    std::vector<GroupState> stack_;
    int footnotes_ = 0;         // automatic footnote marks seen
    int overflow_ = 0;          // groups deeper than kMaxDepth being skipped
    int skipCount_ = 0;         // \uc fallback characters still to skip
    bool star_ = false;         // last token was \*
    bool sawRtf_ = false;
    bool sawFontTable_ = false;
    QByteArray bytes_;          // pending undecoded 8-bit text
    int bytesCp_ = 0;
    QString text_;              // pending decoded text
    Dest textDest_ = Dest::Body;
    QHash<int, FontInfo> fonts_;
    QString fontName_;          // name being collected in the font table
    int ansiCpg_ = 1252;
    int deff_ = -1;
    QHash<int, std::shared_ptr<QStringDecoder>> decoders_;

    struct Field {
        int depth = 0;
        QString inst;
        bool hadResult = false;
        bool inBody = false;
        bool nestedInInst = false;   // another field sits in the instruction
        QByteArray instRtf;          // then: the instruction group as read
    };
    std::vector<Field> fields_;
    QString spName_, spValue_;
    std::vector<bool> shapeHasText_;   // the open {\shp} groups: whether a text box was read
    std::vector<bool> shapeOpensGroup_;   // and whether \shp opened its group

    const char* binEnd_ = nullptr;  // set by \bin to the end of its raw data
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
};

} // namespace folian::rtf
