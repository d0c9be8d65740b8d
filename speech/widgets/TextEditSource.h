#pragma once
// A description editor as the text the reading controller reads: its
// plain text, selection and caret, and the traced sentence selected in it.
#include "speech/TextSource.h"

#include <QPointer>
#include <QTextEdit>

namespace folian::speech {

class TextEditSource final : public TextSource {
public:
    explicit TextEditSource(QTextEdit* edit) : edit_(edit) {}
    QTextEdit* edit() const { return edit_; }
    QString text() const override;
    TextRange selection() const override;
    int caret() const override;
    void showTraced(TextRange r) override;

private:
    QPointer<QTextEdit> edit_;
};

} // namespace folian::speech
