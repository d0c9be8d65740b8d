#pragma once
// Catalogues for the viewer's tests: two branches closed with one password,
// one with another, and descriptions that link to each other.  Record i has
// cID i + 1 (the order the branches are written in).
#include "common/Settings.h"
#include "editor/EditorFixture.h"

#include <QCryptographicHash>
#include <QFile>

namespace folian::test {

// A branch link as the description's RTF keeps it.
inline QString branchLinkRtf(qint64 cid, const QString& label, const QString& shown)
{
    return QStringLiteral("{\\field{\\*\\fldinst{HYPERLINK \"gopher:(%1;%2)\"}}{\\fldrslt %3}}")
        .arg(cid)
        .arg(label, shown);
}

// Closes the branch with the password typed: protection ProtectedView and
// the password "pw" from makeCatalogue, or another one afterwards.
inline std::vector<BranchSpec> viewerBranches()
{
    return {
        {0, QStringLiteral("Start"), 1, 0, QStringLiteral("See ") + branchLinkRtf(4, QStringLiteral("mark"), QStringLiteral("the notes"))
                                              + QStringLiteral(" and ") + branchLinkRtf(2, QString(), QStringLiteral("the diary"))
                                              + QStringLiteral(" and ") + branchLinkRtf(99, QString(), QStringLiteral("nowhere"))},
        {0, QStringLiteral("Diary"), 2, ProtectedView, QStringLiteral("Secret diary")},
        {1, QStringLiteral("Monday"), 3, 0, QStringLiteral("Inside the diary")},
        {0, QStringLiteral("Notes"), 4, 0, QStringLiteral("Some notes #mark here")},
        {0, QStringLiteral("Letters"), 5, ProtectedView, QStringLiteral("Closed letters")},
        {1, QStringLiteral("To Ann"), 6, 0, QStringLiteral("Dear Ann")},
    };
}

// Hashes of the catalogue's four files, to see that reading changed none.
inline QList<QByteArray> fileSetHashes(const QString& flnPath)
{
    QList<QByteArray> out;
    const QString base = flnPath.left(flnPath.size() - 4);
    for (const char* ext : {".fln", ".idx", ".blb", ".txt"}) {
        QFile f(base + QLatin1String(ext));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        out << QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

// The test catalogue in dir (written afresh) and settings of their own,
// read as at a start.
inline QString makeViewerCatalogue(QTemporaryDir& dir)
{
    return makeCatalogue(dir.filePath(QStringLiteral("cat")), QStringLiteral("books"), viewerBranches());
}
inline std::unique_ptr<Settings> freshSettings(QTemporaryDir& dir)
{
    static int made = 0;
    auto s = std::make_unique<Settings>(
        Settings::Locations::inFolder(dir.filePath(QStringLiteral("settings%1").arg(++made))));
    s->read();
    return s;
}

} // namespace folian::test
