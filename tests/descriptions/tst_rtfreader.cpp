// The RTF reader feature by feature, each on a small committed fixture.
#include "RtfTestSupport.h"

#include "descriptions/LongTables.h"
#include "descriptions/RtfFormat.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/RtfReader.h"
#include "descriptions/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

using namespace folian;
using folian::test::rtfFixture;

namespace {

// The format of the fragment holding `text` (the first one).
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text)
{
    // Walks every block and every fragment in document order and returns the first fragment whose
    // own text contains the string, so text split across differently formatted fragments is not
    // found.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    // A miss warns and returns an empty format, so the caller's comparison fails with a readable
    // message instead of crashing.
    qWarning("no fragment holds \"%s\"", qPrintable(text));
    return {};
}

// Returns the first block whose text contains the string; a miss warns and returns an invalid
// block.
QTextBlock blockOf(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text().contains(text))
            return b;
    }
    qWarning("no block holds \"%s\"", qPrintable(text));
    return {};
}

QList<QTextImageFormat> images(const QTextDocument& doc)
{
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Adjacent equal images merge into one fragment, so each character of an image
            // fragment counts as one picture; the isImageFormat test in the condition makes other
            // fragments add nothing.
            for (int k = 0; f.isImageFormat() && k < it.fragment().length(); ++k)
                out << f.toImageFormat();
        }
    }
    return out;
}

QTextTable* tableOf(const QTextBlock& b)
{
    // Null when the block lies outside every table.
    return QTextCursor(b).currentTable();
}

} // namespace

// All slots read into the one document member doc and then inspect it; read loads a committed
// fixture by name through rtfFixture.
class TestRtfReader : public QObject {
    Q_OBJECT

