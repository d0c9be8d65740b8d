/*
 * Turns the control words of an RTF table row definition into a RowDef and turns each finished
 * cell into a Qt cell format. The reader passes every word to RowDef::control. Cell properties
 * collect in `pending` until \cellx closes that cell into `cells`. Border words work in two steps:
 * a side word (\clbrdrt, \trbrdrl, ...) sets borderSide, and the style, width and colour words
 * that follow apply to that side. cellFormat then reads a finished row, resolves colour-table
 * indices through the caller's function, and stores the row's grid values as custom properties for
 * the writer.
 */
#include "descriptions/RtfTableDef.h"

#include "descriptions/RtfFormat.h"

#include <algorithm>

namespace folian::rtf {

namespace {

// Style words only. \brdrth is written back as a plain solid line. Any other word gives nullopt,
// so control() reports it as not a row word.
std::optional<QTextFrameFormat::BorderStyle> borderStyle(Kw kw)
{
    switch (kw) {
    case Kw::brdrs: case Kw::brdrth: return QTextFrameFormat::BorderStyle_Solid;
    case Kw::brdrdb: return QTextFrameFormat::BorderStyle_Double;
    case Kw::brdrdot: return QTextFrameFormat::BorderStyle_Dotted;
    case Kw::brdrdash: return QTextFrameFormat::BorderStyle_Dashed;
    case Kw::brdrnone: return QTextFrameFormat::BorderStyle_None;
    default: return std::nullopt;
    }
}

} // namespace

bool RowDef::control(Kw kw, int param, int maxCells)
{
    switch (kw) {
    // \trowd begins a new definition, so cells, pending properties, border side and the `borders`
    // flag of the previous row are all dropped.
    case Kw::trowd: *this = RowDef{}; return true;
    // Parameters are clamped so an out-of-range value cannot reach the layout: the gap to 0..31680
    // twips and the indent to ±31680 twips.
    case Kw::trgaph: gaph = std::clamp(param, 0, 31680); gaphGiven = true; return true;
    case Kw::trleft: left = std::clamp(param, -31680, 31680); leftGiven = true; return true;
    case Kw::clftsWidth: pending.fts = param; return true;
    case Kw::clwWidth: pending.width = param; return true;
    case Kw::clcbpat: pending.background = param; return true;
    case Kw::clmgf: pending.mergeFirst = true; return true;
    case Kw::clmrg: pending.mergeRest = true; return true;
    case Kw::clvmgf: pending.vmergeFirst = true; return true;
    case Kw::clvmrg: pending.vmergeRest = true; return true;
    case Kw::clvertalt: pending.valign = 0; return true;
    case Kw::clvertalc: pending.valign = 1; return true;
    case Kw::clvertalb: pending.valign = 2; return true;
    // \cellx ends the pending cell at its right boundary. Past `maxCells` the cell is dropped, but
    // `pending` is still reset so its properties do not carry into the next cell. borderSide goes
    // back to -1 so a later width or colour word cannot touch the new cell.
    case Kw::cellx:
        pending.right = param;
        if (int(cells.size()) < maxCells)
            cells.push_back(pending);
        pending = CellDef{};
        borderSide = -1;
        return true;
    case Kw::clbrdrt: borderSide = Top; return true;
    case Kw::clbrdrl: borderSide = Left; return true;
    case Kw::clbrdrb: borderSide = Bottom; return true;
    case Kw::clbrdrr: borderSide = Right; return true;
    // Row-level sides get side 4. A style word after one still sets `borders`, but nothing is
    // stored per cell, and width and colour words are consumed without effect.
    case Kw::trbrdrt: case Kw::trbrdrb: case Kw::trbrdrl: case Kw::trbrdrr: case Kw::trbrdrh: case Kw::trbrdrv:
        borderSide = 4;
        return true;
    // Paragraph border words are left to the caller (false). Resetting borderSide keeps the \brdrs
    // that follows them from landing on a cell side.
    case Kw::brdrt: case Kw::brdrb: case Kw::brdrl: case Kw::brdrr: case Kw::box:
        borderSide = -1;   // paragraph borders
        return false;
    // Width is stored for cell sides only, clamped to 0..300 twips. The word still counts as
    // handled after a row side (4), so the reader does not apply it elsewhere.
    case Kw::brdrw:
        if (borderSide >= 0 && borderSide < 4)
            pending.borders[std::size_t(borderSide)].widthTwips = std::clamp(param, 0, 300);
        return borderSide >= 0;
    case Kw::brdrcf:
        if (borderSide >= 0 && borderSide < 4)
            pending.borders[std::size_t(borderSide)].colour = std::max(param, 0);
        return borderSide >= 0;
    default:
        break;
    }
    // Only style words reach this point. Example: \clbrdrb\brdrdb sets borderSide to Bottom, then
    // pending.borders[Bottom].style becomes Double and `borders` becomes true. \brdrnone records
    // the style but never sets `borders`.
    const std::optional<QTextFrameFormat::BorderStyle> style = borderStyle(kw);
    if (!style || borderSide < 0)
        return false;
    if (*style != QTextFrameFormat::BorderStyle_None)
        borders = true;
    if (borderSide < 4)
        pending.borders[std::size_t(borderSide)].style = *style;
    return true;
}

QTextTableCellFormat cellFormat(const RowDef& row, const CellDef& cell,
                                const std::function<std::optional<QColor>(int)>& colour)
{
    // Cell padding comes only from the table (the gap), so top and bottom are zeroed here.
    QTextTableCellFormat cf;
    // The cell gap (\trgaph) pads a cell's text at the left and right only;
    // the table's padding holds it for all four sides.
    cf.setTopPadding(0);
    cf.setBottomPadding(0);
    // Index 0 means no shading. An index the colour table cannot resolve also leaves the
    // background unset.
    if (cell.background > 0) {
        if (const std::optional<QColor> c = colour(cell.background))
            cf.setBackground(*c);
    }
    // Top (0) is Qt's default, so only centre and bottom are set.
    if (cell.valign == 1)
        cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (cell.valign == 2)
        cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
    {
        // Each side as the cell says; a side it does not name has no line.
        for (int side = Top; side <= Right; ++side) {
            const CellBorder& b = cell.borders[std::size_t(side)];
            const bool drawn = b.style != QTextFrameFormat::BorderStyle_None;
            // A side with no style gets width 0. A drawn side with no \brdrw uses 15 twips.
            // Example: \brdrw30 gives twipsToPx(30).
            const qreal width = drawn ? twipsToPx(b.widthTwips > 0 ? b.widthTwips : 15) : 0;
            QBrush brush(Qt::black);
            // Colour index 0 (automatic) or one that does not resolve keeps the line black.
            if (b.colour > 0) {
                if (const std::optional<QColor> c = colour(b.colour))
                    brush = QBrush(*c);
            }
            switch (side) {
            case Top: cf.setTopBorder(width); cf.setTopBorderStyle(b.style); cf.setTopBorderBrush(brush); break;
            case Left: cf.setLeftBorder(width); cf.setLeftBorderStyle(b.style); cf.setLeftBorderBrush(brush); break;
            case Bottom: cf.setBottomBorder(width); cf.setBottomBorderStyle(b.style); cf.setBottomBorderBrush(brush); break;
            default: cf.setRightBorder(width); cf.setRightBorderStyle(b.style); cf.setRightBorderBrush(brush); break;
            }
        }
    }
    // The cell's own \cellx position lets the writer rebuild this row's grid even when
    // neighbouring rows differ.
    if (!row.cells.empty())
        cf.setProperty(RtfProperty::CellBoundaries, QVariant::fromValue(QList<int>{cell.right}));
    // Indent and gap are stored only when the row gave them, so the writer can fall back to the
    // table's margin and padding.
    if (row.leftGiven)
        cf.setProperty(RtfProperty::CellRowLeft, row.left);
    if (row.gaphGiven)
        cf.setProperty(RtfProperty::CellRowGap, row.gaph);
    return cf;
}

} // namespace folian::rtf
