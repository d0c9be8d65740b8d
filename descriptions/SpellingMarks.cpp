/*
 * Keeps misspelling marks as extra format ranges in each block's QTextLayout, so the document's
 * text and its formats stay untouched. contentsChange edits recheck the blocks they touch. Checker
 * changes recheck every block, or those holding the changed word. setMarks removes a block's old
 * marks, adds new ones and says whether anything changed. recheckWhere gathers the changed blocks
 * into one markContentsDirty call for the redraw.
 */
#include "SpellingMarks.h"

#include "SpellChecker.h"
#include "SpellingWords.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace folian::spelling {
namespace {

// Marks carry this property so that they can be told from other layout
// formats (an input method's composing text).
constexpr int kMisspelledProperty = QTextFormat::UserProperty + 0x5e11;

// The comparison is in order: the same ranges in another order count as changed, and only cost one
// extra layout.
bool sameRanges(const QList<QTextLayout::FormatRange>& a, const QList<QTextLayout::FormatRange>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].length != b[i].length || a[i].format != b[i].format)
            return false;
    return true;
}

} // namespace

SpellingMarks::SpellingMarks(SpellChecker* checker, QObject* parent) : QObject(parent), checker_(checker)
{
    if (checker)
        connect(checker, &SpellChecker::changed, this, &SpellingMarks::checkerChanged);
}

void SpellingMarks::setDocument(QTextDocument* doc)
{
    // Disconnects every signal from the old document to this object, so its edits stop rechecking.
    if (doc_)
        disconnect(doc_, nullptr, this, nullptr);
    doc_ = doc;
    if (!doc)
        return;
    connect(doc, &QTextDocument::contentsChange, this, &SpellingMarks::contentsChanged);
    recheck();
}

void SpellingMarks::setActive(bool on)
{
    if (on == active_)
        return;
    active_ = on;
    // Rechecking after switching off removes every mark, since setMarks then adds none.
    recheck();
}

QTextCharFormat SpellingMarks::misspelledFormat()
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    f.setUnderlineColor(QColor(0xd0, 0x10, 0x10));
    f.setProperty(kMisspelledProperty, true);
    return f;
}

bool SpellingMarks::isMarkedMisspelled(const QTextCharFormat& f) { return f.boolProperty(kMisspelledProperty); }

void SpellingMarks::recheck()
{
    if (doc_)
        recheckWhere(doc_->begin(), doc_->lastBlock(), [](const QTextBlock&) { return true; });
}

void SpellingMarks::recheckWord(const QString& word)
{
    if (doc_)
        recheckWhere(doc_->begin(), doc_->lastBlock(),
                     [&](const QTextBlock& b) { return b.text().contains(word, Qt::CaseInsensitive); });
}

void SpellingMarks::recheckWhere(QTextBlock b, const QTextBlock& last,
                                 const std::function<bool(const QTextBlock&)>& wanted)
{
    // One redraw of the changed stretch: laying out paragraph by paragraph
    // would cost a long shown description the whole layout each time.
    int from = -1, to = -1;
    // from is the start of the first changed block and to the end of the last, separator included.
    // Trace: changed blocks at 0 (length 10) and 30 (length 5) give one dirty range, 0 to 35,
    // unchanged blocks between included.
    for (; b.isValid(); b = b.next()) {
        if (wanted(b) && setMarks(b)) {
            if (from < 0)
                from = b.position();
            to = b.position() + b.length();
        }
        // last is included. If last is not a valid block, the walk goes on to the document's end.
        if (b == last)
            break;
    }
    if (from >= 0)
        doc_->markContentsDirty(from, to - from);
}

void SpellingMarks::checkerChanged(const QString& word)
{
    // An empty word from the checker rechecks every paragraph.
    if (word.isEmpty())
        recheck();
    else
        recheckWord(word);
}

void SpellingMarks::contentsChanged(int position, int removed, int added)
{
    if (!doc_ || (removed == 0 && added == 0))
        return;
    // Only blocks holding inserted text need marks; removed text is gone. Trace: typing one
    // character at 120 rechecks the blocks from findBlock(120) to findBlock(121), usually one.
    recheckWhere(doc_->findBlock(position), doc_->findBlock(position + added),
                 [](const QTextBlock&) { return true; });
}

bool SpellingMarks::setMarks(const QTextBlock& block)
{
    QTextLayout* layout = block.layout();
    if (!layout)
        return false;
    const QList<QTextLayout::FormatRange> old = layout->formats();
    QList<QTextLayout::FormatRange> ranges;
    // Ranges that are not marks, such as an input method's, are kept in their order. New marks are
    // added after them.
    for (const QTextLayout::FormatRange& r : old)
        if (!isMarkedMisspelled(r.format))
            ranges << r;
    // When inactive or without a dictionary, the ranges only lose their marks, which clears a
    // block's underlines.
    if (active_ && checker_ && checker_->hasDictionary()) {
        const QTextCharFormat mark = misspelledFormat();
        for (const Word& w : wordsToCheck(block.text()))
            if (!checker_->isCorrect(w.text))
                ranges << QTextLayout::FormatRange{w.position, w.length, mark};
    }
    // Unchanged marks skip setFormats, so the block is not laid out again.
    if (sameRanges(old, ranges))
        return false;
    layout->setFormats(ranges);
    return true;
}

} // namespace folian::spelling
