#include "descriptions/RtfReader.h"
#include "descriptions/LongTables.h"

#include "descriptions/RtfFormat.h"
#include "descriptions/RtfListTable.h"
#include "descriptions/RtfParser.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/RtfReaderParts.h"
#include "descriptions/RtfShapes.h"
#include "descriptions/RtfTableDef.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace folian {

namespace {

using namespace rtf;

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
    bool border = false; // border words now describe a paragraph side
    PnState pn;          // old-style \pn numbering
    std::vector<std::pair<int, QTextOption::TabType>> tabs;

    int level() const { return itap >= 0 ? (itap == 0 && intbl ? 1 : itap) : (intbl ? 1 : 0); }
};

struct CharState {
    QTextCharFormat fmt;
    bool fontGiven = false;   // \f or \plain came: the default font no longer applies
    QString href;        // hyperlink target of the field result we are in
    QString fieldInst;   // instruction of another field's result
    QString fieldRtf;    // the field's instruction group, when a field is nested in it
    QString shape;       // the text box (shape resource) whose text this is
};

struct State {
    CharState chr;
    ParaState para;
};

struct Run {
    QString text;
    QTextCharFormat fmt;
};

// The columns of a table whose rows have different grids: every right
// cell boundary of any of its rows. Qt keeps one set of column widths per
// table, so each cell spans the columns between its own left and right
// boundary and is shown at its own width.
struct UnionGrid {
    std::vector<int> bounds;                   // ascending, twips from the margin
    std::vector<std::vector<int>> rowRights;   // by row, each cell's right boundary
    int merges = 0;                            // merges the table needs at most

    // The first and last column of a row's cell.
    std::pair<int, int> span(int row, int cell) const
    {
        const std::vector<int>& rights = rowRights[std::size_t(std::clamp<int>(row, 0, int(rowRights.size()) - 1))];
        cell = std::clamp<int>(cell, 0, int(rights.size()) - 1);
        const auto column = [this](int x) {
            return int(std::lower_bound(bounds.begin(), bounds.end(), x) - bounds.begin());
        };
        return {cell == 0 ? 0 : column(rights[std::size_t(cell) - 1]) + 1, column(rights[std::size_t(cell)])};
    }
};
using UnionGrids = std::map<int, UnionGrid>;   // by the table's number in the order opened

struct TableCtx {
    QTextTable* table = nullptr;
    int row = 0;
    int col = 0;
    int rowsUsed = 1;   // the table holds spare rows beyond these while it is read
    std::vector<int> rowCells;       // cells each ended row has (its definition's or more)
    std::vector<int> vmergeStart;    // by column: first row of an open vertical merge, -1 none
    struct Merge { int row, col, rows, cols; };
    std::vector<Merge> merges;       // cells to merge when the table ends
    bool cellHasContent = false;
    bool widthsSet = false;
    bool cut = false;   // shown in part: the rows past the shown ones are read past
    int number = 0;                       // tables opened before it and it
    int maxMerges = 0;                    // merges it may make
    const UnionGrid* grid = nullptr;      // shown on the union of its rows' grids
    std::vector<int> vmergeCols;          // by column: columns an open vertical merge spans
    // Each ended row's cell boundaries while they still fit a union grid
    // (positions of their own, one indent, no more cells than defined).
    std::vector<std::vector<int>> rowRights;
    int gridLeft = 0;
    bool gridFits = true;
    int cellsEntered = 0;   // in the row being read
};

// A shape group being read (the outermost in the text).
struct OpenShape {
    QString name;                  // resource that holds the group
    bool textShown = false;        // its text box showed text (or pictures)
    bool strayShown = false;       // something else was shown inside the group
    int before = 0;                // paragraph ends it showed before its text
    int after = 0;                 // paragraph ends it showed after its text
    QStringList fonts;             // number, character set, name of each font it names
};

class DocumentBuilder final : public rtf::Parser {
public:
    // `rowWords`: how many \row and \nestrow words the input holds at most.
    // `grids`: the outermost tables found by an earlier reading to have
    // rows of different grids, shown on the union of them.
    DocumentBuilder(QTextDocument* doc, qsizetype rowWords, UnionGrids grids = {})
        : doc_(doc), cur_(doc), givenGrids_(std::move(grids)), rowWords_(rowWords)
    {
        State s;
        s.chr.fmt = plainFormat();
        states_.push_back(s);
    }