    QTextDocument doc;
    void read(const char* fixture) { readRtf(rtfFixture(QString::fromLatin1(fixture)), &doc); }

private Q_SLOTS:
    void destinationsAreSkippedOrUsed()
    {
        read("destinations.rtf");
        // Only destinations that show text contribute; the font and colour tables surface as the
        // formats checked below.
        QCOMPARE(documentText(doc), QString::fromUtf8("Body red Пр"));
        QCOMPARE(formatOf(doc, "Body").fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
        QCOMPARE(formatOf(doc, QString::fromUtf8("Пр")).fontFamilies().toStringList(), QStringList{"Times New Roman"});
    }

    void unicodeAndFallbacks()
    {
        read("unicode.rtf");
        QCOMPARE(documentText(doc), QString::fromUtf8("AЖB\nCЖDЖE\n\uF0B7F\n💩G\nあH\nЖIJ"));
    }

    void codePagesFollowTheFont()
    {
        read("charsets.rtf");
        QCOMPARE(documentText(doc), QString::fromUtf8("café é\nПривет Пр\nžčí\nあい あ\n•\nП\nα"));
        // The font's \fcharset is kept on the character format as an integer property.
        QCOMPARE(formatOf(doc, QString::fromUtf8("Привет")).intProperty(RtfProperty::CharFontCharset), 204);
        // The extractor decodes the same way.
        QCOMPARE(rtfToPlainText(rtfFixture("charsets.rtf")), documentText(doc));
    }

    void underlineKinds()
    {
        read("underline.rtf");
        // Thick and double underlines have no Qt style of their own: they read as a single
        // underline with the RTF word kept in CharUnderlineWord; the other kinds map to a Qt style
        // and keep no word.
        const struct { const char* text; QTextCharFormat::UnderlineStyle style; const char* word; } cases[] = {
            {"single", QTextCharFormat::SingleUnderline, ""},
            {"dotted", QTextCharFormat::DotLine, ""},
            {"dashdotdot", QTextCharFormat::DashDotDotLine, ""},
            {"dashdot", QTextCharFormat::DashDotLine, ""},
            {"dash", QTextCharFormat::DashUnderline, ""},
            {"wave", QTextCharFormat::WaveUnderline, ""},
            {"thick", QTextCharFormat::SingleUnderline, "ulth"},
            {"double", QTextCharFormat::SingleUnderline, "uldb"},
            {"x", QTextCharFormat::NoUnderline, ""},
            {"y", QTextCharFormat::NoUnderline, ""},
        };
        for (const auto& c : cases) {
            const QTextCharFormat f = formatOf(doc, QString::fromLatin1(c.text));
            QVERIFY2(f.underlineStyle() == c.style, c.text);
            QCOMPARE(f.stringProperty(RtfProperty::CharUnderlineWord), QString::fromLatin1(c.word));
        }
        // isThickUnderline still recognises the thick one although its Qt style is a plain single
        // underline.
        QVERIFY(isThickUnderline(formatOf(doc, "thick")));
    }

    void characterFormats()
    {
        read("charformats.rtf");
        QCOMPARE(formatOf(doc, "times").fontFamilies().toStringList(), QStringList{"Times New Roman"});
        QCOMPARE(formatOf(doc, "big").fontPointSize(), 18.0);
        QCOMPARE(formatOf(doc, "italic").fontPointSize(), 12.0);
        QCOMPARE(formatOf(doc, "bold").fontWeight(), int(QFont::Bold));
        QVERIFY(formatOf(doc, "italic").fontItalic());
        QVERIFY(formatOf(doc, "strike").fontStrikeOut());
        QCOMPARE(formatOf(doc, "sup").verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(formatOf(doc, "sub").verticalAlignment(), QTextCharFormat::AlignSubScript);
        QCOMPARE(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
        QCOMPARE(formatOf(doc, "hl").background().color(), QColor(255, 255, 0));
        // Both "hl" and "cb" get a background colour, but only "cb" carries CharBackgroundWord,
        // set to "cb", so the two kinds stay apart.
        QVERIFY(!formatOf(doc, "hl").hasProperty(RtfProperty::CharBackgroundWord));
        QCOMPARE(formatOf(doc, "cb").background().color(), QColor(0, 128, 0));
        QCOMPARE(formatOf(doc, "cb").stringProperty(RtfProperty::CharBackgroundWord), QString("cb"));
        QVERIFY(formatOf(doc, "hidden").boolProperty(RtfProperty::CharHidden));
        QVERIFY(!formatOf(doc, "red").boolProperty(RtfProperty::CharHidden));
        const QTextCharFormat both = formatOf(doc, "both"), plain = formatOf(doc, "plain");
        // "both" has italic, bold and a colour; "plain" has none of them yet keeps Arial as its
        // family.
        QVERIFY(both.fontItalic() && both.fontWeight() == QFont::Bold && both.foreground().style() != Qt::NoBrush);
        QVERIFY(!plain.fontItalic() && plain.fontWeight() != QFont::Bold && plain.foreground().style() == Qt::NoBrush);
        QCOMPARE(plain.fontFamilies().toStringList(), QStringList{"Arial"});
    }

    void propertiesWithoutQtEquivalentAreKept()
    {
        read("extraformats.rtf");
        // Words with no Qt property are kept verbatim, in RTF syntax, in CharExtraWords; several
        // accumulate in order, as "\embo\impr" shows.
        QCOMPARE(formatOf(doc, "outline").stringProperty(RtfProperty::CharExtraWords), QString("\\outl"));
        QCOMPARE(formatOf(doc, "shadow").stringProperty(RtfProperty::CharExtraWords), QString("\\shad"));
        QCOMPARE(formatOf(doc, "spaced").stringProperty(RtfProperty::CharExtraWords), QString("\\expndtw20"));
        QCOMPARE(formatOf(doc, "wide").stringProperty(RtfProperty::CharExtraWords), QString("\\charscalex150"));
        QCOMPARE(formatOf(doc, "both").stringProperty(RtfProperty::CharExtraWords), QString("\\embo\\impr"));
        QCOMPARE(formatOf(doc, "off").stringProperty(RtfProperty::CharExtraWords), QString("\\embo\\impr"));
        QCOMPARE(formatOf(doc, "caps").fontCapitalization(), QFont::AllUppercase);
        QCOMPARE(formatOf(doc, "small").fontCapitalization(), QFont::SmallCaps);
        // Paragraph-level words without a Qt property go to BlockExtraWords the same way; the
        // block holding "next" carries none.
        QCOMPARE(blockOf(doc, "outline").blockFormat().stringProperty(RtfProperty::BlockExtraWords), QString("\\keepn"));
        QVERIFY(!blockOf(doc, "next").blockFormat().hasProperty(RtfProperty::BlockExtraWords));
    }

    void paragraphFormats()
    {
        read("paragraphs.rtf");
        // Only the horizontal bits are compared, since the alignment can also carry vertical
        // flags.
        QCOMPARE(blockOf(doc, "left").blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(blockOf(doc, "centre").blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(blockOf(doc, "right").blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(blockOf(doc, "justified").blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
        for (const char* text : {"indents", "kept"}) {   // \par keeps the properties
            const QTextBlockFormat bf = blockOf(doc, text).blockFormat();
            // Margins and first-line indent are in pixels; the negative indent is a hanging one.
            QCOMPARE(bf.leftMargin(), 48.0);
            QCOMPARE(bf.rightMargin(), 24.0);
            QCOMPARE(bf.textIndent(), -24.0);
        }
        const QTextBlockFormat spacing = blockOf(doc, "spacing").blockFormat();
        QCOMPARE(spacing.topMargin(), 16.0);
        QCOMPARE(spacing.bottomMargin(), 8.0);
        QCOMPARE(spacing.leftMargin(), 0.0);   // \pard reset the indents
        // Line spacing kinds: proportional holds a percentage, minimum and fixed hold a height,
        // and single spacing, also after a reset, holds 0.
        const struct { const char* text; int type; qreal height; } lines[] = {
            {"onehalf", QTextBlockFormat::ProportionalHeight, 150},
            {"atleast", QTextBlockFormat::MinimumHeight, 20},
            {"exactly", QTextBlockFormat::FixedHeight, 20},
            {"single", QTextBlockFormat::SingleHeight, 0},
            {"reset", QTextBlockFormat::SingleHeight, 0},
        };
        for (const auto& l : lines) {
            const QTextBlockFormat bf = blockOf(doc, l.text).blockFormat();
            QCOMPARE(bf.lineHeightType(), l.type);
            QCOMPARE(bf.lineHeight(), l.height);
        }
    }

    void listsFromTheListTable()
    {
        read("lists-new.rtf");
        // Labels come from the list definitions; the \listtext fallbacks are not repeated.
        QCOMPARE(documentText(doc), QString::fromUtf8("•\tfirst bullet\n•\tsecond bullet\n◦\tsub bullet\n"
                                                      "3.\tthree\n4.\tfour\na)\tsub a\nplain"));
        // Items of one list share a single QTextList object, compared here by pointer.
        QCOMPARE(blockOf(doc, "first").textList(), blockOf(doc, "second").textList());
        // The list indent is the RTF level plus one (in listLevelsAreCapped \ilvl8 gives 9), so
        // indent 2 marks the second level.
        QCOMPARE(blockOf(doc, "sub bullet").textList()->format().indent(), 2);
        QCOMPARE(blockOf(doc, "three").textList(), blockOf(doc, "four").textList());
        // The list's left indent from its definition is kept in twips on the block format.
        QCOMPARE(blockOf(doc, "three").blockFormat().intProperty(RtfProperty::BlockListLeftTwips), 720);
        QVERIFY(!blockOf(doc, "plain").textList());
    }

    void listsOldStyle()
    {
        read("lists-old.rtf");
        QCOMPARE(documentText(doc), QString::fromUtf8("•\tbullet one\n•\tbullet two\n1.\tnumber one\n"
                                                      "2.\tnumber two\n(a)\tletter\nafter"));
        QCOMPARE(blockOf(doc, "bullet one").textList(), blockOf(doc, "bullet two").textList());
        QVERIFY(!blockOf(doc, "after").textList());
    }

    void undefinedListShowsItsFallbackLabel()
    {
        // \ls23 names no defined list, so no QTextList is made and the \listtext fallback is shown
        // as text, its \'01 byte dropped as a control character; the corpus test lists the same
        // case as an exception.
        readRtf("{\\rtf1{\\listtext 10.\\'01\\tab}\\pard\\ls23\\ilvl0 receivables\\par}", &doc);
        QCOMPARE(documentText(doc), QString("10.\treceivables"));
        QVERIFY(!doc.begin().textList());
    }

    void tables()
    {
        read("tables.rtf");
        QTextTable* t = tableOf(blockOf(doc, "a1"));
        QVERIFY(t);
        QCOMPARE(t->rows(), 3);
        QCOMPARE(t->columns(), 3);
        // Cell (1,1) holds two paragraphs: its first and last cursor positions land in different
        // blocks.
        QCOMPARE(t->cellAt(1, 1).firstCursorPosition().block().text(), QString("b2"));
        QCOMPARE(t->cellAt(1, 1).lastCursorPosition().block().text(), QString("second line"));
        QCOMPARE(t->cellAt(1, 2).firstCursorPosition().block().text(), QString("c2"));   // row inherits \trowd
        QCOMPARE(t->cellAt(2, 1).firstCursorPosition().block().text(), QString("y"));
        const QList<QTextLength> widths = t->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 3);
        // The first column's width is 2000 / 15 ≈ 133.3 pixels, a twips value divided by 15.
        QCOMPARE(widths[0].rawValue(), 2000 / 15.0);
        // The second column is a percentage width of 30.
        QCOMPARE(widths[1].type(), QTextLength::PercentageLength);
        QCOMPARE(widths[1].rawValue(), 30.0);
        QCOMPARE(t->cellAt(1, 0).format().background().color(), QColor(0, 255, 0));
        // The third row has no shading, so its first cell has no background brush.
        QCOMPARE(t->cellAt(2, 0).format().background().style(), Qt::NoBrush);
        QVERIFY(!tableOf(blockOf(doc, "before")));
        QVERIFY(!tableOf(blockOf(doc, "after")));
        QCOMPARE(t->format().border(), 1.0);
        // The cell gap pads left and right; rows stay as tall as their text.
        QCOMPARE(t->format().cellPadding(), 108 / 15.0);
        for (int r = 0; r < t->rows(); ++r) {
            const QTextTableCellFormat cf = t->cellAt(r, 0).format().toTableCellFormat();
            // Unset, a cell would take the table's padding at top and bottom too.
            QVERIFY(cf.hasProperty(QTextFormat::TableCellTopPadding));
            QVERIFY(cf.hasProperty(QTextFormat::TableCellBottomPadding));
            // Top and bottom padding are set explicitly to zero, while left padding stays unset so
            // the table's padding applies there.
            QCOMPARE(cf.topPadding(), 0.0);
            QCOMPARE(cf.bottomPadding(), 0.0);
            QVERIFY(!cf.hasProperty(QTextFormat::TableCellLeftPadding));
        }
    }

    // Rows are added in batches while a table is read; the table ends with
    // exactly the rows the file has, the last one also without its \row.
    void tableKeepsItsRowCount_data()
    {
        // A spread of row counts, up to 64 and 65, plus one case whose last row has no \row.
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("lastRowEnded");
        for (int rows : {1, 2, 3, 4, 5, 17, 64, 65})
            QTest::addRow("%d rows", rows) << rows << true;
        QTest::newRow("9 rows, last unended") << 9 << false;
    }

    void tableKeepsItsRowCount()
    {
        QFETCH(int, rows);
        QFETCH(bool, lastRowEnded);
        QByteArray rtf = "{\\rtf1\\trowd\\cellx1000\\cellx2000\n";
        for (int r = 0; r < rows; ++r)
            rtf += "\\intbl r" + QByteArray::number(r) + "\\cell x\\cell" + (r + 1 < rows || lastRowEnded ? "\\row\n" : "");
        rtf += "\\pard after\\par}";
        readRtf(rtf, &doc);
        QTextTable* t = tableOf(blockOf(doc, "r0"));
        QVERIFY(t);
        QCOMPARE(t->rows(), rows);
        QCOMPARE(t->columns(), 2);
        QCOMPARE(t->cellAt(rows - 1, 0).firstCursorPosition().block().text(), "r" + QString::number(rows - 1));
        QCOMPARE(t->cellAt(rows - 1, 1).firstCursorPosition().block().text(), QString("x"));
        QVERIFY(!tableOf(blockOf(doc, "after")));
        // The table ends right before "after": its last position plus one is that block's start,
        // so no spare rows or empty blocks are left over.
        QCOMPARE(t->lastPosition() + 1, blockOf(doc, "after").position());
    }

    // Each row keeps its own grid: merged cells and short rows span, the
    // row's indent and gap, vertical alignment and each side's border.
    void tableRowsKeepTheirGrid()
    {
        read("table-grid.rtf");
        QTextTable* t = tableOf(blockOf(doc, "a1"));
        QVERIFY(t);
        QCOMPARE(t->rows(), 3);
        // Columns at every row's boundaries: 2000, 3000, 4000, 6000.
        QCOMPARE(t->columns(), 4);
        QCOMPARE(t->cellAt(0, 1).columnSpan(), 3);   // \clmgf \clmrg
        QCOMPARE(t->cellAt(0, 1).firstCursorPosition().block().text(), QString("m"));
        QCOMPARE(t->cellAt(1, 1).columnSpan(), 3);   // a row of two cells
        QCOMPARE(t->cellAt(1, 1).firstCursorPosition().block().text(), QString("b2"));
        QCOMPARE(t->cellAt(1, 0).rowSpan(), 2);      // \clvmgf \clvmrg
        // "v" merges down over two rows, so the covered cell (2,0) reports row 1, where the merge
        // starts.
        QCOMPARE(t->cellAt(2, 0).row(), 1);
        QCOMPARE(t->cellAt(1, 0).firstCursorPosition().block().text(), QString("v"));
        QCOMPARE(t->cellAt(2, 1).columnSpan(), 1);
        QCOMPARE(t->cellAt(2, 1).firstCursorPosition().block().text(), QString("c2"));
        QCOMPARE(t->cellAt(2, 2).columnSpan(), 2);
        QCOMPARE(t->cellAt(2, 2).firstCursorPosition().block().text(), QString("c3"));
        // Covered cells add no lines: each shown cell contributes one block.
        QCOMPARE(documentText(doc), QString("a1\nm\nv\nb2\nc2\nc3\nafter"));

        const QTextTableCellFormat a1 = t->cellAt(0, 0).format().toTableCellFormat();
        QCOMPARE(a1.verticalAlignment(), QTextCharFormat::AlignMiddle);
        QCOMPARE(t->cellAt(2, 1).format().verticalAlignment(), QTextCharFormat::AlignBottom);
        QCOMPARE(a1.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
        // A 10-twip border is 10 / 15 pixels wide; the double bottom border comes out 2 pixels
        // wide, in red.
        QCOMPARE(a1.topBorder(), 10 / 15.0);
        QCOMPARE(a1.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
        QCOMPARE(a1.bottomBorder(), 2.0);
        QCOMPARE(a1.bottomBorderBrush().color(), QColor(255, 0, 0));
        QCOMPARE(a1.leftBorderStyle(), QTextFrameFormat::BorderStyle_None);
        QCOMPARE(a1.rightBorder(), 0.0);
        // The row's own indent and gap, in twips, are kept on each cell as -70 and 70.
        QCOMPARE(a1.intProperty(RtfProperty::CellRowLeft), -70);
        QCOMPARE(a1.intProperty(RtfProperty::CellRowGap), 70);
        // A spanning cell keeps a list of boundaries in twips: {4000, 6000} for m over three
        // columns, {6000} for b2.
        QCOMPARE(t->cellAt(0, 1).format().property(RtfProperty::CellBoundaries).value<QList<int>>(),
                 (QList<int>{4000, 6000}));
        QCOMPARE(t->cellAt(1, 1).format().property(RtfProperty::CellBoundaries).value<QList<int>>(),
                 (QList<int>{6000}));
    }

    // Rows with different grids: each cell is laid out at its own
    // boundaries (1,500 twips = 100 px per column here); a short row ends
    // in empty filler cells that are no text.
    void tableRowsShownOnTheirOwnGrid()
    {
        read("table-row-grids.rtf");
        QTextTable* t = tableOf(blockOf(doc, "left"));
        QVERIFY(t);
        QCOMPARE(t->rows(), 3);
        QCOMPARE(t->columns(), 4);
        QCOMPARE(documentText(doc), QString("left\nright\na\nb\nc\nshort\nafter"));
        // A fixed text width gives the layout definite positions to measure.
        doc.setTextWidth(800);
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        const auto x = [&](const char* text) { return layout->blockBoundingRect(blockOf(doc, text)).x(); };
        // right gives the column just past a cell's span, so a cell starting at column 0 and
        // spanning 2 gives 2.
        const auto right = [&](const char* text) {
            const QTextTableCell cell = t->cellAt(blockOf(doc, text).position());
            return cell.column() + cell.columnSpan();
        };
        // All x values are measured from the first column's left edge, where "left" starts.
        const qreal origin = x("left");
        QCOMPARE(x("a"), origin);
        // "b" starts one 100-pixel column after "a", "right" two and "c" three.
        QCOMPARE(x("b") - origin, 100.0);
        QCOMPARE(x("right") - origin, 200.0);
        QCOMPARE(x("c") - origin, 300.0);
        QCOMPARE(right("left"), 2);
        QCOMPARE(right("a"), 1);
        QCOMPARE(right("b"), 3);
        QCOMPARE(right("c"), 4);
        QCOMPARE(x("short"), origin);
        QCOMPARE(right("short"), 2);
        // The short row ends in filler cells at columns 2 and 3, marked CellFiller and drawn
        // without a border.
        for (const int c : {2, 3}) {
            const QTextTableCell filler = t->cellAt(2, c);
            QCOMPARE(filler.column(), c);
            QVERIFY(filler.format().boolProperty(RtfProperty::CellFiller));
            QCOMPARE(filler.format().toTableCellFormat().topBorderStyle(), QTextFrameFormat::BorderStyle_None);
        }
        const QList<QTextLength> widths = t->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 4);
        // Each of the four columns is fixed at 100 pixels, matching the 1,500-twip steps.
        for (const QTextLength& w : widths)
            QCOMPARE(w, QTextLength(QTextLength::FixedLength, 100));
    }

    // Which tables go on the union of their rows' grids, what they show,
    // and that a round trip gives the same table back.
    void tableColumns_data()
    {
        // Each row gives the RTF, the expected column count, the document text and whether the
        // table must come back identical after writing and reading.
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sameTable");   // after a round trip
        // Boundaries 1000 and 3000 in row one plus 1000, 2000 and 3000 in row two give three
        // columns; the first cell merges down.
        QTest::newRow("vertical merge on the same columns")
            << QByteArray("{\\rtf1\\trowd\\clvmgf\\cellx1000\\cellx3000\\intbl a\\cell b\\cell\\row"
                          "\\trowd\\clvmrg\\cellx1000\\cellx2000\\cellx3000\\intbl\\cell c\\cell d\\cell\\row}")
            << 3 << QString("a\nb\nc\nd\n") << true;
        // Row one ends at 2000 and 3000, row two at 1000 and 3000, so the union again has three
        // columns.
        QTest::newRow("vertical merge of other widths")
            << QByteArray("{\\rtf1\\trowd\\clvmgf\\cellx2000\\cellx3000\\intbl a\\cell b\\cell\\row"
                          "\\trowd\\clvmrg\\cellx1000\\cellx3000\\intbl\\cell c\\cell\\row}")
            << 3 << QString("a\nb\n\nc\n") << true;
        // The nested table's own cells do not enter the outer grid: the outer rows' 1000, 2000 and
        // 3000 give three columns.
        QTest::newRow("nested table in a cell")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx3000\\intbl\\itap2 n1\\nestcell n2\\nestcell"
                          "{\\*\\nesttableprops\\trowd\\cellx400\\cellx800\\nestrow}\\itap1 a\\cell b\\cell\\row"
                          "\\trowd\\cellx2000\\cellx3000\\intbl\\itap1 c\\cell d\\cell\\row}")
            << 3 << QString("n1\nn2\na\nb\nc\nd\n") << true;
        // These stay on the first row's columns.
        QTest::newRow("rows of other indents")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx3000\\intbl a\\cell b\\cell\\row"
                          "\\trowd\\trleft200\\cellx2000\\cellx3000\\intbl c\\cell d\\cell\\row}")
            << 2 << QString("a\nb\nc\nd\n") << true;
        // An automatic width in the first row keeps the table on that row's two columns.
        QTest::newRow("automatic widths")
            << QByteArray("{\\rtf1\\trowd\\clftsWidth1\\cellx1000\\cellx3000\\intbl a\\cell b\\cell\\row"
                          "\\trowd\\cellx2000\\cellx3000\\intbl c\\cell d\\cell\\row}")
            << 2 << QString("a\nb\nc\nd\n") << true;
        // A paragraph past the row's cells joins its last cell; written
        // back there, it reads on the union of the rows' grids.
        QTest::newRow("paragraph past the row's cells")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx3000\\intbl a\\cell b\\cell x\\par\\row"
                          "\\trowd\\cellx2000\\cellx3000\\intbl c\\cell d\\cell\\row}")
            << 3 << QString("a\nb x\nc\nd\n") << false;
    }

    void tableColumns()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(int, columns);
        QFETCH(QString, text);
        QFETCH(bool, sameTable);
        readRtf(rtf, &doc);
        QTextTable* t = tableOf(blockOf(doc, "a"));
        QVERIFY(t);
        QCOMPARE(t->columns(), columns);
        QCOMPARE(documentText(doc), text);
        // The round trip must keep the text in every row; the dump comparison runs only where the
        // table must come back the same.
        QTextDocument again;
        readRtf(writeRtf(doc), &again);
        QCOMPARE(documentText(again), text);
        if (sameTable)
            FOLIAN_COMPARE_DUMPS(test::dumpDocument(again), test::dumpDocument(doc));
    }

    // A table over the long-table limit stays on its first row's columns.
    void longTableKeepsFirstRowColumns()
    {
        QByteArray rtf = "{\\rtf1";
        // kLongTableRows + 1 rows that alternate between two grids; being over the limit, the
        // table keeps the first row's two columns.
        for (int r = 0; r <= descr::kLongTableRows; ++r)
            rtf += r % 2 ? "\\trowd\\cellx1500\\cellx6000\\intbl a\\cell b\\cell\\row\n"
                         : "\\trowd\\cellx3000\\cellx6000\\intbl a\\cell b\\cell\\row\n";
        readRtf(rtf + "}", &doc);
        // The table starts the text, so its first cell's block follows the block Qt keeps in front
        // of it.
        QTextTable* t = tableOf(doc.begin().next());
        QVERIFY(t);
        QCOMPARE(t->rows(), descr::kLongTableRows + 1);
        QCOMPARE(t->columns(), 2);
    }

    // The block Qt keeps in front of a table that starts the text is no
    // blank line.
    void tableAtTheStart()
    {
        readRtf("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\pard after\\par}", &doc);
        QCOMPARE(documentText(doc), QString("a\nb\nafter"));
        // That block is marked BlockBeforeTable, which keeps it out of the text and keeps the
        // writer from emitting it as an empty paragraph.
        QVERIFY(doc.begin().blockFormat().boolProperty(RtfProperty::BlockBeforeTable));
        QVERIFY(!writeRtf(doc).contains("\\viewkind4\n\\pard"));
    }

    void tableWithoutFinalRow()
    {
        // The fixture's table lacks its final \row, yet its second cell is still read.
        read("table-unterminated.rtf");
        QTextTable* t = tableOf(blockOf(doc, "a"));
        QVERIFY(t);
        QCOMPARE(t->columns(), 2);
        QCOMPARE(t->cellAt(0, 1).firstCursorPosition().block().text(), QString("b"));
    }

    // A later row with more cells than the first one widens the table, also
    // when the first row's last cells size automatically.
    void tableGrowsAfterAutomaticWidths()
    {
        readRtf("{\\rtf1\\trowd\\cellx1000\\clftsWidth1\\cellx2000\\clftsWidth1\\cellx3000"
                "\\intbl a\\cell b\\cell c\\cell\\row"
                "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\cellx5000"
                "\\intbl 1\\cell 2\\cell 3\\cell 4\\cell 5\\cell\\row}", &doc);
        QTextTable* t = tableOf(blockOf(doc, "a"));
        QVERIFY(t);
        QCOMPARE(t->columns(), 5);
        QCOMPARE(t->cellAt(1, 4).firstCursorPosition().block().text(), QString("5"));
        const QList<QTextLength> widths = t->format().columnWidthConstraints();
        // A widened table must not end in a variable-width column left over from the first row's
        // automatic widths.
        QVERIFY(widths.isEmpty() || widths.last().type() != QTextLength::VariableLength);
    }

    void nestedTables()
    {
        read("table-nested.rtf");
        QTextTable* outer = tableOf(blockOf(doc, "outer1"));
        QTextTable* inner = tableOf(blockOf(doc, "in1"));
        QVERIFY(outer && inner && outer != inner);
        // The inner table is a child frame of the outer one and sits in its column 1, as does
        // "tail", read after the inner table closes.
        QCOMPARE(inner->parentFrame(), outer);
        QCOMPARE(outer->rows(), 1);
        QCOMPARE(outer->columns(), 2);
        QCOMPARE(inner->rows(), 2);
        QCOMPARE(inner->columns(), 2);
        QCOMPARE(inner->cellAt(1, 1).firstCursorPosition().block().text(), QString("in4"));
        QCOMPARE(outer->cellAt(blockOf(doc, "in4").position()).column(), 1);
        QCOMPARE(tableOf(blockOf(doc, "tail")), outer);
        QCOMPARE(outer->cellAt(blockOf(doc, "tail").position()).column(), 1);
        QVERIFY(!tableOf(blockOf(doc, "after")));
    }

    // Reading for showing: a table longer than the limit keeps its first
    // rows (a merge reaching past them included), the rest is read past and
    // counted, and what follows the table is read as usual.
    void longTablesShownInPart_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("nested");        // the long table sits in a cell of another
        QTest::addColumn<bool>("lastRowOpen");   // its last row has no \row
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("leftOut");
        // readRtfShowingPart below gets a limit of 20 rows and keeps 5 past it: 21 rows show 5 and
        // leave 16 out, while 20 rows show all.
        QTest::newRow("at the limit") << 20 << false << false << 20 << 0;
        QTest::newRow("one past") << 21 << false << false << 5 << 16;
        QTest::newRow("last row open") << 30 << false << true << 5 << 25;
        QTest::newRow("nested at the limit") << 20 << true << false << 20 << 0;
        QTest::newRow("nested past") << 40 << true << false << 5 << 35;
    }

    void longTablesShownInPart()
    {
        QFETCH(int, rows);
        QFETCH(bool, nested);
        QFETCH(bool, lastRowOpen);
        QFETCH(int, shown);
        QFETCH(int, leftOut);
        QByteArray rtf = "{\\rtf1\\pard before\\par\n";
        for (int k = 0; k < rows; ++k) {
            const QByteArray text = "r" + QByteArray::number(k);
            // Row 3 starts a vertical merge that every later row continues, so the merge reaches
            // past any cut.
            const QByteArray merge = k == 3 ? "\\clvmgf" : k > 3 ? "\\clvmrg" : "";
            // A nested row ends with \nestrow and closes the \nesttableprops group opened for it;
            // the open last row has neither, leaving only the brace.
            const QByteArray end = lastRowOpen && k == rows - 1 ? "" : nested ? "\\nestrow}" : "\\row";
            if (nested)
                rtf += "\\pard\\intbl\\itap2 " + text + "\\nestcell x\\nestcell{\\*\\nesttableprops\\trowd"
                       + merge + "\\cellx1000\\cellx2000" + (end.isEmpty() ? "}" : end) + "\n";
            else
                rtf += "\\trowd" + merge + "\\cellx1000\\cellx2000\\pard\\intbl " + text + "\\cell x\\cell" + end + "\n";
        }
        if (nested)
            rtf += "\\pard\\intbl outer\\cell\\trowd\\cellx5000\\row\n";
        // After the table come a paragraph, a second one-row table and a last paragraph, all of
        // which must read as usual.
        rtf += "\\pard after\\par\\trowd\\cellx1000\\pard\\intbl t2\\cell\\row\\pard end\\par}";
        // The return value counts the rows left out.
        QCOMPARE(readRtfShowingPart(rtf, &doc, 20, 5), leftOut);
        QTextTable* t = tableOf(blockOf(doc, "r0"));
        QVERIFY(t);
        QCOMPARE(t->rows(), shown);
        // The merge from row 3 is cut at the last row shown: with 5 shown it spans rows 3 and 4.
        QCOMPARE(t->cellAt(3, 0).rowSpan(), shown - 3);
        // Row shown - 1 is present and row shown is not, so exactly the first rows are kept.
        QVERIFY(doc.find("r" + QString::number(shown - 1)).position() >= 0);
        QCOMPARE(doc.find("r" + QString::number(shown)).position(), -1);
        if (nested)
            QCOMPARE(tableOf(blockOf(doc, "outer")), tableOf(QTextCursor(t).block().previous()));
        QVERIFY(!tableOf(blockOf(doc, "after")));
        QCOMPARE(tableOf(blockOf(doc, "t2"))->rows(), 1);
        QVERIFY(!tableOf(blockOf(doc, "end")));
        // At the limit, partial reading must give the same text as a full read.
        if (leftOut == 0) {
            QTextDocument whole;
            readRtf(rtf, &whole);
            QCOMPARE(documentText(doc), documentText(whole));
        }
    }

    // Every limit the reader puts on hostile input, at the limit and one
    // past it.
    void tableNestingIsCapped_data()
    {
        QTest::addColumn<int>("itap");
        QTest::addColumn<int>("depth");
        // Nesting stops at 16 tables; deeper \itap values stay at 16.
        QTest::newRow("16") << 16 << 16;
        QTest::newRow("17") << 17 << 16;
        QTest::newRow("64") << 64 << 16;
    }

    void tableNestingIsCapped()
    {
        QFETCH(int, itap);
        QFETCH(int, depth);
        readRtf("{\\rtf1\\pard\\intbl\\itap" + QByteArray::number(itap) + " deep\\nestcell\\pard after\\par}", &doc);
        int found = 0;
        // Counts the tables between the block holding "deep" and the root frame.
        for (QTextFrame* f = QTextCursor(blockOf(doc, "deep")).currentFrame(); f != doc.rootFrame(); f = f->parentFrame())
            found += qobject_cast<QTextTable*>(f) ? 1 : 0;
        QCOMPARE(found, depth);
        QVERIFY(!tableOf(blockOf(doc, "after")));
    }

    void tableCountIsCapped_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tables");
        // The reader makes at most 10,000 tables; the 10,001st stays as text.
        QTest::newRow("10000") << 10000 << 10000;
        QTest::newRow("10001") << 10001 << 10000;
    }

    void tableCountIsCapped()
    {
        QFETCH(int, count);
        QFETCH(int, tables);
        QByteArray rtf = "{\\rtf1\n";
        for (int k = 0; k < count; ++k)
            rtf += "\\trowd\\cellx1000\\pard\\intbl t" + QByteArray::number(k) + "\\cell\\row\\pard p\\par\n";
        rtf += "}";
        readRtf(rtf, &doc);
        int found = 0;
        for (QTextFrame* f : doc.rootFrame()->childFrames())
            found += qobject_cast<QTextTable*>(f) ? 1 : 0;
        QCOMPARE(found, tables);
        const QString last = "t" + QString::number(count - 1);
        QCOMPARE(blockOf(doc, last).text(), last);   // kept, as text past the limit
        QCOMPARE(bool(tableOf(blockOf(doc, last))), count <= tables);
    }

    void columnCountIsCapped_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("columns");
        // At most 64 columns are made; a 65th cell does not add one.
        QTest::newRow("64") << 64 << 64;
        QTest::newRow("65") << 65 << 64;
    }

