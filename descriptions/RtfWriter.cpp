/*
 * Serialises a QTextDocument to RTF. The Writer first walks the root frame into body_. Along the
 * way it registers fonts, colours and lists in its tables in order of first use. Only after that
 * does write() emit the header with the font, colour and list tables, followed by the body and an
 * optional background group. Tables are written row by row, each with a \trowd definition built
 * from the cells' stored boundaries or the table's column constraints; nested tables use
 * \nesttableprops. Text boxes whose text is unchanged go back as the raw shape groups they were
 * read from, and writeRtf reads its own output back to drop them if that changes the text.
 */
#include "descriptions/RtfWriter.h"

#include "descriptions/RtfFormat.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/RtfReader.h"
#include "descriptions/RtfShapes.h"
#include "descriptions/RtfTextEdits.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <map>
#include <unordered_map>
#include <variant>
#include <vector>

namespace folian {

namespace {

void appendNum(QByteArray& out, const char* word, qint64 n)
{
    out.append(word);
    out.append(QByteArray::number(n));
}

// The buffer is sized for two hex digits per byte, one newline per 64 bytes and a final newline,
// then trimmed to what was written. Example: 130 bytes need 260 digits plus newlines after bytes
// 64 and 128 plus the last one, 263 characters in all.
void appendHex(QByteArray& out, const QByteArray& bytes)
{
    static const char digits[] = "0123456789abcdef";
    const qsizetype n = bytes.size();
    const qsizetype old = out.size();
    out.resize(old + n * 2 + n / 64 + 1);
    char* o = out.data() + old;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        *o++ = digits[b >> 4];
        *o++ = digits[b & 15];
        if ((i & 63) == 63)
            *o++ = '\n';
    }
    *o++ = '\n';
    out.resize(o - out.constData());
}

// Control words kept by the reader for properties Qt has no place for.
// Only control words pass: nothing else can reach the output this way.
void appendExtraWords(QByteArray& out, const QString& words)
{
    // The string is checked as a whole and written only if every character passes. It must start
    // with a backslash, and each backslash must be followed by a letter; otherwise only letters,
    // digits and '-' may appear. Example: "\brdrb\brdrs" is written, while "\b{x" is dropped
    // entirely, not cut short.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const char16_t u = words[i].unicode();
        const auto letter = [](char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        const bool ok = letter(u) || (u >= '0' && u <= '9') || u == '-'
            || (u == '\\' && i + 1 < words.size() && letter(words[i + 1].unicode()));
        if (!ok || (i == 0 && u != '\\'))
            return;
    }
    out.append(words.toLatin1());
}

QString fontFamilyOf(const QTextCharFormat& f)
{
    // An empty result makes fontIndex fall back to the document's default family.
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return QString();
}

// A field around consecutive fragments: a hyperlink target or another
// field's instruction.
QString fieldInstructionOf(const QTextCharFormat& f)
{
    // Example: "#top" becomes HYPERLINK \l "top", with any quotes in the name removed. A target
    // such as C:\a"b becomes HYPERLINK "C:\\a%22b", so neither character can end the quoted
    // argument.
    if (f.isAnchor() && !f.anchorHref().isEmpty()) {
        QString target = f.anchorHref();
        // "#name" alone is a link inside the document: \l "name".
        if (target.startsWith(u'#'))
            return QStringLiteral("HYPERLINK \\l \"%1\"").arg(target.mid(1).replace(u'"', QString()));
        target.replace(u'\\', QStringLiteral("\\\\"));
        target.replace(u'"', QStringLiteral("%22"));
        return QStringLiteral("HYPERLINK \"%1\"").arg(target);
    }
    return f.stringProperty(RtfProperty::CharFieldInstruction);
}

// The instruction group as read, while the run still has the target or
// instruction it gave (a field nested in it keeps its own instruction).
QByteArray fieldInstructionRtfOf(const QTextCharFormat& f)
{
    // The reader stores two entries: the group text and the target or instruction it produced. The
    // group is reused only while the run's current target or instruction is exactly the stored
    // one, so an edited link gets a freshly built instruction.
    const QStringList kept = f.property(RtfProperty::CharFieldInstructionRtf).toStringList();
    if (kept.size() != 2 || !kept[0].startsWith(u'{') || !kept[0].endsWith(u'}'))
        return {};
    const QString now = f.isAnchor() ? f.anchorHref() : f.stringProperty(RtfProperty::CharFieldInstruction);
    return now == kept[1] ? kept[0].toLatin1() : QByteArray();
}

// Each Writer serves one write(): body_, the tables and the caches only ever grow.
class Writer {
public:
    // `keepShapes`: text boxes whose text is unchanged go back as the shape
    // groups they were read from.
    Writer(const QTextDocument& doc, bool keepShapes) : doc_(doc)
    {
        // Registering the default family first with character set 0 puts it at index 0, matching
        // the \deff0 in the header and the fallback number used for unknown shape fonts.
        defaultFont_ = doc.defaultFont();
        fontIndex(defaultFont_.family(), 0);
        if (keepShapes)
            findKeptShapes();
    }

    bool keepsShapes() const { return !keptShapes_.empty(); }

