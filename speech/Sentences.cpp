/*
 * Splits text lazily into sentence ranges from a moving position: each call to next() scans
 * forward to the next mark and moves past it.
 */
#include "Sentences.h"

namespace folian::speech {
namespace {

bool isMark(QChar c) { return c == u'.' || c == u'?' || c == u'!' || c == u';'; }

} // namespace

TextRange SentenceWalker::next()
{
    const int n = int(text_.size());
    for (;;) {
        // A start at or beyond the end returns an empty range at that position.
        if (pos_ >= n)
            return {pos_, 0};
        int end = pos_;
        while (end < n && !isMark(text_[end]))
            ++end;
        TextRange r;
        if (end >= n) {
            r = {pos_, n - pos_};
            pos_ = n;
        } else {
            r = {pos_, end + 1 - pos_};
            pos_ = end + 1;
        }
        // A lone mark after blanks is no sentence.
        int first = r.start;
        while (first < r.start + r.length && text_[first].isSpace())
            ++first;
        // Example: in "Hi.  ! Go" from 0, the steps are (0,3) "Hi.", then (3,3) "  !" which is
        // skipped, then (6,3) " Go"; a tail of only blanks is still returned.
        if (r.start + r.length - first == 1 && isMark(text_[first]))
            continue;
        return r;
    }
}

} // namespace folian::speech
