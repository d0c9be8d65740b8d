/*
 * Reads and writes the tree file and holds the text helpers it shares with text import: line
 * splitting at CR LF, LF or CR, per-line decoding, and the checks that keep a caption from
 * changing levels. parseTreeFile walks the bytes itself, turning each line into a TreeLine whose
 * level is its count of leading TABs and spaces. serializeTree writes the reverse form, passing
 * each name through lineSafeName so that a name cannot add levels or lines when read back.
 * readTreeFile and writeTreeFile add the file access, with a size limit on reading and an atomic
 * write.
 */
#include "TreeFile.h"

#include "store/CatalogLimits.h"
#include "store/FileLayer.h"
#include "store/TextLimits.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>

namespace folian {

// The level and name go into the message and are also kept as fields.
TreeLevelError::TreeLevelError(int l, const QString& n)
    : StoreError(QStringLiteral("Invalid level (%1) for item \"%2\"").arg(l).arg(n)), level(l), name(n)
{
}

namespace {

// The code page depends on the system language alone; any language not listed falls back to
// windows-1252.
const char* localeCodePage()
{
    switch (QLocale::system().language()) {
    case QLocale::Russian: case QLocale::Ukrainian: case QLocale::Belarusian: case QLocale::Bulgarian:
    case QLocale::Serbian: case QLocale::Macedonian: case QLocale::Kazakh:
        return "windows-1251";
    case QLocale::Polish: case QLocale::Czech: case QLocale::Slovak: case QLocale::Hungarian:
    case QLocale::Slovenian: case QLocale::Croatian: case QLocale::Romanian: case QLocale::Albanian:
        return "windows-1250";
    case QLocale::Greek: return "windows-1253";
    case QLocale::Turkish: return "windows-1254";
    case QLocale::Hebrew: return "windows-1255";
    case QLocale::Arabic: case QLocale::Persian: case QLocale::Urdu: return "windows-1256";
    case QLocale::Estonian: case QLocale::Latvian: case QLocale::Lithuanian: return "windows-1257";
    case QLocale::Vietnamese: return "windows-1258";
    case QLocale::Thai: return "windows-874";
    default: return "windows-1252";
    }
}

} // namespace

QString decodeTextLine(const QByteArray& line)
{
    // Stateless decoders: each line is decoded on its own, with no bytes carried over from an
    // earlier call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(line);
    if (!utf8.hasError())
        return s;
    QStringDecoder cp(localeCodePage(), QStringDecoder::Flag::Stateless);
    if (cp.isValid())
        return cp.decode(line);
    // Latin-1 maps every byte to one character, so this last resort cannot fail.
    return QString::fromLatin1(line);
}

std::vector<QByteArray> splitTextLines(const QByteArray& bytes)
{
    std::vector<QByteArray> lines;
    // The three bytes are the UTF-8 byte order mark; the first line starts after it.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype n = bytes.size();
    qsizetype i = start;
    while (i < n) {
        const char ch = bytes.at(i);
        if (ch == '\r' || ch == '\n') {
            lines.push_back(bytes.mid(start, i - start));
            // CR LF counts as one ending: the LF is skipped so it makes no empty line. Example:
            // "a\r\n\nb" gives "a", "", "b".
            if (ch == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // A final line without an ending is kept; text ending in a line break adds no empty last line.
    if (start < n)
        lines.push_back(bytes.mid(start));
    return lines;
}

std::vector<TreeLine> parseTreeFile(const QByteArray& bytes)
{
    std::vector<TreeLine> out;
    int previous = -1;
    // The count is checked before each line is added, so a file may hold at most kMaxTreeLines
    // lines.
    auto take = [&](QByteArrayView line) {
        if (qint64(out.size()) >= kMaxTreeLines)
            throw StoreError(QStringLiteral("The tree file has more than the %1 lines a catalogue may.").arg(kMaxTreeLines));
        qsizetype k = 0;
        while (k < line.size() && (line.at(k) == '\t' || line.at(k) == ' '))
            ++k;
        TreeLine t;
        t.name = decodeTextLine(line.sliced(k).toByteArray());
        // Clamped so that a very long run of indentation cannot overflow the int level or previous
        // + 1.
        const int level = k > 1000000 ? 1000000 : static_cast<int>(k);
        // Example: "A", "\tB", "\t\t\tC" give levels 0 and 1, then C at 3 > 1 + 1 throws
        // TreeLevelError(3, "C"). A less indented line may drop any number of levels.
        if (previous < 0)
            t.level = 0; // the first line is top level whatever its indentation
        else if (level > previous + 1)
            throw TreeLevelError(level, t.name);
        else
            t.level = level;
        previous = t.level;
        out.push_back(std::move(t));
    };
    // Lines are taken one by one from the bytes, so reading costs the tree
    // and not a second copy of the file.
    const qsizetype n = bytes.size();
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (qsizetype i = start; i < n; ++i) {
        const char ch = bytes.at(i);
        if (ch != '\r' && ch != '\n')
            continue;
        take(QByteArrayView(bytes).sliced(start, i - start));
        if (ch == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        take(QByteArrayView(bytes).sliced(start));
    return out;
}

std::vector<TreeLine> readTreeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read the tree file \"%1\": %2").arg(path, f.errorString()));
    // The size is checked before reading, and the read itself is bounded at one byte past the
    // limit.
    if (f.size() > kMaxTreeFileSize)
        throw StoreError(QStringLiteral("The tree file \"%1\" is larger than the %2 MiB a catalogue may.")
                             .arg(path).arg(kMaxTreeFileSize >> 20));
    return parseTreeFile(f.read(kMaxTreeFileSize + 1));
}

QString lineSafeName(const QString& name)
{
    QString s = name;
    // Line breaks become blanks before leading TABs and blanks are stripped; only leading ones go,
    // so inner TABs stay.
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    qsizetype k = 0;
    while (k < s.size() && (s.at(k) == QLatin1Char('\t') || s.at(k) == QLatin1Char(' ')))
        ++k;
    // Example: "\t  Notes\nmore" becomes "Notes more".
    return k ? s.mid(k) : s;
}

QString branchNameProblem(const QString& name)
{
    // CR and LF are removed before the check because lineSafeName turns them into blanks when
    // written; the message still shows the whole name, its controls escaped.
    QString plain = name;
    plain.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const std::optional<QChar> c = firstControlCharacter(plain);
    if (!c)
        return {};
    return QStringLiteral("The name \"%1\" holds the control character %2; a branch name cannot hold control "
                          "characters.").arg(escapeControls(name), controlCharacterName(*c));
}

QString withoutControls(const QString& name)
{
    QString s = name;
    for (QChar& c : s)
        if (isControlCharacter(c))
            c = QLatin1Char(' ');
    return s;
}

QString treeLineText(int level, const QString& name)
{
    return QString(level, QLatin1Char('\t')) + lineSafeName(name);
}

QByteArray serializeTree(const std::vector<TreeLine>& lines)
{
    QByteArray out;
    for (const TreeLine& t : lines) {
        // Each name passes through lineSafeName, so no written line begins with blanks the reader
        // would count as levels, and no name splits a line.
        out += QByteArray(t.level, '\t');
        out += lineSafeName(t.name).toUtf8();
        out += "\r\n";
    }
    return out;
}

void writeTreeFile(const QString& path, const std::vector<TreeLine>& lines)
{
    fileops::writeAtomic(path, serializeTree(lines));
}

} // namespace folian
