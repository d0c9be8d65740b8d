/*
 * Turns a QTextDocument into line-oriented text so two documents can be compared as strings.
 * dumpDocument walks every block in order and writes one "P" line with the block's table nesting
 * and paragraph format. Under it, each fragment gets an indented line: either an image summary or
 * the quoted text with its character format. The helpers in the anonymous namespace each render
 * one part. tablePath shares a QHash with dumpDocument, which numbers tables in the order the walk
 * first meets them, so every block of the same table shows the same id. firstDifferentLine
 * compares two such dumps line by line for failure messages.
 */
#include "RtfTestSupport.h"

#include "descriptions/RtfFormat.h"

#include <QCryptographicHash>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace folian::test {

namespace {

// Prints "-" when there is no brush, otherwise the colour's "#rrggbb" name. The alpha and the
// brush's pattern or gradient are not shown.
QString brush(const QBrush& b)
{
    return b.style() == Qt::NoBrush ? QStringLiteral("-") : b.color().name();
}

// Uses fixed notation with one decimal, so 12 prints as "12.0" and 2.06 as "2.1". Values closer
// together than that step print the same.
QString num(qreal v)
{
    return QString::number(v, 'f', 1);
}

// Walks from the block's innermost frame outward and stops before the root frame, which is the
// only frame without a parent. Frames that are not tables are skipped. Each table found is
// prepended, so the outermost comes first, and the parts are joined with " / ". A block outside
// any table gives an empty string.
QString tablePath(const QTextBlock& block, QHash<QTextTable*, int>& ids)
{
    QStringList parts;
    for (QTextFrame* f = QTextCursor(block).currentFrame(); f && f->parentFrame(); f = f->parentFrame()) {
        auto* t = qobject_cast<QTextTable*>(f);
        if (!t)
            continue;
        // A new table's id is the hash size before insertion, so ids run 0, 1, 2 in order of first
        // appearance across the whole dump.
        if (!ids.contains(t))
            ids.insert(t, int(ids.size()));
        // cellAt finds the cell of this table that holds the block's position. For an outer table
        // this is the cell that contains the nested table.
        const QTextTableCell cell = t->cellAt(block.position());
        const QTextTableFormat tf = t->format();
        const QBrush cellBg = cell.format().background();
        QStringList widths;
        // Each column constraint prints as "type:value" using QTextLength's enum, for example
        // "1:120.0" for a fixed 120 or "2:50.0" for 50 percent.
        for (const QTextLength& l : tf.columnWidthConstraints())
            widths << QStringLiteral("%1:%2").arg(int(l.type())).arg(num(l.rawValue()));
        // Produces, for example, "t0(2x3 w=1:120.0,1:80.0,1:60.0 border=1.0) r1c2 bg=-". The
        // two-argument arg fills %4 and %5 together.
        parts.prepend(QStringLiteral("t%1(%2x%3 w=%4 border=%5) r%6c%7 bg=%8")
                          .arg(ids.value(t)).arg(t->rows()).arg(t->columns())
                          .arg(widths.join(u','), num(tf.border()))
                          .arg(cell.row()).arg(cell.column()).arg(brush(cellBg)));
    }
    return parts.join(QStringLiteral(" / "));
}

// Family and size fall back to the document's default font when the run sets none (an empty family
// list or a point size of 0). Every other attribute is printed only when it differs from the
// default, so plain runs stay short.
QString charDump(const QTextDocument& doc, const QTextCharFormat& f)
{
    QStringList families = f.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? doc.defaultFont().family() : families.first();
    const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF();
    QString s = QStringLiteral("font=%1 size=%2").arg(family, num(size));
    // The test is DemiBold or heavier, so semi-bold runs also print as "b".
    if (f.fontWeight() >= QFont::DemiBold) s += QStringLiteral(" b");
    if (f.fontItalic()) s += QStringLiteral(" i");
    if (f.fontStrikeOut()) s += QStringLiteral(" s");
    // Prints the numeric Qt underline style plus the RTF word stored under CharUnderlineWord. The
    // word is empty when that property is unset.
    if (f.underlineStyle() != QTextCharFormat::NoUnderline)
        s += QStringLiteral(" u=%1:%2").arg(int(f.underlineStyle())).arg(f.stringProperty(RtfProperty::CharUnderlineWord));
    if (f.verticalAlignment() != QTextCharFormat::AlignNormal)
        s += QStringLiteral(" va=%1").arg(int(f.verticalAlignment()));
    if (f.fontCapitalization() != QFont::MixedCase)
        s += QStringLiteral(" caps=%1").arg(int(f.fontCapitalization()));
    if (f.foreground().style() != Qt::NoBrush) s += QStringLiteral(" fg=") + brush(f.foreground());
    // A background prints as colour and stored RTF word, for example "bg=#ffff00:" when no word
    // was kept.
    if (f.background().style() != Qt::NoBrush)
        s += QStringLiteral(" bg=%1:%2").arg(brush(f.background()), f.stringProperty(RtfProperty::CharBackgroundWord));
    if (f.boolProperty(RtfProperty::CharHidden)) s += QStringLiteral(" hidden");
    if (f.isAnchor()) s += QStringLiteral(" href=") + f.anchorHref();
    // These two are tested with hasProperty rather than emptiness, so a property that is set but
    // empty still prints as "field=" or "extra=".
    if (f.hasProperty(RtfProperty::CharFieldInstruction))
        s += QStringLiteral(" field=") + f.stringProperty(RtfProperty::CharFieldInstruction);
    if (f.hasProperty(RtfProperty::CharExtraWords))
        s += QStringLiteral(" extra=") + f.stringProperty(RtfProperty::CharExtraWords);
    return s;
}

// The picture's bytes are looked up as a document resource under the image's name. They appear
// only as a byte count and the first 8 hex digits of their MD5, so different contents show up as a
// difference without dumping the data.
QString imageDump(const QTextDocument& doc, const QTextImageFormat& img)
{
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(img.name()));
    const QByteArray bytes = res.toByteArray();
    // Sizes in twips: the precision RTF keeps.
    return QStringLiteral("[image %1 %2x%3 type=%4 picw=%5 pich=%6 map=%7 bytes=%8:%9]")
        .arg(img.name()).arg(pxToTwips(img.width())).arg(pxToTwips(img.height())).arg(
             img.stringProperty(RtfProperty::ImagePictureType))
        .arg(img.intProperty(RtfProperty::ImagePicWidth)).arg(img.intProperty(RtfProperty::ImagePicHeight))
        .arg(img.intProperty(RtfProperty::ImageMetafileMapMode)).arg(bytes.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(8)));
}

