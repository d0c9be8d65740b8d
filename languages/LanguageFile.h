#pragma once
// A language file: an INI text of sections and "key=value" lines that names
// every interface text of the programs by a short fixed key.
//
// Language files are outside input (made by translators, downloaded, kept
// from older versions), so reading one never fails: the bytes are decoded by
// the encoding rule below, a file over kMaxLanguageFileBytes is read only up
// to that size, a value over kMaxLanguageValueChars is cut, and a line that
// is neither a section, a key, a comment nor blank is skipped.  Each of these
// leaves a note in problems().
//
// The document keeps every line as read, so changing a value (the language
// tools register new languages in every file) rewrites only that line, and
// comments and the translator's layout stay.  Files are written as UTF-8
// with a byte-order mark, atomically.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace folian::lang {

inline constexpr qint64 kMaxLanguageFileBytes = 1 << 20;
inline constexpr qsizetype kMaxLanguageValueChars = 4096;

// The encoding rule: UTF-8 (with or without a byte-order mark) when the bytes
// are valid UTF-8; otherwise the code page of the file's language: Cyrillic
// (1251) for the languages written in Cyrillic, else Western (1252).  The
// language comes from the Language section's LanguageENG, else from the code
// in the file name ("FolianRUS.lng").
enum class Encoding { Utf8, Cp1251, Cp1252 };
Encoding detectEncoding(const QByteArray& bytes, const QString& fileName = {});
// The code page a language implies: its English name or its three-letter code.
Encoding codePageOfLanguage(const QString& nameOrCode);
QString decodeLanguageText(const QByteArray& bytes, Encoding encoding);

class LanguageFile {
public:
    struct Problem {
        int line; // 1-based; 0 for the file as a whole
        QString what;
    };

    LanguageFile() = default;
    // From the file's bytes; fileName (may be a path) helps the encoding rule.
    static LanguageFile fromBytes(const QByteArray& bytes, const QString& fileName = {});
    static LanguageFile fromText(const QString& text);
    // nullopt when the file does not exist or cannot be read.
    static std::optional<LanguageFile> read(const QString& path);

    Encoding encoding() const { return encoding_; }
    const std::vector<Problem>& problems() const { return problems_; }
    QString problemReport() const; // "line N: what" per line

    bool hasSection(const QString& section) const;
    // Sections in file order (first spelling of each).
    QStringList sections() const;
    // Keys of a section in file order.
    QStringList keys(const QString& section) const;
    // The value, compared without regard to case; nullopt when missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback) const;
    // (key, value) pairs of a section in file order.
    std::vector<std::pair<QString, QString>> entries(const QString& section) const;

    // Replaces the value's line, or adds it at the end of its section (the
    // section at the end of the file when it is missing).
    void setValue(const QString& section, const QString& key, const QString& value);

    // The document's text: every line as read, the changed ones rewritten.
    QString text() const;
    // Writes text() as UTF-8 with a byte-order mark, atomically.  Throws
    // StoreError on failure.
    void write(const QString& path) const;

private:
    enum class Kind { Blank, Comment, Section, Entry, Skipped };
    struct Line {
        Kind kind;
        QString raw;
        QString name;  // section name, or key
        QString value; // entry value
        int section;   // index into sectionNames_ (-1 before the first section)
    };
    void parse(const QString& text);
    int findSection(const QString& name) const;
    const Line* find(const QString& section, const QString& key) const;

    Encoding encoding_ = Encoding::Utf8;
    std::vector<Line> lines_;
    QStringList sectionNames_;
    std::vector<Problem> problems_;
};

// Writes text as UTF-8 with a byte-order mark, atomically (the language
// tools' save of a whole edited file).  Throws StoreError on failure.
void writeLanguageText(const QString& path, const QString& text);

} // namespace folian::lang