    QByteArray write()
    {
        // Registering fonts, colours and lists happens as a side effect of writing the body, so
        // the body must be complete before the tables that come ahead of it.
        body_.reserve(doc_.characterCount() * 2 + 256);
        writeFrameContent(doc_.rootFrame(), 0);

        QByteArray out;
        out.reserve(body_.size() + 1024);
        out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\\deflang1033\n{\\fonttbl");
        for (int i = 0; i < fonts_.size(); ++i) {
            appendNum(out, "{\\f", i);
            // Every font goes out as \fnil with the character set it was registered under. Two
            // entries of one family can therefore differ only in \fcharset.
            appendNum(out, "\\fnil\\fcharset", fontCharsets_[i]);
            out.append(' ');
            appendRtfEscaped(out, fonts_[i]);
            out.append(";}");
        }
        out.append("}\n");
        if (!colours_.isEmpty()) {
            // The leading ';' is entry 0 (automatic). This is why colourIndex numbers colours from
            // 1.
            out.append("{\\colortbl;");
            for (QRgb c : std::as_const(colours_)) {
                appendNum(out, "\\red", qRed(c));
                appendNum(out, "\\green", qGreen(c));
                appendNum(out, "\\blue", qBlue(c));
                out.append(';');
            }
            out.append("}\n");
        }
        writeListTables(out);
        out.append("\\viewkind4\n");
        out.append(body_);
        // The group is built from the rtfedit pieces, so hasIndividualBackground and the other
        // byte edits find it again in the stored text.
        if (auto bg = documentBackground(doc_)) {
            // The literal form the byte edits of stored descriptions expect.
            out.append(rtfedit::kGroupStart);
            out.append(QByteArray::number(colourToInt(*bg)));
            out.append(rtfedit::kGroupEnd);
        }
        out.append("}");
        return out;
    }

private:
    // One entry per family and character set: text read in one family under
    // two character sets (e.g. a Symbol font entry without a name of its
    // own) keeps each set, so neither is read back through the other.
    int fontIndex(const QString& family, int charset)
    {
        // The key joins family and character set with a unit separator. Example: "Symbol" with set
        // 2 and "Symbol" with set 0 get two entries, so each keeps its own \fcharset.
        const QString name = family.isEmpty() ? defaultFont_.family() : family;
        const QString key = name + QChar(u'\x1f') + QString::number(charset);
        auto it = fontIndex_.constFind(key);
        if (it != fontIndex_.constEnd())
            return *it;
        const int i = int(fonts_.size());
        fonts_.append(name);
        fontCharsets_.append(charset);
        fontIndex_.insert(key, i);
        return i;
    }

    // Kept words name paragraph border colours as themselves: here they
    // become indexes into the colour table being written.
    QString withColourIndexes(const QString& words)
    {
        // Each marker word is followed by a number, optionally negative. That number passes
        // through colourFromInt and is replaced by \brdrcfN, where N is the colour's entry in this
        // file's colour table; a number that does not parse becomes \brdrcf0 (automatic). Text
        // outside the marker words is copied unchanged.
        const QString marker = QLatin1Char('\\') + QLatin1StringView(kBorderColourWord);
        if (!words.contains(marker))
            return words;
        QString out;
        qsizetype from = 0;
        for (qsizetype at = words.indexOf(marker); at >= 0; at = words.indexOf(marker, from)) {
            out += QStringView(words).mid(from, at - from);
            qsizetype end = at + marker.size();
            while (end < words.size() && (words[end].isDigit() || (end == at + marker.size() && words[end] == u'-')))
                ++end;
            bool ok = false;
            const int rgb = QStringView(words).mid(at + marker.size(), end - at - marker.size()).toInt(&ok);
            out += QStringLiteral("\\brdrcf") + QString::number(ok ? colourIndex(colourFromInt(rgb)) : 0);
            from = end;
        }
        out += QStringView(words).mid(from);
        return out;
    }

    int colourIndex(const QColor& c)
    {
        // Alpha is forced to opaque, so colours differing only in alpha share one entry. The RTF
        // colour table has no alpha.
        const QRgb rgb = c.rgb() | 0xFF000000u;
        auto it = colourIndex_.constFind(rgb);
        if (it != colourIndex_.constEnd())
            return *it;
        colours_.append(rgb);
        // Returning the list size after the append makes indices 1-based. Example: the first
        // colour used is 1, the second new one is 2.
        const int i = int(colours_.size());   // entry 0 is "auto"
        colourIndex_.insert(rgb, i);
        return i;
    }

    int listIndex(QTextList* list)
    {
        // One entry per QTextList object, numbered from 1 as \ls expects. The list's format is
        // copied when it is first used.
        auto it = listIndex_.constFind(list);
        if (it != listIndex_.constEnd())
            return *it;
        lists_.append(list->format());
        const int i = int(lists_.size());
        listIndex_.insert(list, i);
        return i;
    }

    // --- text boxes --------------------------------------------------------------
    struct KeptShape {
        QByteArray raw;     // the group as read
        // The range includes `before` paragraph ends ahead of the span and `after` paragraph ends
        // past it, because the group brings those ends itself.
        int first = 0;      // the document positions it stands for
        int last = 0;       // (one past the last)
        // Flat triples from the text resource. writeKeptShape reads them three at a time.
        QStringList fonts;  // the fonts it names: number, character set, name
        bool written = false;
    };

    void findKeptShapes()
    {
        // The raw text is built at most once, and only if some shape passes the checks on its
        // stored resources.
        QString rawText;
        for (const auto& [name, span] : shapeSpans(doc_)) {
            const QStringList stored =
                doc_.resource(QTextDocument::UserResource, QUrl(shapeTextResource(name))).toStringList();
            const QByteArray raw = doc_.resource(QTextDocument::ImageResource, QUrl(name)).toByteArray();
            // The stored list must hold whole triples: text, before and after counts, then three
            // entries per font. The raw resource must look like a group. Anything else is written
            // as ordinary text.
            if (stored.size() < 3 || stored.size() % 3 != 0 || !raw.startsWith('{') || !raw.endsWith('}'))
                continue;
            const int before = stored[1].toInt(), after = stored[2].toInt();
            if (rawText.isNull())
                rawText = doc_.toRawText();
            const QString now = shapeShownText(doc_, rawText, span, before, after);
            // A shape is kept only when the document still shows exactly the text it showed when
            // read. An empty result from shapeShownText never qualifies.
            if (!now.isEmpty() && now == stored[0])
                keptShapes_.emplace(name, KeptShape{raw, span.start - before, span.end + after, stored.mid(3)});
        }
    }

    // The kept shape whose positions hold `position`, or null.
    KeptShape* keptShapeAt(int position)
    {
        // Ranges are half-open. The first kept shape whose range holds the position wins.
        for (auto& [name, k] : keptShapes_) {
            if (position >= k.first && position < k.last)
                return &k;
        }
        return nullptr;
    }

    // The group goes back with its fonts renumbered into the font table
    // written here (fonts the reader did not know become the default), in
    // a group with the character format its text began with (the format in
    // force where it was read).
    void writeKeptShape(KeptShape& k, const QTextCharFormat& format)
    {
        // A shape's text may span several fragments and paragraphs; the flag makes the group come
        // out once, at its first one.
        if (k.written)
            return;
        k.written = true;
        body_.append('{');
        if (!format.isImageFormat())
            charProperties(body_, format);
        body_.append(' ');
        QHash<int, int> numbers;
        // Each triple maps the group's own font number to this file's index for that name and
        // character set, with a negative set taken as 0. Numbers not listed map to 0, the default
        // font.
        for (qsizetype i = 0; i + 2 < k.fonts.size(); i += 3)
            numbers.insert(k.fonts[i].toInt(), fontIndex(k.fonts[i + 2], std::max(0, k.fonts[i + 1].toInt())));
        body_.append(renumberFonts(k.raw, [&](int f) { return numbers.value(f, 0); }));
        body_.append('}');
    }

    // --- structure -----------------------------------------------------------
    using Item = std::variant<QTextBlock, QTextFrame*>;

    // The frame's children are collected first so writeItems can look one item ahead.
    static std::vector<Item> itemsOf(QTextFrame::iterator it)
    {
        std::vector<Item> items;
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* f = it.currentFrame())
                items.emplace_back(f);
            else
                items.emplace_back(it.currentBlock());
        }
        return items;
    }

