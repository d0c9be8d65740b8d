#pragma once
// Marks the misspelled words of a document as the user types: a red wavy
// underline laid over the text's own formatting through each paragraph's
// layout formats.  The marks are display only: they change neither the
// stored description, nor its modified state, nor the undo history.
//
// A paragraph is looked at again when its text changes, and every paragraph
// holding a word whose verdict changed (added to the personal list, ignored)
// when the checker says so.  Paragraphs whose marks stay the same are not
// laid out again, so a long description shown in an editor costs only the
// paragraphs that change.
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>


namespace folian::spelling {

class SpellChecker;

class SpellingMarks : public QObject {
    Q_OBJECT
public:
    // checker is not owned.
    explicit SpellingMarks(SpellChecker* checker, QObject* parent = nullptr);

    // Follows a document (nullptr: none) and marks it at once; best done
    // before the document is shown, when marking costs no layout.
    void setDocument(QTextDocument* doc);
    QTextDocument* document() const { return doc_; }

    // Marking on or off (off removes the marks).
    void setActive(bool on);
    bool isActive() const { return active_; }

    // Looks at every paragraph again, or at those holding `word`.
    void recheck();
    void recheckWord(const QString& word);

    // The format laid over a misspelled word, and whether a format of a
    // paragraph's layout is such a mark.
    static QTextCharFormat misspelledFormat();
    static bool isMarkedMisspelled(const QTextCharFormat& f);

private:
    void contentsChanged(int position, int removed, int added);
    // Sets a paragraph's marks; true when they changed (it must then be
    // drawn again: markContentsDirty, which is no edit of the text).
    bool setMarks(const QTextBlock& block);
    // Sets the marks of the paragraphs from b to last that are wanted.
    void recheckWhere(QTextBlock b, const QTextBlock& last, const std::function<bool(const QTextBlock&)>& wanted);
    void checkerChanged(const QString& word);

    QPointer<SpellChecker> checker_;
    QPointer<QTextDocument> doc_;
    bool active_ = true;
};

} // namespace folian::spelling
