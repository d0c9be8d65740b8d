#include "TextEditSource.h"

#include <QTextCursor>
#include <QTextDocument>

namespace folian::speech {

// Document positions and the plain text's indices agree: each paragraph
// end and each embedded object is one character in both.
QString TextEditSource::text() const { return edit_ ? edit_->document()->toPlainText() : QString(); }

TextRange TextEditSource::selection() const
{
    if (!edit_)
        return {};
    const QTextCursor c = edit_->textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

int TextEditSource::caret() const { return edit_ ? edit_->textCursor().position() : 0; }

void TextEditSource::showTraced(TextRange r)
{
    if (!edit_)
        return;
    QTextCursor c(edit_->document());
    const int last = edit_->document()->characterCount() - 1;
    c.setPosition(std::clamp(r.start, 0, last));
    if (r.length > 0)
        c.setPosition(std::clamp(r.start + r.length, 0, last), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
    edit_->ensureCursorVisible();
}

} // namespace folian::speech