    // Tables raise the nesting level. Other frames are written inline at the same level.
    void writeItems(const std::vector<Item>& items, int level, bool endsCell)
    {
        for (std::size_t k = 0; k < items.size(); ++k) {
            const Item& item = items[k];
            if (std::holds_alternative<QTextFrame*>(item)) {
                QTextFrame* f = std::get<QTextFrame*>(item);
                if (auto* t = qobject_cast<QTextTable*>(f))
                    writeTable(t, level + 1);
                else
                    writeFrameContent(f, level);
                continue;
            }
            const QTextBlock& b = std::get<QTextBlock>(item);
            // Qt keeps an empty block in front of a table that starts its
            // frame; unless it was given a format it is no paragraph of the
            // text.
            const bool beforeTable = k + 1 < items.size()
                && std::holds_alternative<QTextFrame*>(items[k + 1])
                && qobject_cast<QTextTable*>(std::get<QTextFrame*>(items[k + 1]));
            // The skip applies only to the first item of a frame that has a table right after it.
            // The block must be empty, not in a list, and either carry no properties or be marked
            // by the reader as the block in front of a table.
            if (beforeTable && k == 0 && b.length() <= 1 && !b.textList()
                && (b.blockFormat().properties().isEmpty() || b.blockFormat().boolProperty(RtfProperty::BlockBeforeTable)))
                continue;
            const bool last = k + 1 == items.size();
            const char* end = "\\par";
            // Inside a cell, the last paragraph ends the cell instead of a paragraph, with
            // \nestcell below the top level.
            if (last && endsCell)
                end = level > 1 ? "\\nestcell" : "\\cell";
            writeBlock(b, level, end);
        }
    }

    void writeFrameContent(QTextFrame* frame, int level)
    {
        writeItems(itemsOf(frame->begin()), level, false);
    }

    // The right boundaries (twips) of the cells a read cell stands for:
    // one, or several when it was merged from them. Empty for cells made in
    // the editor.
    static QList<int> boundaries(const QTextTableCell& cell)
    {
        // A read cell merged from three \cellx holds three boundaries. A cell made in the editor
        // holds none.
        return cell.format().property(RtfProperty::CellBoundaries).value<QList<int>>();
    }

    // How many cells of the file `cell` writes at (row, column): none when
    // the cell it belongs to wrote them already, or when it is an empty
    // filler past a short row's end.
    static int cellsWrittenAt(const QTextTableCell& cell, int column)
    {
        // A filler cell is written only once it has text.
        if (cell.format().boolProperty(RtfProperty::CellFiller) && cell.firstPosition() == cell.lastPosition())
            return 0;
        const qsizetype n = boundaries(cell).size();
        // At a column that a spanning cell covers but does not start in, a read cell writes
        // nothing, because its first column wrote all its boundaries. An editor cell writes one
        // merged cell per column.
        if (cell.column() != column)
            return n > 0 ? 0 : 1;
        // Example: a read cell with boundaries {2000, 4000, 6000} writes three cells at its first
        // column.
        return n > 0 ? int(n) : 1;
    }

    static const char* borderWord(QTextFrameFormat::BorderStyle style)
    {
        // Solid and any other style come out as \brdrs.
        switch (style) {
        case QTextFrameFormat::BorderStyle_Double: return "\\brdrdb";
        case QTextFrameFormat::BorderStyle_Dotted: return "\\brdrdot";
        case QTextFrameFormat::BorderStyle_Dashed: return "\\brdrdash";
        default: return "\\brdrs";
        }
    }

