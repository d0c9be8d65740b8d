// The RTF writer: what it writes reads back with the same text and formats,
// writing is deterministic, and the stored forms other code edits as bytes
// (the background group, fields) are written literally.
#include "RtfTestSupport.h"

#include "descriptions/RtfFormat.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/RtfReader.h"
#include "descriptions/RtfTextEdits.h"
#include "descriptions/RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

using namespace folian;
using folian::test::dumpDocument;
using folian::test::rtfFixture;

namespace {

// Encodes a 5 by 2 green image as PNG bytes in memory; editorDocumentRoundTrip compares these
// bytes, through the dump's bytes= field, after the image has been through RTF.
QByteArray pngBytes()
{
    QImage im(5, 2, QImage::Format_RGB32);
    im.fill(Qt::green);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    im.save(&buf, "PNG");
    return bytes;
}

// A document made the way the editor makes one: through a cursor, with
// every format the codec carries.
void buildEveryFormat(QTextDocument& doc)
{
    QTextCursor c(&doc);
    QTextCharFormat f;
    // Each run below starts from this Arial 11 pt format. A run therefore differs from its
    // neighbours only by what its lambda sets, and the writer must switch that property on and off
    // between runs.
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(11);
    c.setCharFormat(f);
    // run copies the base format, lets the lambda change the copy and inserts the text with it. f
    // itself never changes, so one run's change cannot leak into the next run.
    auto run = [&](const QString& text, auto change) {
        QTextCharFormat g = f;
        change(g);
        c.insertText(text, g);
    };
    run(QString::fromUtf8("plain Жук — ü "), [](QTextCharFormat&) {});
    run("bold ", [](QTextCharFormat& g) { g.setFontWeight(QFont::Bold); });
    run("italic ", [](QTextCharFormat& g) { g.setFontItalic(true); });
    run("strike ", [](QTextCharFormat& g) { g.setFontStrikeOut(true); });
    // The only run that changes two properties: a second font family, which the writer must add to
    // its font table, and a fractional point size.
    run("times ", [](QTextCharFormat& g) { g.setFontFamilies({QStringLiteral("Times New Roman")}); g.setFontPointSize(15.5); });
    // Each underline style gets its own run, labelled with the enum's number, so the texts differ
    // and a style read back onto the wrong run shows in the dump.
    for (auto style : {QTextCharFormat::SingleUnderline, QTextCharFormat::DotLine, QTextCharFormat::DashUnderline,
                       QTextCharFormat::DashDotLine, QTextCharFormat::DashDotDotLine, QTextCharFormat::WaveUnderline})
        run(QStringLiteral("u%1 ").arg(int(style)), [&](QTextCharFormat& g) { g.setUnderlineStyle(style); });
    run("thick ", [](QTextCharFormat& g) { setThickUnderline(g, true); });
    run("sup", [](QTextCharFormat& g) { g.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    run("sub ", [](QTextCharFormat& g) { g.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    run("red ", [](QTextCharFormat& g) { g.setForeground(QColor(200, 10, 20)); });
    run("marked ", [](QTextCharFormat& g) { g.setBackground(QColor(255, 255, 0)); });
    // Hidden text, which writesPlainAsciiRtf expects as \v.
    run("hidden ", [](QTextCharFormat& g) { g.setProperty(RtfProperty::CharHidden, true); });
    // The parentheses and semicolon in the target must survive inside the quoted HYPERLINK field
    // instruction that writesPlainAsciiRtf expects.
    run("link", [](QTextCharFormat& g) { g.setAnchor(true); g.setAnchorHref(QStringLiteral("gopher:(12;)")); });
    // Braces and backslash are RTF syntax and the tab has a control word of its own, so this text
    // reads back the same only if the writer escapes all of them.
    run(" {braces} \\ back\ttab", [](QTextCharFormat&) {});
    // A line separator breaks the line inside the same paragraph and must not come back as a new
    // block.
    c.insertText(QString(QChar::LineSeparator) + "after line break", f);

    QTextBlockFormat b;
    b.setAlignment(Qt::AlignHCenter);
    b.setTopMargin(8);
    b.setBottomMargin(4);
    // A minimum line height here and a proportional one in the next paragraph, so both kinds of
    // line height go through the writer.
    b.setLineHeight(20, QTextBlockFormat::MinimumHeight);
    c.insertBlock(b, f);
    c.insertText("centred with spacing", f);
    // A fresh format, so the right-aligned paragraph does not inherit the centring, spacing or
    // line height set above.
    b = QTextBlockFormat();
    b.setAlignment(Qt::AlignRight);
    b.setLeftMargin(48);
    b.setRightMargin(24);
    // A negative indent: the first line starts 12 to the left of the 48 left margin, at 36.
    b.setTextIndent(-12);
    b.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    c.insertBlock(b, f);
    c.insertText("right with indents", f);

    for (auto style : {QTextListFormat::ListDisc, QTextListFormat::ListDecimal}) {
        // A plain block comes first, so each list starts in a paragraph of its own instead of
        // turning the previous paragraph into an item.
        c.insertBlock(QTextBlockFormat(), f);
        QTextListFormat lf;
        lf.setStyle(style);
        c.createList(lf);
        c.insertText(QStringLiteral("item one of %1").arg(int(style)), f);
        // A block inserted without a format keeps the current block's format, list membership
        // included, so the second item joins the same list.
        c.insertBlock();
        c.insertText(QStringLiteral("item two of %1").arg(int(style)), f);
    }

    c.insertBlock(QTextBlockFormat(), f);
    QTextTableFormat tf;
    tf.setBorder(1);
    // The fixed widths of 100 and 60 give the writer the column boundaries that it turns into
    // cellx positions.
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 60)});
    QTextTable* t = c.insertTable(2, 2, tf);
    const char* cells[] = {"a1", "b1", "a2", "b2"};
    for (int k = 0; k < 4; ++k) {
        // k / 2 is the row and k % 2 the column: k = 2 gives row 1, column 0, so a2 lands under
        // a1.
        QTextCursor cc = t->cellAt(k / 2, k % 2).firstCursorPosition();
        cc.insertText(QString::fromLatin1(cells[k]), f);
    }
    // In Qt a cell's format is a char format; a background set on it shades the cell, here only
    // b1.
    QTextTableCell shaded = t->cellAt(0, 1);
    QTextCharFormat shade = shaded.format();
    shade.setBackground(QColor(0, 0, 128));
    shaded.setFormat(shade);
    // The nested table goes after b2's text, so that cell holds both text and a table, which
    // writesPlainAsciiRtf expects as \nestcell.
    QTextCursor inner = t->cellAt(1, 1).lastCursorPosition();
    QTextTable* nested = inner.insertTable(1, 2);
    nested->cellAt(0, 0).firstCursorPosition().insertText("n1", f);
    nested->cellAt(0, 1).firstCursorPosition().insertText("n2", f);

    // Without this move the cursor would still be inside the table, and the next block would go
    // into a cell.
    c.movePosition(QTextCursor::End);
    c.insertBlock(QTextBlockFormat(), f);
    // The image bytes are stored as a document resource under the URL that the image format names,
    // so the writer can find them by that name.
    doc.addResource(QTextDocument::ImageResource, QUrl("pasted.png"), pngBytes());
    QTextImageFormat img;
    img.setName("pasted.png");
    // The displayed size of 50 by 20 differs from the 5 by 2 pixels, so the round trip checks size
    // and bytes separately.
    img.setWidth(50);
    img.setHeight(20);
    c.insertText("image ", f);
    c.insertImage(img);
    // Written as the background group that backgroundGroupLiteral checks byte for byte.
    setDocumentBackground(doc, QColor(255, 242, 230));
}

} // namespace

class TestRtfWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fixturesRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        // One data row per fixture file, named after the file.
        for (const QString& n : test::rtfFixtureNames())
            QTest::newRow(qPrintable(n)) << n;
    }

    // read -> write -> read gives the same document; writing is a fixed point.
    void fixturesRoundTrip()
    {
        QFETCH(QString, name);
        QTextDocument first;
        readRtf(rtfFixture(name), &first);
        const QByteArray written = writeRtf(first);
        QCOMPARE(writeRtf(first), written);
        QTextDocument second;
        readRtf(written, &second);
        // The reread document must match the first in formats, through the dump, and in text. Its
        // own output must then equal the first output, so reading and writing each lose nothing.
        FOLIAN_COMPARE_DUMPS(dumpDocument(second), dumpDocument(first));
        QCOMPARE(documentText(second), documentText(first));
        QCOMPARE(writeRtf(second), written);
    }

    void tableRowsAsRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("cells");
        QTest::addColumn<QByteArray>("cellWords");
        // First row: three cells, the second starting a horizontal merge that the third continues.
        // Second row: two cells, the first starting a vertical merge. Third row: three cells, the
        // first continuing that vertical merge. Each row keeps its own cell count.
        QTest::newRow("merged and short rows") << QStringLiteral("table-grid.rtf")
            << QStringList{"trgaph70 trleft-70 clvertalc cellx2000 clmgf cellx4000 clmrg cellx6000",
                           "trgaph70 trleft-70 clvmgf cellx2000 cellx6000",
                           "trgaph70 trleft-70 clvmrg cellx2000 clvertalb cellx3000 cellx6000"}
            << QList<int>{3, 2, 3}
            << QByteArray("\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrdb\\brdrw30\\brdrcf1\\clftsWidth3");
        // Rows of two, three and one cells with different boundaries. The expected words show a
        // cell written with its width both as \clwWidth and as its cellx boundary.
        QTest::newRow("rows of different grids") << QStringLiteral("table-row-grids.rtf")
            << QStringList{"trgaph0 trleft0 cellx3000 cellx6000",
                           "trgaph0 trleft0 cellx1500 cellx4500 cellx6000",
                           "trgaph0 trleft0 cellx3000"}
            << QList<int>{2, 3, 1} << QByteArray("\\clftsWidth3\\clwWidth1500\\cellx1500");
    }

    // Rows are written with their own cells, merges, indent, gap, vertical
    // alignment and borders, as they were read.
    void tableRowsAsRead()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, cells);
        QFETCH(QByteArray, cellWords);
        QTextDocument doc;
        readRtf(rtfFixture(name), &doc);
        const QByteArray rtf = writeRtf(doc);
        // Only the row-definition words under test are picked out, so other words the writer adds
        // to a row definition do not affect the comparison.
        const QRegularExpression words(QStringLiteral(
            "\\\\(trgaph-?\\d+|trleft-?\\d+|clmgf|clmrg|clvmgf|clvmrg|clvertal[cb]|cellx\\d+)"));
        QStringList written;
        // Splitting on \trowd gives one piece per row, and mid(1) drops the header before the
        // first row; only the first line of each piece is searched for the row definition.
        for (const QString& row : QString::fromLatin1(rtf).split(QStringLiteral("\\trowd")).mid(1)) {
            QStringList found;
            for (const auto& m : words.globalMatch(row.section(u'\n', 0, 0)))
                found << m.captured(1);
            written << found.join(u' ');
        }
        QCOMPARE(written, rows);
        QVERIFY(rtf.contains(cellWords));
        // Counts cell ends line by line. A line that is exactly \row closes a row, records its
        // count and starts the next count at zero.
        int n = 0;
        QList<int> perRow;
        for (const QByteArray& line : rtf.split('\n')) {
            n += line.count("\\cell\n") + (line.endsWith("\\cell") ? 1 : 0);
            if (line == "\\row") {
                perRow << n;
                n = 0;
            }
        }
        QCOMPARE(perRow, cells);
        // Read again, the rows come back on the same columns.
        QTextDocument again;
        readRtf(rtf, &again);
        // Reading the written bytes again must rebuild the same table structure as the first read.
        FOLIAN_COMPARE_DUMPS(dumpDocument(again), dumpDocument(doc));
    }

    // Protection, language and paragraph borders (their colours too) have no
    // Qt equivalent and come back as they were read.
    void keptWordsAsRead()
    {
        QTextDocument doc;
        readRtf(rtfFixture(QStringLiteral("keptwords.rtf")), &doc);
        const QByteArray rtf = writeRtf(doc);
        const QList<QByteArray> lines = rtf.split('\n');
        QByteArray first, second;
        for (const QByteArray& l : lines) {
            // The line holding the locked run and the line holding the plain paragraph, each found
            // by its text; if several lines match, the last one wins.
            if (l.contains("locked"))
                first = l;
            if (l.contains("plain"))
                second = l;
        }
        // The border colour is the red of the table read, numbered anew.
        QVERIFY2(first.startsWith("\\pard") && first.contains("\\brdrt\\brdrdb\\brdrw15\\brdrcf1\\brdrb\\brdrs\\brdrw10\\brdrcf0\\brsp20"), first);
        QVERIFY2(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;}"), rtf);
        QVERIFY2(first.contains("\\protect locked}"), first);
        QVERIFY2(first.contains("\\lang1031 deutsch}"), first);
        // Protection ends with its run: the free text is not written protected, and \protect does
        // not share a run with the \lang word.
        QVERIFY2(!first.contains("\\protect free") && !first.contains("\\protect\\lang"), first);
        // The borders belong to the first paragraph only and must not carry over into the next.
        QVERIFY2(!second.contains("brdr"), second);
    }

    // An embedded object shows its picture and is written back whole, its
    // data with it, also after an edit elsewhere in the text.
    void embeddedObjectKept()
    {
        const QByteArray fixture = rtfFixture(QStringLiteral("object.rtf"));
        // The object group is cut from the fixture as raw bytes, from its opening brace up to the
        // text after it; ending in three braces shows the cut took the whole nested group.
        const qsizetype begin = fixture.indexOf("{\\object");
        const QByteArray group = fixture.mid(begin, fixture.indexOf(" after") - begin);
        QVERIFY(group.endsWith("}}}"));
        QTextDocument doc;
        readRtf(fixture, &doc);
        // The object adds no text of its own between "before " and " after".
        QCOMPARE(documentText(doc), QString("before  after"));
        // An edit at the start of the text, away from the object, must not make the writer rebuild
        // the group.
        QTextCursor(&doc).insertText("edited ");
        const QByteArray rtf = writeRtf(doc);
        QVERIFY2(rtf.contains(group), rtf);
        // The whole output holds a single \pict, so the picture shown for the object is not
        // written a second time.
        QCOMPARE(rtf.count("\\pict"), 1);
        QTextDocument again;
        readRtf(rtf, &again);
        // After a second read the group still comes out byte for byte, so it survives repeated
        // saves.
        QVERIFY(writeRtf(again).contains(group));
    }

    // A field nested in another's instruction keeps its own instruction:
    // the instruction group is written back as read until the link or
    // instruction it gave is changed.
    void nestedFieldInstructionKept()
    {
        const QByteArray fixture = rtfFixture(QStringLiteral("field-nested.rtf"));
        QTextDocument doc;
        readRtf(fixture, &doc);
        // Only field results are shown. The IF field, fed by the nested PAGE field, shows "yes",
        // and the nested DOCPROPERTY result becomes the link's target.
        QCOMPARE(documentText(doc), QString("see the site and yes"));
        const QByteArray rtf = writeRtf(doc);
        // Both instruction groups come back verbatim, nested fields included, even though the
        // reader turned the first group into a link target.
        QVERIFY2(rtf.contains("{\\field{\\*\\fldinst HYPERLINK {\\field{\\*\\fldinst DOCPROPERTY url}{\\fldrslt \"http://example.org/\"}}}{\\fldrslt"), rtf);
        QVERIFY2(rtf.contains("{\\field{\\*\\fldinst IF {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}} = 3 \"yes\" \"no\"}{\\fldrslt"), rtf);
        // The link edited: its new target is written, the old group is not.
        QTextCursor link(&doc);
        // "the site" starts at 4 in "see the site and yes"; moving the position 8 further selects
        // exactly those 8 characters.
        link.setPosition(documentText(doc).indexOf("the site"));
        link.setPosition(link.position() + 8, QTextCursor::KeepAnchor);
        QCOMPARE(link.charFormat().anchorHref(), QString("http://example.org/"));
        QTextCharFormat changed;
        changed.setAnchor(true);
        changed.setAnchorHref(QStringLiteral("http://example.net/"));
        // Merging only the anchor properties changes the target but keeps the run's other formats.
        link.mergeCharFormat(changed);
        const QByteArray edited = writeRtf(doc);
        // A changed target is written as a new HYPERLINK instruction with the target in quotes,
        // and the DOCPROPERTY group it replaced is dropped.
        QVERIFY2(edited.contains("{\\field{\\*\\fldinst{HYPERLINK \"http://example.net/\"}}{\\fldrslt"), edited);
        QVERIFY2(!edited.contains("DOCPROPERTY"), edited);
        // The IF field was not touched, so its instruction, nested PAGE field included, is still
        // written as read.
        QVERIFY2(edited.contains("fldinst PAGE"), edited);
    }

    // A text box shows its text (not the shape's fallback); the whole shape
    // group goes back while that text is unchanged, the edited text after.
    void textBoxKeptWhileUnchanged()
    {
        const QByteArray fixture = rtfFixture(QStringLiteral("textbox.rtf"));
        const QString shown = QString::fromUtf8("before inside the box\nsecond \u0414\u0430 line\n after\nshape without text box");
        // The plain-text extractor and the reader both show the box's two lines between "before"
        // and "after", not the shape's fallback copy.
        QCOMPARE(rtfToPlainText(fixture).trimmed(), shown);
        QTextDocument doc;
        readRtf(fixture, &doc);
        QCOMPARE(documentText(doc), shown);
        // The shape group is cut from the fixture as raw bytes, from its opening up to the text
        // after it.
        const qsizetype from = fixture.indexOf("{\\shp{"), to = fixture.indexOf(" after\\par");
        const QByteArray group = fixture.mid(from, to - from);
        QVERIFY2(group.endsWith("fallback copy\\par}}}}"), group);
        const QByteArray rtf = writeRtf(doc);
        // Its fonts renumbered into the written font table, where
        // "\\f2\\fcharset204 Courier" is the third font.
        QVERIFY2(rtf.contains(QByteArray(group).replace("\\f1\\'c4", "\\f2\\'c4")), rtf);
        QVERIFY2(rtf.contains("{\\f2\\fnil\\fcharset204 Courier;}"), rtf);
        // Each text is written once: inside the kept group, and not again as ordinary paragraphs
        // beside it.
        QCOMPARE(rtf.count("inside the box"), 1);
        QCOMPARE(rtf.count("shape without text box"), 1);
        QTextDocument back;
        readRtf(rtf, &back);
        QCOMPARE(documentText(back), shown);
        // Writing the reread document gives the same bytes, so the kept group stays stable across
        // saves.
        QCOMPARE(writeRtf(back), rtf);

        // Edited inside the box: the text as shown now, the group no more.
        QTextCursor c(&doc);
        // Inserting before "box" turns "the box" into "the text box", an edit inside the text
        // box's own text.
        c.setPosition(int(shown.indexOf("box")));
        c.insertText(QStringLiteral("text "));
        const QString edited = QString(shown).replace("the box", "the text box");
        QCOMPARE(documentText(doc), edited);
        const QByteArray changed = writeRtf(doc);
        // Once the box's text differs from what was read, the writer drops the shape group and its
        // fallback copy and writes only the text as now shown.
        QVERIFY2(!changed.contains("shptxt") && !changed.contains("fallback copy"), changed);
        QTextDocument once, twice;
        readRtf(changed, &once);
        QCOMPARE(documentText(once), edited);
        readRtf(writeRtf(once), &twice);
        QCOMPARE(documentText(twice), edited);
        // The edited form has its own fixed point: read and written again, both its text and its
        // bytes stay the same.
        QCOMPARE(writeRtf(twice), writeRtf(once));
    }

    void editorDocumentRoundTrip()
    {
        QTextDocument doc;
        buildEveryFormat(doc);
        const QByteArray written = writeRtf(doc);
        QCOMPARE(writeRtf(doc), written);
        QTextDocument back;
        readRtf(written, &back);
        QCOMPARE(documentText(back), documentText(doc));
        // A pasted image gets its name and kind from the reader; its size and
        // bytes stay.
        const QRegularExpression imageDetails(QStringLiteral("\\[image \\S+ (\\S+) .* (bytes=\\S+)\\]"));
        FOLIAN_COMPARE_DUMPS(dumpDocument(back).replace(imageDetails, "[\\1 \\2]"),
                             dumpDocument(doc).replace(imageDetails, "[\\1 \\2]"));
        QTextDocument again;
        readRtf(writeRtf(back), &again);
        // The fixed point is checked from the reread document, whose image already carries what
        // the reader gave it.
        QCOMPARE(writeRtf(again), writeRtf(back));
    }

    void writesPlainAsciiRtf()
    {
        QTextDocument doc;
        buildEveryFormat(doc);
        const QByteArray rtf = writeRtf(doc);
        // The header declares code page 1252, and the loop below checks that every output byte is
        // ASCII, so other characters can only appear as escapes.
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
        QVERIFY(rtf.endsWith('}'));
        for (char ch : rtf)
            QVERIFY(static_cast<unsigned char>(ch) < 0x80);
        QVERIFY(rtf.contains("{\\fonttbl"));
        QVERIFY(rtf.contains("{\\colortbl;"));
        QVERIFY(rtf.contains("\\u1046?"));
        QVERIFY(rtf.contains("\\ulth"));
        QVERIFY(rtf.contains("\\v"));
        QVERIFY(rtf.contains("{\\field{\\*\\fldinst{HYPERLINK \"gopher:(12;)\"}}{\\fldrslt"));
        QVERIFY(rtf.contains("\\pngblip"));
        QVERIFY(rtf.contains("\\listtable"));
        // The table nested in cell b2 is written with nested-cell words.
        QVERIFY(rtf.contains("\\nestcell"));
        // The extractor sees the same words as the document (it lays table
        // cells out in rows, the document one per line).
        QCOMPARE(rtfToPlainText(rtf).simplified(), documentText(doc).simplified());
    }

    // The individual background is written exactly as the byte edits on
    // stored descriptions expect it: just before the final brace.
    void backgroundGroupLiteral()
    {
        QTextDocument doc;
        doc.setPlainText("text");
        setDocumentBackground(doc, QColor(255, 242, 230));
        const QByteArray rtf = writeRtf(doc);
        // fillColor is 15135487 = 230 × 65536 + 242 × 256 + 255, the colour (255, 242, 230) with
        // red in the lowest byte; for the same reason 255 below reads back as pure red.
        const QByteArray stored = "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillType}{\\sv 0}}{\\sp{\\sn fillColor}"
                                  "{\\sv 15135487}}{\\sp{\\sn fillFocus}{\\sv 0}}{\\sp{\\sn fillBlip}"
                                  "{\\sv {\\pict\\wmetafile0}}}}}}}";
        QVERIFY2(rtf.endsWith(stored), rtf.right(200).constData());
        // individualBackground reads the colour number straight out of the written bytes.
        QCOMPARE(rtfedit::individualBackground(rtf), std::optional<quint32>(15135487));
        const auto recoloured = rtfedit::setIndividualBackground(rtf, 255);
        QTextDocument red;
        // Both byte edits return optionals, which are dereferenced here because they must succeed
        // on the writer's own output.
        readRtf(*recoloured, &red);
        QCOMPARE(documentBackground(red), std::optional<QColor>(QColor(255, 0, 0)));
        const auto removed = rtfedit::removeIndividualBackground(rtf);
        QTextDocument none;
        readRtf(*removed, &none);
        QCOMPARE(documentBackground(none), std::nullopt);
        // Removing the group leaves the text itself untouched.
        QCOMPARE(documentText(none), QString("text"));
        setDocumentBackground(doc, std::nullopt);
        // With no background set, no background group is written at all.
        QVERIFY(!writeRtf(doc).contains("background"));
    }

    void emptyDocument()
    {
        QTextDocument doc;
        const QByteArray rtf = writeRtf(doc);
        QTextDocument back;
        readRtf(rtf, &back);
        QCOMPARE(documentText(back), QString());
        // A QTextDocument always holds at least one block, so the empty document comes back as
        // exactly one empty block.
        QCOMPARE(back.blockCount(), 1);
    }

    void plainTextRtfReadsBack()
    {
        QTextDocument doc;
        // The newline becomes a paragraph break while the tab and Ж survive; the first block's
        // char format must name Arial.
        readRtf(plainTextToRtf(QString::fromUtf8("one\ntwo\tЖ")), &doc);
        QCOMPARE(documentText(doc), QString::fromUtf8("one\ntwo\tЖ"));
        QCOMPARE(doc.begin().charFormat().fontFamilies().toStringList(), QStringList{"Arial"});
    }
};

QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
