#pragma once
// Sentence by sentence through a text, for reading with tracing: each step
// runs from the position through the nearest ".", "?", "!" or ";" (the mark
// included), or to the end when no mark follows.  Steps that hold only a
// mark (after blanks) are passed over, so runs of marks read nothing.
#include <QString>

namespace folian::speech {

struct TextRange {
    int start = 0;
    int length = 0;
    bool operator==(const TextRange&) const = default;
};

class SentenceWalker {
public:
    SentenceWalker(QString text, int position) : text_(std::move(text)), pos_(position) {}
    // The next sentence; length 0 when nothing is left.
    TextRange next();
    QString textOf(TextRange r) const { return text_.mid(r.start, r.length); }
    int position() const { return pos_; }

private:
    QString text_;
    int pos_;
};

} // namespace folian::speech
