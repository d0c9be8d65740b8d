#pragma once
// Folder listings: the tree of a disk folder, optionally with its files, as
// the lines disk scanning writes into a description.
//
// The first line is the chosen folder's path (bold).  A folder listed at
// indentation I (four blanks for the chosen folder) gives its files first,
// one line each (I + name, or a file link), then each sub-folder as a bold
// line I + "/" + name followed by its own listing at I + four blanks.
// Entries are sorted by the user's locale; hidden files are included.
//
// The scan never leaves the chosen folder: a symbolic link to a folder is
// followed only when its target lies inside the chosen folder and has not
// been listed yet, so links cannot loop.  A folder that cannot be read is
// listed with a line saying so and the scan goes on.  Depth and the number
// of entries are bounded; the progress function runs after every entry and
// can stop the scan, keeping what was listed.
#include <QString>

#include <functional>
#include <vector>

namespace folian {

struct ListingOptions {
    bool files = false;     // "Folders and files"
    bool nested = true;     // descend into every level (off: the chosen folder's sub-folders only)
    QString mask;           // extensions between slashes, "/txt/doc/"; empty lists every file
    bool exclude = false;   // list every file except those in the mask
    bool links = false;     // files as file links
    bool hideExtension = false; // a link's visible text without the extension
    bool relative = false;  // link targets with `replace` made "."
    QString replace;        // the part of each path made "."; empty: the chosen folder
};

struct ListingLine {
    QString text;       // indentation and visible text
    bool bold = false;  // the chosen folder and sub-folders
    QString target;     // a file link's target path; empty for plain lines
    QString indent;     // the indentation in front of a link's visible text
    QString visible;    // a link's visible text
};

struct ListingResult {
    std::vector<ListingLine> lines;
    int entries = 0;        // files and folders looked at
    bool stopped = false;   // the progress function stopped the scan
    bool truncated = false; // a limit (entries or depth) was reached
};

inline constexpr int kMaxListingEntries = 250000;
inline constexpr int kMaxListingDepth = 128;

// True when a file of this name passes the filter: its extension (lower
// case, without the dot; empty for none) between slashes occurs in the
// lower-cased mask, or does not when exclude is on.  An empty mask passes
// every file.
bool passesExtensionFilter(const QString& fileName, const QString& mask, bool exclude);

// The target of a file link: path, with the first occurrence of replace
// (case-sensitive) made "." when relative.
QString listingLinkTarget(const QString& path, bool relative, const QString& replace);

// Returns false to stop the scan.
using ListingProgress = std::function<bool(int entries)>;

ListingResult listFolder(const QString& folder, const ListingOptions& options, const ListingProgress& progress = {});

// The line said for a folder that cannot be read.
QString unreadableFolderText();

} // namespace folian