    // Reading for showing only: a table that grows past `longRows` rows
    // keeps its first `shownRows`, the rest is read past.
    void showLongTablesInPart(int longRows, int shownRows)
    {
        longTableRows_ = longRows;
        shownTableRows_ = std::clamp(shownRows, 1, longRows);
    }
    int rowsLeftOut() const { return rowsLeftOut_; }
    // The outermost tables whose rows have different grids that fit a
    // union grid (and were not given one): read again with these.
    const UnionGrids& foundGrids() const { return foundGrids_; }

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
        if (closed.dest == Dest::FontTable && state().dest != Dest::FontTable)
            applyDefaultFont();
        if (closed.dest == Dest::Picture && state().dest != Dest::Picture)
            finishPicture();
        if (closed.dest == Dest::ListLevelText && state().dest != Dest::ListLevelText)
            listTable_.levelTextDone();
        if (closed.dest == Dest::ParaNumberText && state().dest == Dest::ParaNumbering) {
            (pnTextBefore_ ? pn_.before : pn_.after) = listAffix(pnText_);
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
            listTable_.levelText(text);
            break;
        case Dest::ParaNumberText:
            pnText_ += text;
            break;
        case Dest::ListText:
            // Kept aside: shown only when the paragraph's list is not defined.
            listText_.push_back({withoutControls(text.toString()), effectiveFormat()});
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
        case Dest::ListTable: listTable_.listControl(kw, param); break;
        case Dest::ListOverrides: listTable_.overrideControl(kw, param); break;
        case Dest::Picture: picture(kw, hasParam, param); break;
        case Dest::ParaNumbering: case Dest::ParaNumberText: paraNumbering(kw, hasParam, param); break;
        case Dest::TableProps: tableProps(kw, param); break;
        case Dest::ListText:
            if (applyCharControl(top().chr.fmt, kw, hasParam, param, charContext()))
                dirty_ = true;
            break;
        default: break;
        }
    }

    void onFieldResult(const QString& instruction, const QByteArray& instructionRtf) override
    {
        CharState& c = top().chr;
        c.fieldRtf = QString::fromLatin1(instructionRtf);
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
            if (!c.fieldRtf.isEmpty() && (!c.href.isEmpty() || !c.fieldInst.isEmpty()))
                f.setProperty(RtfProperty::CharFieldInstructionRtf,
                              QStringList{c.fieldRtf, c.href.isEmpty() ? c.fieldInst : c.href});
            if (!c.shape.isEmpty())
                f.setProperty(RtfProperty::CharShape, c.shape);
            if (f != effective_)
                effective_ = f;
            dirty_ = false;
        }
        return effective_;
    }

    void addText(QStringView text)
    {
        QString filtered;
        if (std::any_of(text.begin(), text.end(), isTextControl)) {
            filtered = withoutControls(text.toString());
            text = filtered;
            if (text.isEmpty())
                return;
        }
        ++shown_;
        shownInShape(false);
        const QTextCharFormat& f = effectiveFormat();
        if (!runs_.empty() && runs_.back().fmt == f && !runs_.back().fmt.isImageFormat())
            runs_.back().text.append(text);
        else
            runs_.push_back({text.toString(), f});
    }

    void addImage(const QTextImageFormat& img)
    {
        shownInShape(false);
        runs_.push_back({QString(QChar::ObjectReplacementCharacter), img});
    }

    // Text before the first \f or \plain is in the default font (\deff),
    // known once the font table is read.
    void applyDefaultFont()
    {
        const QTextCharFormat plain = plainFormat();
        if (!plain.hasProperty(QTextFormat::FontFamilies))
            return;
        for (State& s : states_) {
            if (!s.chr.fontGiven)
                s.chr.fmt.setFontFamilies(plain.fontFamilies().toStringList());
        }
    }

    // --- text boxes ------------------------------------------------------------
    void onShapeStart() override
    {
        shape_.emplace();
        shape_->name = QStringLiteral("rtfshp:%1").arg(++shapes_);
    }

    void onShapeText(int font) override
    {
        if (!shape_)
            return;
        // The text is decoded by the font chosen inside the shape, so the
        // characters carry that font too (and are written back in it).
        if (font >= 0) {
            applyCharControl(top().chr.fmt, Kw::f, true, font, charContext());
            top().chr.fontGiven = true;
        }
        top().chr.shape = shape_->name;
        dirty_ = true;
    }

    // Something is shown while a shape is open: in its text box, or (a
    // stray result or fallback) beside it, which the group cannot stand for.
    void shownInShape(bool paragraphEnd)
    {
        if (!shape_)
            return;
        if (top().chr.shape.isEmpty()) {
            shape_->strayShown = true;
            return;
        }
        if (!paragraphEnd) {
            shape_->textShown = true;
            shape_->after = 0;
        } else {
            ++(shape_->textShown ? shape_->after : shape_->before);
        }
    }

    // A shape whose text box showed text and nothing else is kept whole.
    void onShapeEnd(const QByteArray& raw) override
    {
        if (shape_ && shape_->textShown && !shape_->strayShown && !raw.isEmpty()) {
            doc_->addResource(QTextDocument::ImageResource, QUrl(shape_->name), raw);
            QList<int> used;
            renumberFonts(raw, [&used](int f) {
                if (!used.contains(f) && used.size() < 256)
                    used.append(f);
                return f;
            });
            for (int f : used) {
                const FontInfo info = fonts().value(f);
                shape_->fonts << QString::number(f) << QString::number(info.charset) << info.name;
            }
            keptShapes_.push_back(*shape_);
        }
        shape_.reset();
    }

public:
    // Once the document is built: the text each kept shape shows, which the
    // writer compares with the text it then finds.
    void storeShapeTexts()
    {
        if (keptShapes_.empty())
            return;
        const auto spans = shapeSpans(*doc_);
        const QString raw = doc_->toRawText();
        for (const OpenShape& s : keptShapes_) {
            auto it = spans.find(s.name);
            if (it == spans.end())
                continue;
            const QString text = shapeShownText(*doc_, raw, it->second, s.before, s.after);
            if (!text.isEmpty())
                doc_->addResource(QTextDocument::UserResource, QUrl(shapeTextResource(s.name)),
                                  QStringList{text, QString::number(s.before), QString::number(s.after)} + s.fonts);
        }
    }