// Alignment is masked to its horizontal bits, so vertical flags never cause differences. All
// margins and the first-line indent print with one decimal through num.
QString blockDump(const QTextBlock& b)
{
    const QTextBlockFormat bf = b.blockFormat();
    QString s = QStringLiteral("align=%1 li=%2 ri=%3 fi=%4 sb=%5 sa=%6")
                    .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                    .arg(num(bf.leftMargin()), num(bf.rightMargin()), num(bf.textIndent()),
                         num(bf.topMargin()), num(bf.bottomMargin()));
    // Line height appears only when it is not single spacing, as the type enum and the height.
    if (bf.lineHeightType() != QTextBlockFormat::SingleHeight)
        s += QStringLiteral(" lh=%1:%2").arg(bf.lineHeightType()).arg(num(bf.lineHeight()));
    if (bf.background().style() != Qt::NoBrush)
        s += QStringLiteral(" bg=") + brush(bf.background());
    if (bf.hasProperty(RtfProperty::BlockExtraWords))
        s += QStringLiteral(" extra=") + bf.stringProperty(RtfProperty::BlockExtraWords);
    // For list items, prints the list style and indent, the label listLabel computes for this
    // block, and the two twip indents stored on the block. intProperty reads 0 when either indent
    // is absent.
    if (QTextList* list = b.textList()) {
        s += QStringLiteral(" list=%1:%2 label=%3 listli=%4 listfi=%5")
                 .arg(int(list->format().style())).arg(list->format().indent())
                 .arg(listLabel(b))
                 .arg(bf.intProperty(RtfProperty::BlockListLeftTwips))
                 .arg(bf.intProperty(RtfProperty::BlockListFirstTwips));
    }
    return s;
}

} // namespace

// The table ids start fresh on every call, so two documents with the same structure dump the same
// ids.
QString dumpDocument(const QTextDocument& doc)
{
    QString out;
    QHash<QTextTable*, int> tableIds;
    // A document background, when documentBackground reports one, becomes a first line before any
    // paragraph.
    if (auto bg = documentBackground(doc))
        out += QStringLiteral("background=%1\n").arg(bg->name());
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QString where = tablePath(b, tableIds);
        // Blocks outside tables get "-" in place of the table path, so every P line has the same
        // fields.
        out += QStringLiteral("P %1 %2\n").arg(where.isEmpty() ? QStringLiteral("-") : where, blockDump(b));
        // Each fragment is one run of identical format. An empty block produces only its P line.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            // Image fragments get their own summary line instead of the object-replacement
            // character and its format.
            if (f.isImageFormat())
                out += QStringLiteral("  ") + imageDump(doc, f.toImageFormat()) + u'\n';
            else
                out += QStringLiteral("  \"%1\" %2\n").arg(frag.text(), charDump(doc, f));
        }
    }
    return out;
}

// Splitting a dump that ends in "\n" yields a trailing empty element. Where one list is shorter,
// value(i) supplies an empty string, so a missing line shows as an empty "got:" or "want:". Line
// numbers in the message are 1-based. Equal inputs return a null QString.
QString firstDifferentLine(const QString& actual, const QString& expected)
{
    const QStringList a = actual.split(u'\n'), e = expected.split(u'\n');
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QString x = a.value(i), y = e.value(i);
        if (x != y)
            return QStringLiteral("line %1:\n   got: %2\n  want: %3").arg(i + 1).arg(x, y);
    }
    return QString();
}

} // namespace folian::test
