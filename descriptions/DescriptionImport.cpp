/*
 * Picks a reading path by extension and returns RTF bytes. HTML is read under the size bound,
 * decoded by the charset it declares, and parsed by a document whose resource loader only opens
 * picture files under the page's folder. Office documents are checked, handed to the converter,
 * and accepted only when the result is RTF. Other bytes are kept when they are RTF and are
 * otherwise read as plain text and written as RTF. Every refusal throws StoreError.
 */
#include "descriptions/DescriptionImport.h"

#include "descriptions/OfficeConverter.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/RtfWriter.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>

namespace folian::descr {
namespace {

// A document that fetches nothing from outside but pictures that lie in
// (or below) the page's own folder, each bounded in size, all of them
// together bounded too: a page cannot make the program read devices, other
// folders or the network.
class PageDocument : public QTextDocument {
public:
    explicit PageDocument(const QString& folder) : folder_(folder.isEmpty() ? QString() : QDir::cleanPath(folder)) {}

protected:
    // Only relative references are served: an address with a scheme or host is refused, and the
    // cleaned path must stay below the folder. Example: with folder /p, ../x.png cleans to /x.png
    // and is refused, while img/a.png gives /p/img/a.png.
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource || folder_.isEmpty())
            return {};
        if (!name.scheme().isEmpty() || !name.host().isEmpty())
            return {};
        const QString path = QDir::cleanPath(folder_ + QLatin1Char('/') + name.path());
        if (!path.startsWith(folder_ + QLatin1Char('/')))
            return {};
        const QFileInfo info(path);
        // budget_ is shared by all pictures of the page and shrinks by the bytes actually read, so
        // the page as a whole reads at most kMaxImportBytes.
        if (!info.isFile() || info.size() > kMaxHtmlPictureBytes || info.size() > budget_)
            return {};
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = f.read(kMaxHtmlPictureBytes);
        budget_ -= bytes.size();
        return bytes;
    }

private:
    QString folder_;
    qint64 budget_ = kMaxImportBytes;
};

// Whole megabytes, rounded down: the 64 MB limit prints as 64.
QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

} // namespace

ImportKind importKind(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    // Matches htm, html, shtml and any other suffix that holds htm.
    if (ext.contains(QLatin1String("htm")))
        return ImportKind::Html;
    if (ext == u"doc" || ext == u"docx" || ext == u"odt")
        return ImportKind::Office;
    return ImportKind::Bytes;
}

namespace {

void requireFile(const QString& path, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw StoreError(QStringLiteral("\"%1\" does not exist.").arg(path));
    if (!info.isFile())
        throw StoreError(QStringLiteral("\"%1\" is not a file.").arg(path));
    if (info.size() > limit)
        throw StoreError(QStringLiteral("\"%1\" is too large (at most %2 MB).").arg(path, megabytes(limit)));
}

} // namespace

QByteArray readBounded(const QString& path, qint64 limit)
{
    requireFile(path, limit);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString()));
    // The file may have grown since it was looked at: read one byte more
    // than allowed to notice.
    QByteArray bytes = f.read(limit + 1);
    if (bytes.size() > limit)
        throw StoreError(QStringLiteral("\"%1\" is too large (at most %2 MB).").arg(path, megabytes(limit)));
    if (f.error() != QFileDevice::NoError)
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString()));
    return bytes;
}

QByteArray htmlToDescription(const QByteArray& html, const QString& baseFolder)
{
    // The decoder follows a byte-order mark or a charset the page declares; the text falls back to
    // UTF-8 when the declared charset has no decoder.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(html);
    QString text;
    if (decoder.isValid())
        text = decoder.decode(html);
    else
        text = QString::fromUtf8(html);
    PageDocument doc(baseFolder);
    doc.setHtml(text);
    return writeRtf(doc);
}

QByteArray importDescription(const QString& path, const std::function<bool()>& keepGoing)
{
    switch (importKind(path)) {
    case ImportKind::Html:
        return htmlToDescription(readBounded(path, kMaxImportBytes), QFileInfo(path).absolutePath());
    case ImportKind::Office: {
        // Checked before the conversion, so a missing or oversize file fails before the converter
        // is started.
        requireFile(path, kMaxImportBytes);
        QByteArray rtf = convertWithOffice(path, QStringLiteral("rtf"), kMaxImportBytes, keepGoing);
        // The converter's output is accepted only when it reads as RTF.
        if (!isRtf(rtf))
            throw StoreError(QStringLiteral("The office suite did not make rich text of \"%1\".").arg(path));
        return rtf;
    }
    case ImportKind::Bytes:
        break;
    }
    const QByteArray bytes = readBounded(path, kMaxImportBytes);
    if (isRtf(bytes))
        return bytes;
    // Plain text (UTF-8 when valid, else windows-1252) as rich text.
    return plainTextToRtf(rtfToPlainText(bytes));
}

} // namespace folian::descr
