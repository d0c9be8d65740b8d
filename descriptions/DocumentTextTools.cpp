/*
 * Edits a range of a QTextDocument line by line while keeping character formats: it sorts lines,
 * turns paragraph breaks into blanks and converts letter case. Each function first reads
 * positions, text or fragments, then edits inside one beginEditBlock/endEditBlock pair, so the
 * change is a single undo step. Each returns the range the edited text covers afterwards.
 */
#include "descriptions/DocumentTextTools.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace folian::descr {
namespace {

// Selects from..to with the anchor at from, so position() afterwards is to.
QTextCursor rangeCursor(QTextDocument& doc, int from, int to)
{
    QTextCursor c(&doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
}

} // namespace

DocRange wholeDocument(const QTextDocument& doc)
{
    // characterCount includes the final paragraph separator, which is left out here; an empty
    // document gives {0, 0}.
    return {0, std::max(0, doc.characterCount() - 1)};
}

DocRange sortLinesInDocument(QTextDocument& doc, DocRange range, const QLocale& locale)
{
    const int from = range.from;
    int to = range.to;
    // A range ending exactly at a paragraph start ran through the break, and stepping back one
    // keeps that break outside. Example: "b" then "a" with range {0, 2}: position 2 starts "a", so
    // to becomes 1 and only "b" is taken.
    if (to > from && doc.findBlock(to).position() == to)
        --to;
    QStringList texts;
    QList<QTextDocumentFragment> fragments;
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        const int start = std::max(from, b.position());
        // Each paragraph is clipped to the range; length - 1 leaves out its separator.
        const int end = std::min(to, b.position() + b.length() - 1);
        const QTextCursor line = rangeCursor(doc, start, end);
        texts.append(line.selectedText());
        fragments.append(line.selection());
    }
    QTextCursor sel = rangeCursor(doc, from, to);
    const std::vector<int> order = sortedLineOrder(texts, locale);
    sel.beginEditBlock();
    // The old text goes, and the saved fragments come back in sorted order with a new paragraph
    // before each but the first. The cursor then ends after the last one.
    sel.removeSelectedText();
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0)
            sel.insertBlock();
        sel.insertFragment(fragments[order[i]]);
    }
    sel.endEditBlock();
    return {from, sel.position()};
}

DocRange joinLinesInDocument(QTextDocument& doc, DocRange range)
{
    // Paragraph breaks inside the range, last first so positions hold.
    QList<int> breaks;
    for (QTextBlock b = doc.findBlock(range.from); b.isValid(); b = b.next()) {
        const int end = b.position() + b.length() - 1;
        if (end >= range.to)
            break;
        breaks.prepend(end);
    }
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    for (int p : breaks) {
        QTextCursor c = rangeCursor(doc, p, p + 1);
        // A collapsed cursor at p gives the format of the character before the break, and the
        // blank replacing the separator takes it. The length is unchanged, so range is returned as
        // is.
        c.setCharFormat(rangeCursor(doc, p, p).charFormat());
        c.insertText(QStringLiteral(" "));
    }
    edit.endEditBlock();
    return range;
}

DocRange convertCaseInDocument(QTextDocument& doc, DocRange range, LetterCase to, const QLocale& locale)
{
    // Each run of one format is replaced by itself converted, from the end
    // so earlier positions hold while lengths change.
    struct Run {
        int from, to;
    };
    QList<Run> runs;
    for (QTextBlock b = doc.findBlock(range.from); b.isValid() && b.position() < range.to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int s = std::max(range.from, f.position());
            const int e = std::min(range.to, f.position() + f.length());
            // Picture fragments are left out, as are parts of fragments outside the range.
            if (s < e && !f.charFormat().isImageFormat())
                runs.prepend({s, e});
        }
    }
    int end = range.to;
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    for (const Run& r : runs) {
        QTextCursor c = rangeCursor(doc, r.from, r.to);
        const QString text = c.selectedText();
        const QString converted = convertCase(text, to, locale);
        if (converted == text)
            continue;
        const QTextCharFormat format = c.charFormat();
        c.insertText(converted, format);
        // end follows length changes: a 3-character run converted to 4 characters moves the end
        // one further.
        end += converted.size() - text.size();
    }
    edit.endEditBlock();
    return {range.from, end};
}

} // namespace folian::descr