    // A cell's own borders, side by side, when it has them.
    bool cellBorders(QByteArray& out, const QTextTableCellFormat& cf)
    {
        // With no border style set on the cell, the result is false, and the row falls back to the
        // table's frame borders.
        if (!cf.hasProperty(QTextFormat::TableCellTopBorderStyle))
            return false;
        const struct { const char* word; qreal width; QTextFrameFormat::BorderStyle style; QBrush brush; } sides[] = {
            {"\\clbrdrt", cf.topBorder(), cf.topBorderStyle(), cf.topBorderBrush()},
            {"\\clbrdrl", cf.leftBorder(), cf.leftBorderStyle(), cf.leftBorderBrush()},
            {"\\clbrdrb", cf.bottomBorder(), cf.bottomBorderStyle(), cf.bottomBorderBrush()},
            {"\\clbrdrr", cf.rightBorder(), cf.rightBorderStyle(), cf.rightBorderBrush()},
        };
        for (const auto& side : sides) {
            // Sides with no line are left out. Width is at least 1 twip. A colour is written only
            // when it is not black, so black reads back as automatic.
            if (side.style == QTextFrameFormat::BorderStyle_None || side.width <= 0)
                continue;
            out.append(side.word);
            out.append(borderWord(side.style));
            appendNum(out, "\\brdrw", std::max(1, pxToTwips(side.width)));
            if (side.brush.style() != Qt::NoBrush && side.brush.color() != QColor(Qt::black))
                appendNum(out, "\\brdrcf", colourIndex(side.brush.color()));
        }
        return true;
    }

