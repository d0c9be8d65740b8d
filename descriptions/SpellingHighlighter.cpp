/*
 * Marks misspelled words as a QSyntaxHighlighter. Qt calls highlightBlock for each block, which
 * underlines every word from wordsToCheck that the checker rejects. Marking is redone for the
 * whole document when the checker's verdicts change or marking is switched on or off.
 */
#include "SpellingHighlighter.h"

#include "SpellChecker.h"
#include "SpellingWords.h"

namespace folian::spelling {
namespace {

// Marks carry this property so that they can be told from the text's own
// underlines.
constexpr int kMisspelledProperty = QTextFormat::UserProperty + 0x5e11;

} // namespace

SpellingHighlighter::SpellingHighlighter(SpellChecker* checker, QObject* parent)
    : QSyntaxHighlighter(parent), checker_(checker)
{
    // rehighlight runs highlightBlock over every block again, so a word added or ignored loses its
    // mark everywhere.
    if (checker)
        connect(checker, &SpellChecker::changed, this, &SpellingHighlighter::rehighlight);
}

void SpellingHighlighter::setActive(bool on)
{
    // No rehighlight when nothing changes, since it walks the whole document.
    if (on == active_)
        return;
    active_ = on;
    rehighlight();
}

QTextCharFormat SpellingHighlighter::misspelledFormat()
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    f.setUnderlineColor(QColor(0xd0, 0x10, 0x10));
    f.setProperty(kMisspelledProperty, true);
    return f;
}

bool SpellingHighlighter::isMarkedMisspelled(const QTextCharFormat& f)
{
    return f.boolProperty(kMisspelledProperty);
}

void SpellingHighlighter::highlightBlock(const QString& text)
{
    // Returning without calling setFormat leaves the block unformatted, so a rehighlight while
    // inactive clears the earlier marks.
    if (!active_ || !checker_ || !checker_->hasDictionary())
        return;
    const QTextCharFormat mark = misspelledFormat();
    for (const Word& w : wordsToCheck(text))
        if (!checker_->isCorrect(w.text))
            setFormat(w.position, w.length, mark);
}

} // namespace folian::spelling
