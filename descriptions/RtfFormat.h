#pragma once
// How RTF maps onto QTextDocument, shared by the reader, the writer and the
// description editor.
//
// Units: every length in the document (indents, spacing, line heights,
// column widths, image sizes) is in pixels at 96 per inch, i.e. 4/3 pixel
// per point and 1/15 pixel per twip. Font sizes are in points.
//
// What QTextDocument cannot represent is kept in user properties of the
// formats (ids below), so that the writer gives it back:
//  - hidden text (\v) is ordinary text carrying CharHidden;
//  - underline kinds without a Qt style (thick, double, word-only, ...) keep
//    the closest Qt style plus their control word in CharUnderlineWord;
//  - a character background remembers when it came from \cb or \chcbpat
//    (CharBackgroundWord; without it the writer uses \highlight);
//  - the individual background colour of a description (the
//    {\*\background ...} group) is the background of the root frame plus
//    FrameDocumentBackground on the root frame format;
//  - pictures are image resources named "rtfpict:N"; the resource holds the
//    original bytes and ImagePictureType their kind, so metafiles that Qt
//    cannot draw are still written back unchanged;
//  - character and paragraph properties Qt has no place for (outline,
//    shadow, emboss, engrave, character spacing and scaling; keep with next)
//    are kept as their control words in CharExtraWords / BlockExtraWords;
//  - an embedded object ({\object ...}) is the picture of its result; the
//    whole group is a document resource (ImageObject names it) written back
//    unchanged in the picture's place;
//  - a table row keeps its own grid, indent and gap in its cells' formats
//    (CellBoundaries, CellRowLeft, CellRowGap); cells merged with \clmgf and
//    \clmrg or \clvmgf and \clvmrg are spanning cells;
//  - the text of a text box ({\shp ...} with {\shptxt ...}) is text of the
//    description carrying CharShape; the whole shape group is a document
//    resource written back while that text is unchanged (RtfShapes.h);
//  - fields other than hyperlinks keep their instruction in
//    CharFieldInstruction on the result text; hyperlinks are anchors with
//    anchorHref = the field's target.

#include <QColor>
#include <QTextFormat>

#include <cmath>
#include <limits>
#include <optional>

class QTextDocument;
class QTextCharFormat;
class QTextBlock;
class QTextListFormat;

namespace folian {

namespace RtfProperty {
enum : int {
    // QTextCharFormat
    CharHidden = QTextFormat::UserProperty + 0x4100,  // bool
    CharUnderlineWord,                                 // QString, e.g. "ulth"
    CharBackgroundWord,                                // QString: "cb" or "chcbpat"; absent: \highlight
    CharFieldInstruction,                              // QString: instruction of a non-link field
    CharFontCharset,                                   // int: \fcharset of the run's font
    // QTextImageFormat
    ImagePictureType,      // QString: "png", "jpeg", "dib", "wmf", "emf", "pict", "bmp"
    ImageMetafileMapMode,  // int: the N of \wmetafileN
    ImagePicWidth,         // int: \picw as read (units depend on the picture type)
    ImagePicHeight,        // int: \pich
    ImageObject,           // QString: resource holding the embedded object group this picture shows
    // QTextBlockFormat of list items: the paragraph's own indents in twips
    // (Qt indents list items by their level instead)
    BlockListLeftTwips,    // int
    BlockListFirstTwips,   // int
    // QTextListFormat
    ListStart,             // int: first number of a numbered list (\levelstartat, \pnstart)
    // QTextFrameFormat of the root frame
    FrameDocumentBackground, // int: colour as red | green << 8 | blue << 16
    // Control words without a Qt equivalent, written back as they were read
    // (e.g. "\outl\expndtw20" on a character format, "\keepn" on a block)
    CharExtraWords,        // QString
    BlockExtraWords,       // QString
    // QTextTableCellFormat: the row's own grid as read, so rows keep their
    // cells when they differ from the table's columns
    CellBoundaries,        // QList<int>: right boundary (\cellx, twips) of each cell the cell holds
    CellRowLeft,           // int: the row's \trleft in twips
    CellRowGap,            // int: the row's \trgaph in twips
    // QTextCharFormat of a field's result whose instruction holds another
    // field: {the instruction group as read, the link target or instruction
    // it gave}; written back while the run still has that target/instruction
    CharFieldInstructionRtf,  // QStringList
    // QTextBlockFormat: true on the empty block Qt keeps in front of a table
    // that starts the text or a cell (no paragraph of the text); false on an
    // empty paragraph read there, which is one and is written back
    BlockBeforeTable,      // bool
    // QTextCharFormat of a text box's text: the resource holding the whole
    // shape group it came from (see RtfShapes.h)
    CharShape,             // QString
    // QTextTableCellFormat: a cell that fills a row's place in the columns
    // past its last cell (rows of one table may end at different places);
    // while empty it stands for nothing of the text and is not written
    CellFiller,            // bool
};
} // namespace RtfProperty

// In BlockExtraWords, a paragraph border's colour as itself (the word, then
// the colour as colourToInt gives it); the writer turns it into \brdrcf with
// the colour's index in its colour table.
inline constexpr const char* kBorderColourWord = "brdrcfrgb";

// The underline control word the editor's "Bold solid" style writes.
inline constexpr const char* kThickUnderlineWord = "ulth";

// Sets or clears the thick underline kind (shown as a single underline).
void setThickUnderline(QTextCharFormat& format, bool thick);
bool isThickUnderline(const QTextCharFormat& format);

// Individual background colour of a description (the background group).
std::optional<QColor> documentBackground(const QTextDocument& doc);
void setDocumentBackground(QTextDocument& doc, std::optional<QColor> colour);

// Colour <-> the integer form used in RTF shape properties and the
// platform's colour values (red in the low byte, then green, then blue).
int colourToInt(const QColor& c);
QColor colourFromInt(int value);

// The document's text as a reader sees it: paragraphs joined by "\n", line
// separators as "\n", list items preceded by their label and a tab, pictures
// and empty filler cells left out. (QTextDocument::toPlainText() drops list
// labels.)
QString documentText(const QTextDocument& doc);

// True for the block of a table cell that fills a short row and holds nothing.
bool inEmptyFillerCell(const QTextBlock& block);

// The label of a list item: the bullet or the number with its affixes.
QString listLabel(const QTextBlock& block);

// The text after a list number; "." when the format does not say (as Qt
// draws it then).
QString listNumberSuffix(const QTextListFormat& format);

// Indents of a list item whose block keeps none of its own (twips): the
// writer's and the reader's common default.
inline int defaultListLeftTwips(int listIndent) { return 360 * listIndent; }
inline constexpr int kDefaultListFirstTwips = -360;

// Rounds to the nearest int, saturating rather than overflowing: sizes can
// come from any file.
inline int roundToInt(qreal v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483647.0)
        return -std::numeric_limits<int>::max();   // so that negating it is safe
    return int(std::lround(v));
}

// Twips <-> document pixels (96 per inch).
inline qreal twipsToPx(int twips) { return twips / 15.0; }
inline int pxToTwips(qreal px) { return roundToInt(px * 15.0); }

} // namespace folian
