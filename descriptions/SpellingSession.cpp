/*
 * Walks a document range word by word for the spelling dialog. position_ and end_ are
 * QTextCursors, so they move with each edit and the range follows the text. next() scans block by
 * block from position_. It applies any pending change-all replacement and stops at the first word
 * the checker rejects, keeping it in word_. change, changeAll, ignoreOnce, ignoreAll and
 * addToPersonal act on word_ and then call next(), so a caller starts with next() and goes on
 * until it returns false.
 */
#include "SpellingSession.h"

#include "SpellChecker.h"

#include <QTextBlock>
#include <QTextDocument>

namespace folian::spelling {

SpellingSession::SpellingSession(QTextDocument* doc, SpellChecker* checker, int from, int to)
    : doc_(doc), checker_(checker), position_(doc), end_(doc), toEnd_(to < 0)
{
    // characterCount counts the final paragraph separator, so last is the position just after the
    // last character.
    const int last = doc->characterCount() - 1;
    from = qBound(0, from, last);
    // A range that starts inside a word takes the word whole.
    const QTextBlock b = doc->findBlock(from);
    // Trace: "hello" at block positions 10 to 15 and from 12: 10 < 12 < 15, so from becomes 10. A
    // from at either edge of a word is left alone.
    for (const Word& w : wordsToCheck(b.text()))
        if (b.position() + w.position < from && from < b.position() + w.position + w.length)
            from = b.position() + w.position;
    position_.setPosition(from);
    end_.setPosition(toEnd_ ? last : qBound(0, to, last));
}

int SpellingSession::endPosition() const
{
    // With no end given, the end is computed afresh on each call, following the document's current
    // length.
    return toEnd_ ? doc_->characterCount() - 1 : end_.position();
}

bool SpellingSession::next()
{
    word_.reset();
    if (!doc_)
        return false;
    // Block by block, so a long description is not split into words all at
    // once for every step.  A block is scanned again after a "change all"
    // replacement in it, as its later words have moved.
    while (position_.position() < endPosition()) {
        const int at = position_.position();
        const int end = endPosition();
        const QTextBlock b = doc_->findBlock(at);
        bool rescan = false;
        for (Word w : wordsToCheck(b.text())) {
            w.position += b.position();
            if (w.position < at)
                continue;
            // A word starting at or after the end is outside the range; one that only crosses the
            // end is still checked.
            if (w.position >= end)
                break;
            // The comparison is exact and case-sensitive: after changing "teh", a later "Teh"
            // stops as a misspelling of its own.
            if (!changeAllFrom_.isEmpty() && w.text == changeAllFrom_) {
                replaceAt(w.position, w.length, changeAllTo_);
                ++changes_;
                // The search resumes after the replacement, so its text is not looked at again.
                // The block is rescanned from there because later positions in it have moved.
                position_.setPosition(w.position + int(changeAllTo_.size()));
                rescan = true;
                break;
            }
            if (!checker_->isCorrect(w.text)) {
                word_ = w;
                position_.setPosition(w.position);
                return true;
            }
        }
        if (rescan)
            continue;
        const QTextBlock following = b.next();
        // Stops when no block follows or the next one begins at or past the end.
        if (!following.isValid() || following.position() >= end)
            break;
        position_.setPosition(following.position());
    }
    // Leaves position_ at the end, so calling next() again finds nothing.
    position_.setPosition(endPosition());
    return false;
}

QTextCursor SpellingSession::wordCursor() const
{
    QTextCursor c(doc_);
    // With no current word, the cursor is left at position 0, selecting nothing.
    if (word_) {
        c.setPosition(word_->position);
        c.setPosition(word_->position + word_->length, QTextCursor::KeepAnchor);
    }
    return c;
}

QStringList SpellingSession::suggestions(int max) const
{
    return word_ ? checker_->suggestions(word_->text, max) : QStringList();
}

void SpellingSession::replaceAt(int position, int length, const QString& replacement)
{
    replaceWord(*doc_, position, length, replacement);
}

void SpellingSession::change(const QString& replacement)
{
    if (!word_)
        return;
    replaceAt(word_->position, word_->length, replacement);
    ++changes_;
    // Resumes just after the replacement, whose length may differ from the word's.
    position_.setPosition(word_->position + int(replacement.size()));
    next();
}

void SpellingSession::changeAll(const QString& replacement)
{
    if (!word_)
        return;
    // Later words equal to the current one are replaced inside next(); change() handles this one.
    changeAllFrom_ = word_->text;
    changeAllTo_ = replacement;
    change(replacement);
}

void SpellingSession::ignoreOnce()
{
    if (!word_)
        return;
    position_.setPosition(word_->position + word_->length);
    next();
}

void SpellingSession::ignoreAll()
{
    if (!word_)
        return;
    checker_->ignore(word_->text);
    ignoreOnce();
}

bool SpellingSession::addToPersonal()
{
    // With no current word there is nothing to write, which counts as success.
    if (!word_)
        return true;
    const bool written = checker_->addToPersonal(word_->text);
    ignoreOnce();
    return written;
}

std::optional<Word> misspelledWordAt(const QTextDocument& doc, const SpellChecker& checker, int position)
{
    const QTextBlock b = doc.findBlock(position);
    if (!b.isValid())
        return std::nullopt;
    for (Word w : wordsToCheck(b.text())) {
        w.position += b.position();
        // The end is inclusive, so a position just after a word's last letter still finds it.
        // Trace: a word at 10 of length 5 answers for positions 10 to 15.
        if (position >= w.position && position <= w.position + w.length)
            return checker.isCorrect(w.text) ? std::nullopt : std::optional<Word>(w);
    }
    return std::nullopt;
}

void replaceWord(QTextDocument& doc, int position, int length, const QString& text)
{
    QTextCursor c(&doc);
    // A cursor's charFormat is that of the character before it, so position + 1 reads the range's
    // first character. For an empty range, the character before position is read instead.
    c.setPosition(position + (length > 0 ? 1 : 0));
    const QTextCharFormat format = c.charFormat();
    c.setPosition(position);
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    // The edit block makes the removal and the insertion one undo step.
    c.beginEditBlock();
    c.insertText(text, format);
    c.endEditBlock();
}

} // namespace folian::spelling