protected:
    // --- embedded objects ----------------------------------------------------
    void onObjectStart() override { objects_.push_back({pictures_, shown_}); }

    // An object that shows exactly one picture and nothing else is kept whole:
    // the picture names the resource holding the group, which the writer puts
    // back in its place. An object that shows text, paragraph or cell ends or
    // more pictures (in its result or stray in the group) keeps only what it
    // shows, since writing the group back would show all of it a second time.
    void onObjectEnd(const QByteArray& raw) override
    {
        if (objects_.empty())
            return;
        const ObjectMark mark = objects_.back();
        objects_.pop_back();
        if (pictures_ != mark.pictures + 1 || shown_ != mark.shown)
            return;
        const QString first = QStringLiteral("rtfpict:%1").arg(mark.pictures + 1);
        for (Run& r : runs_) {
            if (r.fmt.isImageFormat() && r.fmt.toImageFormat().name() == first) {
                const QString name = QStringLiteral("rtfobj:%1").arg(mark.pictures + 1);
                doc_->addResource(QTextDocument::ImageResource, QUrl(name), raw);
                r.fmt.setProperty(RtfProperty::ImageObject, name);
                return;
            }
        }
    }

    // --- body control words -------------------------------------------------
    void body(Kw kw, bool hasParam, int param)
    {
        if (kw == Kw::f || kw == Kw::plain)
            top().chr.fontGiven = true;
        if (applyCharControl(top().chr.fmt, kw, hasParam, param, charContext())) {
            dirty_ = true;
            return;
        }
        if (rowDefinition(kw, param))
            return;
        ParaState& p = top().para;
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
        case Kw::pict:
            startPicture();
            return;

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
        case Kw::itap: p.itap = std::clamp(param, 0, kMaxTableNesting); return;
        case Kw::ls: p.ls = param; return;
        case Kw::ilvl: p.ilvl = std::clamp(param, 0, 8); return;
        case Kw::keep: p.block.setNonBreakableLines(on); return;
        case Kw::keepn: setExtraWord(p.block, RtfProperty::BlockExtraWords, kw, on, false, 0); return;
        case Kw::pagebb: p.block.setPageBreakPolicy(on ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto); return;
        case Kw::cbpat:
            if (auto c = colour(param); c && param > 0)
                p.block.setBackground(*c);
            else
                p.block.clearBackground();
            return;
        // Paragraph borders: Qt draws none; their words are kept in order
        // (a side, then its style, width, colour and spacing) for the
        // writer. A colour is kept as itself (kBorderColourWord), since the
        // writer's colour table numbers colours anew.
        case Kw::brdrt: case Kw::brdrb: case Kw::brdrl: case Kw::brdrr: case Kw::box:
            p.border = true;
            appendBlockWord(p.block, kw, hasParam, param);
            return;
        case Kw::brdrcf:
            if (!p.border)
                return;
            if (const auto c = colour(param))
                appendBlockWord(p.block, QLatin1StringView(kBorderColourWord), colourToInt(*c));
            else
                appendBlockWord(p.block, QLatin1StringView("brdrcf"), 0);   // the automatic colour
            return;
        case Kw::brdrs: case Kw::brdrth: case Kw::brdrdb: case Kw::brdrdot: case Kw::brdrdash:
        case Kw::brdrnone: case Kw::brdrw: case Kw::brsp:
            if (p.border)
                appendBlockWord(p.block, kw, hasParam, param);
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
    }

    static void appendBlockWord(QTextBlockFormat& f, Kw kw, bool hasParam, int param)
    {
        appendBlockWord(f, QLatin1StringView(keywordName(kw)), hasParam ? std::optional<int>(param) : std::nullopt);
    }

    static void appendBlockWord(QTextBlockFormat& f, QLatin1StringView word, std::optional<int> param)
    {
        QString words = f.stringProperty(RtfProperty::BlockExtraWords);
        if (words.size() > 1000)
            return;   // enough for every side of any real paragraph
        words += QLatin1Char('\\') + word;
        if (param)
            words += QString::number(*param);
        f.setProperty(RtfProperty::BlockExtraWords, words);
    }

    const CharContext& charContext()
    {
        // \plain restores the default font, known once the font table is read.
        const auto key = std::make_pair(defaultFont(), fonts().size());
        if (key != plainKey_) {
            plain_ = plainFormat();
            plainKey_ = key;
        }
        charContext_ = {&colours_, &fonts(), &plain_};
        return charContext_;
    }

    // --- paragraphs ---------------------------------------------------------
    QTextBlockFormat blockFormat(const ParaState& p) const
    {
        QTextBlockFormat b = p.block;
        if (p.sl != 0) {
            if (p.slmult != 0 && p.sl > 0) {
                if (p.sl != 240)   // 240 is single spacing
                    b.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            }
            else if (p.sl > 0)
                b.setLineHeight(twipsToPx(p.sl), QTextBlockFormat::MinimumHeight);
            else
                b.setLineHeight(-twipsToPx(p.sl), QTextBlockFormat::FixedHeight);   // -INT_MIN overflows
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
            if (tablesOpened_ >= kMaxTables) {
                level = int(tables_.size());   // the rest is read as text of the table it is in
                break;
            }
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
            addRows(t);
        t.rowsUsed = std::max(t.rowsUsed, t.row + 1);
        t.cellsEntered = std::max(t.cellsEntered, t.col + 1);
        int column = t.col;
        if (t.grid) {
            column = t.grid->span(t.row, t.col).first;
        } else {
            t.col = std::min(t.col, kMaxColumns - 1);   // further cells' text goes to the last one
            if (t.col >= t.table->columns())
                appendColumns(t.table, t.col - t.table->columns() + 1);
            column = t.col;
        }
        QTextTableCell cell = t.table->cellAt(t.row, column);
        if (!cell.isValid())
            return;
        cur_ = cell.lastCursorPosition();
        needBlock_ = t.cellHasContent;
        t.cellHasContent = true;
    }

    // Each change of a table's rows makes Qt rebuild its whole cell grid,
    // so adding rows one at a time takes time quadratic in the rows. They
    // are added in batches as large as the table so far, but no more than
    // the \row words left in the input allow; the spare ones go when the
    // table ends.
    void addRows(TableCtx& t)
    {
        const int rows = t.table->rows();
        const qsizetype rowWordsLeft = std::max<qsizetype>(0, rowWords_ - rowsEnded_);
        const qsizetype most = std::max<qsizetype>(t.row + 1 + rowWordsLeft - rows, t.row + 1 - rows);
        t.table->appendRows(int(std::min<qsizetype>(std::max(t.row + 1 - rows, rows), most)));
    }

    // A paragraph at `level` that falls in the left-out rows of a table
    // shown in part (or in a table nested there) is read past.
    bool inCutRows(int level) const
    {
        const auto open = std::min<std::ptrdiff_t>(std::ssize(tables_), std::max(level, 0));
        return std::any_of(tables_.begin(), tables_.begin() + open, [](const TableCtx& t) { return t.cut; });
    }

    // The table has become long: its rows past the shown ones go, and so
    // does what further rows hold.
    void cutRows(TableCtx& t)
    {
        t.cut = true;
        t.rowsUsed = shownTableRows_;
        removeSpareRows(t);
    }

    // Removes the spare rows. Qt's removal takes time quadratic in the cells
    // removed at once, so they go in small batches.
    static void removeSpareRows(const TableCtx& t)
    {
        const int batch = std::max(1, 256 / std::max(1, t.table->columns()));
        while (t.table->rows() > t.rowsUsed) {
            const int n = std::min(batch, t.table->rows() - t.rowsUsed);
            t.table->removeRows(t.table->rows() - n, n);
        }
    }

    // Qt copies a width constraint for each column it appends and must find
    // one for every existing column; widths are kept without trailing
    // automatic ones otherwise (what no constraint means anyway).
    static void appendColumns(QTextTable* table, int count)
    {
        QTextTableFormat tf = table->format();
        QList<QTextLength> widths = tf.columnWidthConstraints();
        if (!widths.isEmpty() && widths.size() < table->columns()) {
            widths.resize(table->columns());
            tf.setColumnWidthConstraints(widths);
            table->setFormat(tf);
        }
        table->appendColumns(count);
        tf = table->format();
        widths = tf.columnWidthConstraints();
        if (!widths.isEmpty() && widths.last().type() == QTextLength::VariableLength) {
            while (!widths.isEmpty() && widths.last().type() == QTextLength::VariableLength)
                widths.removeLast();
            tf.setColumnWidthConstraints(widths);
            table->setFormat(tf);
        }
    }

    void openTable()
    {
        ++tablesOpened_;
        // A nested table's row definition comes at the end of its row
        // (\nesttableprops), so what is known now is the outer one.
        const bool nested = !tables_.empty();
        const auto given = nested ? givenGrids_.end() : givenGrids_.find(tablesOpened_);
        const UnionGrid* grid = given == givenGrids_.end() ? nullptr : &given->second;
        const int cols = grid ? int(grid->bounds.size()) : nested ? 1 : std::max<int>(1, int(rowDef_.cells.size()));
        QTextTableFormat tf;
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        tf.setCellPadding(rowDef_.gaphGiven ? twipsToPx(rowDef_.gaph) : 2);
        tf.setBorder(rowDef_.borders ? 1 : 0);
        tf.setBorderStyle(rowDef_.borders ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        if (!nested && rowDef_.left > 0)
            tf.setLeftMargin(twipsToPx(rowDef_.left));
        if (grid)
            applyUnionWidths(tf, *grid, rowDef_.left);
        else if (!nested)
            applyWidths(tf, rowDef_);
        TableCtx t;
        t.number = tablesOpened_;
        t.grid = grid;
        t.maxMerges = grid ? std::max(grid->merges, kMaxMerges) : kMaxMerges;
        const bool onFreshBlock = !needBlock_;
        t.table = cur_.insertTable(1, cols, tf);
        if (onFreshBlock) {
            // The empty block Qt keeps in front of the table is no paragraph
            // of the text: it gets no paragraph format either.
            QTextCursor before(t.table->firstCursorPosition());
            before.movePosition(QTextCursor::PreviousBlock);
            if (before.block().length() <= 1 && before.block() != t.table->firstCursorPosition().block()) {
                // In front of a table that starts the text or a cell it is
                // marked, so that neither the text nor the writer take it
                // for a blank line.
                QTextBlockFormat bf;
                if (startsItsFrame(before.block()))
                    bf.setProperty(RtfProperty::BlockBeforeTable, true);
                before.setBlockFormat(bf);
            }
        }
        t.widthsSet = grid || (!nested && !rowDef_.cells.empty());
        tables_.push_back(t);
        needBlock_ = false;
    }

    // True when `block` is the first of the document or of the cell it is in.
    bool startsItsFrame(const QTextBlock& block) const
    {
        if (tables_.empty())
            return block == doc_->begin();
        const QTextTableCell cell = tables_.back().table->cellAt(block.position());
        return cell.isValid() && cell.firstPosition() == block.position();
    }

    // Column widths: fixed from the cell boundaries unless the cells say
    // they size automatically (\clftsWidth1) or by percentage (2, in 50ths).
    static void applyWidths(QTextTableFormat& tf, const RowDef& r)
    {
        if (r.cells.empty())
            return;
        QList<QTextLength> widths;
        bool anySized = false;
        int prev = r.left;
        for (const CellDef& cell : r.cells) {
            const int x = cell.right;
            if (cell.fts == 1) {
                widths.append(QTextLength());
            } else if (cell.fts == 2 && cell.width > 0) {
                widths.append(QTextLength(QTextLength::PercentageLength, std::min(cell.width, 5000) / 50.0));
                anySized = true;
            } else {
                widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(int(std::clamp<qint64>(qint64(x) - prev, 15, 31680)))));
                anySized = true;
            }
            prev = std::max(prev, x);
        }
        // Trailing automatic columns are what no constraint means anyway.
        while (!widths.isEmpty() && widths.last().type() == QTextLength::VariableLength)
            widths.removeLast();
        if (anySized)
            tf.setColumnWidthConstraints(widths);
        else
            tf.clearColumnWidthConstraints();
    }

    // Fixed widths of the columns of a union grid.
    static void applyUnionWidths(QTextTableFormat& tf, const UnionGrid& grid, int left)
    {
        QList<QTextLength> widths;
        int prev = left;
        for (const int x : grid.bounds) {
            widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(int(std::clamp<qint64>(qint64(x) - prev, 15, 31680)))));
            prev = x;
        }
        tf.setColumnWidthConstraints(widths);
    }

    // Notes the grid of an outermost table's row that just ended, while the
    // table's rows still fit a union grid.
    static void noteRowGrid(TableCtx& t, const RowDef& def)
    {
        if (!t.gridFits)
            return;
        const int cells = std::max(t.col, t.cellsEntered);
        if (t.row != int(t.rowRights.size()) || def.cells.empty() || cells > int(def.cells.size())
            || (t.row > 0 && def.left != t.gridLeft)) {
            t.gridFits = false;
            return;
        }
        std::vector<int> rights;
        int prev = def.left;
        for (const CellDef& c : def.cells) {
            // Automatic and relative widths have no position to line up.
            if ((c.fts != 0 && c.fts != 3) || c.right <= prev) {
                t.gridFits = false;
                return;
            }
            rights.push_back(c.right);
            prev = c.right;
        }
        t.gridLeft = def.left;
        t.rowRights.push_back(std::move(rights));
    }

    // When an outermost table read on its first row's columns ends: its
    // union grid, when its rows have different grids that fit one. Long
    // tables stay on their first row's columns (a union grid needs a merge
    // per spanning cell, and each costs Qt a rebuild of the table).
    void noteUnionGrid(const TableCtx& t)
    {
        if (t.grid || !t.gridFits || t.cut || t.rowRights.empty() || t.col != 0
            || t.rowsUsed > int(t.rowRights.size()) || int(t.rowRights.size()) > descr::kLongTableRows)
            return;
        if (std::all_of(t.rowRights.begin(), t.rowRights.end(), [&](const auto& r) { return r == t.rowRights.front(); }))
            return;
        UnionGrid grid;
        for (const auto& rights : t.rowRights)
            grid.bounds.insert(grid.bounds.end(), rights.begin(), rights.end());
        std::sort(grid.bounds.begin(), grid.bounds.end());
        grid.bounds.erase(std::unique(grid.bounds.begin(), grid.bounds.end()), grid.bounds.end());
        if (int(grid.bounds.size()) > kMaxColumns)
            return;
        grid.rowRights = t.rowRights;
        std::size_t spans = t.merges.size();
        for (int r = 0; r < int(grid.rowRights.size()); ++r) {
            for (int c = 0; c < int(grid.rowRights[std::size_t(r)].size()); ++c) {
                const auto [first, last] = grid.span(r, c);
                spans += last > first ? 1 : 0;
            }
            spans += 1;   // a short row's last cell
        }
        const qint64 cells = qint64(grid.rowRights.size()) * qint64(grid.bounds.size());
        const qint64 work = qint64(spans) * cells;
        if (work <= kMaxUnionMergeWork && unionWork_ + work <= 4 * kMaxUnionMergeWork) {
            unionWork_ += work;
            grid.merges = int(spans);
            foundGrids_.emplace(t.number, std::move(grid));
        }
    }

    bool closeTablesTo(int level)
    {
        bool closed = false;
        while (int(tables_.size()) > level) {
            closed = true;
            QTextTable* t = tables_.back().table;
            if (tables_.size() == 1)
                noteUnionGrid(tables_.back());
            if (tables_.back().cut)
                rowsLeftOut_ += tables_.back().row + (tables_.back().col > 0 ? 1 : 0) - shownTableRows_;
            removeSpareRows(tables_.back());
            applyMerges(tables_.back());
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
        ++shown_;
        shownInShape(true);
        if (longTableRows_ > 0 && inCutRows(level)) {
            runs_.clear();
            listText_.clear();
            return;
        }
        const ParaState& p = top().para;
        placeCursor(level);
        QTextBlockFormat bf = blockFormat(p);
        if (!needBlock_ && runs_.empty() && bf.properties().isEmpty())
            bf.setProperty(RtfProperty::BlockBeforeTable, false);   // a paragraph, even before a table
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
        if (!applyList(p))
            runs_.insert(runs_.begin(), listText_.begin(), listText_.end());
        listText_.clear();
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
        ++shown_;
        shownInShape(true);
        ++rowsEnded_;
        if (!runs_.empty())
            endCell(level);
        if (int(tables_.size()) < level)
            return;
        closeTablesTo(level);
        TableCtx& t = tables_.back();
        // Nested rows are defined in \nesttableprops, just before \nestrow.
        const RowDef& def = level > 1 ? nestedRowDef_ : rowDef_;
        if (!t.widthsSet && !def.cells.empty()) {
            QTextTableFormat tf = t.table->format();
            applyWidths(tf, def);
            t.table->setFormat(tf);
            t.widthsSet = true;
        }
        if (level == 1 && !t.grid)
            noteRowGrid(t, def);
        if (t.grid)
            applyUnionRowFormats(t, def);
        else
            applyRowFormats(t, def);
        ++t.row;
        t.cellsEntered = 0;
        if (longTableRows_ > 0 && t.row == longTableRows_ + 1 && !t.cut)
            cutRows(t);
        t.col = 0;
        t.cellHasContent = false;
        if (level == 1) {
            // Text after the last row leaves the table unless it says \intbl again.
            top().para.intbl = false;
            top().para.itap = -1;
        }
    }

    // The row definition in force at \row (for nested rows the one that
    // just came in \nesttableprops) formats the row's cells and says which
    // of them are merged.
    void applyRowFormats(TableCtx& t, const RowDef& def)
    {
        if (t.row >= t.table->rows())
            return;
        const int cells = std::min<int>(int(def.cells.size()), t.table->columns());
        t.rowCells.resize(std::size_t(t.row) + 1, 0);
        t.rowCells[std::size_t(t.row)] = std::max(cells, std::min(t.col, t.table->columns()));
        const auto colourOf = [this](int index) { return colour(index); };
        t.vmergeStart.resize(std::size_t(t.table->columns()), -1);
        for (int c = 0; c < t.table->columns(); ++c) {
            QTextTableCell cell = t.table->cellAt(t.row, c);
            if (c >= cells) {
                // Qt adds the cells a row lacks; without a definition they
                // keep the gap only.
                QTextTableCellFormat cf;
                cf.setTopPadding(0);
                cf.setBottomPadding(0);
                cell.setFormat(cf);
                closeVerticalMerge(t, c);
                continue;
            }
            const CellDef& d = def.cells[std::size_t(c)];
            cell.setFormat(cellFormat(def, d, colourOf));
            if (d.mergeFirst) {
                int last = c;
                while (last + 1 < cells && def.cells[std::size_t(last) + 1].mergeRest)
                    ++last;
                if (last > c)
                    addMerge(t, {t.row, c, 1, last - c + 1});
            }
            int& start = t.vmergeStart[std::size_t(c)];
            if (d.vmergeRest && start >= 0)
                continue;
            closeVerticalMerge(t, c);
            if (d.vmergeFirst)
                start = t.row;
        }
    }

    // The same on a union grid: each cell of the row's definition spans
    // its columns; the columns past a short row's last cell are fillers.
    void applyUnionRowFormats(TableCtx& t, const RowDef& def)
    {
        if (t.row >= t.table->rows())
            return;
        const int cols = t.table->columns();
        const int cells = std::min<int>(int(def.cells.size()),
                                        int(t.grid->rowRights[std::size_t(std::min<int>(t.row, int(t.grid->rowRights.size()) - 1))].size()));
        const auto colourOf = [this](int index) { return colour(index); };
        t.vmergeStart.resize(std::size_t(cols), -1);
        t.vmergeCols.resize(std::size_t(cols), 1);
        std::vector<bool> continued(std::size_t(cols), false);
        for (int i = 0; i < cells; ++i) {
            const CellDef& d = def.cells[std::size_t(i)];
            const int first = t.grid->span(t.row, i).first;
            int lastCell = i;
            if (d.mergeFirst) {
                while (lastCell + 1 < cells && def.cells[std::size_t(lastCell) + 1].mergeRest)
                    ++lastCell;
            }
            const int last = t.grid->span(t.row, lastCell).second;
            for (int k = i; k <= lastCell; ++k) {
                QTextTableCell cell = t.table->cellAt(t.row, t.grid->span(t.row, k).first);
                cell.setFormat(cellFormat(def, def.cells[std::size_t(k)], colourOf));
            }
            if (last > first)
                addMerge(t, {t.row, first, 1, last - first + 1});
            int& start = t.vmergeStart[std::size_t(first)];
            int& spanned = t.vmergeCols[std::size_t(first)];
            if (d.vmergeRest && start >= 0 && spanned == last - first + 1) {
                continued[std::size_t(first)] = true;
            } else if (d.vmergeFirst) {
                closeVerticalMerge(t, first);
                start = t.row;
                spanned = last - first + 1;
                continued[std::size_t(first)] = true;
            }
            i = lastCell;
        }
        for (int c = 0; c < cols; ++c) {
            if (!continued[std::size_t(c)])
                closeVerticalMerge(t, c);
        }
        const int end = cells > 0 ? t.grid->span(t.row, cells - 1).second + 1 : 0;
        for (int c = end; c < cols; ++c)
            t.table->cellAt(t.row, c).setFormat(fillerFormat());
    }

    // A cell past a short row's end: no lines, no text of the file.
    static QTextTableCellFormat fillerFormat()
    {
        QTextTableCellFormat cf;
        cf.setTopPadding(0);
        cf.setBottomPadding(0);
        cf.setBorder(0);
        cf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        cf.setProperty(RtfProperty::CellFiller, true);
        return cf;
    }

    void closeVerticalMerge(TableCtx& t, int col)
    {
        if (std::size_t(col) >= t.vmergeStart.size())
            return;
        int& start = t.vmergeStart[std::size_t(col)];
        const int cols = std::size_t(col) < t.vmergeCols.size() ? t.vmergeCols[std::size_t(col)] : 1;
        if (start >= 0 && t.row - start > 1)
            addMerge(t, {start, col, t.row - start, cols});
        start = -1;
    }

    // Merging cells makes Qt rebuild the table's cell grid, so a table
    // merges at most kMaxMerges times (a union grid as often as its cells
    // need); further merged cells stay separate cells (their text kept).
    void addMerge(TableCtx& t, TableCtx::Merge m)
    {
        if (int(t.merges.size()) < t.maxMerges)
            t.merges.push_back(m);
    }

    // When a table ends: the merges it asked for, then the spans that give
    // short rows their own width (from the row's last cell as merged, so a
    // row whose last cells were merged spans once). The merged cell holds the
    // boundaries of all cells it took, so the writer can give them back.
    void applyMerges(TableCtx& t)
    {
        const int cols = t.table->columns();
        for (std::size_t c = 0; c < t.vmergeStart.size(); ++c)
            closeVerticalMerge(t, int(c));
        int merged = 0;
        for (const TableCtx::Merge& m : t.merges)
            merged += mergeKeepingBoundaries(t.table, m) ? 1 : 0;
        for (std::size_t r = 0; r < t.rowCells.size() && merged < t.maxMerges; ++r) {
            const int n = t.rowCells[r];
            if (n <= 0 || n >= cols || int(r) >= t.table->rows())
                continue;
            const QTextTableCell last = t.table->cellAt(int(r), n - 1);
            if (last.row() == int(r) && last.rowSpan() == 1 && last.column() + last.columnSpan() < cols)
                merged += mergeKeepingBoundaries(t.table, {int(r), last.column(), 1, cols - last.column()}) ? 1 : 0;
        }
        t.merges.clear();
    }

    // A merge reaching past the rows a table shown in part keeps ends with them.
    static bool mergeKeepingBoundaries(QTextTable* table, TableCtx::Merge m)
    {
        m.rows = std::min(m.rows, table->rows() - m.row);
        if (m.rows < 1 || m.col + m.cols > table->columns() || (m.rows == 1 && m.cols == 1))
            return false;
        QTextTableCell first = table->cellAt(m.row, m.col);
        if (first.row() != m.row || first.column() != m.col)
            return false;
        QList<int> bounds = first.format().property(RtfProperty::CellBoundaries).value<QList<int>>();
        for (int c = m.col + first.columnSpan(); c < m.col + m.cols; ++c) {
            const QTextTableCell other = table->cellAt(m.row, c);
            if (other.column() == c)
                bounds += other.format().property(RtfProperty::CellBoundaries).value<QList<int>>();
        }
        table->mergeCells(m.row, m.col, m.rows, m.cols);
        first = table->cellAt(m.row, m.col);
        if (!bounds.isEmpty()) {
            QTextCharFormat cf = first.format();
            cf.setProperty(RtfProperty::CellBoundaries, QVariant::fromValue(bounds));
            first.setFormat(cf);
        }
        return true;
    }

    // --- lists ---------------------------------------------------------------
    // Makes the current block a list item when its paragraph is one; false
    // when it is not (or names a list the file does not define).
    bool applyList(const ParaState& p)
    {
        if (p.ls > 0 && listTable_.defines(p.ls)) {
            const auto key = std::make_pair(p.ls, p.ilvl);
            // An item of a higher level ends the deeper levels' numbering.
            lists_.erase(lists_.upper_bound(std::make_pair(p.ls, p.ilvl)),
                         lists_.lower_bound(std::make_pair(p.ls + 1, 0)));
            auto it = lists_.find(key);
            if (it != lists_.end() && it->second) {
                it->second->add(cur_.block());
            } else {
                QTextListFormat lf = listTable_.format(p.ls, p.ilvl);
                lists_[key] = cur_.createList(lf);
            }
            markListIndents(p);
            return true;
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
            return true;
        }
        return false;
    }

    // Qt indents list items by level; the paragraph's own indents are kept
    // for the writer instead of being added on top.
    void markListIndents(const ParaState& p)
    {
        QTextBlockFormat b = cur_.blockFormat();
        b.setLeftMargin(0);
        b.setTextIndent(0);
        const int indent = cur_.block().textList() ? cur_.block().textList()->format().indent() : 1;
        if (p.li != defaultListLeftTwips(std::max(1, indent)) || p.fi != kDefaultListFirstTwips) {
            b.setProperty(RtfProperty::BlockListLeftTwips, p.li);
            b.setProperty(RtfProperty::BlockListFirstTwips, p.fi);
        }
        cur_.setBlockFormat(b);
    }

    static QTextListFormat::Style bulletStyle(const QString& text)
    {
        return styleForNfc(23, QStringLiteral(" ") + text);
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

    // --- tables: row definitions ---------------------------------------------
    // Collects the definition of the next rows (\trowd ... \cellx). True
    // when `kw` belongs to it.
    bool rowDefinition(Kw kw, int param) { return rowDef_.control(kw, param, kMaxColumns); }

    // \nesttableprops: the definition of the nested row that just ended.
    void tableProps(Kw kw, int param)
    {
        if (!nestedRowDef_.control(kw, param, kMaxColumns) && kw == Kw::nestrow)
            endRow(std::max(2, top().para.level()));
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
        const bool bitmap = picType_ == u"png" || picType_ == u"jpeg" || picType_ == u"dib" || picType_ == u"wbitmap";
        if (bitmap && (picw_ <= 0 || pich_ <= 0)) {
            // Bitmaps give their size in pixels; take it from the data when
            // the file does not say (the writer always does).
            QBuffer buf(&resource);
            buf.open(QIODevice::ReadOnly);
            const QSize size = QImageReader(&buf).size();
            picw_ = size.width();
            pich_ = size.height();
        }
        img.setProperty(RtfProperty::ImagePicWidth, picw_);
        img.setProperty(RtfProperty::ImagePicHeight, pich_);
        if (picType_ == u"wmf")
            img.setProperty(RtfProperty::ImageMetafileMapMode, mapMode_);
        qreal w = 0, h = 0;
        if (goalw_ > 0 && goalh_ > 0) {
            w = twipsToPx(goalw_);
            h = twipsToPx(goalh_);
        } else if (bitmap) {
            w = picw_;
            h = pich_;
        } else {
            // metafile extents are in hundredths of a millimetre
            w = picw_ * 96.0 / 2540.0;
            h = pich_ * 96.0 / 2540.0;
        }
        if (w > 0 && h > 0) {
            w = w * scalex_ / 100.0;
            h = h * scaley_ / 100.0;
            // A picture is shown at most kMaxPictureSide pixels wide and
            // high (its shape kept): Qt draws it scaled, at that size.
            const qreal side = std::max(w, h);
            if (side > kMaxPictureSide) {
                w = w * kMaxPictureSide / side;
                h = h * kMaxPictureSide / side;
            }
            img.setWidth(w);
            img.setHeight(h);
        }
        addImage(img);
    }

    QTextDocument* doc_;
    QTextCursor cur_;
    std::vector<State> states_;
    std::vector<Run> runs_;
    std::vector<Run> listText_;   // the \listtext / \pntext label of the pending paragraph
    QTextCharFormat effective_;
    bool dirty_ = true;
    QTextCharFormat plain_;
    std::pair<int, qsizetype> plainKey_{-2, -1};
    CharContext charContext_;
    bool needBlock_ = false;
    bool anyParagraph_ = false;

    std::vector<std::optional<QColor>> colours_;
    int r_ = 0, g_ = 0, b_ = 0;
    bool colourSet_ = false;

    ListTable listTable_;
    std::map<std::pair<int, int>, QTextList*> lists_;      // (\ls, \ilvl) -> list
    PnState pn_;
    QTextList* pnList_ = nullptr;
    int pnLevel_ = 0;
    QString pnText_;
    bool pnTextBefore_ = true;
    QTextOption::TabType tabType_ = QTextOption::LeftTab;

    std::vector<TableCtx> tables_;
    UnionGrids givenGrids_;
    UnionGrids foundGrids_;
    RowDef rowDef_;          // rows of the outermost tables
    RowDef nestedRowDef_;    // the nested row that \nesttableprops defined last

    bool inPicture_ = false;
    QString picType_;
    QByteArray picData_;
    bool picBinary_ = false;
    int picw_ = 0, pich_ = 0, goalw_ = 0, goalh_ = 0, scalex_ = 100, scaley_ = 100, mapMode_ = 0;
    int pictures_ = 0;
    struct ObjectMark {
        int pictures;       // pictures read before the object
        qsizetype shown;    // shown_ before the object
    };
    std::vector<ObjectMark> objects_;   // the open {\object} groups
    std::optional<OpenShape> shape_;    // the outermost {\shp} group open
    std::vector<OpenShape> keptShapes_;
    int shapes_ = 0;
    qsizetype shown_ = 0;   // text runs, paragraph and row ends shown so far

    // Limits that keep hostile input from building documents of millions of
    // tables; real descriptions stay far below them.
    static constexpr int kMaxTableNesting = 16;
    static constexpr int kMaxTables = 10000;
    static constexpr int kMaxColumns = 64;
    static constexpr int kMaxMerges = 1000;
    // Merges times cells a union grid may cost (each merge rebuilds Qt's
    // cell grid): about 0.15 s; all of a document's four times that. A table
    // that would cost more stays on its first row's columns.
    static constexpr qint64 kMaxUnionMergeWork = 32'000'000;
    static constexpr qreal kMaxPictureSide = 16384;
    int tablesOpened_ = 0;
    qint64 unionWork_ = 0;      // of the union grids found so far
    qsizetype rowWords_ = 0;    // \row and \nestrow words in the input
    int longTableRows_ = 0;     // 0: tables are read whole
    int shownTableRows_ = 0;
    int rowsLeftOut_ = 0;
    qsizetype rowsEnded_ = 0;   // of those, the ones read so far

    std::optional<int> background_;
};

// Counts "\\row" and "\\nestrow" not followed by a letter: an upper bound
// of the rows the input can end.
qsizetype countRowWords(const QByteArray& rtf)
{
    qsizetype n = 0;
    for (const char* word : {"\\row", "\\nestrow"}) {
        const qsizetype len = qsizetype(std::strlen(word));
        for (qsizetype at = rtf.indexOf(word); at >= 0; at = rtf.indexOf(word, at + len)) {
            const char next = at + len < rtf.size() ? rtf[at + len] : ' ';
            n += std::isalpha(static_cast<unsigned char>(next)) ? 0 : 1;
        }
    }
    return n;
}

} // namespace