    void rowDefinition(QByteArray& out, QTextTable* t, int row)
    {
        const QTextTableFormat tf = t->format();
        const int cols = t->columns();
        // The row's own indent and gap when it was read with them.
        int gap = pxToTwips(tf.cellPadding());
        int left = pxToTwips(tf.leftMargin());
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = t->cellAt(row, c);
            // Only the first cell that begins in this row is consulted for stored indent and gap.
            // Cells spanning down from earlier rows are passed over.
            if (cell.row() != row || cell.column() != c)
                continue;
            const QTextCharFormat f = cell.format();
            if (f.hasProperty(RtfProperty::CellRowGap))
                gap = f.intProperty(RtfProperty::CellRowGap);
            if (f.hasProperty(RtfProperty::CellRowLeft))
                left = f.intProperty(RtfProperty::CellRowLeft);
            break;
        }
        out.append("\\trowd");
        appendNum(out, "\\trgaph", gap);
        appendNum(out, "\\trleft", left);
        // The table's frame border becomes four single-line sides on every cell that has no
        // borders of its own.
        const bool borders = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
        const int brdrw = std::max(1, pxToTwips(tf.border()));
        const QList<QTextLength> widths = tf.columnWidthConstraints();
        // x is the running right boundary, starting at the row's left indent.
        int x = left;
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = t->cellAt(row, c);
            const QList<int> bounds = boundaries(cell);
            const int n = cellsWrittenAt(cell, c);
            for (int k = 0; k < n; ++k) {
                // A cell continuing from a row above gets \clvmrg. A cell that spans further down
                // gets \clvmgf at its first row.
                if (cell.row() != row)
                    out.append("\\clvmrg");
                else if (cell.rowSpan() > 1)
                    out.append("\\clvmgf");
                // For a read cell, the merge marks come only from its own boundary count. An
                // editor cell's column span gives \clmgf at its first column and \clmrg after it.
                if (!bounds.isEmpty()) {
                    if (n > 1)
                        out.append(k == 0 ? "\\clmgf" : "\\clmrg");
                } else if (cell.column() != c) {
                    out.append("\\clmrg");
                } else if (cell.columnSpan() > 1) {
                    out.append("\\clmgf");
                }
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                    out.append("\\clvertalc");
                else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                    out.append("\\clvertalb");
                if (!cellBorders(out, cf) && borders) {
                    for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) {
                        out.append(side);
                        appendNum(out, "\\brdrs\\brdrw", brdrw);
                    }
                }
                const QBrush bg = cf.background();
                if (bg.style() != Qt::NoBrush)
                    appendNum(out, "\\clcbpat", colourIndex(bg.color()));
                // The cell's own width kind lets a reader keep automatic and
                // relative widths; \cellx needs a position in any case.
                const QTextLength l = c < widths.size() ? widths[c] : QTextLength();
                // Automatic widths share 9000 twips evenly. Example: 3 columns give 3000 each, so
                // \cellx 3000, 6000, 9000 from indent 0. A 25% column gets w = 2250 and \clwWidth
                // 1250 (in 50ths of a percent).
                int w = 9000 / std::max(cols, 1);
                if (l.type() == QTextLength::FixedLength) {
                    // A fixed width prefers the distance to the stored boundary, so the read grid
                    // comes back exactly, and uses the constraint only when that boundary is not
                    // to the right of x.
                    w = k < bounds.size() && bounds[k] > x
                        ? int(std::min<qint64>(qint64(bounds[k]) - x, std::numeric_limits<int>::max()))
                        : pxToTwips(l.rawValue());
                    appendNum(out, "\\clftsWidth3\\clwWidth", w);
                } else if (l.type() == QTextLength::PercentageLength) {
                    w = roundToInt(9000 * l.rawValue() / 100.0);
                    appendNum(out, "\\clftsWidth2\\clwWidth", roundToInt(l.rawValue() * 50));
                } else {
                    out.append("\\clftsWidth1");
                }
                // A stored boundary right of x is used as it stands. Otherwise x advances by the
                // width, at least 15 twips, capped at INT_MAX. Boundaries therefore always
                // increase.
                if (k < bounds.size() && bounds[k] > x)
                    x = bounds[k];
                else
                    x = int(std::min<qint64>(qint64(x) + std::max(w, 15), std::numeric_limits<int>::max()));
                appendNum(out, "\\cellx", x);
            }
        }
    }

    // A cell with no content, written for each extra cell a merged cell stands for.
    void emptyCell(int level)
    {
        body_.append("\\pard\\intbl");
        if (level > 1)
            appendNum(body_, "\\itap", level);
        body_.append(level > 1 ? "\\nestcell\n" : "\\cell\n");
    }

    // Only top-level rows put their definition in front of the cells. A nested row carries it
    // after its cells, inside \nesttableprops, followed by a \nonesttables paragraph for readers
    // without nesting.
    void writeTable(QTextTable* t, int level)
    {
        const int rows = t->rows();
        const int cols = t->columns();
        for (int r = 0; r < rows; ++r) {
            if (level == 1) {
                rowDefinition(body_, t, r);
                body_.append('\n');
            }
            for (int c = 0; c < cols; ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                int n = cellsWrittenAt(cell, c);
                // A cell's content is written once, at its top-left position. Each further cell it
                // stands for gets an empty cell.
                if (n > 0 && cell.row() == r && cell.column() == c) {
                    writeItems(itemsOf(cell.begin()), level, true);
                    --n;
                }
                for (; n > 0; --n)
                    emptyCell(level);
            }
            if (level == 1) {
                body_.append("\\row\n");
            } else {
                body_.append("\\pard\\intbl");
                appendNum(body_, "\\itap", level);
                body_.append("{\\*\\nesttableprops");
                rowDefinition(body_, t, r);
                body_.append("\\nestrow}{\\nonesttables\\par}\n");
            }
        }
        // \pard keeps the table's paragraph state out of the text that follows.
        body_.append("\\pard\n");
    }

    // --- paragraphs ------------------------------------------------------------
    void paragraphProperties(const QTextBlock& block, int level)
    {
        const QTextBlockFormat bf = block.blockFormat();
        QByteArray& o = body_;
        // \pard resets every paragraph property, so each property below is written only when it
        // differs from RTF's default.
        o.append("\\pard");
        if (level > 0) {
            o.append("\\intbl");
            if (level > 1)
                appendNum(o, "\\itap", level);
        }
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        // Centre is checked first.
        if (a & Qt::AlignHCenter)
            o.append("\\qc");
        else if (a & Qt::AlignJustify)
            o.append("\\qj");
        else if (a & Qt::AlignRight)
            o.append("\\qr");
        QTextList* list = block.textList();
        if (list) {
            // List indents come from the twips the reader kept. Otherwise they are derived from
            // the list's indent level, with the level taken as at least 1.
            const int indent = std::max(1, list->format().indent());
            const int li = bf.hasProperty(RtfProperty::BlockListLeftTwips)
                ? bf.intProperty(RtfProperty::BlockListLeftTwips) : defaultListLeftTwips(indent);
            const int fi = bf.hasProperty(RtfProperty::BlockListFirstTwips)
                ? bf.intProperty(RtfProperty::BlockListFirstTwips) : kDefaultListFirstTwips;
            if (fi != 0) appendNum(o, "\\fi", fi);
            if (li != 0) appendNum(o, "\\li", li);
        } else {
            if (bf.textIndent() != 0) appendNum(o, "\\fi", pxToTwips(bf.textIndent()));
            if (bf.leftMargin() != 0) appendNum(o, "\\li", pxToTwips(bf.leftMargin()));
        }
        if (bf.rightMargin() != 0) appendNum(o, "\\ri", pxToTwips(bf.rightMargin()));
        if (bf.topMargin() != 0) appendNum(o, "\\sb", pxToTwips(bf.topMargin()));
        if (bf.bottomMargin() != 0) appendNum(o, "\\sa", pxToTwips(bf.bottomMargin()));
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // A proportional 100% is RTF's default and is left out. Example: 150% gives
            // \sl360\slmult1.
            if (bf.lineHeight() != 100) {
                appendNum(o, "\\sl", roundToInt(bf.lineHeight() * 240.0 / 100.0));
                o.append("\\slmult1");
            }
            break;
        case QTextBlockFormat::MinimumHeight:
            appendNum(o, "\\sl", pxToTwips(bf.lineHeight()));
            o.append("\\slmult0");
            break;
        case QTextBlockFormat::FixedHeight:
            // A negative \sl means exactly that height.
            appendNum(o, "\\sl", -pxToTwips(bf.lineHeight()));
            o.append("\\slmult0");
            break;
        default:
            break;
        }
        if (bf.nonBreakableLines())
            o.append("\\keep");
        // Kept border colours are turned into this file's colour indices before the words are
        // checked and written.
        appendExtraWords(o, withColourIndexes(bf.stringProperty(RtfProperty::BlockExtraWords)));
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            o.append("\\pagebb");
        if (bf.background().style() != Qt::NoBrush)
            appendNum(o, "\\cbpat", colourIndex(bf.background().color()));
        for (const QTextOption::Tab& tab : bf.tabPositions()) {
            if (tab.type == QTextOption::RightTab) o.append("\\tqr");
            else if (tab.type == QTextOption::CenterTab) o.append("\\tqc");
            else if (tab.type == QTextOption::DelimiterTab) o.append("\\tqdec");
            appendNum(o, "\\tx", pxToTwips(tab.position));
        }
        if (list) {
            const int ls = listIndex(list);
            appendNum(o, "\\ls", ls);
            // Qt's indent level 1 is RTF level 0. Levels above 9 are written as level 8.
            const int ilvl = std::clamp(list->format().indent() - 1, 0, 8);
            if (ilvl > 0)
                appendNum(o, "\\ilvl", ilvl);
            // The label for readers without list support.
            o.append("{\\listtext\\pard\\plain ");
            const QTextListFormat::Style st = list->format().style();
            if (st == QTextListFormat::ListDisc || st == QTextListFormat::ListCircle
                || st == QTextListFormat::ListSquare)
                appendRtfEscaped(o, bulletText(st));
            else
                appendRtfEscaped(o, listLabel(block)); // counts from the list's own start
            o.append("\\tab}");
        }
    }

    static QString bulletText(QTextListFormat::Style st)
    {
        switch (st) {
        case QTextListFormat::ListCircle: return QStringLiteral("o");
        case QTextListFormat::ListSquare: return QString(QChar(0x25AA));
        default: return QString(QChar(0x2022));
        }
    }

    void charProperties(QByteArray& o, const QTextCharFormat& f)
    {
        // The character set comes from the reader's property. A format without one counts as set
        // 0.
        appendNum(o, "\\f", fontIndex(fontFamilyOf(f), f.intProperty(RtfProperty::CharFontCharset)));
        // Size falls back from the format to the default font and then to 12pt. \fs counts
        // half-points, e.g. 10.5pt gives \fs21.
        const qreal size = f.fontPointSize() > 0 ? f.fontPointSize()
            : (defaultFont_.pointSizeF() > 0 ? defaultFont_.pointSizeF() : 12);
        appendNum(o, "\\fs", roundToInt(size * 2));
        // DemiBold and heavier count as bold.
        if (f.fontWeight() >= QFont::DemiBold)
            o.append("\\b");
        if (f.fontItalic())
            o.append("\\i");
        if (f.fontStrikeOut())
            o.append("\\strike");
        QTextCharFormat::UnderlineStyle us = f.underlineStyle();
        // A format that sets only the underline flag is written as a single underline.
        if (us == QTextCharFormat::NoUnderline && f.fontUnderline())
            us = QTextCharFormat::SingleUnderline;
        if (us != QTextCharFormat::NoUnderline) {
            // The underline word the reader kept is written as it came, before any mapping from
            // Qt's style.
            const QString word = f.stringProperty(RtfProperty::CharUnderlineWord);
            if (!word.isEmpty()) {
                o.append('\\');
                o.append(word.toLatin1());
            } else {
                switch (us) {
                case QTextCharFormat::DashUnderline: o.append("\\uldash"); break;
                case QTextCharFormat::DotLine: o.append("\\uld"); break;
                case QTextCharFormat::DashDotLine: o.append("\\uldashd"); break;
                case QTextCharFormat::DashDotDotLine: o.append("\\uldashdd"); break;
                case QTextCharFormat::WaveUnderline:
                case QTextCharFormat::SpellCheckUnderline: o.append("\\ulwave"); break;
                default: o.append("\\ul"); break;
                }
            }
        }
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            o.append("\\super");
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            o.append("\\sub");
        if (f.foreground().style() != Qt::NoBrush)
            appendNum(o, "\\cf", colourIndex(f.foreground().color()));
        if (f.background().style() != Qt::NoBrush) {
            const QString word = f.stringProperty(RtfProperty::CharBackgroundWord);
            const int idx = colourIndex(f.background().color());
            // The word the background was read with is kept. Otherwise \highlight is used.
            if (word == u"cb")
                appendNum(o, "\\cb", idx);
            else if (word == u"chcbpat")
                appendNum(o, "\\chcbpat", idx);
            else
                appendNum(o, "\\highlight", idx);
        }
        if (f.boolProperty(RtfProperty::CharHidden))
            o.append("\\v");
        if (f.fontCapitalization() == QFont::AllUppercase)
            o.append("\\caps");
        else if (f.fontCapitalization() == QFont::SmallCaps)
            o.append("\\scaps");
        appendExtraWords(o, f.stringProperty(RtfProperty::CharExtraWords));
    }

    // What a fragment's format writes, worked out once per format: the
    // document shares formats between fragments. (The font and colour
    // tables still fill in order of first use.)
    struct CachedFormat {
        QByteArray properties;
        QString field;
        QByteArray fieldRtf;   // the instruction group to write back, when kept
        bool image = false;
    };

    const CachedFormat& formatOf(const QTextFragment& frag)
    {
        // The cache is keyed by the document's format index. charProperties runs only on a
        // format's first use, and the font and colour tables still fill in first-use order.
        // References into the unordered_map stay valid as entries are added.
        auto it = formatCache_.find(frag.charFormatIndex());
        if (it == formatCache_.end()) {
            const QTextCharFormat f = frag.charFormat();
            CachedFormat c;
            c.field = fieldInstructionOf(f);
            c.fieldRtf = fieldInstructionRtfOf(f);
            c.image = f.isImageFormat();
            if (!c.image)
                charProperties(c.properties, f);
            it = formatCache_.emplace(frag.charFormatIndex(), std::move(c)).first;
        }
        return it->second;
    }

    void writeBlock(const QTextBlock& block, int level, const char* end)
    {
        // Paragraph ends a kept text box shows are its own.
        const int separator = block.position() + block.length() - 1;
        KeptShape* endInShape = keptShapes_.empty() ? nullptr : keptShapeAt(separator);
        // A paragraph lying wholly inside a kept shape's range has its text in the group, so it is
        // replaced by the group (written only the first time) and writes no paragraph mark of its
        // own.
        if (endInShape && block.position() > endInShape->first) {
            const auto first = block.begin();   // the paragraph is the text box's
            writeKeptShape(*endInShape, first.atEnd() ? block.charFormat() : first.fragment().charFormat());
            return;
        }
        paragraphProperties(block, level);
        // Fragments, grouped into fields where they share a link or field.
        QString openField;
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const CachedFormat& cached = formatOf(frag);
            if (!keptShapes_.empty()) {
                // A fragment of a kept text box closes any open field and writes the box's group,
                // once. Its text is not written.
                auto kept = keptShapes_.find(frag.charFormat().stringProperty(RtfProperty::CharShape));
                if (kept != keptShapes_.end()) {
                    if (!openField.isEmpty())
                        body_.append("}}");
                    openField.clear();
                    writeKeptShape(kept->second, frag.charFormat());
                    any = true;
                    continue;
                }
            }
            const QString& field = cached.field;
            // "}}" closes both the \fldrslt group and the \field group. A new field uses the kept
            // instruction group when there is one, or else a \fldinst built from the instruction.
            if (field != openField) {
                if (!openField.isEmpty())
                    body_.append("}}");
                if (!field.isEmpty() && !cached.fieldRtf.isEmpty()) {
                    body_.append("{\\field");
                    body_.append(cached.fieldRtf);
                    body_.append("{\\fldrslt");
                } else if (!field.isEmpty()) {
                    body_.append("{\\field{\\*\\fldinst{");
                    appendRtfEscaped(body_, field);
                    body_.append("}}{\\fldrslt");
                }
                openField = field;
            }
            any = true;
            // An image fragment writes one picture for each object replacement character it holds.
            if (cached.image) {
                const QString text = frag.text();
                for (QChar c : text) {
                    if (c == QChar::ObjectReplacementCharacter)
                        writeImage(frag.charFormat().toImageFormat());
                }
                continue;
            }
            body_.append('{');
            body_.append(cached.properties);
            body_.append(' ');
            QString text = frag.text();
            // Replacement characters stand for objects and are never written as text.
            text.remove(QChar::ObjectReplacementCharacter);
            appendRtfEscaped(body_, text, true);
            body_.append('}');
        }
        if (!openField.isEmpty())
            body_.append("}}");
        // A paragraph whose end lies in a kept shape leaves that end to the shape group.
        if (endInShape) {
            body_.append('\n');
            return;
        }
        if (!any) {
            // An empty paragraph keeps its character format (its height).
            body_.append('{');
            charProperties(body_, block.charFormat());
            body_.append(end);
            body_.append("}\n");
            return;
        }
        body_.append(end);
        body_.append('\n');
    }

    // --- pictures ----------------------------------------------------------------
    void writeImage(const QTextImageFormat& img)
    {
        // An embedded object goes back as it came, its picture with it.
        const QString object = img.stringProperty(RtfProperty::ImageObject);
        // The object is written back only if its raw resource looks like a group. Otherwise its
        // picture is written below.
        if (!object.isEmpty()) {
            const QByteArray raw = doc_.resource(QTextDocument::ImageResource, QUrl(object)).toByteArray();
            if (raw.startsWith("{") && raw.endsWith("}")) {
                body_.append(raw);
                return;
            }
        }
        const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(img.name()));
        QString type = img.stringProperty(RtfProperty::ImagePictureType);
        QByteArray bytes;
        QSize pixels;
        if (res.userType() == QMetaType::QByteArray) {
            bytes = res.toByteArray();
            // Without a stored type, PNG and JPEG are recognised by their leading signature bytes.
            if (type.isEmpty()) {
                if (bytes.startsWith("\x89PNG"))
                    type = QStringLiteral("png");
                else if (bytes.startsWith("\xFF\xD8"))
                    type = QStringLiteral("jpeg");
            }
            // A DIB picture carries no BMP file header, so the 14-byte header is removed when the
            // bytes start with one.
            if (type == u"dib" && bytes.startsWith("BM") && bytes.size() > 14)
                bytes = bytes.mid(14);
        }
        // Data of unknown type, bitmaps, and images held as QImage or QPixmap are re-encoded as
        // PNG. If no image can be decoded, nothing is written.
        if (type.isEmpty() || type == u"wbitmap" || type == u"bmp") {
            QImage image;
            if (res.userType() == QMetaType::QImage)
                image = res.value<QImage>();
            else if (res.userType() == QMetaType::QPixmap)
                image = res.value<QPixmap>().toImage();
            else if (!bytes.isEmpty())
                image = QImage::fromData(bytes);
            if (image.isNull())
                return;
            bytes.clear();
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            image.save(&buf, "PNG");
            type = QStringLiteral("png");
            pixels = image.size();
        }
        if (bytes.isEmpty())
            return;
        int picw = img.intProperty(RtfProperty::ImagePicWidth);
        int pich = img.intProperty(RtfProperty::ImagePicHeight);
        // Stored source dimensions win. PNG and JPEG otherwise take them from the pixel size,
        // reading it from the bytes when the image was not decoded here.
        if ((picw <= 0 || pich <= 0) && (type == u"png" || type == u"jpeg")) {
            if (!pixels.isValid()) {
                QBuffer buf(&bytes);
                buf.open(QIODevice::ReadOnly);
                pixels = QImageReader(&buf).size();
            }
            picw = pixels.width();
            pich = pixels.height();
        }
        QByteArray& o = body_;
        o.append("{\\pict");
        if (type == u"png") o.append("\\pngblip");
        else if (type == u"jpeg") o.append("\\jpegblip");
        else if (type == u"emf") o.append("\\emfblip");
        else if (type == u"wmf") appendNum(o, "\\wmetafile", img.hasProperty(RtfProperty::ImageMetafileMapMode)
                                       ? img.intProperty(RtfProperty::ImageMetafileMapMode) : 8);
        else if (type == u"dib") o.append("\\dibitmap0");
        else if (type == u"pict") o.append("\\macpict");
        else if (type == u"pmmetafile") o.append("\\pmmetafile");
        else return;
        if (picw > 0) appendNum(o, "\\picw", picw);
        if (pich > 0) appendNum(o, "\\pich", pich);
        qreal w = img.width(), h = img.height();
        // The display size falls back to the pixel size when the format gives none.
        if ((w <= 0 || h <= 0) && pixels.isValid()) {
            w = pixels.width();
            h = pixels.height();
        }
        if (w > 0) appendNum(o, "\\picwgoal", pxToTwips(w));
        if (h > 0) appendNum(o, "\\pichgoal", pxToTwips(h));
        o.append('\n');
        appendHex(o, bytes);
        o.append('}');
    }

    // --- lists ----------------------------------------------------------------
    void writeListTables(QByteArray& out)
    {
        if (lists_.isEmpty())
            return;
        // Each list gets one \list with id 1000 + index, and the override table ties \ls index to
        // that id. This matches listIndex's 1-based numbers.
        out.append("{\\*\\listtable");
        for (int i = 0; i < lists_.size(); ++i) {
            const QTextListFormat& lf = lists_[i];
            out.append("\n{\\list\\listtemplateid");
            out.append(QByteArray::number(1000 + i + 1));
            // All nine levels share the list's style. Only their indents differ, by level.
            for (int lvl = 0; lvl < 9; ++lvl) {
                out.append("{\\listlevel");
                const QTextListFormat::Style st = lf.style();
                // Bullet styles and any unlisted style use level format 23 with a literal bullet.
                // The numbered styles map to their own format numbers.
                int nfc = 23;
                switch (st) {
                case QTextListFormat::ListDecimal: nfc = 0; break;
                case QTextListFormat::ListUpperRoman: nfc = 1; break;
                case QTextListFormat::ListLowerRoman: nfc = 2; break;
                case QTextListFormat::ListUpperAlpha: nfc = 3; break;
                case QTextListFormat::ListLowerAlpha: nfc = 4; break;
                default: nfc = 23; break;
                }
                appendNum(out, "\\levelnfc", nfc);
                appendNum(out, "\\levelnfcn", nfc);
                out.append("\\leveljc0\\levelfollow0");
                // A numbered list starts at the list's stored start, else 1. Bullets always start
                // at 1.
                appendNum(out, "\\levelstartat", nfc == 23 || !lf.hasProperty(RtfProperty::ListStart) ? 1 : lf.intProperty(RtfProperty::ListStart));
                if (nfc == 23) {
                    const QString b = bulletText(st);
                    out.append("{\\leveltext\\'01");
                    appendRtfEscaped(out, b);
                    out.append(";}{\\levelnumbers;}");
                } else {
                    const QString prefix = lf.numberPrefix();
                    const QString suffix = listNumberSuffix(lf);
                    out.append("{\\leveltext\\'");
                    // \leveltext begins with its length as one hex byte, followed by the prefix,
                    // the level placeholder and the suffix. \levelnumbers gives the placeholder's
                    // 1-based position. Example: no prefix and suffix "." give \'02, \'00, "." and
                    // \levelnumbers \'01 at level 0.
                    const int len = int(prefix.size() + 1 + suffix.size());
                    out.append(QByteArray::number(std::min(len, 255), 16).rightJustified(2, '0'));
                    appendRtfEscaped(out, prefix);
                    out.append("\\'0");
                    out.append(QByteArray::number(lvl));
                    appendRtfEscaped(out, suffix);
                    out.append(";}{\\levelnumbers\\'");
                    out.append(QByteArray::number(std::min<qsizetype>(prefix.size() + 1, 255), 16).rightJustified(2, '0'));
                    out.append(";}");
                }
                appendNum(out, "\\fi", kDefaultListFirstTwips);
                appendNum(out, "\\li", defaultListLeftTwips(lvl + 1));
                out.append('}');
            }
            appendNum(out, "\\listid", 1000 + i + 1);
            out.append('}');
        }
        out.append("}\n{\\*\\listoverridetable");
        for (int i = 0; i < lists_.size(); ++i) {
            appendNum(out, "{\\listoverride\\listid", 1000 + i + 1);
            appendNum(out, "\\listoverridecount0\\ls", i + 1);
            out.append('}');
        }
        out.append("}\n");
    }

    const QTextDocument& doc_;
    QFont defaultFont_;
    QByteArray body_;
    // Parallel to fontCharsets_, indexed by font number.
    QStringList fonts_;
    QList<int> fontCharsets_;
    QHash<QString, int> fontIndex_;
    // colours_[i] is colour-table entry i + 1.
    QList<QRgb> colours_;
    QHash<QRgb, int> colourIndex_;
    QList<QTextListFormat> lists_;
    QHash<QTextList*, int> listIndex_;
    std::unordered_map<int, CachedFormat> formatCache_;
    // Kept shapes by resource name, matching the fragments' CharShape property.
    std::map<QString, KeptShape> keptShapes_;
};

} // namespace

QByteArray writeRtf(const QTextDocument& doc)
{
    // The first pass keeps unchanged text boxes as their original groups.
    Writer w(doc, true);
    QByteArray out = w.write();
    if (w.keepsShapes()) {
        // A kept shape group reads back in the fonts and lists of the file it
        // came from; should that show other text here, the text is written.
        QTextDocument check;
        readRtf(out, &check);
        // Only when some shape was kept is the output read back into a scratch document. If its
        // text differs from the source document's, the whole file is written again with every text
        // box as plain text.
        if (documentText(check) != documentText(doc))
            out = Writer(doc, false).write();
    }
    return out;
}

} // namespace folian
