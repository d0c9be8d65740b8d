/*
 * Lists a folder as indented lines for a listing, optionally with a link for each file. Scanner
 * walks depth-first from the root line: in each folder it writes the files, sorted by a
 * numeric-aware collator and filtered by extension, then each subfolder as "/name" followed by
 * that subfolder's contents, one four-space step deeper. tick counts every file and folder line
 * and ends the whole scan when the entry limit is reached or progress returns false. Canonical
 * paths keep the walk inside the chosen folder and enter each folder only once. listFolder
 * normalises the path and checks that it is a folder before scanning.
 */
#include "FolderListing.h"

#include "TreeFile.h"
#include "common/InterfaceTexts.h"
#include "store/StoreError.h"
#include "store/TextLimits.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace folian {
namespace {

constexpr Text kUnreadable{"Messages", "FolderUnreadable", "(this folder cannot be read)"};
const QString kStep = QStringLiteral("    ");

// The text after the last dot: "a.tar.gz" gives "gz", and a name without a dot gives an empty
// string.
QString extensionOf(const QString& name)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// A leading dot is kept, so ".profile" stays whole.
QString withoutExtension(const QString& name)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot <= 0 ? name : name.left(dot);
}

bool inside(const QString& path, const QString& root)
{
    // The separator is added so that "/data/ab" does not count as inside "/data/a".
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

class Scanner {
public:
    Scanner(const QString& root, const ListingOptions& o, const ListingProgress& p)
        : root_(root), rootCanonical_(QFileInfo(root).canonicalFilePath()), o_(o), progress_(p)
    {
        collator_.setNumericMode(true);
        // With no replace text given, relative links are made against the chosen folder.
        if (o_.replace.isEmpty())
            o_.replace = root;
    }

    void run()
    {
        r_.lines.push_back({root_, true, {}, {}, {}});
        visited_.insert(rootCanonical_);
        list(root_, kStep, 0);
    }

    ListingResult result() { return std::move(r_); }

private:
    // False when the scan must end (stopped or a limit reached).
    bool tick()
    {
        ++r_.entries;
        // The entry is counted before the check, so the scan ends as soon as the count reaches
        // kMaxListingEntries.
        if (r_.entries >= kMaxListingEntries) {
            r_.truncated = true;
            return false;
        }
        if (progress_ && !progress_(r_.entries)) {
            r_.stopped = true;
            return false;
        }
        return true;
    }

    void sortByName(QFileInfoList& list) const
    {
        // Numeric mode sorts "file2" before "file10".
        std::sort(list.begin(), list.end(),
                  [this](const QFileInfo& a, const QFileInfo& b) { return collator_.compare(a.fileName(), b.fileName()) < 0; });
    }

    bool list(const QString& folder, const QString& indent, int depth)
    {
        const QFileInfo self(folder);
        // An unreadable folder gets a marker line, and the scan goes on with its siblings.
        if (!self.isReadable() || !self.isExecutable()) {
            r_.lines.push_back({indent + unreadableFolderText(), false, {}, {}, {}});
            return true;
        }
        const QDir dir(folder);
        const QDir::Filters common = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        if (o_.files) {
            // Every file is counted by tick, including those the extension filter drops.
            QFileInfoList files = dir.entryInfoList(QDir::Files | common, QDir::Unsorted);
            sortByName(files);
            for (const QFileInfo& f : files) {
                if (passesExtensionFilter(f.fileName(), o_.mask, o_.exclude))
                    addFile(folder, f.fileName(), indent);
                if (!tick())
                    return false;
            }
        }
        // Without nesting, only the chosen folder's subfolders are listed and entered; their files
        // are shown, but nothing deeper.
        if (!o_.nested && depth > 0)
            return true;
        QFileInfoList folders = dir.entryInfoList(QDir::Dirs | common, QDir::Unsorted);
        sortByName(folders);
        for (const QFileInfo& d : folders) {
            // The folder line is written before the checks below, so a folder that is not entered
            // still appears by name.
            r_.lines.push_back({indent + QLatin1Char('/') + withoutControls(d.fileName()), true, {}, {}, {}});
            if (!tick())
                return false;
            const QString path = folder + QLatin1Char('/') + d.fileName();
            // Follow a folder only once, and never out of the chosen folder:
            // symbolic links (and bind mounts) cannot make the scan loop.
            const QString canonical = d.canonicalFilePath();
            // An empty canonical path, such as from a broken link, is not followed either.
            if (canonical.isEmpty() || !inside(canonical, rootCanonical_) || visited_.contains(canonical))
                continue;
            // Hitting the depth limit marks the result as truncated but keeps listing the folder's
            // siblings.
            if (depth + 1 >= kMaxListingDepth) {
                r_.truncated = true;
                continue;
            }
            visited_.insert(canonical);
            if (!list(path, indent + kStep, depth + 1))
                return false;
        }
        return true;
    }

    void addFile(const QString& folder, const QString& name, const QString& indent)
    {
        const QString visibleName = withoutControls(name);
        // A name with control characters gets no link: its path could not be
        // written back as the same file name.
        if (!o_.links || visibleName != name) {
            // Lines without a link keep the extension even when hideExtension is set.
            r_.lines.push_back({indent + visibleName, false, {}, {}, {}});
            return;
        }
        const QString visible = o_.hideExtension ? withoutExtension(name) : name;
        // The link always names the real file, even when its visible text drops the extension.
        const QString target = listingLinkTarget(folder + QLatin1Char('/') + name, o_.relative, o_.replace);
        r_.lines.push_back({indent + visible, false, target, indent, visible});
    }

    QString root_;
    QString rootCanonical_;
    ListingOptions o_;
    const ListingProgress& progress_;
    QCollator collator_;
    QSet<QString> visited_;
    ListingResult r_;
};

} // namespace

QString unreadableFolderText() { return tx(kUnreadable); }

bool passesExtensionFilter(const QString& fileName, const QString& mask, bool exclude)
{
    // The mask is a list of extensions between slashes. With "/txt/jpg/", the key for "a.TXT" is
    // "/txt/", which matches case-insensitively. exclude turns the match into a rejection. A name
    // without an extension gives the key "//".
    if (mask.isEmpty())
        return true;
    const QString key = QLatin1Char('/') + extensionOf(fileName).toLower() + QLatin1Char('/');
    const bool listed = mask.toLower().contains(key);
    return listed != exclude;
}

QString listingLinkTarget(const QString& path, bool relative, const QString& replace)
{
    // Only the first occurrence of replace becomes "."; path "/data/docs/a.txt" with replace
    // "/data" gives "./docs/a.txt". Without a match, the path is returned unchanged.
    if (!relative || replace.isEmpty())
        return path;
    const int at = int(path.indexOf(replace));
    if (at < 0)
        return path;
    QString out = path;
    out.replace(at, replace.size(), QStringLiteral("."));
    return out;
}

ListingResult listFolder(const QString& folder, const ListingOptions& options, const ListingProgress& progress)
{
    // Relative paths are made absolute and cleaned, so the root line and every built path share
    // one form.
    QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!QFileInfo(root).isDir())
        throw StoreError(QStringLiteral("\"%1\" is not a folder.").arg(escapeControls(folder)));
    Scanner scanner(root, options, progress);
    scanner.run();
    return scanner.result();
}

} // namespace folian