namespace {

// One reading of `rtf` into `doc`; `found` receives the tables to show on
// union grids. Returns the table rows left out. One edit block: inserting
// does not lay out each paragraph (to place the cursor) nor signal each
// change; views lay out once.
int build(const QByteArray& rtf, QTextDocument* doc, qsizetype rowWords, UnionGrids grids,
          int longTableRows, int shownRows, UnionGrids* found)
{
    QTextCursor whole(doc);
    whole.beginEditBlock();
    DocumentBuilder b(doc, rowWords, std::move(grids));
    if (longTableRows > 0)
        b.showLongTablesInPart(longTableRows, shownRows);
    b.parse(rtf);
    b.finish();
    b.storeShapeTexts();
    whole.endEditBlock();
    if (found)
        *found = b.foundGrids();
    return b.rowsLeftOut();
}

int read(const QByteArray& rtf, QTextDocument* doc, int longTableRows, int shownRows)
{
    if (!doc)
        return 0;
    int leftOut = 0;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    if (!isRtf(rtf)) {
        // Control characters other than line ends and tabs carry no text.
        QString text = rtfToPlainText(rtf);
        text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
        doc->setPlainText(text);
    } else {
        const qsizetype rowWords = countRowWords(rtf);
        UnionGrids grids;
        leftOut = build(rtf, doc, rowWords, {}, longTableRows, shownRows, &grids);
        if (!grids.empty()) {
            // Tables whose rows have different grids are known only once
            // read; they are built again on the union of their rows' grids.
            doc->clear();
            leftOut = build(rtf, doc, rowWords, std::move(grids), longTableRows, shownRows, nullptr);
        }
    }
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    return leftOut;
}

} // namespace

void readRtf(const QByteArray& rtf, QTextDocument* doc)
{
    read(rtf, doc, 0, 0);
}

int readRtfShowingPart(const QByteArray& rtf, QTextDocument* doc, int longTableRows, int shownRows)
{
    return read(rtf, doc, std::max(1, longTableRows), shownRows);
}

} // namespace folian
