/*
 * Keeps the parts of RTF that QTextDocument has no place for in user properties of its formats,
 * and derives plain text from a document. The thick underline is a Qt single underline plus a
 * control word. The description's background is both the root frame's brush, which Qt paints, and
 * an integer property, which the writer reads. listLabel builds the bullet or number Qt would draw
 * for a list item. documentText uses it to give list items their labels, and it leaves out the
 * empty placeholder blocks that the reader adds around tables.
 */
#include "descriptions/RtfFormat.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextList>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace folian {

void setThickUnderline(QTextCharFormat& format, bool thick)
{
    if (thick) {
        // A single underline is what Qt draws; the control word is what the writer gives back.
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.setProperty(RtfProperty::CharUnderlineWord, QString::fromLatin1(kThickUnderlineWord));
    } else if (isThickUnderline(format)) {
        format.clearProperty(RtfProperty::CharUnderlineWord);
    }
}

bool isThickUnderline(const QTextCharFormat& format)
{
    // An underline switched off no longer counts as thick, even when the word is still stored.
    return format.underlineStyle() != QTextCharFormat::NoUnderline
        && format.stringProperty(RtfProperty::CharUnderlineWord) == QLatin1StringView(kThickUnderlineWord);
}

std::optional<QColor> documentBackground(const QTextDocument& doc)
{
    const QTextFrameFormat ff = doc.rootFrame()->frameFormat();
    if (!ff.hasProperty(RtfProperty::FrameDocumentBackground))
        return std::nullopt;
    // The stored integer is read, not the frame's brush, so the colour comes back exactly as it
    // was set.
    return colourFromInt(ff.intProperty(RtfProperty::FrameDocumentBackground));
}

void setDocumentBackground(QTextDocument& doc, std::optional<QColor> colour)
{
    QTextFrameFormat ff = doc.rootFrame()->frameFormat();
    if (colour && colour->isValid()) {
        ff.setBackground(*colour);
        ff.setProperty(RtfProperty::FrameDocumentBackground, colourToInt(*colour));
    } else {
        ff.clearBackground();
        ff.clearProperty(RtfProperty::FrameDocumentBackground);
    }
    // ff is a copy; without setting it back, the root frame would not change.
    doc.rootFrame()->setFrameFormat(ff);
}

int colourToInt(const QColor& c)
{
    const QColor rgb = c.toRgb();
    // The alpha channel is dropped. Example: red 0x12, green 0x34, blue 0x56 gives 0x563412.
    return rgb.red() | rgb.green() << 8 | rgb.blue() << 16;
}

QColor colourFromInt(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString listLabel(const QTextBlock& block)
{
    QTextList* list = block.textList();
    if (!list)
        return QString();
    switch (list->format().style()) {
    case QTextListFormat::ListDisc: return QString(QChar(0x2022));
    case QTextListFormat::ListCircle: return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare: return QString(QChar(0x25AA));
    default: break;
    }
    const QTextListFormat lf = list->format();
    // itemNumber is 0-based. With a start of 1, the third item gets n = 3.
    int start = lf.hasProperty(RtfProperty::ListStart) ? lf.intProperty(RtfProperty::ListStart) : 1;
    const int n = list->itemNumber(block) + start;
    QString number;
    switch (lf.style()) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        int v = n;
        // Counts in base 26 with no zero digit: 26 gives "z", 27 gives "aa", and 28 gives "ab". An
        // n of 0 or below gives an empty number.
        while (v > 0) {
            --v;
            number.prepend(QChar(u'a' + v % 26));
            v /= 26;
        }
        if (lf.style() == QTextListFormat::ListUpperAlpha)
            number = number.toUpper();
        break;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        static const std::pair<int, const char*> numerals[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
            {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
        // Roman numerals cannot show 0 or numbers above 3999; 14 gives "x" then "iv", so "xiv".
        int v = std::clamp(n, 1, 3999);
        for (const auto& [value, text] : numerals) {
            while (v >= value) {
                number += QLatin1StringView(text);
                v -= value;
            }
        }
        if (lf.style() == QTextListFormat::ListUpperRoman)
            number = number.toUpper();
        break;
    }
    // Decimal, and any style not handled above.
    default:
        number = QString::number(n);
        break;
    }
    return lf.numberPrefix() + number + listNumberSuffix(lf);
}

QString listNumberSuffix(const QTextListFormat& format)
{
    // Only an absent suffix becomes "."; an explicitly empty suffix stays empty.
    return format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
}

bool inEmptyFillerCell(const QTextBlock& block)
{
    QTextTable* table = QTextCursor(block).currentTable();
    if (!table)
        return false;
    // currentTable gives the innermost table that holds the block. A cell holds nothing when its
    // first and last positions meet.
    const QTextTableCell cell = table->cellAt(block.position());
    return cell.isValid() && cell.format().boolProperty(RtfProperty::CellFiller)
        && cell.firstPosition() == cell.lastPosition();
}

QString documentText(const QTextDocument& doc)
{
    QString out;
    // characterCount is close to the output length, so the string seldom has to grow.
    out.reserve(doc.characterCount());
    bool first = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A length of 1 is the block separator alone, so only empty placeholder blocks are
        // skipped. Because `first` is left unchanged, a skipped block adds no blank line.
        if (b.length() <= 1 && (b.blockFormat().boolProperty(RtfProperty::BlockBeforeTable) || inEmptyFillerCell(b)))
            continue;
        if (!first)
            out.append(u'\n');
        first = false;
        if (b.textList()) {
            out.append(listLabel(b));
            out.append(u'\t');
        }
        QString t = b.text();
        // Pictures stand in the text as the object replacement character.
        t.remove(QChar::ObjectReplacementCharacter);
        t.replace(QChar::LineSeparator, u'\n');
        out.append(t);
    }
    return out;
}

} // namespace folian
