#pragma once
// Trees from marked-up text: the branches and descriptions a new catalogue
// gets from a text file.
//
// A branch line is a line whose first character, after leading and trailing
// blanks are removed, is the marker; its level is the number of markers at
// its start less one, its name the rest, trimmed.  The first branch line is
// always level 0 and only its first character is removed; it renames the
// catalogue's first branch.  A branch line more than one level deeper than
// the one before stops the import (what was built stays).  Every other line,
// blank lines included, is appended as a line to the description of the
// branch made last (before any branch line: the first branch).
#include <QString>
#include <QStringList>
#include <vector>

namespace folian {

struct ImportedBranch {
    int level = 0;
    QString name;
    QStringList description; // lines, unchanged
};

struct TextImportResult {
    std::vector<ImportedBranch> branches; // pre-order; never empty
    bool stopped = false;                 // a level jump ended the import
    int stoppedAtLine = 0;                // 1-based line of the jump
    // The first branch line whose name no branch may have (see
    // branchNameProblem), 1-based, and why; 0 when every name is good.
    int badNameLine = 0;
    QString badNameProblem;
};

// The largest text file an import reads.
inline constexpr qint64 kMaxImportTextSize = qint64(64) << 20; // 64 MiB

// Parses text; the first branch starts with defaultName.  An import stops
// (as at a level jump) before it would make more branches than a tree file
// may hold.
TextImportResult parseMarkedText(const QStringList& lines, QChar marker, const QString& defaultName);
// Reads a text file (UTF-8, or the locale's code page for lines that are not
// UTF-8); throws StoreError when it cannot be read or is larger than
// kMaxImportTextSize.
QStringList readTextFileLines(const QString& path);

// The default name of a new branch.
QString defaultBranchName();

} // namespace folian