    void columnCountIsCapped()
    {
        QFETCH(int, cells);
        QFETCH(int, columns);
        QByteArray rtf = "{\\rtf1\\trowd";
        for (int c = 1; c <= cells; ++c)
            rtf += "\\cellx" + QByteArray::number(c * 100);
        rtf += "\\pard\\intbl";
        for (int c = 0; c < cells; ++c)
            rtf += " c" + QByteArray::number(c) + "\\cell";
        rtf += "\\row}";
        readRtf(rtf, &doc);
        QTextTable* t = tableOf(blockOf(doc, "c0"));
        QVERIFY(t);
        QCOMPARE(t->columns(), columns);
        // What does not fit is in the last cell.
        QCOMPARE(t->cellAt(blockOf(doc, "c" + QString::number(cells - 1)).position()).column(), columns - 1);
    }

    void mergeCountIsCapped_data()
    {
        QTest::addColumn<int>("rows");
        // At most 1,000 horizontal merges are made: row index 999, the 1,000th row, still spans
        // two columns, while the last row of a 1,001-row table does not.
        QTest::newRow("1000") << 1000;
        QTest::newRow("1001") << 1001;
    }

    void mergeCountIsCapped()
    {
        QFETCH(int, rows);
        QByteArray rtf = "{\\rtf1\n";
        for (int r = 0; r < rows; ++r)
            rtf += "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\pard\\intbl r" + QByteArray::number(r) + "\\cell\\cell\\row\n";
        rtf += "}";
        readRtf(rtf, &doc);
        QTextTable* t = tableOf(blockOf(doc, "r0"));
        QVERIFY(t);
        QCOMPARE(t->rows(), rows);
        QCOMPARE(t->cellAt(999, 0).columnSpan(), 2);
        QCOMPARE(t->cellAt(rows - 1, 0).columnSpan(), rows <= 1000 ? 2 : 1);
        QCOMPARE(t->cellAt(rows - 1, 0).firstCursorPosition().block().text(), "r" + QString::number(rows - 1));
    }

