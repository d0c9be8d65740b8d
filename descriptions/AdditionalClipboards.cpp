/*
 * Keeps five in-memory documents, numbered 1 to 5, and moves content between them and QMimeData.
 * store clears the slot and refuses content that is too large. It then tries RTF through
 * insertRtf, then HTML, a picture and plain text. content turns the whole document back into HTML,
 * plain text and RTF through selectionToRtf. The documents are owned here.
 */
#include "descriptions/AdditionalClipboards.h"

#include "descriptions/DescriptionClipboard.h"

#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace folian::descr {
namespace {

int slot(int n)
{
    // Debug builds assert. Otherwise n is clamped, so 0 uses clipboard 1 and 9 uses clipboard 5
    // instead of reading past the array.
    Q_ASSERT(n >= 1 && n <= AdditionalClipboards::kCount);
    return std::clamp(n, 1, AdditionalClipboards::kCount) - 1;
}

qsizetype contentBytes(const QMimeData& mime)
{
    // The size is the largest single format, not the sum: a 40 MB RTF copied with 30 MB of HTML
    // counts as 40 MB and is accepted.
    qsizetype largest = 0;
    for (const QString& f : mime.formats())
        largest = std::max(largest, mime.data(f).size());
    return largest;
}

} // namespace

AdditionalClipboards::AdditionalClipboards()
{
    for (auto& d : docs_)
        d = std::make_unique<QTextDocument>();
}

AdditionalClipboards::~AdditionalClipboards() = default;

QTextDocument* AdditionalClipboards::document(int n) const { return docs_[size_t(slot(n))].get(); }

bool AdditionalClipboards::isEmpty(int n) const { return document(n)->isEmpty(); }

bool AdditionalClipboards::store(int n, const QMimeData& mime)
{
    QTextDocument* doc = document(n);
    // The slot is cleared before the size check, so a refused store still empties it.
    doc->clear();
    if (contentBytes(mime) > kMaxBytes)
        return false;
    QTextCursor c(doc);
    const QString rtf = QLatin1String(kRtfMimeType);
    // RTF that insertRtf rejects falls through to the other formats.
    if (mime.hasFormat(rtf) && insertRtf(c, mime.data(rtf)))
        return true;
    if (mime.hasHtml()) {
        c.insertFragment(QTextDocumentFragment::fromHtml(mime.html()));
    } else if (mime.hasImage()) {
        const QImage img = qvariant_cast<QImage>(mime.imageData());
        if (!img.isNull()) {
            // The picture is added as a document resource, and the image format refers to it by
            // this name.
            const QUrl name(QStringLiteral("folian-clipboard-picture"));
            doc->addResource(QTextDocument::ImageResource, name, img);
            QTextImageFormat f;
            f.setName(name.toString());
            c.insertImage(f);
        }
    } else if (mime.hasText()) {
        c.insertText(mime.text());
    }
    // The result is also true when mime had no usable format; the slot then stays empty.
    return true;
}

std::unique_ptr<QMimeData> AdditionalClipboards::content(int n) const
{
    if (isEmpty(n))
        return nullptr;
    QTextCursor all(document(n));
    // The whole document is selected, so the fragment below covers all of it, pictures included.
    all.select(QTextCursor::Document);
    auto mime = std::make_unique<QMimeData>();
    const QTextDocumentFragment selected(all);
    mime->setHtml(selected.toHtml());
    mime->setText(selected.toPlainText());
    mime->setData(QLatin1String(kRtfMimeType), selectionToRtf(all));
    return mime;
}

void AdditionalClipboards::clear(int n) { document(n)->clear(); }

void AdditionalClipboards::clearAll()
{
    for (int n = 1; n <= kCount; ++n)
        clear(n);
}

} // namespace folian::descr
