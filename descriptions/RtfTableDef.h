#pragma once
// Table row definitions (\trowd ... \cellx) as the RTF reader collects them,
// and the cell formats they give. A row keeps its own grid: the right
// boundary of each of its cells goes into the cell's format
// (RtfProperty::CellBoundaries) so the writer gives the row back as it came,
// also when it has fewer or other cells than the rows around it.
//
// Internal header of folian_descriptions.
#include "descriptions/RtfParser.h"

#include <QColor>
#include <QTextTableCellFormat>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace folian::rtf {

struct CellBorder {
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
    int widthTwips = 0;   // \brdrwN; 0: the default hairline
    int colour = 0;       // \brdrcfN, 0: automatic
};

enum CellSide { Top, Left, Bottom, Right };

struct CellDef {
    int right = 0;            // \cellx, twips from the left margin
    int fts = 0;              // \clftsWidth: 0 none, 1 auto, 2 percent (50ths), 3 twips
    int width = 0;            // \clwWidth
    int background = 0;       // \clcbpat (0 none)
    bool mergeFirst = false, mergeRest = false;     // \clmgf, \clmrg
    bool vmergeFirst = false, vmergeRest = false;   // \clvmgf, \clvmrg
    int valign = 0;           // 0 top, 1 centre (\clvertalc), 2 bottom (\clvertalb)
    std::array<CellBorder, 4> borders;   // by CellSide
};

struct RowDef {
    std::vector<CellDef> cells;
    CellDef pending;          // the cell whose \cellx comes next
    int left = 0;             // \trleft, twips
    int gaph = 0;             // \trgaph, twips
    bool leftGiven = false, gaphGiven = false;
    bool borders = false;     // any row or cell border: the table draws a frame
    int borderSide = -1;      // CellSide the border words apply to; 4: a row side; -1: none

    // Applies one row-definition word; false when `kw` is none. At most
    // `maxCells` cells are kept (further \cellx are ignored).
    bool control(Kw kw, int param, int maxCells);
};

// The cell format a row definition gives its cell: paddings at the sides
// only (the gap), background, vertical alignment, the borders of each side
// (none where the row names none) and the cell's own boundary. `colour` resolves colour table indices.
QTextTableCellFormat cellFormat(const RowDef& row, const CellDef& cell,
                                const std::function<std::optional<QColor>(int)>& colour);

} // namespace folian::rtf