    void listLevelsAreCapped_data()
    {
        QTest::addColumn<int>("ilvl");
        QTest::addColumn<int>("indent");
        QTest::addColumn<QString>("label");
        // \ilvl 9 and 99 are past the last usable level and are read as level 8, with indent 9 and
        // level 8's label.
        QTest::newRow("8") << 8 << 9 << "L8 1";
        QTest::newRow("9") << 9 << 9 << "L8 1";
        QTest::newRow("99") << 99 << 9 << "L8 1";
    }

    void listLevelsAreCapped()
    {
        QFETCH(int, ilvl);
        QFETCH(int, indent);
        QFETCH(QString, label);
        // Ten levels defined: the tenth is one too many.
        QByteArray rtf = "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1";
        for (int k = 0; k < 10; ++k)
            rtf += "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'04L" + QByteArray::number(k) + " \\'0" +
                   QByteArray::number(k) + ";}}";
        rtf += "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
               "\\pard\\ls1\\ilvl" + QByteArray::number(ilvl) + " item\\par}";
        readRtf(rtf, &doc);
        const QTextBlock item = blockOf(doc, "item");
        QVERIFY(item.textList());
        QCOMPARE(item.textList()->format().indent(), indent);
        QCOMPARE(listLabel(item), label);
    }

    void pictureSizeIsCapped_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("shownWidth");
        QTest::addColumn<qreal>("shownHeight");
        // Width is capped at 16,384 pixels; a wider picture is scaled down with its aspect kept,
        // so 16,385 by 100 gives a height of 100 × 16384 / 16385.
        QTest::newRow("16384") << 16384 << 16384.0 << 100.0;
        QTest::newRow("16385") << 16385 << 16384.0 << 100.0 * 16384 / 16385;
    }

    void pictureSizeIsCapped()
    {
        QFETCH(int, width);
        QFETCH(qreal, shownWidth);
        QFETCH(qreal, shownHeight);
        readRtf("{\\rtf1{\\pict\\pngblip\\picw" + QByteArray::number(width) + "\\pich100 89504e47}x}", &doc);
        const QList<QTextImageFormat> imgs = images(doc);
        QCOMPARE(imgs.size(), 1);
        QCOMPARE(imgs[0].width(), shownWidth);
        QCOMPARE(imgs[0].height(), shownHeight);
        QCOMPARE(imgs[0].intProperty(RtfProperty::ImagePicWidth), width);   // written back as it came
    }

    void defaultFontBeforeTheFirstFontChange()
    {
        // \deff1 makes Courier New the font before any \f, and \plain returns to it; the group's
        // \f0 ends with the group, and the last \f0 holds to the end.
        readRtf("{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}before {\\f0 arial }{\\plain plain }\\f0 after}", &doc);
        QCOMPARE(formatOf(doc, "before").fontFamilies().toStringList(), QStringList{"Courier New"});
        QCOMPARE(formatOf(doc, "arial").fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(formatOf(doc, "plain").fontFamilies().toStringList(), QStringList{"Courier New"});
        QCOMPARE(formatOf(doc, "after").fontFamilies().toStringList(), QStringList{"Arial"});
    }

    void hexEscapeSplitByALineEnd()
    {
        // Line ends inside a \' escape are skipped, however many, so é and ï still decode.
        readRtf("{\\rtf1\\ansi caf\\'e\r\n9 na\\'e\n\n\nfve}", &doc);
        QCOMPARE(documentText(doc), QString::fromUtf8("café naïve"));
    }

    // Groups nested past the cap keep their text, in the format of the
    // deepest group kept.
    void textPastTheDepthCap_data()
    {
        QTest::addColumn<int>("depth");
        // Depths on both sides of the nesting cap.
        QTest::newRow("510") << 510;
        QTest::newRow("511") << 511;
        QTest::newRow("512") << 512;
        QTest::newRow("600") << 600;
    }

    void textPastTheDepthCap()
    {
        QFETCH(int, depth);
        readRtf("{\\rtf1 a" + QByteArray(depth, '{') + "\\b deep\\u1046?" + QByteArray(depth, '}') + " z}", &doc);
        QCOMPARE(documentText(doc), QString::fromUtf8("adeepЖ z"));
        // The bold must not outlast the groups: after they close, "z" is not bold.
        QVERIFY(!formatOf(doc, "z").font().bold());
    }

    void pictures()
    {
        read("pictures.rtf");
        const QList<QTextImageFormat> imgs = images(doc);
        // Six pictures of several kinds, counted one per image character.
        QCOMPARE(imgs.size(), 6);
        const char* types[] = {"png", "png", "jpeg", "dib", "wmf", "png"};
        for (int k = 0; k < imgs.size(); ++k)
            QCOMPARE(imgs[k].stringProperty(RtfProperty::ImagePictureType), QString::fromLatin1(types[k]));
        // Drawable kinds load; the metafile is kept as it came.
        for (int k : {0, 1, 2, 3, 5}) {
            const QImage im = QImage::fromData(doc.resource(QTextDocument::ImageResource, QUrl(imgs[k].name())).toByteArray());
            // Each drawable picture decodes from its resource to 4 × 3 pixels.
            QCOMPARE(im.size(), QSize(4, 3));
        }
        const QByteArray wmf = doc.resource(QTextDocument::ImageResource, QUrl(imgs[4].name())).toByteArray();
        // The metafile resource keeps the file's own bytes, checked by its first four.
        QVERIFY(wmf.startsWith("\xd7\xcd\xc6\x9a"));
        QCOMPARE(imgs[4].intProperty(RtfProperty::ImageMetafileMapMode), 8);
        // \picwgoal is in twips: 1440 / 15 = 96 pixels and 600 / 15 = 40; the JPEG is shown at its
        // 4-pixel width.
        QCOMPARE(imgs[4].width(), 96.0);   // \picwgoal1440
        QCOMPARE(imgs[0].width(), 40.0);   // \picwgoal600
        QCOMPARE(imgs[2].width(), 4.0);    // pixels
        // The text around them is intact and \nonshppict gave no second picture.
        QCOMPARE(documentText(doc), QString("png \nbin \njpeg \ndib \nwmf \nshape "));
    }

    void hyperlinks()
    {
        read("hyperlink.rtf");
        QCOMPARE(documentText(doc), QString("see example and inner and branch and 7.\nChapter\t3\nfirst\nsecond after"));
        // The link target keeps the space inside the address.
        QCOMPARE(formatOf(doc, "example").anchorHref(), QString("http://example.com/a b"));
        QVERIFY(formatOf(doc, "example").isAnchor());
        QCOMPARE(formatOf(doc, "example").foreground().color(), QColor(0, 0, 255));
        QCOMPARE(formatOf(doc, "inner").anchorHref(), QString("#anchor"));
        // Parentheses and a semicolon inside the target are kept as written.
        QCOMPARE(formatOf(doc, "branch").anchorHref(), QString("gopher:(12;)"));
        QVERIFY(!formatOf(doc, "7").isAnchor());
        // A field that is no link, such as PAGE, is no anchor but keeps its instruction on the
        // format.
        QCOMPARE(formatOf(doc, "7").stringProperty(RtfProperty::CharFieldInstruction), QString("PAGE"));
        QVERIFY(!formatOf(doc, "see").isAnchor());
        // A field nested in a link's result stays part of the link.
        QCOMPARE(formatOf(doc, "Chapter").anchorHref(), QString("#_Toc1"));
        QCOMPARE(formatOf(doc, "3").anchorHref(), QString("#_Toc1"));
        // A link's result may span paragraphs.
        QCOMPARE(formatOf(doc, "second").anchorHref(), QString("http://a"));
        QVERIFY(!formatOf(doc, "after").isAnchor());
    }

    void backgroundGroup()
    {
        read("background.rtf");
        QCOMPARE(documentText(doc), QString("text"));
        // The background colour is both returned by documentBackground and set on the root frame.
        QCOMPARE(documentBackground(doc), std::optional<QColor>(QColor(255, 242, 230)));
        QCOMPARE(doc.rootFrame()->frameFormat().background().color(), QColor(255, 242, 230));
    }

    void controlCharactersAreDropped()
    {
        // Bytes 0, 1 and 13 given as hex are control characters and are dropped; \tab still gives
        // a tab.
        readRtf("{\\rtf1 a\\'00\\'01b\\'0dc\\tab d}", &doc);
        QCOMPARE(documentText(doc), QString("abc\td"));
        readRtf("{\\rtf1{\\*\\pn\\pnlvlbody\\pndec{\\pntxtb \\'01(}{\\pntxta )\\'02}}x\\par}", &doc);
        // Control bytes in \pntxtb and \pntxta are dropped too, leaving the label (1).
        QCOMPARE(documentText(doc), QString("(1)\tx"));
        // A number's affixes fit a list level (written back as one).
        readRtf("{\\rtf1{\\*\\pn\\pnlvlbody\\pndec{\\pntxtb " + QByteArray(300, 'p') + "}}x\\par}", &doc);
        // A 300-character prefix is cut to 100, so the label fits one list level.
        QCOMPARE(documentText(doc), QString(100, u'p') + "1\tx");
    }

    void plainTextInput()
    {
        readRtf(QString::fromUtf8("Grüße\nzweite").toUtf8(), &doc);
        QCOMPARE(documentText(doc), QString::fromUtf8("Grüße\nzweite"));
        // Plain text is read without marking the document modified or leaving undo steps.
        QVERIFY(!doc.isModified());
        QVERIFY(!doc.isUndoAvailable());
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // Each row feeds malformed input with its expected text; the slot then also round-trips it
        // twice.
        QTest::newRow("deep") << "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "y}" << QString("xy");
        QTest::newRow("unbalanced") << QByteArray("{\\rtf1 a}}}}b") << QString("a");
        QTest::newRow("truncated word") << QByteArray("{\\rtf1 a\\") << QString("a");
        QTest::newRow("bin past end") << QByteArray("{\\rtf1 a{\\pict\\pngblip\\bin999999 xx") << QString("a");
        QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs99999999999 a\\li-99999999999 b\\cellx99999999999\\u99999999 c}") << QString("ab");
        QTest::newRow("huge cell past a negative indent") << QByteArray("{\\rtf1\\trowd\\trleft-70\\cellx99999999999\\pard\\intbl a\\cell\\row b}") << QString("a\nb");
        // \cell, \row, \nestcell and \nestrow outside any table still break lines rather than make
        // a table.
        QTest::newRow("cells without table") << QByteArray("{\\rtf1 a\\cell b\\row\\nestcell\\nestrow c\\par}") << QString("a\nb\n\n\n\nc");
        // \itap60 is held to the nesting cap, so far fewer than sixty line breaks follow x.
        QTest::newRow("itap jump") << QByteArray("{\\rtf1\\pard\\intbl\\itap60 x\\nestcell\\nestrow\\pard y}") << "x" + QString(15, u'\n') + "\ny";
        // List references that are negative or name no list are ignored.
        QTest::newRow("list refs") << QByteArray("{\\rtf1\\ls-5\\ilvl99 a\\par\\ls999999 b\\par}") << QString("a\nb");
        // Pictures with no data, an empty bitmap or bad hex give no image and no text.
        QTest::newRow("empty picture") << QByteArray("{\\rtf1{\\pict}{\\pict\\dibitmap0 00}{\\pict\\jpegblip zz}x}") << QString("x");
        QTest::newRow("huge picture") << QByteArray("{\\rtf1{\\pict\\pngblip\\picw99999999999\\pich99999999999\\picscalex9999999 89504e47}x}") << QString("x");
        // An object that shows more than its one picture keeps only what it
        // shows: written back whole, its text would show twice.
        const QByteArray png = "{\\pict\\pngblip\\picw4\\pich3 89504e470d0a1a0a}";
        QTest::newRow("object stray text") << "{\\rtf1 a{\\object\\objemb\\obj%mb{\\*\\objdata 0102}{\\result" + png + "}}b}" << QString("a%mbb");
        QTest::newRow("object result text") << "{\\rtf1 a{\\object{\\*\\objdata 0102}{\\result" + png + " x}}b}" << QString("a xb");
        QTest::newRow("object paragraph") << "{\\rtf1 a{\\object\\par{\\*\\objdata 0102}{\\result" + png + "}}b}" << QString("a\nb");
        QTest::newRow("object two pictures") << "{\\rtf1 a{\\object{\\result" + png + png + "}}b}" << QString("ab");
        // An empty paragraph in front of a table that starts the text stays.
        QTest::newRow("blank line before table") << QByteArray("{\\rtf1 \\par\\trowd\\cellx100 a\\cell\\row b}") << QString("\na\nb");
        QTest::newRow("blank line before bare cells") << QByteArray("{\\rtf1 \\par\\intbl a\\cell b}") << QString("\na\nb");
        QTest::newRow("blank line before nested cell") << QByteArray("{\\rtf1 \\par a\\nestcell\\nestrow b}") << QString("\na\n\nb");
        // A short row whose last cells are merged spans the rest once.
        QTest::newRow("short row merged") << QByteArray("{\\rtf1l\\row\\f\\cellx2l\\row\\cell\\cell\\cell") << QString("l\nl\n\n\n\n");
        // Text keeps the character set it was read in: a Symbol font entry
        // without a name, a font the table does not name.
        QTest::newRow("symbol entry without name") << QByteArray("{\\rtf\\deff0{\\fonttbl{\\f A;\\f1\\fcharset2}}d\\listtext\\f1n") << QString::fromUtf8("\u03bdd");
        QTest::newRow("second font table") << QByteArray("{\\rtf{\\fonttbl{\\f\\fcharset2}}\\f{\\fonttbl{\\fcharset}}s") << QString::fromUtf8("\u03c3");
        QTest::newRow("font not in table") << QByteArray("{\\rtf{\\fonttbl{\\f1\\fcharset2}}\\f1\\f T") << QString("T");
        // Fields whose result or instruction sit in unexpected places still show only result text.
        QTest::newRow("field soup") << QByteArray("{\\rtf1{\\field{\\fldrslt a{\\field{\\*\\fldinst HYPERLINK}b}}}{\\fldinst x}}") << QString("ab");
        // Text boxes: the group stands for exactly the text it showed, paragraph
        // ends before and after it included; anything else shown in the
        // group (a fallback read before the text box, stray text) or a text
        // box that leaves its cell makes the text itself be written.
        QTest::newRow("text box paragraph ends") << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst{\\shptxt \\par\\par b\\par\\par}}}c}") << QString("a\n\nb\n\nc");
        QTest::newRow("text box after its fallback") << QByteArray("{\\rtf1 {\\shp{\\shprslt x}{\\*\\shpinst{\\shptxt y}}}z}") << QString("xyz");
        QTest::newRow("text box stray text") << QByteArray("{\\rtf1 {\\shp s{\\*\\shpinst{\\shptxt t}}}u}") << QString("stu");
        QTest::newRow("text boxes nested") << QByteArray("{\\rtf1 {\\shp{\\*\\shpinst{\\shptxt a{\\shp{\\*\\shpinst{\\shptxt b}}{\\shprslt c}}d}}{\\shprslt e}}f}") << QString("abdf");
        QTest::newRow("text box ends a cell") << QByteArray("{\\rtf1 \\trowd\\cellx100\\cellx200\\intbl a{\\shp{\\*\\shpinst{\\shptxt b\\cell c}}}\\cell\\row}") << QString("ab\nc\n");
        // Text read in a group before the word that makes it a kept group
        // (a field's instruction, a shape) is no part of what is kept.
        QTest::newRow("text before a field instruction") << QByteArray("{\\rtf\\field{i\\fldinst{\\field}a}\\fldrslt 3") << QString("i3");
        QTest::newRow("text before a shape") << QByteArray("{\\rtf1 {x\\shp{\\*\\shpinst{\\shptxt y}}}z}") << QString("xyz");
        // -2147483649 lies one below the smallest 32-bit int.
        QTest::newRow("most negative line spacing") << QByteArray("{\\rtf1\\sl-2147483649 a\\par}") << QString("a");
        QTest::newRow("font chosen inside a shape") << QByteArray("{\\rtf{\\fonttbl{\\f1\\fcharset2}}\\f1\\shp\\shpinst\\f\\shptxt3e") << QString("e");
        // A font chosen inside a text box ends with it: the same byte reads as Cyrillic inside and
        // as Latin after.
        QTest::newRow("text box font") << QByteArray("{\\rtf1{\\fonttbl{\\f3\\fcharset204 C;}}{\\shp{\\*\\shpinst{\\shptxt \\f3\\'c4}}}\\'c4}") << QString::fromUtf8("\u0414\u00c4");
    }

    void hostileInput()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        readRtf(rtf, &doc);
        QCOMPARE(documentText(doc), text);
        // What was read can be written and read again.
        QTextDocument again;
        // Two rounds of writing and reading, so what the writer makes from read output is itself
        // readable.
        readRtf(writeRtf(doc), &again);
        QCOMPARE(documentText(again), text);
        QTextDocument third;
        readRtf(writeRtf(again), &third);
        QCOMPARE(documentText(third), text);
    }
};

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
