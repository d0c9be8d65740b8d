/*
 * Collects words clicked during reading as entries of the form word=reading, each starting with
 * the word read as itself, and writes the chosen readings back into a text document. Single-place
 * entries are replaced last to first at their recorded positions. Every-occurrence entries are
 * then replaced by whole-word search. All of this happens in one edit block, so it undoes as one
 * step.
 */
#include "Corrections.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace folian::speech {

bool TCorrArr::collect(const QString& selectedText, int selectionStart)
{
    const QString word = selectedText.trimmed();
    if (word.isEmpty())
        return false;
    // The position skips leading blanks: "  cat " starting at 10 gives "cat=cat" at 12.
    qsizetype lead = 0;
    while (lead < selectedText.size() && selectedText[lead].isSpace())
        ++lead;
    entries_.append({word + QLatin1Char('=') + word, selectionStart + int(lead), CorrScope::OnlyThisEntry});
    return true;
}

void TCorrArr::sortByPosition()
{
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const TCorrEntry& a, const TCorrEntry& b) { return a.position < b.position; });
}

void TCorrArr::applyReading(int i, const QString& readAs)
{
    TCorrEntry& e = entries_[i];
    const qsizetype eq = e.text.indexOf(u'=');
    // Only the reading after the first = changes: "cat=cat" with " kat " becomes "cat=kat".
    e.text = (eq < 0 ? e.text : e.text.left(eq)) + QLatin1Char('=') + readAs.trimmed();
}

int makeAllChanges(QTextDocument& doc, const QList<TCorrEntry>& entries)
{
    int changed = 0;
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QString word = it->word(), reading = it->reading();
        // Entries whose reading equals the word would change nothing and are skipped.
        if (it->scope != CorrScope::OnlyThisEntry || reading == word || word.isEmpty())
            continue;
        QTextCursor c(&doc);
        // Both ends are clamped to characterCount() - 1, the last cursor position, so a stale
        // position cannot fall outside the document.
        c.setPosition(std::clamp(it->position, 0, doc.characterCount() - 1));
        c.setPosition(std::clamp(it->position + int(word.size()), 0, doc.characterCount() - 1),
                      QTextCursor::KeepAnchor);
        if (c.selectedText() != word)
            continue; // the text moved since the word was clicked
        // Inserting with the selection's own char format keeps the replaced text's formatting.
        c.insertText(reading, c.charFormat());
        ++changed;
    }
    for (const TCorrEntry& e : entries) {
        const QString word = e.word(), reading = e.reading();
        if (e.scope != CorrScope::AllEntries || reading == word || word.isEmpty())
            continue;
        if (!doc.toPlainText().contains(word))
            continue;
        QTextCursor from(&doc);
        for (;;) {
            QTextCursor c = doc.find(word, from, QTextDocument::FindWholeWords);
            if (c.isNull())
                break;
            c.insertText(reading, c.charFormat());
            // The search resumes after the inserted reading, so a reading that contains the word
            // is not matched again.
            from = c;
            ++changed;
        }
    }
    edit.endEditBlock();
    return changed;
}

} // namespace folian::speech
