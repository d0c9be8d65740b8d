#pragma once
// A description (or the selected part of it) written to a file as rich
// text, plain text or an HTML page.  The file name always carries the
// extension of the chosen type, and the file is replaced whole or not at all.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QTextCursor;
class QTextDocument;

namespace folian::descr {

enum class ExportType { Rtf, Text, Html };

// "rtf", "txt", "htm": the extension a file of the type gets.
QString exportExtension(ExportType type);
// path with its extension (the part after the last dot of the file name)
// replaced by the type's, or the type's appended when it has none.
QString exportPath(const QString& path, ExportType type);

// A file name (without folder or extension) made from a branch's caption
// for a save dialog to suggest: characters that are unsafe or awkward in
// file names on any common system become "_", blanks and dots at either end
// go, at most 80 characters are kept; empty when nothing usable is left.
QString fileNameFromCaption(const QString& caption);

// The bytes of a file of the given type for doc: RTF as the codec writes
// it, plain text in UTF-8, or an HTML page (UTF-8) with the pictures inside
// it as data addresses, titled title.
QByteArray exportBytes(const QTextDocument& doc, ExportType type, const QString& title = {});
// A picture of a description as a file would hold it.
struct Picture {
    QByteArray bytes;
    QString extension = QStringLiteral("png"); // "png" or "jpg"
};
// Where a page finds its n-th picture (0-based): the address written into
// the page.  An empty address leaves the picture out.
using PictureAddress = std::function<QString(const Picture& picture, int n)>;

// The HTML page of doc titled title; its pictures inside it as data
// addresses, or where address puts them.
QString htmlPage(const QTextDocument& doc, const QString& title, const PictureAddress& address = {});

// A document of the selected part of the cursor's document, pictures
// included.
std::unique_ptr<QTextDocument> selectionDocument(const QTextCursor& selection);

// Replaces the file at path with bytes atomically: written beside it and
// renamed over it, so an interruption leaves the old file.  StoreError on
// failure.
void writeFileAtomic(const QString& path, const QByteArray& bytes);

} // namespace folian::descr
