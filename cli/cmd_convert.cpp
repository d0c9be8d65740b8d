// folian-cli convert: a description file from one format into another
// (.rtf, .txt, .htm/.html), through the same codec the editor uses.
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/RtfFormat.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/RtfReader.h"
#include "descriptions/RtfWriter.h"
#include "store/StoreError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <vector>

namespace folian::cli {
namespace {

// The format is chosen from the file extension alone, for input and output alike.
enum class Kind { Rtf, Text, Html };

Kind kindOf(const QString& path)
{
    // The suffix is taken after the last dot and lowercased, so .RTF and .Html both match, and
    // notes.rtf.txt counts as Text.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("rtf"))
        return Kind::Rtf;
    if (suffix == QLatin1String("txt"))
        return Kind::Text;
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return Kind::Html;
    // Any other suffix, or none at all, is a usage error raised before any file is opened.
    throw UsageError(QStringLiteral("\"%1\" is no .rtf, .txt, .htm or .html file.").arg(path));
}

// Text files and web pages: UTF-8 when valid, else windows-1252.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // A UTF-8 byte-order mark is dropped before decoding, but the windows-1252 fallback decodes
    // the original bytes, mark included.
    const QString s = utf8.decode(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    // hasError is tested once, after the whole decode, so a single invalid sequence anywhere sends
    // the entire file to windows-1252.
    if (!utf8.hasError())
        return s;
    return QStringDecoder("windows-1252").decode(bytes);
}

// A web page carries its pictures itself: drawable ones become data URLs.
void embedImages(QTextDocument& doc)
{
    struct Found { int position, length; QTextImageFormat format; };
    std::vector<Found> found;   // collected first: changing formats splits fragments
    // The first pass only records each image fragment's position, length and format, and the
    // second pass rewrites them.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.charFormat().isImageFormat())
                found.push_back({frag.position(), frag.length(), frag.charFormat().toImageFormat()});
        }
    }
    for (Found& f : found) {
        // The picture is looked up among the document's resources by the format's name; data
        // QImage cannot decode gives a null image.
        const QImage image = QImage::fromData(doc.resource(QTextDocument::ImageResource, QUrl(f.format.name())).toByteArray());
        if (image.isNull())
            continue;   // metafiles: nothing a browser could draw
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        // Each picture is re-encoded as PNG whatever its source format, and then base64-encoded
        // into the image's name.
        image.save(&buf, "PNG");
        f.format.setName(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        QTextCursor c(&doc);
        // Selecting exactly the recorded span and setting its char format swaps the image
        // reference; later positions stay valid because only formats change, not the text length.
        c.setPosition(f.position);
        c.setPosition(f.position + f.length, QTextCursor::KeepAnchor);
        c.setCharFormat(f.format);
    }
}

void readInto(QTextDocument& doc, const QString& path, Kind kind)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(path, in.errorString()));
    const QByteArray bytes = in.readAll();
    switch (kind) {
    case Kind::Rtf: readRtf(bytes, &doc); break;   // text that is not RTF is read as text
    case Kind::Text: doc.setPlainText(decodeText(bytes)); break;
    case Kind::Html: doc.setHtml(decodeText(bytes)); break;
    }
}

// For HTML, encode embeds the pictures into doc itself before serialising, so the document passed
// in is changed.
QByteArray encode(QTextDocument& doc, Kind kind)
{
    switch (kind) {
    case Kind::Rtf: return writeRtf(doc);
    case Kind::Text: return documentText(doc).toUtf8();
    case Kind::Html: embedImages(doc); return doc.toHtml().toUtf8();
    }
    // Not reached for the three kinds; it only gives the function a return on every path.
    return {};
}

int runConvert(const QStringList& argv)
{
    const Args args = parseArgs(argv, {});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the input and the output file."));
    const QString inPath = args.positional[0], outPath = args.positional[1];
    // Both kinds are resolved before reading, so a bad output extension fails before the input
    // file is touched.
    const Kind inKind = kindOf(inPath), outKind = kindOf(outPath);
    QTextDocument doc;
    readInto(doc, inPath, inKind);
    const QByteArray bytes = encode(doc, outKind);
    // Written beside and renamed, so a failure leaves no half file.
    QSaveFile out(outPath);
    // A short write counts as failure just like a failed open or commit; an uncommitted QSaveFile
    // discards its temporary file.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(outPath, out.errorString()));
    return ExitOk;
}

} // namespace

extern const Command cmdConvert = {
    "convert", "IN OUT",
    "Converts a description file between RTF, plain text and HTML.",
    "The formats follow the file extensions: .rtf, .txt, .htm or .html.  A text file\n"
    "is read as UTF-8 (windows-1252 when it is not valid UTF-8) and written as UTF-8.\n"
    "An existing OUT is replaced.",
    runConvert,
};

} // namespace folian::cli
