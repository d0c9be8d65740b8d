/*
 * Turns text lines into a pre-order list of branches with their description lines, and reads a
 * text file into such lines within a size limit. parseMarkedText starts its list with one branch
 * under the default name, so every line has a branch to go to. readTextFileLines reads the bytes
 * and splits and decodes them with the tree-file helpers.
 */
#include "TextImport.h"

#include "TreeFile.h"
#include "store/CatalogLimits.h"
#include "store/StoreError.h"

#include <QFile>

namespace folian {

QString defaultBranchName() { return QStringLiteral("New branch"); }

TextImportResult parseMarkedText(const QStringList& lines, QChar marker, const QString& defaultName)
{
    TextImportResult r;
    // The first branch exists before any line is read, so the result is never empty and lines
    // before the first branch line go to its description.
    r.branches.push_back({0, defaultName, {}});
    bool seenBranch = false;
    int current = 0;
    int lineNo = 0;
    for (const QString& line : lines) {
        ++lineNo;
        const QString t = line.trimmed();
        if (t.isEmpty() || t.at(0) != marker) {
            r.branches.back().description << line;
            continue;
        }
        // Only the first bad name is recorded; the name is returned unchanged either way, so the
        // import goes on with it.
        auto checkName = [&](const QString& name) {
            if (r.badNameLine == 0 && !branchNameProblem(name).isEmpty()) {
                r.badNameLine = lineNo;
                r.badNameProblem = branchNameProblem(name);
            }
            return name;
        };
        if (!seenBranch) {
            seenBranch = true;
            r.branches.front().name = checkName(t.mid(1).trimmed());
            current = 0;
            continue;
        }
        int k = 0;
        while (k < t.size() && t.at(k) == marker)
            ++k;
        // Example with marker '#': "##Sub" gives k = 2 and level 1; right after the level-0 first
        // branch (current 0), "###X" gives level 2 > 0 + 1 and stops the import.
        const int level = k - 1;
        // A jump, or more branches than a tree file may hold, ends the import.
        if (level > current + 1 || qint64(r.branches.size()) >= kMaxTreeLines) {
            r.stopped = true;
            r.stoppedAtLine = lineNo;
            break;
        }
        r.branches.push_back({level, checkName(t.mid(k).trimmed()), {}});
        current = level;
    }
    return r;
}

QStringList readTextFileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString()));
    QStringList out;
    // Devices and pipes report no size: never read more than the limit.
    const QByteArray bytes = f.read(kMaxImportTextSize + 1);
    // Reading at most one byte past the limit lets a file of exactly kMaxImportTextSize pass while
    // any larger one is caught here.
    if (bytes.size() > kMaxImportTextSize)
        throw StoreError(QStringLiteral("\"%1\" is larger than the %2 MB a text import may read.").arg(path).arg(kMaxImportTextSize >> 20));
    for (const QByteArray& line : splitTextLines(bytes))
        out << decodeTextLine(line);
    return out;
}

} // namespace folian
