#pragma once
// Cuts text into pieces for synthesis, so that speaking a long text starts
// after its first piece rather than after all of it.  Pieces end after a
// sentence mark or a line end where one is near, else at a blank; the first
// piece is short so the first audio comes quickly.
#include <QString>

namespace folian::speech {

class TextPieces {
public:
    explicit TextPieces(QString text, int firstLimit = 120, int limit = 400);
    bool atEnd() const { return pos_ >= text_.size(); }
    QString next();

private:
    QString text_;
    qsizetype pos_ = 0;
    int firstLimit_;
    int limit_;
    bool first_ = true;
};

} // namespace folian::speech
