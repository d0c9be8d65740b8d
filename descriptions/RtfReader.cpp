#include "descriptions/RtfReader.h"

#include "descriptions/RtfFormat.h"
#include "descriptions/RtfParser.h"
#include "descriptions/RtfPlainText.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace folian {

namespace {

using rtf::Dest;
using rtf::Kw;

// Old-style paragraph numbering ({\*\pn ...}).
struct PnState {
    int kind = 0;        // 0 none, 1 bullet, 2 numbered
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    int start = 1;
    int level = 0;
    QString before, after;
};

// Paragraph properties of the group state (RTF scopes them like character
// properties; \pard resets them).
struct ParaState {
    QTextBlockFormat block;
    int sl = 0;          // \sl in twips (0 = single)
    int slmult = 0;      // \slmult
    int li = 0, fi = 0;  // twips, kept for list items
    bool intbl = false;
    int itap = -1;       // -1: not given (then \intbl means 1)
    int ls = 0;          // \ls override number, 0 = none
    int ilvl = 0;
    PnState pn;          // old-style \pn numbering
    std::vector<std::pair<int, QTextOption::TabType>> tabs;

    int level() const { return itap >= 0 ? (itap == 0 && intbl ? 1 : itap) : (intbl ? 1 : 0); }
};

struct CharState {
    QTextCharFormat fmt;
    QString href;        // hyperlink target of the field result we are in
    QString fieldInst;   // instruction of another field's result
};

struct State {
    CharState chr;
    ParaState para;
};

struct Run {
    QString text;
    QTextCharFormat fmt;
};

struct ListLevel {
    int nfc = 0;
    int start = 1;
    QString text;    // \leveltext: first character is the length
};

struct ListDef {
    int id = 0;
    std::vector<ListLevel> levels;
};

struct TableCtx {
    QTextTable* table = nullptr;
    int row = 0;
    int col = 0;
    bool cellHasContent = false;
    bool widthsSet = false;
};

struct RowDef {
    std::vector<int> cellx;   // twips, absolute
    int gaph = 0;
    bool borders = false;
};

QTextListFormat::Style styleForNfc(int nfc, const QString& levelText)
{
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
    switch (c.unicode()) {
    case 'o': case 0x25CB: case 0x25E6: return QTextListFormat::ListCircle;
    case 0xF0A7: case 0x25AA: case 0x25A0: case 0xF0A8: case 0xA7: return QTextListFormat::ListSquare;
    default: return QTextListFormat::ListDisc;
    }
}

// Parses HYPERLINK "target" [\l "anchor"] ... from a field instruction.
std::optional<QString> hyperlinkTarget(const QString& inst)
{
    QStringView s(inst);
    s = s.trimmed();
    if (!s.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
        return std::nullopt;
    s = s.sliced(9);
    QString target, anchor;
    bool nextIsAnchor = false;
    qsizetype i = 0;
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
                if (s[i] == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"'))
                    ++i;
                word.append(s[i]);
                ++i;
            }
            ++i;
        } else if (c == u'\\') {
            const QChar sw = i + 1 < s.size() ? s[i + 1] : QChar();
            i += 2;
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
    return target;
}

QByteArray hexToBytes(const QByteArray& hex)
{
    static const std::array<signed char, 256> table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<signed char>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<signed char>(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<signed char>(c - 'A' + 10);
        return t;
    }();
    QByteArray out;
    out.resize(hex.size() / 2 + 1);
    char* o = out.data();
    int hi = -1;
    for (char ch : hex) {
        const int v = table[static_cast<unsigned char>(ch)];
        if (v < 0)
            continue;
        if (hi < 0) {
            hi = v;
        } else {
            *o++ = char(hi * 16 + v);
            hi = -1;
        }
    }
    out.resize(o - out.constData());
    return out;
}

// A device-independent bitmap as RTF carries it lacks the file header that
// QImage needs; build one.
QByteArray dibToBmp(const QByteArray& dib)
{
    if (dib.size() < 40)
        return {};
    auto u32 = [&](int off) {
        return quint32(quint8(dib[off])) | quint32(quint8(dib[off + 1])) << 8
            | quint32(quint8(dib[off + 2])) << 16 | quint32(quint8(dib[off + 3])) << 24;
    };
    const quint32 headerSize = u32(0);
    const quint16 bitCount = quint16(quint8(dib[14]) | quint8(dib[15]) << 8);
    quint32 colours = dib.size() >= 36 ? u32(32) : 0;
    if (colours == 0 && bitCount <= 8)
        colours = 1u << bitCount;
    const quint32 compression = u32(16);
    quint32 masks = (compression == 3 && headerSize == 40) ? 12 : 0;
    const quint32 offset = 14 + headerSize + masks + colours * 4;
    const quint32 fileSize = 14 + quint32(dib.size());
    QByteArray bmp("BM");
    auto put32 = [&](quint32 v) {
        for (int k = 0; k < 4; ++k)
            bmp.append(char((v >> (8 * k)) & 0xFF));
    };
    put32(fileSize);
    put32(0);
    put32(offset);
    bmp.append(dib);
    return bmp;
}

class DocumentBuilder final : public rtf::Parser {
public:
    explicit DocumentBuilder(QTextDocument* doc)
        : doc_(doc), cur_(doc)
    {
        State s;
        s.chr.fmt = plainFormat();
        states_.push_back(s);
    }

    void finish()
    {
        if (!runs_.empty() || !anyParagraph_)
            endParagraph();
        closeTablesTo(0);
        if (background_) {
            QTextFrameFormat ff = doc_->rootFrame()->frameFormat();
            ff.setBackground(colourFromInt(*background_));
            ff.setProperty(RtfProperty::FrameDocumentBackground, *background_);
            doc_->rootFrame()->setFrameFormat(ff);
        }
    }

protected:
    // --- parser events -------------------------------------------------------
    void onGroupStart() override { states_.push_back(states_.back()); dirty_ = true; }

    void onGroupEnd(const GroupState& closed) override
    {
        if (states_.size() > 1)
            states_.pop_back();
        dirty_ = true;
        if (closed.dest == Dest::Picture && state().dest != Dest::Picture)
            finishPicture();
        if (closed.dest == Dest::ListLevelText && state().dest != Dest::ListLevelText)
            levelTextDone();
        if (closed.dest == Dest::ParaNumberText && state().dest == Dest::ParaNumbering) {
            (pnTextBefore_ ? pn_.before : pn_.after) = pnText_;
            pnText_.clear();
        }
        if (closed.dest == Dest::ParaNumbering && state().dest != Dest::ParaNumbering
            && state().dest != Dest::ParaNumberText) {
            // The numbering described inside the group belongs to the paragraph.
            top().para.pn = pn_;
        }
    }

    void onText(Dest dest, QStringView text) override
    {
        switch (dest) {
        case Dest::Body:
            addText(text);
            break;
        case Dest::ColorTable:
            for (QChar c : text) {
                if (c == u';') {
                    colours_.push_back(colourSet_ ? std::optional<QColor>(QColor(r_, g_, b_)) : std::nullopt);
                    colourSet_ = false;
                    r_ = g_ = b_ = 0;
                }
            }
            break;
        case Dest::ListLevelText:
            levelText_ += text;
            break;
        case Dest::ParaNumberText:
            pnText_ += text;
            break;
        default:
            break;
        }
    }

    void onControl(Dest dest, Kw kw, std::string_view, bool hasParam, int param) override
    {
        switch (dest) {
        case Dest::Body: body(kw, hasParam, param); break;
        case Dest::ColorTable: colourTable(kw, param); break;
        case Dest::ListTable: listTable(kw, param); break;
        case Dest::ListOverrides: listOverrides(kw, param); break;
        case Dest::Picture: picture(kw, hasParam, param); break;
        case Dest::ParaNumbering: paraNumbering(kw, hasParam, param); break;
        case Dest::TableProps: tableProps(kw, param); break;
        default: break;
        }
    }

    void onFieldResult(const QString& instruction) override
    {
        CharState& c = top().chr;
        if (auto target = hyperlinkTarget(instruction)) {
            c.href = *target;
            c.fieldInst.clear();
        } else {
            c.fieldInst = instruction;
        }
        dirty_ = true;
    }

    void onPictureHex(const char* data, qsizetype size) override { picData_.append(data, size); }
    void onPictureBinary(const char* data, qsizetype size) override
    {
        picBinary_ = true;
        picData_.append(data, size);
    }

    void onShapeProperty(const QString& name, const QString& value, bool inBackground) override
    {
        if (inBackground && name == u"fillColor") {
            bool ok = false;
            const int v = value.toInt(&ok);
            if (ok)
                background_ = v;
        }
    }

private:
    State& top() { return states_.back(); }

    QTextCharFormat plainFormat() const
    {
        QTextCharFormat f;
        const int deff = defaultFont();
        auto it = fonts().constFind(deff);
        if (it != fonts().constEnd() && !it->name.isEmpty())
            f.setFontFamilies({it->name});
        f.setFontPointSize(12);
        return f;
    }

    std::optional<QColor> colour(int index) const
    {
        if (index < 0 || index >= int(colours_.size()))
            return std::nullopt;
        return colours_[std::size_t(index)];
    }

    // --- text and runs ------------------------------------------------------
    const QTextCharFormat& effectiveFormat()
    {
        if (dirty_) {
            const CharState& c = top().chr;
            QTextCharFormat f = c.fmt;
            if (!c.href.isEmpty()) {
                f.setAnchor(true);
                f.setAnchorHref(c.href);
            } else if (!c.fieldInst.isEmpty()) {
                f.setProperty(RtfProperty::CharFieldInstruction, c.fieldInst);
            }
            if (f != effective_)
                effective_ = f;
            dirty_ = false;
        }
        return effective_;
    }

    void addText(QStringView text)
    {
        const QTextCharFormat& f = effectiveFormat();
        if (!runs_.empty() && runs_.back().fmt == f && !runs_.back().fmt.isImageFormat())
            runs_.back().text.append(text);
        else
            runs_.push_back({text.toString(), f});
    }

    void addImage(const QTextImageFormat& img)
    {
        runs_.push_back({QString(QChar::ObjectReplacementCharacter), img});
    }

    // --- body control words -------------------------------------------------
    void body(Kw kw, bool hasParam, int param)
    {
        State& st = top();
        QTextCharFormat& f = st.chr.fmt;
        ParaState& p = st.para;
        const bool on = !hasParam || param != 0;
        switch (kw) {
        // paragraph and structure
        case Kw::par: case Kw::sect: case Kw::page: case Kw::column:
            endParagraph();
            return;
        case Kw::line: case Kw::lbr: case Kw::softline:
            addText(QString(QChar::LineSeparator));
            return;
        case Kw::cell:
            endCell(1);
            return;
        case Kw::nestcell:
            endCell(std::max(2, p.level()));
            return;
        case Kw::row:
            endRow(1);
            return;
        case Kw::nestrow:
            endRow(std::max(2, p.level()));
            return;
        case Kw::trowd:
            rowDef_ = RowDef{};
            return;
        case Kw::cellx:
            rowDef_.cellx.push_back(param);
            return;
        case Kw::trgaph:
            rowDef_.gaph = param;
            return;
        case Kw::brdrs: case Kw::brdrth: case Kw::brdrdb: case Kw::brdrdot: case Kw::brdrdash:
            rowDef_.borders = true;
            return;
        case Kw::pict:
            startPicture();
            return;

        // character formats
        case Kw::plain: {
            f = plainFormat();
            break;
        }
        case Kw::f: {
            auto it = fonts().constFind(param);
            if (it != fonts().constEnd()) {
                if (!it->name.isEmpty())
                    f.setFontFamilies({it->name});
                if (it->charset > 0)
                    f.setProperty(RtfProperty::CharFontCharset, it->charset);
                else
                    f.clearProperty(RtfProperty::CharFontCharset);
            }
            break;
        }
        case Kw::fs:
            if (hasParam && param > 0)
                f.setFontPointSize(std::min(param, 3276) / 2.0);
            break;
        case Kw::b: f.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
        case Kw::i: f.setFontItalic(on); break;
        case Kw::strike: case Kw::striked: f.setFontStrikeOut(on); break;
        case Kw::ul: setUnderline(f, on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline, {}); break;
        case Kw::ulnone: setUnderline(f, QTextCharFormat::NoUnderline, {}); break;
        case Kw::uld: setUnderline(f, on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline, {}); break;
        case Kw::uldash: setUnderline(f, on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline, {}); break;
        case Kw::uldashd: setUnderline(f, on ? QTextCharFormat::DashDotLine : QTextCharFormat::NoUnderline, {}); break;
        case Kw::uldashdd: setUnderline(f, on ? QTextCharFormat::DashDotDotLine : QTextCharFormat::NoUnderline, {}); break;
        case Kw::ulwave: setUnderline(f, on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline, {}); break;
        case Kw::ulth: case Kw::uldb: case Kw::ulw: case Kw::ulhwave: case Kw::ululdbwave:
        case Kw::ulldash: case Kw::ulthd: case Kw::ulthdash: case Kw::ulthdashd:
        case Kw::ulthdashdd: case Kw::ulthldash: {
            QTextCharFormat::UnderlineStyle style = QTextCharFormat::SingleUnderline;
            if (kw == Kw::ulhwave || kw == Kw::ululdbwave) style = QTextCharFormat::WaveUnderline;
            else if (kw == Kw::ulldash || kw == Kw::ulthdash || kw == Kw::ulthldash) style = QTextCharFormat::DashUnderline;
            else if (kw == Kw::ulthd) style = QTextCharFormat::DotLine;
            else if (kw == Kw::ulthdashd) style = QTextCharFormat::DashDotLine;
            else if (kw == Kw::ulthdashdd) style = QTextCharFormat::DashDotDotLine;
            setUnderline(f, on ? style : QTextCharFormat::NoUnderline,
                         on ? QString::fromLatin1(rtf::keywordName(kw)) : QString());
            break;
        }
        case Kw::super: f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); break;
        case Kw::sub: f.setVerticalAlignment(QTextCharFormat::AlignSubScript); break;
        case Kw::nosupersub: f.setVerticalAlignment(QTextCharFormat::AlignNormal); break;
        case Kw::cf:
            if (auto c = colour(param))
                f.setForeground(*c);
            else
                f.clearForeground();
            break;
        case Kw::cb: case Kw::highlight: case Kw::chcbpat:
            if (auto c = colour(param); c && param > 0) {
                f.setBackground(*c);
                f.setProperty(RtfProperty::CharBackgroundWord, QString::fromLatin1(rtf::keywordName(kw)));
            } else {
                f.clearBackground();
                f.clearProperty(RtfProperty::CharBackgroundWord);
            }
            break;
        case Kw::v:
            if (on)
                f.setProperty(RtfProperty::CharHidden, true);
            else
                f.clearProperty(RtfProperty::CharHidden);
            break;
        case Kw::caps: f.setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase); break;
        case Kw::scaps: f.setFontCapitalization(on ? QFont::SmallCaps : QFont::MixedCase); break;

        // paragraph formats
        case Kw::pard:
            p = ParaState{};
            return;
        case Kw::ql: p.block.setAlignment(Qt::AlignLeft); return;
        case Kw::qr: p.block.setAlignment(Qt::AlignRight); return;
        case Kw::qc: p.block.setAlignment(Qt::AlignHCenter); return;
        case Kw::qj: case Kw::qd: p.block.setAlignment(Qt::AlignJustify); return;
        case Kw::li: case Kw::lin:
            p.li = param;
            p.block.setLeftMargin(twipsToPx(param));
            return;
        case Kw::ri: case Kw::rin:
            p.block.setRightMargin(twipsToPx(param));
            return;
        case Kw::fi:
            p.fi = param;
            p.block.setTextIndent(twipsToPx(param));
            return;
        case Kw::sb: p.block.setTopMargin(twipsToPx(param)); return;
        case Kw::sa: p.block.setBottomMargin(twipsToPx(param)); return;
        case Kw::sl: p.sl = param; return;
        case Kw::slmult: p.slmult = param; return;
        case Kw::intbl: p.intbl = true; return;
        case Kw::itap: p.itap = std::clamp(param, 0, 64); return;
        case Kw::ls: p.ls = param; return;
        case Kw::ilvl: p.ilvl = std::clamp(param, 0, 8); return;
        case Kw::keep: p.block.setNonBreakableLines(on); return;
        case Kw::pagebb: p.block.setPageBreakPolicy(on ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto); return;
        case Kw::cbpat:
            if (auto c = colour(param); c && param > 0)
                p.block.setBackground(*c);
            else
                p.block.clearBackground();
            return;
        case Kw::tqr: tabType_ = QTextOption::RightTab; return;
        case Kw::tqc: tabType_ = QTextOption::CenterTab; return;
        case Kw::tqdec: tabType_ = QTextOption::DelimiterTab; return;
        case Kw::tx:
            if (p.tabs.size() < 64)
                p.tabs.emplace_back(param, tabType_);
            tabType_ = QTextOption::LeftTab;
            return;
        default:
            return;
        }
        dirty_ = true;
    }

