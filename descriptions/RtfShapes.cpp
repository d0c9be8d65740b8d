/*
 * Finds the text of shapes, marked by the CharShape property of the character format, and checks
 * whether that text can be taken out on its own. shapeSpans walks every fragment once and gives
 * each shape its first and last position and whether its fragments follow one another.
 * shapeShownText takes one span with a number of paragraph separators around it, and returns the
 * text only when it stays within one frame and one table cell. renumberFonts rewrites the \f
 * numbers of an RTF group through a mapping.
 */
#include "descriptions/RtfShapes.h"

#include "descriptions/RtfFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <climits>

namespace folian {

std::map<QString, ShapeSpan> shapeSpans(const QTextDocument& doc)
{
    std::map<QString, ShapeSpan> spans;
    QString previous;   // shape of the fragment before, empty when none
    // Fragments are visited in document order. previous carries over from one block to the next,
    // so a shape running through several paragraphs stays contiguous.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QString shape = frag.charFormat().stringProperty(RtfProperty::CharShape);
            if (!shape.isEmpty()) {
                ShapeSpan& s = spans[shape];
                if (s.start < 0)
                    s.start = frag.position();
                else if (previous != shape)
                    s.contiguous = false;
                s.end = frag.position() + frag.length();
            }
            previous = shape;
        }
    }
    return spans;
}

QString shapeShownText(const QTextDocument& doc, const QString& rawText, const ShapeSpan& span,
                       int before, int after)
{
    // Example: span 10 to 15 with before 1 and after 2 takes positions 9 to 17, and positions 9,
    // 15 and 16 must be paragraph separators.
    const int start = span.start - before, end = span.end + after;
    if (!span.contiguous || span.start < 0 || span.end <= span.start || before < 0 || after < 0
        || start < 0 || end > rawText.size())
        return {};
    for (int i = start; i < span.start; ++i) {
        if (rawText[i] != QChar::ParagraphSeparator)
            return {};
    }
    for (int i = span.end; i < end; ++i) {
        if (rawText[i] != QChar::ParagraphSeparator)
            return {};
    }
    const QString text = rawText.mid(start, end - start);
    // Frames, tables and cells begin and end with their own marks
    // (U+FDD0, U+FDD1).
    for (QChar c : text) {
        if (c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            return {};
    }
    // The cursors only read positions; QTextCursor needs a non-const document.
    QTextCursor a(const_cast<QTextDocument*>(&doc)), b(a);
    a.setPosition(start);
    b.setPosition(end);
    if (a.currentFrame() != b.currentFrame())
        return {};
    // Both ends must lie in the same cell, not just in the same table.
    if (QTextTable* t = a.currentTable(); t && t->cellAt(start) != t->cellAt(end))
        return {};
    return text;
}

QByteArray renumberFonts(const QByteArray& group, const std::function<int(int)>& font)
{
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    QByteArray out;
    out.reserve(group.size() + 16);
    const qsizetype n = group.size();
    qsizetype i = 0;
    while (i < n) {
        // A lone backslash at the end is copied as is.
        if (group[i] != '\\' || i + 1 >= n) {
            out.append(group[i++]);
            continue;
        }
        if (!letter(group[i + 1])) {
            out.append(group.constData() + i, 2);   // a control symbol (\\, \{, \' ...)
            i += 2;
            continue;
        }
        // A word is its run of letters; its number is an optional minus and digits, at most 10
        // characters after the word.
        qsizetype end = i + 1;
        while (end < n && letter(group[end]))
            ++end;
        const QByteArray word = group.mid(i + 1, end - i - 1);
        qsizetype numEnd = end;
        if (numEnd < n && group[numEnd] == '-')
            ++numEnd;
        while (numEnd < n && digit(group[numEnd]) && numEnd - end < 10)
            ++numEnd;
        bool ok = false;
        const long long number = group.mid(end, numEnd - end).toLongLong(&ok);
        // Only \f itself is renumbered, since \fs and the like differ in their letters. \f without
        // a number counts as font 0, and a negative or too large number is left unchanged.
        // Example: with 3 mapped to 7, "\f3 x" becomes "\f7 x".
        if (word == "f" && (ok || numEnd == end) && number >= 0 && number <= INT_MAX) {
            out.append("\\f");
            out.append(QByteArray::number(font(int(number))));
            i = numEnd;
            continue;
        }
        out.append(group.constData() + i, numEnd - i);
        i = numEnd;
        // \binN is followed by N raw bytes that may contain backslashes. They are copied unread,
        // clipped to the end of the group.
        if (word == "bin" && ok && number > 0) {
            // Raw bytes follow the word's delimiter: passed over unread.
            if (i < n && group[i] == ' ')
                out.append(group[i++]);
            const qsizetype len = std::min<qsizetype>(number, n - i);
            out.append(group.constData() + i, len);
            i += len;
        }
    }
    return out;
}

} // namespace folian
