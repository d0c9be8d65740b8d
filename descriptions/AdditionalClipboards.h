#pragma once
// The five additional clipboards: formatted text (pictures too) kept for the
// run of the program, never saved.  Each is a document; what arrives from
// the system clipboard is outside input, so a clipboard takes at most
// kMaxBytes of it and refuses more.
#include <QTextDocument>

#include <array>
#include <memory>

class QMimeData;

namespace folian::descr {

class AdditionalClipboards {
public:
    static constexpr int kCount = 5;
    // Largest clipboard content taken (RTF, HTML or picture bytes).
    static constexpr qsizetype kMaxBytes = 64 * 1024 * 1024;

    AdditionalClipboards();
    ~AdditionalClipboards();

    // Clipboard n (1..5); the window shows these documents.
    QTextDocument* document(int n) const;
    // Empty: no text and no picture.
    bool isEmpty(int n) const;

    // Clears clipboard n and puts mime's content into it: RTF first (it
    // keeps everything a description holds), then HTML, a picture, plain
    // text.  Returns false, leaving n empty, when the content is larger
    // than kMaxBytes.
    bool store(int n, const QMimeData& mime);
    // Clipboard n's content for the system clipboard (RTF, HTML and plain
    // text), or nullptr when it is empty.
    std::unique_ptr<QMimeData> content(int n) const;

    void clear(int n);
    void clearAll();

private:
    std::array<std::unique_ptr<QTextDocument>, kCount> docs_;
};

} // namespace folian::descr