    static void setUnderline(QTextCharFormat& f, QTextCharFormat::UnderlineStyle style, const QString& word)
    {
        f.setUnderlineStyle(style);
        if (word.isEmpty())
            f.clearProperty(RtfProperty::CharUnderlineWord);
        else
            f.setProperty(RtfProperty::CharUnderlineWord, word);
    }

    // --- paragraphs ---------------------------------------------------------
    QTextBlockFormat blockFormat(const ParaState& p) const
    {
        QTextBlockFormat b = p.block;
        if (p.sl != 0) {
            if (p.slmult != 0 && p.sl > 0)
                b.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            else if (p.sl > 0)
                b.setLineHeight(twipsToPx(p.sl), QTextBlockFormat::MinimumHeight);
            else
                b.setLineHeight(twipsToPx(-p.sl), QTextBlockFormat::FixedHeight);
        }
        if (!p.tabs.empty()) {
            QList<QTextOption::Tab> tabs;
            for (const auto& [pos, type] : p.tabs)
                tabs.append(QTextOption::Tab(twipsToPx(pos), type));
            b.setTabPositions(tabs);
        }
        return b;
    }

    // Puts the cursor where the next paragraph of nesting level `level` goes.
    void placeCursor(int level)
    {
        if (closeTablesTo(level) && level > 0 && int(tables_.size()) == level)
            return;   // right behind the nested table, inside the same cell
        while (int(tables_.size()) < level) {
            if (!tables_.empty())
                enterCurrentCell();
            openTable();
        }
        if (level > 0)
            enterCurrentCell();
    }

