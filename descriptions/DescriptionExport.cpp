/*
 * Turns a description document into file bytes and writes them. RTF goes through the description
 * writer and text through the plain-text view. HTML goes through a clone of the document whose
 * picture names are replaced by addresses built from each picture's resource bytes. The path
 * helpers fix the extension and suggest names, and writeFileAtomic commits the bytes through a
 * save file.
 */
#include "descriptions/DescriptionExport.h"

#include "descriptions/RtfWriter.h"
#include "store/StoreError.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QUrl>

namespace folian::descr {
namespace {

// Every picture of doc with its resource name.
template <typename Fn>
void forEachImage(const QTextDocument& doc, Fn fn)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.charFormat().isImageFormat())
                fn(f, f.charFormat().toImageFormat());
        }
    }
}

// A picture resource as PNG or JPEG bytes (empty when it is no picture).
Picture pictureOf(const QVariant& res)
{
    // Bytes that already start like a JPEG or PNG file are kept as they are, with JPEG marked jpg.
    // Other bytes are decoded and written again as PNG, and they become empty when they do not
    // decode. A QImage resource is written as PNG; any other value gives no bytes.
    Picture pic;
    if (res.userType() == QMetaType::QByteArray) {
        pic.bytes = res.toByteArray();
        if (pic.bytes.startsWith("\xFF\xD8")) {
            pic.extension = QStringLiteral("jpg");
            return pic;
        }
        if (pic.bytes.startsWith("\x89PNG"))
            return pic;
        const QImage image = QImage::fromData(pic.bytes);
        pic.bytes.clear();
        if (!image.isNull()) {
            QBuffer buf(&pic.bytes);
            buf.open(QIODevice::WriteOnly);
            image.save(&buf, "PNG");
        }
    } else if (res.userType() == QMetaType::QImage) {
        QBuffer buf(&pic.bytes);
        buf.open(QIODevice::WriteOnly);
        res.value<QImage>().save(&buf, "PNG");
    }
    return pic;
}

// The picture inside the page, as a data address.
QString dataAddress(const Picture& pic, int)
{
    // The picture number is not used: every picture is embedded whole.
    const QLatin1String mime(pic.extension == u"jpg" ? "image/jpeg" : "image/png");
    return QStringLiteral("data:%1;base64,").arg(mime) + QString::fromLatin1(pic.bytes.toBase64());
}

} // namespace

QString exportExtension(ExportType type)
{
    switch (type) {
    case ExportType::Rtf:
        return QStringLiteral("rtf");
    case ExportType::Text:
        return QStringLiteral("txt");
    case ExportType::Html:
        break;
    }
    // Html, and any value outside the enum, falls through to htm.
    return QStringLiteral("htm");
}

QString exportPath(const QString& path, ExportType type)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension.
    if (dot > 0)
        name.truncate(dot);
    // The folder part is the path minus its file name, so separators stay as given. Examples:
    // a/notes.v2.rtf as Text gives a/notes.v2.txt; readme as Rtf gives readme.rtf; .profile as
    // Html gives .profile.htm.
    const QString folder = path.left(path.size() - info.fileName().size());
    return folder + name + QLatin1Char('.') + exportExtension(type);
}

QString fileNameFromCaption(const QString& caption)
{
    constexpr qsizetype kMaxLength = 80;
    static const QString awkward = QStringLiteral("/\\:*?\"<>|");
    QString name;
    name.reserve(caption.size());
    for (const QChar c : caption) {
        // Any blank, such as a tab or line break, becomes a plain space, while control characters,
        // format characters and the listed characters become _. Example: " a/b. " ends as a_b
        // after trimming.
        if (c.isSpace())
            name += QLatin1Char(' ');
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || awkward.contains(c))
            name += QLatin1Char('_');
        else
            name += c;
    }
    const auto trimmed = [](QString s) {
        qsizetype from = 0, to = s.size();
        while (from < to && (s.at(from) == u' ' || s.at(from) == u'.'))
            ++from;
        while (to > from && (s.at(to - 1) == u' ' || s.at(to - 1) == u'.'))
            --to;
        return s.mid(from, to - from);
    };
    name = trimmed(name);
    if (name.size() > kMaxLength) {
        // Never cut between the halves of a surrogate pair.
        qsizetype cut = kMaxLength;
        if (name.at(cut - 1).isHighSurrogate())
            --cut;
        // Trimmed again, since the cut can leave a blank or a dot at the end.
        name = trimmed(name.left(cut));
    }
    return name;
}

QString htmlPage(const QTextDocument& doc, const QString& title, const PictureAddress& address)
{
    const PictureAddress& where = address ? address : PictureAddress(dataAddress);
    int count = 0;
    // Pictures go inside the page; the document's own names mean nothing
    // outside the program.
    std::unique_ptr<QTextDocument> copy(doc.clone());
    // The title goes into the page as it is given: escaped here, so that a
    // branch name cannot add markup.
    copy->setMetaInformation(QTextDocument::DocumentTitle, title.toHtmlEscaped());
    QList<std::pair<int, int>> spans;
    QList<QTextImageFormat> formats;
    forEachImage(*copy, [&](const QTextFragment& f, QTextImageFormat img) {
        // The bytes are looked up in the original document under the picture's current name.
        const Picture pic = pictureOf(doc.resource(QTextDocument::ImageResource, QUrl(img.name())));
        // count grows only for pictures with bytes, so n numbers the pictures handed to the
        // address function; pictures left out keep their document names.
        const QString data = pic.bytes.isEmpty() ? QString() : where(pic, count++);
        if (data.isEmpty())
            return;
        img.setName(data);
        spans.append({f.position(), f.length()});
        formats.append(img);
    });
    // Formats are applied after the walk so that the fragments being iterated do not change under
    // it. Only formats change, not positions or lengths, so the spans stay valid.
    for (qsizetype i = 0; i < spans.size(); ++i) {
        QTextCursor c(copy.get());
        c.setPosition(spans[i].first);
        c.setPosition(spans[i].first + spans[i].second, QTextCursor::KeepAnchor);
        c.setCharFormat(formats[i]);
    }
    return copy->toHtml();
}

QByteArray exportBytes(const QTextDocument& doc, ExportType type, const QString& title)
{
    switch (type) {
    case ExportType::Rtf:
        return writeRtf(doc);
    case ExportType::Text:
        return doc.toPlainText().toUtf8();
    case ExportType::Html:
        break;
    }
    return htmlPage(doc, title).toUtf8();
}

std::unique_ptr<QTextDocument> selectionDocument(const QTextCursor& selection)
{
    auto doc = std::make_unique<QTextDocument>();
    const QTextDocument* source = selection.document();
    if (source)
        doc->setDefaultFont(source->defaultFont());
    QTextCursor(doc.get()).insertFragment(selection.selection());
    if (source) {
        // The fragment brings the picture formats, but the bytes are resources of the source, so
        // each one is copied under the same name.
        forEachImage(*doc, [&](const QTextFragment&, const QTextImageFormat& img) {
            doc->addResource(QTextDocument::ImageResource, QUrl(img.name()),
                             source->resource(QTextDocument::ImageResource, QUrl(img.name())));
        });
    }
    return doc;
}

void writeFileAtomic(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(path, f.errorString()));
    // A short write counts as a failure too. When commit is not reached, the save file discards
    // what it wrote and the old file stays.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(path, f.errorString()));
}

} // namespace folian::descr
