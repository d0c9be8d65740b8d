#pragma once
// The tree file (name.txt): one line per branch in pre-order, as many TABs as
// the branch's level followed by its caption.
//
// Written as UTF-8, every line (the last included) ended by CR LF; an empty
// tree is an empty file.  Read: lines end in CR LF, LF or CR; a line that is
// not valid UTF-8 is decoded with the locale's 8-bit code page; a UTF-8 byte
// order mark is skipped.  Each leading TAB and each leading space counts as
// one level; the first line is always top level; a line may be at most one
// level deeper than the line before it, else TreeLevelError.
#include "store/StoreError.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace folian {

struct TreeLine {
    int level = 0;
    QString name;
    bool operator==(const TreeLine&) const = default;
};

// "Invalid level (%d) for item "%s"".
class TreeLevelError : public StoreError {
public:
    TreeLevelError(int level, const QString& name);
    int level;
    QString name;
};

// Parses the bytes of a tree file; throws TreeLevelError on a level jump.
std::vector<TreeLine> parseTreeFile(const QByteArray& bytes);
// Reads path; StoreError when it cannot be read.
std::vector<TreeLine> readTreeFile(const QString& path);

// name as it can stand in a tree line: line breaks become blanks and leading
// TABs and blanks (which would read back as levels) are dropped.
QString lineSafeName(const QString& name);
// Why name cannot be a branch caption, or empty when it can: it holds a
// control character (TAB, ESC, BEL, DEL, ...), which would shift the tree
// file's levels or a listing's columns, or drive a terminal.  Line breaks
// are not asked about: lineSafeName turns them into blanks.
QString branchNameProblem(const QString& name);
// name with every control character (line breaks included) made a blank.
QString withoutControls(const QString& name);
// The tree line of a branch: `level` TABs and the caption.
QString treeLineText(int level, const QString& name);
QByteArray serializeTree(const std::vector<TreeLine>& lines);
// Writes path atomically.
void writeTreeFile(const QString& path, const std::vector<TreeLine>& lines);

// Decodes one line of a text file: UTF-8 when valid, otherwise the locale's
// 8-bit code page (windows-125x by the locale's language).
QString decodeTextLine(const QByteArray& line);
// Splits bytes into lines ending in CR LF, LF or CR (the last line may lack
// an ending); a leading UTF-8 byte order mark is dropped.
std::vector<QByteArray> splitTextLines(const QByteArray& bytes);

} // namespace folian
