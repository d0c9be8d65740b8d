#pragma once
// One spelling check of a description or of its selection, word by word, as
// the spelling dialog runs it: find the next misspelled word, then change it
// (or every later one like it), ignore it (once or for the session), or add
// it to the personal list.  Each change is one undoable edit that keeps the
// word's character format.  Edits shift the checked range with the text.
#include "SpellingWords.h"

#include <QPointer>
#include <QStringList>
#include <QTextCursor>

#include <optional>

class QTextDocument;

namespace folian::spelling {

class SpellChecker;

class SpellingSession {
public:
    // Checks doc from `from` to `to` (to < 0: the end).  checker is not owned.
    SpellingSession(QTextDocument* doc, SpellChecker* checker, int from = 0, int to = -1);

    // Moves to the next misspelled word; false when none is left (the
    // check is done).
    bool next();
    bool atWord() const { return word_.has_value(); }
    // The word found (text and document range) and a cursor selecting it.
    QString word() const { return word_ ? word_->text : QString(); }
    QTextCursor wordCursor() const;
    QStringList suggestions(int max = 8) const;

    // Replaces the current word and moves on.
    void change(const QString& replacement);
    // Replaces the current word and every later one spelled the same within
    // the range, then moves on.
    void changeAll(const QString& replacement);
    void ignoreOnce();
    void ignoreAll();
    // False when the personal list could not be written (the word is still
    // right for this session).
    bool addToPersonal();

    int changes() const { return changes_; }

private:
    void replaceAt(int position, int length, const QString& replacement);
    int endPosition() const;

    QPointer<QTextDocument> doc_;
    SpellChecker* checker_;
    QTextCursor position_;  // where the search goes on; moves with edits
    QTextCursor end_;       // end of the range; moves with edits
    bool toEnd_;
    std::optional<Word> word_;
    QString changeAllFrom_, changeAllTo_;
    int changes_ = 0;
};

// The misspelled word at a document position (the context menu's word), or
// nothing when the word there is right or there is none.
std::optional<Word> misspelledWordAt(const QTextDocument& doc, const SpellChecker& checker, int position);

// Replaces doc's range [position, position + length) by text as one edit,
// in the character format of the range's first character.
void replaceWord(QTextDocument& doc, int position, int length, const QString& text);

} // namespace folian::spelling
