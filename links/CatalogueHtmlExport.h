#pragma once
// A whole catalogue as a folder of web pages a browser reads offline: one
// page per branch with its description (its pictures as files beside it), the
// path to it and its children, and the contents of the catalogue; links
// between branches become links between the pages.
//
// Branches protected from viewing and everything inside them are left out
// (no page, no text of theirs, links to them become plain text) unless a
// given branch password opens them, or, in the editor, their password was
// lifted in this session.  Page names are made from the branches' permanent
// ids ("b123.html"), never from their captions, so no caption can lead a
// file outside the folder.
#include <QString>
#include <QStringList>

#include <functional>

namespace folian {

class CatalogueDocument;

// Which branches protected from viewing are written after all.
struct HtmlExportAccess {
    // A closed branch one of these passwords opens is written with what is
    // inside it (closed branches inside need a password of their own).
    QStringList passwords;
    // Branches whose password was lifted in this session are written; when
    // false they count as closed.
    bool liftedOpen = false;
};

struct HtmlExportResult {
    int pages = 0;    // branch pages written (the contents page not counted)
    int leftOut = 0;  // branches left out as protected, those inside them included
    int opened = 0;   // protected branches written because a password opened them
    bool cancelled = false; // stopped by progress: everything written was removed
};

// Called after each page with the pages done and the total; returning false
// stops the export.
using HtmlExportProgress = std::function<bool(int done, int total)>;

// Writes the pages of doc into folder, which must be empty or not exist yet
// (StoreError otherwise, and for every write that fails).  A failed or
// stopped export removes what it wrote, and the folder when it made it.
HtmlExportResult exportCatalogueHtml(const CatalogueDocument& doc, const QString& folder,
                                     const HtmlExportAccess& access = {}, const HtmlExportProgress& progress = {});

// The name of the contents page.
inline constexpr const char* kHtmlContentsPage = "index.html";
// The catalogue's contents are repeated on every page up to this many branches;
// larger catalogues link to the contents page instead (the pages would grow
// with the square of the catalogue).
inline constexpr int kHtmlContentsOnEveryPage = 500;

} // namespace folian