    void enterCurrentCell()
    {
        TableCtx& t = tables_.back();
        if (t.row >= t.table->rows())
            t.table->appendRows(t.row - t.table->rows() + 1);
        if (t.col >= t.table->columns())
            t.table->appendColumns(t.col - t.table->columns() + 1);
        QTextTableCell cell = t.table->cellAt(t.row, t.col);
        if (!cell.isValid())
            return;
        cur_ = cell.lastCursorPosition();
        needBlock_ = t.cellHasContent;
        t.cellHasContent = true;
    }

    void openTable()
    {
        // A nested table's row definition comes at the end of its row
        // (\nesttableprops), so what is known now is the outer one.
        const bool nested = !tables_.empty();
        const int cols = nested ? 1 : std::max<int>(1, int(rowDef_.cellx.size()));
        QTextTableFormat tf;
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        tf.setCellPadding(rowDef_.gaph > 0 ? twipsToPx(rowDef_.gaph) : 2);
        tf.setBorder(rowDef_.borders ? 1 : 0);
        tf.setBorderStyle(rowDef_.borders ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        if (!nested)
            applyWidths(tf);
        TableCtx t;
        t.table = cur_.insertTable(1, cols, tf);
        t.widthsSet = !nested && !rowDef_.cellx.empty();
        tables_.push_back(t);
        needBlock_ = false;
    }

    void applyWidths(QTextTableFormat& tf) const
    {
        if (rowDef_.cellx.empty())
            return;
        QList<QTextLength> widths;
        int prev = 0;
        for (int x : rowDef_.cellx) {
            widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(std::max(x - prev, 15))));
            prev = std::max(prev, x);
        }
        tf.setColumnWidthConstraints(widths);
    }

    bool closeTablesTo(int level)
    {
        bool closed = false;
        while (int(tables_.size()) > level) {
            closed = true;
            QTextTable* t = tables_.back().table;
            tables_.pop_back();
            cur_.setPosition(t->lastPosition() + 1);
            // After the outermost table the cursor sits in the empty block Qt
            // made behind it; inside a cell, after a nested table, likewise.
            needBlock_ = false;
            if (!tables_.empty())
                tables_.back().cellHasContent = true;
        }
        return closed;
    }

    void endParagraph() { endParagraphAt(top().para.level()); }

    void endParagraphAt(int level)
    {
        const ParaState& p = top().para;
        placeCursor(level);
        const QTextBlockFormat bf = blockFormat(p);
        QTextCharFormat first = runs_.empty() ? effectiveFormat() : runs_.front().fmt;
        if (first.isImageFormat())
            first = effectiveFormat();
        if (needBlock_) {
            cur_.insertBlock(bf, first);
        } else {
            cur_.setBlockFormat(bf);
            cur_.setBlockCharFormat(first);
        }
        needBlock_ = true;
        anyParagraph_ = true;
        applyList(p);
        for (const Run& r : runs_)
            cur_.insertText(r.text, r.fmt);
        runs_.clear();
        if (p.pn.kind == 0)
            pnList_ = nullptr;
    }

    // \cell or \nestcell: the pending paragraph is the cell's last one.
    void endCell(int level)
    {
        endParagraphAt(level);
        if (int(tables_.size()) >= level) {
            closeTablesTo(level);
            TableCtx& t = tables_.back();
            ++t.col;
            t.cellHasContent = false;
        }
    }

    void endRow(int level)
    {
        if (!runs_.empty())
            endCell(level);
        if (int(tables_.size()) < level)
            return;
        closeTablesTo(level);
        TableCtx& t = tables_.back();
        if (!t.widthsSet && !rowDef_.cellx.empty()) {
            QTextTableFormat tf = t.table->format();
            applyWidths(tf);
            t.table->setFormat(tf);
            t.widthsSet = true;
        }
        ++t.row;
        t.col = 0;
        t.cellHasContent = false;
        if (level == 1) {
            // Text after the last row leaves the table unless it says \intbl again.
            top().para.intbl = false;
            top().para.itap = -1;
        }
    }

    // --- lists ---------------------------------------------------------------
    void applyList(const ParaState& p)
    {
        if (p.ls > 0) {
            const auto key = std::make_pair(p.ls, p.ilvl);
            // An item of a higher level ends the deeper levels' numbering.
            lists_.erase(lists_.upper_bound(std::make_pair(p.ls, p.ilvl)),
                         lists_.lower_bound(std::make_pair(p.ls + 1, 0)));
            auto it = lists_.find(key);
            if (it != lists_.end() && it->second) {
                it->second->add(cur_.block());
            } else {
                QTextListFormat lf = listFormatFor(p.ls, p.ilvl);
                lists_[key] = cur_.createList(lf);
            }
            markListIndents(p);
            return;
        }
        if (p.pn.kind != 0) {
            const PnState& pn = p.pn;
            const QTextListFormat::Style style = pn.kind == 1 ? bulletStyle(pn.before) : pn.style;
            if (pnList_ && pnList_->format().style() == style && pnLevel_ == pn.level) {
                pnList_->add(cur_.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(style);
                lf.setIndent(pn.level > 0 ? pn.level : 1);
                if (pn.kind == 2) {
                    lf.setProperty(RtfProperty::ListStart, pn.start);
                    lf.setNumberPrefix(pn.before);
                    lf.setNumberSuffix(pn.after);
                }
                pnList_ = cur_.createList(lf);
                pnLevel_ = pn.level;
            }
            markListIndents(p);
        }
    }

    // Qt indents list items by level; the paragraph's own indents are kept
    // for the writer instead of being added on top.
    void markListIndents(const ParaState& p)
    {
        QTextBlockFormat b = cur_.blockFormat();
        b.setLeftMargin(0);
        b.setTextIndent(0);
        b.setProperty(RtfProperty::BlockListLeftTwips, p.li);
        b.setProperty(RtfProperty::BlockListFirstTwips, p.fi);
        cur_.setBlockFormat(b);
    }

    static QTextListFormat::Style bulletStyle(const QString& text)
    {
        return styleForNfc(23, QStringLiteral(" ") + text);
    }

    QTextListFormat listFormatFor(int ls, int ilvl) const
    {
        QTextListFormat lf;
        lf.setIndent(ilvl + 1);
        lf.setStyle(QTextListFormat::ListDisc);
        auto ov = overrides_.find(ls);
        if (ov == overrides_.end())
            return lf;
        for (const ListDef& d : listDefs_) {
            if (d.id != ov->second || ilvl >= int(d.levels.size()))
                continue;
            const ListLevel& lv = d.levels[std::size_t(ilvl)];
            lf.setStyle(styleForNfc(lv.nfc, lv.text));
            if (lv.nfc >= 0 && lv.nfc <= 4) {
                lf.setProperty(RtfProperty::ListStart, lv.start);
                // \leveltext is "<len>prefix<\'0N>suffix"; keep what follows
                // this level's number as the suffix and what precedes the
                // first placeholder as the prefix.
                const QString t = lv.text.mid(1);
                qsizetype firstPh = -1, lastPh = -1;
                for (qsizetype k = 0; k < t.size(); ++k) {
                    if (t[k].unicode() < 9) {
                        if (firstPh < 0)
                            firstPh = k;
                        lastPh = k;
                    }
                }
                if (lastPh >= 0) {
                    lf.setNumberPrefix(t.left(firstPh));
                    lf.setNumberSuffix(t.mid(lastPh + 1));
                }
            }
            break;
        }
        return lf;
    }

    void listTable(Kw kw, int param)
    {
        switch (kw) {
        case Kw::list:
            listDefs_.emplace_back();
            inLevel_ = false;
            break;
        case Kw::listid:
            if (!listDefs_.empty())
                listDefs_.back().id = param;
            break;
        case Kw::listlevel:
            if (!listDefs_.empty() && listDefs_.back().levels.size() < 9) {
                listDefs_.back().levels.emplace_back();
                inLevel_ = true;
            } else {
                inLevel_ = false;
            }
            break;
        case Kw::levelnfc: case Kw::levelnfcn:
            if (inLevel_)
                listDefs_.back().levels.back().nfc = param;
            break;
        case Kw::levelstartat:
            if (inLevel_)
                listDefs_.back().levels.back().start = param;
            break;
        default:
            break;
        }
    }

    void levelTextDone()
    {
        if (inLevel_ && !listDefs_.empty() && !listDefs_.back().levels.empty()) {
            // The first character is the length; the ';' after the text ends it.
            QString t = levelText_;
            if (!t.isEmpty())
                t.truncate(1 + std::min<qsizetype>(t.at(0).unicode(), t.size() - 1));
            listDefs_.back().levels.back().text = t;
        }
        levelText_.clear();
    }

    void listOverrides(Kw kw, int param)
    {
        if (kw == Kw::listoverride) {
            ovListId_ = 0;
        } else if (kw == Kw::listid) {
            ovListId_ = param;
        } else if (kw == Kw::ls) {
            overrides_[param] = ovListId_;
        }
    }

    void paraNumbering(Kw kw, bool hasParam, int param)
    {
        switch (kw) {
        case Kw::pn:
            pn_ = PnState{};
            pn_.kind = 2;
            break;
        case Kw::pnlvlblt: pn_.kind = 1; break;
        case Kw::pnlvlbody: pn_.kind = 2; break;
        case Kw::pnlvl: pn_.kind = 2; pn_.level = hasParam ? std::clamp(param, 0, 9) : 0; break;
        case Kw::pndec: pn_.style = QTextListFormat::ListDecimal; break;
        case Kw::pnucrm: pn_.style = QTextListFormat::ListUpperRoman; break;
        case Kw::pnlcrm: pn_.style = QTextListFormat::ListLowerRoman; break;
        case Kw::pnucltr: pn_.style = QTextListFormat::ListUpperAlpha; break;
        case Kw::pnlcltr: pn_.style = QTextListFormat::ListLowerAlpha; break;
        case Kw::pnstart: pn_.start = param; break;
        case Kw::pntxtb: pnText_.clear(); pnTextBefore_ = true; break;
        case Kw::pntxta: pnText_.clear(); pnTextBefore_ = false; break;
        default: break;
        }
    }

    // --- tables (nested row definitions) -------------------------------------
    void tableProps(Kw kw, int param)
    {
        switch (kw) {
        case Kw::trowd: rowDef_ = RowDef{}; break;
        case Kw::cellx: rowDef_.cellx.push_back(param); break;
        case Kw::trgaph: rowDef_.gaph = param; break;
        case Kw::nestrow: endRow(std::max(2, top().para.level())); break;
        default: break;
        }
    }

    void colourTable(Kw kw, int param)
    {
        const int v = std::clamp(param, 0, 255);
        if (kw == Kw::red) { r_ = v; colourSet_ = true; }
        else if (kw == Kw::green) { g_ = v; colourSet_ = true; }
        else if (kw == Kw::blue) { b_ = v; colourSet_ = true; }
    }

    // --- pictures -------------------------------------------------------------
    void startPicture()
    {
        picType_.clear();
        picData_.clear();
        picBinary_ = false;
        picw_ = pich_ = goalw_ = goalh_ = 0;
        scalex_ = scaley_ = 100;
        mapMode_ = 0;
        inPicture_ = true;
    }

    void picture(Kw kw, bool hasParam, int param)
    {
        switch (kw) {
        case Kw::pict: startPicture(); break;
        case Kw::pngblip: picType_ = QStringLiteral("png"); break;
        case Kw::jpegblip: picType_ = QStringLiteral("jpeg"); break;
        case Kw::emfblip: picType_ = QStringLiteral("emf"); break;
        case Kw::wmetafile: picType_ = QStringLiteral("wmf"); mapMode_ = hasParam ? param : 8; break;
        case Kw::dibitmap: picType_ = QStringLiteral("dib"); break;
        case Kw::wbitmap: picType_ = QStringLiteral("wbitmap"); break;
        case Kw::macpict: picType_ = QStringLiteral("pict"); break;
        case Kw::pmmetafile: picType_ = QStringLiteral("pmmetafile"); break;
        case Kw::picw: picw_ = param; break;
        case Kw::pich: pich_ = param; break;
        case Kw::picwgoal: goalw_ = param; break;
        case Kw::pichgoal: goalh_ = param; break;
        case Kw::picscalex: scalex_ = param > 0 ? param : 100; break;
        case Kw::picscaley: scaley_ = param > 0 ? param : 100; break;
        default: break;
        }
    }

    void finishPicture()
    {
        if (!inPicture_)
            return;
        inPicture_ = false;
        QByteArray bytes = picBinary_ ? picData_ : hexToBytes(picData_);
        picData_.clear();
        if (bytes.isEmpty() || picType_.isEmpty())
            return;
        QByteArray resource = bytes;
        if (picType_ == u"dib")
            resource = dibToBmp(bytes);
        const QString name = QStringLiteral("rtfpict:%1").arg(++pictures_);
        doc_->addResource(QTextDocument::ImageResource, QUrl(name), resource);
        QTextImageFormat img;
        img.merge(effectiveFormat());
        img.setName(name);
        img.setProperty(RtfProperty::ImagePictureType, picType_);
        img.setProperty(RtfProperty::ImagePicWidth, picw_);
        img.setProperty(RtfProperty::ImagePicHeight, pich_);
        if (picType_ == u"wmf")
            img.setProperty(RtfProperty::ImageMetafileMapMode, mapMode_);
        qreal w = 0, h = 0;
        if (goalw_ > 0 && goalh_ > 0) {
            w = twipsToPx(goalw_);
            h = twipsToPx(goalh_);
        } else if (picType_ == u"png" || picType_ == u"jpeg" || picType_ == u"dib" || picType_ == u"wbitmap") {
            w = picw_;
            h = pich_;
            if (w <= 0 || h <= 0) {
                const QImage im = QImage::fromData(resource);
                w = im.width();
                h = im.height();
            }
        } else {
            // metafile extents are in hundredths of a millimetre
            w = picw_ * 96.0 / 2540.0;
            h = pich_ * 96.0 / 2540.0;
        }
        if (w > 0 && h > 0) {
            img.setWidth(w * scalex_ / 100.0);
            img.setHeight(h * scaley_ / 100.0);
        }
        addImage(img);
    }

    QTextDocument* doc_;
    QTextCursor cur_;
    std::vector<State> states_;
    std::vector<Run> runs_;
    QTextCharFormat effective_;
    bool dirty_ = true;
    bool needBlock_ = false;
    bool anyParagraph_ = false;

    std::vector<std::optional<QColor>> colours_;
    int r_ = 0, g_ = 0, b_ = 0;
    bool colourSet_ = false;

    std::vector<ListDef> listDefs_;
    std::map<int, int> overrides_;                         // \ls -> \listid
    std::map<std::pair<int, int>, QTextList*> lists_;      // (\ls, \ilvl) -> list
    bool inLevel_ = false;
    QString levelText_;
    int ovListId_ = 0;
    PnState pn_;
    QTextList* pnList_ = nullptr;
    int pnLevel_ = 0;
    QString pnText_;
    bool pnTextBefore_ = true;
    QTextOption::TabType tabType_ = QTextOption::LeftTab;

    std::vector<TableCtx> tables_;
    RowDef rowDef_;

    bool inPicture_ = false;
    QString picType_;
    QByteArray picData_;
    bool picBinary_ = false;
    int picw_ = 0, pich_ = 0, goalw_ = 0, goalh_ = 0, scalex_ = 100, scaley_ = 100, mapMode_ = 0;
    int pictures_ = 0;

    std::optional<int> background_;
};

} // namespace

void readRtf(const QByteArray& rtf, QTextDocument* doc)
{
    if (!doc)
        return;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    if (!isRtf(rtf)) {
        doc->setPlainText(rtfToPlainText(rtf));
    } else {
        DocumentBuilder b(doc);
        b.parse(rtf);
        b.finish();
    }
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
}

} // namespace folian
