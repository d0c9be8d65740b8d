#pragma once
// A description from a file: rich text and plain text bytes as they are,
// HTML through the document model, word-processor documents (.doc, .docx,
// .odt) converted to rich text by the office suite first.
//
// Imported files are outside input: every read is bounded in size, the HTML
// reader fetches nothing but pictures beside the page (bounded too), and a
// conversion runs as a separate process with a time limit.  Every failure is
// a StoreError with a message for the user; nothing is half-imported.
#include <QByteArray>
#include <QString>

#include <functional>

namespace folian::descr {

// How a file is read, by its extension (letter case ignored): "htm"
// anywhere in it means HTML; .doc, .docx and .odt go through the office
// suite; everything else is taken as bytes.
enum class ImportKind { Bytes, Html, Office };
ImportKind importKind(const QString& path);

// The largest file read for a description, and the largest picture an HTML
// page may bring along.
inline constexpr qint64 kMaxImportBytes = 64 * 1024 * 1024;
inline constexpr qint64 kMaxHtmlPictureBytes = 16 * 1024 * 1024;

// The stored description (RTF bytes) made from the file at path.  RTF is
// kept byte for byte; other bytes are read as plain text (UTF-8 when valid,
// else windows-1252).  Throws StoreError.  keepGoing is asked often while
// the office suite converts; false stops it (WorkCancelled).
QByteArray importDescription(const QString& path, const std::function<bool()>& keepGoing = {});

// Reads at most limit bytes of path; a larger file, a missing one or one
// that is no regular file: StoreError.
QByteArray readBounded(const QString& path, qint64 limit);

// RTF made from HTML text; relative picture references are looked up in
// baseFolder (when not empty), nothing else is fetched.
QByteArray htmlToDescription(const QByteArray& html, const QString& baseFolder);

} // namespace folian::descr
