#pragma once
// A file kept inside a description (the editor's "Insert object").  There is
// no object framework on this platform, so the file travels as a field
// around the picture that shows it: the instruction names the file and holds
// its bytes, the result is the picture.  Readers that do not know the field
// show the picture, and the description's reader and writer keep both.
#include <QByteArray>
#include <QString>

#include <optional>

class QTextCharFormat;

namespace folian::descr {

struct EmbeddedFile {
    QString name;     // file name without folders
    QByteArray data;  // the file's bytes
};

// The field instruction carrying the file.
QString embeddedFileInstruction(const EmbeddedFile& file);
// The file a field instruction carries, if it is one.
std::optional<EmbeddedFile> embeddedFileFromInstruction(const QString& instruction);

// Marks the (picture) format as showing the file / reads it back.
void setEmbeddedFile(QTextCharFormat& format, const EmbeddedFile& file);
std::optional<EmbeddedFile> embeddedFileOf(const QTextCharFormat& format);

} // namespace folian::descr
