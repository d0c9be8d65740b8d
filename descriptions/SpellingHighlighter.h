#pragma once
// Marks misspelled words of a document as the user types: a red wavy
// underline laid over the text's own formatting.  The marks are display
// only: they change neither the stored description, nor its modified state,
// nor the undo history.
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace folian::spelling {

class SpellChecker;

class SpellingHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // checker is not owned; marks are redone when its verdicts change.
    SpellingHighlighter(SpellChecker* checker, QObject* parent = nullptr);

    // Marking on or off (the document keeps the highlighter either way).
    void setActive(bool on);
    bool isActive() const { return active_; }

    // The format laid over a misspelled word.
    static QTextCharFormat misspelledFormat();
    // Whether a format of a block's layout is such a mark.
    static bool isMarkedMisspelled(const QTextCharFormat& f);

protected:
    void highlightBlock(const QString& text) override;

private:
    QPointer<SpellChecker> checker_;
    bool active_ = true;
};

} // namespace folian::spelling
