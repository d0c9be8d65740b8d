#include "TextPieces.h"

namespace folian::speech {
namespace {

bool endsSentence(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == u';' || c == u'\n' || c == QChar::ParagraphSeparator;
}

} // namespace

TextPieces::TextPieces(QString text, int firstLimit, int limit)
    : text_(std::move(text)), firstLimit_(firstLimit), limit_(limit)
{
}

QString TextPieces::next()
{
    const qsizetype n = text_.size();
    const qsizetype max = first_ ? firstLimit_ : limit_;
    first_ = false;
    if (n - pos_ <= max) {
        QString rest = text_.mid(pos_);
        pos_ = n;
        return rest;
    }
    const qsizetype stop = pos_ + max;
    qsizetype cut = -1;
    // The last sentence end followed by a blank within the limit...
    for (qsizetype i = stop - 1; i > pos_; --i)
        if (endsSentence(text_[i]) && (i + 1 >= n || text_[i + 1].isSpace())) {
            cut = i + 1;
            break;
        }
    // ...else the last blank...
    if (cut < 0)
        for (qsizetype i = stop - 1; i > pos_; --i)
            if (text_[i].isSpace()) {
                cut = i + 1;
                break;
            }
    // ...else a hard cut that keeps surrogate pairs whole.
    if (cut < 0) {
        cut = stop;
        if (text_[cut - 1].isHighSurrogate())
            --cut;
    }
    QString piece = text_.mid(pos_, cut - pos_);
    pos_ = cut;
    return piece;
}

} // namespace folian::speech
