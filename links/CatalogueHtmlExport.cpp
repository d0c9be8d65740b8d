/*
 * Writes a catalogue as a folder of static HTML pages: a contents page plus one page for each
 * branch that has a record and is not closed. exportCatalogueHtml checks the folder first.
 * Exporter::run then collects which branches get pages, which are shown closed and which are left
 * out, builds the nested contents list once, writes the contents page and writes the branch pages
 * one by one with progress reporting. Each branch page gets a path back to the contents, its
 * description with links rewritten to page names and pictures saved beside it, and links to its
 * children. Every file written is recorded, so a cancelled or failed export removes them again.
 */
#include "links/CatalogueHtmlExport.h"

#include "descriptions/DescriptionCodec.h"
#include "descriptions/DescriptionExport.h"
#include "links/LinkTokens.h"
#include "store/CatalogTable.h"
#include "store/StoreError.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueDocument.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace folian {
namespace {

// A branch's page file is named by its cID, e.g. cID 42 gives "b42.html"; the same names are used
// in links and in pageOf_.
QString pageName(qint64 cid) { return QStringLiteral("b%1.html").arg(cid); }

QString esc(const QString& s) { return s.toHtmlEscaped(); }

// One page to write: the tree node and the cID of its record, in the order collect() found them.
struct Page {
    const TreeNode* node = nullptr;
    qint64 cid = 0;
};

// Branch links point at the pages; links to branches left out, and links
// of kinds a browser should not follow from a saved page, become text.
void rewriteLinks(QTextDocument& doc, const QHash<qint64, QString>& pages)
{
    // Changes are collected during the scan and applied afterwards, so the fragments being walked
    // are not split or merged under the loop. Only formats change, so the stored positions stay
    // valid.
    struct Change {
        int from, length;
        QString href; // empty: no link
    };
    std::vector<Change> changes;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat fmt = f.charFormat();
            // Only anchor fragments with a non-empty target are considered.
            if (!f.isValid() || !fmt.isAnchor() || fmt.anchorHref().isEmpty())
                continue;
            const QString href = fmt.anchorHref();
            QString target;
            switch (links::linkKind(href)) {
            case links::LinkKind::Branch:
            case links::LinkKind::Popup:
                // A branch or popup link becomes the page of its cID. An unparsable token, or a
                // cID without a page, gives an empty target, which turns the link into text.
                if (const auto token = links::parseBranchToken(href))
                    target = pages.value(token->cID);
                break;
            case links::LinkKind::Web:
            case links::LinkKind::Mail:
                target = href;
                break;
            // Any other kind keeps an empty target and so loses its link.
            default:
                break;
            }
            // Web and mail links come out unchanged and are skipped.
            if (target != href)
                changes.push_back({f.position(), f.length(), target});
        }
    }
    for (const Change& c : changes) {
        QTextCursor cursor(&doc);
        cursor.setPosition(c.from);
        cursor.setPosition(c.from + c.length, QTextCursor::KeepAnchor);
        QTextCharFormat fmt;
        // An empty href clears the anchor flag as well, leaving plain text with the fragment's
        // other formatting.
        fmt.setAnchor(!c.href.isEmpty());
        fmt.setAnchorHref(c.href);
        cursor.mergeCharFormat(fmt);
    }
}

// The inside of the body of a page the document model wrote.
QString bodyOf(const QString& html)
{
    // Example: for "<html><body style=\"a\">Hi</body></html>", start is the '>' closing the body
    // tag and end is the last "</body>", giving "Hi". Without both, the result is empty.
    const qsizetype open = html.indexOf(QLatin1String("<body"));
    const qsizetype start = open < 0 ? -1 : html.indexOf(QLatin1Char('>'), open);
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
    if (start < 0 || end < start)
        return {};
    return html.mid(start + 1, end - start - 1);
}

class Exporter {
public:
    Exporter(const CatalogueDocument& doc, const QString& folder, const HtmlExportAccess& access)
        : doc_(doc), folder_(folder), access_(access)
    {
    }

    // Every file written so far, for removing them again.
    const QStringList& written() const { return written_; }

    // collect() must run first, since the contents and the pages read the sets it fills. The
    // contents page is written before any branch page. After each branch page, progress gets
    // (pages done, total); if it returns false, the run stops after that page with cancelled set.
    HtmlExportResult run(const HtmlExportProgress& progress)
    {
        collect();
        // An empty catalogue name becomes "Catalogue" for the title and for the path links.
        const QString title = doc_.catalog().BaseName.isEmpty() ? QStringLiteral("Catalogue") : doc_.catalog().BaseName;
        title_ = title;
        contents_ = QStringLiteral("<nav class=\"contents\">\n") + contentsOf(doc_.tree().root()) + QStringLiteral("</nav>\n");
        write(QString::fromLatin1(kHtmlContentsPage), frame(title, QString(), QStringLiteral("<h1>") + esc(title) + QStringLiteral("</h1>\n") + contents_));
        HtmlExportResult result;
        result.leftOut = leftOut_;
        result.opened = opened_;
        for (const Page& p : pages_) {
            writePage(p);
            ++result.pages;
            if (progress && !progress(result.pages, int(pages_.size()))) {
                result.cancelled = true;
                break;
            }
        }
        return result;
    }

private:
    // A closed branch is written when a given password opens it, or, when
    // allowed, its password was lifted in this session.
    bool opens(const std::optional<BranchRecord>& record) const
    {
        if (!record)
            return false;
        // Without a password p, the branch opens only when lifting is allowed and it has an sp
        // password. Otherwise any one typed password that verifies against p opens it.
        if (record->p.isEmpty())
            return access_.liftedOpen && !record->sp.isEmpty();
        for (const QString& typed : access_.passwords) {
            if (BranchPassword::verify(typed, record->p))
                return true;
        }
        return false;
    }

    // Walks doc_.tree().nodes() in their order. A node whose parent was already left out is left
    // out and counted, but not shown. A guarded node that cannot be opened is left out but shown
    // closed in the contents. A node without a record gets no page and is not counted, and an
    // opened guarded node counts in opened_.
    void collect()
    {
        for (const TreeNode* node : doc_.tree().nodes()) {
            const TreeNode* parent = node->parent();
            if (parent && excluded_.contains(parent)) {
                excluded_.insert(node);
                ++leftOut_;
                continue;
            }
            const auto record = doc_.recordOf(node);
            // Guarded means the node's protection has ProtectedView, or its record has V set and
            // at least one of the passwords p and sp.
            const bool guarded = (node->protection & ProtectedView)
                                 || (record && record->V && (!record->p.isEmpty() || !record->sp.isEmpty()));
            if (guarded && !opens(record)) {
                excluded_.insert(node);
                closedShown_.insert(node);
                ++leftOut_;
                continue;
            }
            if (!record)
                continue;
            if (guarded)
                ++opened_;
            pages_.push_back({node, record->cID});
            pageOf_.insert(record->cID, pageName(record->cID));
            cidOf_.insert(node, record->cID);
        }
    }

    QString link(const TreeNode* node) const
    {
        // A node with a page links to it by name; any other, such as a closed branch, gives only
        // its escaped name.
        const auto it = cidOf_.find(node);
        if (it == cidOf_.end())
            return esc(node->text);
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(pageName(*it), esc(node->text));
    }

    // Nested lists of the branches under parent; a closed branch shows its
    // name only.
    QString contentsOf(const TreeNode* parent) const
    {
        // Returns an empty string when no child is shown, so no empty list appears. Branches below
        // a closed one are excluded and not in closedShown_, so they never appear.
        const auto& children = parent->children();
        QString html;
        for (const auto& child : children) {
            const TreeNode* node = child.get();
            if (excluded_.contains(node) && !closedShown_.contains(node))
                continue;
            if (html.isEmpty())
                html = QStringLiteral("<ul>\n");
            html += QStringLiteral("<li>") + link(node);
            if (closedShown_.contains(node))
                html += QStringLiteral(" <small>(closed)</small>");
            else
                html += contentsOf(node);
            html += QStringLiteral("</li>\n");
        }
        if (!html.isEmpty())
            html += QStringLiteral("</ul>\n");
        return html;
    }

    QString frame(const QString& title, const QString& path, const QString& body) const
    {
        // The path navigation goes right after the body tag, before the heading. pre-wrap keeps
        // the line breaks and spaces of names and descriptions.
        return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>") + esc(title)
             + QStringLiteral("</title>\n<style>\nbody { font-family: sans-serif; margin: 1em 2em; }\n"
                              "p, li { white-space: pre-wrap; }\nnav.path { font-size: smaller; }\n"
                              "nav.contents { border-top: 1px solid #999; margin-top: 2em; }\n</style>\n</head>\n<body>\n")
             + path + body + QStringLiteral("</body></html>\n");
    }

    void writePage(const Page& p)
    {
        QString path = QStringLiteral("<nav class=\"path\"><a href=\"%1\">%2</a>").arg(QLatin1String(kHtmlContentsPage), esc(title_));
        std::vector<const TreeNode*> ancestors;
        // The root is not part of the path: the loop stops at the node without a parent, so a
        // top-level branch's path is only the contents link.
        for (const TreeNode* a = p.node->parent(); a && a->parent(); a = a->parent())
            ancestors.push_back(a);
        // Ancestors were gathered from the nearest upward and are written from the top down.
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
            path += QStringLiteral(" / ") + link(*it);
        path += QStringLiteral("</nav>\n");

        QTextDocument description;
        descr::loadDescription(description, doc_.catalog().Table->opis(p.cid));
        rewriteLinks(description, pageOf_);
        // Each picture of the description is written beside the page with its 1-based index, e.g.
        // the second picture of cID 12 with extension jpg becomes "b12-2.jpg", and that name is
        // what the page refers to.
        QString body = QStringLiteral("<h1>") + esc(p.node->text) + QStringLiteral("</h1>\n<div class=\"description\">")
                     + bodyOf(descr::htmlPage(description, p.node->text,
                                              [&](const descr::Picture& pic, int n) {
                                                  // Named by the page, so no two pages share a name.
                                                  const QString name = QStringLiteral("b%1-%2.%3").arg(p.cid).arg(n + 1).arg(pic.extension);
                                                  writeBytes(name, pic.bytes);
                                                  return name;
                                              }))
                     + QStringLiteral("</div>\n");
        QString children;
        for (const auto& child : p.node->children()) {
            // Closed children are listed by name without a link.
            if (excluded_.contains(child.get()) && !closedShown_.contains(child.get()))
                continue;
            children += QStringLiteral("<li>") + link(child.get()) + QStringLiteral("</li>\n");
        }
        if (!children.isEmpty())
            body += QStringLiteral("<nav class=\"children\"><ul>\n") + children + QStringLiteral("</ul></nav>\n");
        // The whole contents is repeated on each branch page only while the number of pages is at
        // most kHtmlContentsOnEveryPage.
        if (pages_.size() <= size_t(kHtmlContentsOnEveryPage))
            body += contents_;
        write(pageName(p.cid), frame(p.node->text, path, body));
    }

    void write(const QString& name, const QString& html) { writeBytes(name, html.toUtf8()); }

    // The path is recorded only after the write returns, so a write that throws adds nothing to
    // remove for that file.
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(folder_).filePath(name);
        descr::writeFileAtomic(path, bytes);
        written_ << path;
    }

    const CatalogueDocument& doc_;
    QString folder_;
    const HtmlExportAccess& access_;
    QStringList written_;
    QString title_;
    QString contents_;
    std::vector<Page> pages_;
    QHash<qint64, QString> pageOf_;
    QHash<const TreeNode*, qint64> cidOf_;
    QSet<const TreeNode*> excluded_;
    QSet<const TreeNode*> closedShown_;
    int leftOut_ = 0;
    int opened_ = 0;
};

// rmdir removes only an empty folder and only its last level, so parent folders created by mkpath
// remain.
void removeWritten(const QStringList& files, const QString& folder, bool madeFolder)
{
    for (const QString& f : files)
        QFile::remove(f);
    if (madeFolder)
        QDir().rmdir(folder);
}

} // namespace

HtmlExportResult exportCatalogueHtml(const CatalogueDocument& doc, const QString& folder, const HtmlExportAccess& access,
                                     const HtmlExportProgress& progress)
{
    const QDir dir(folder);
    const bool existed = dir.exists();
    // An existing folder must be completely empty, hidden and system entries included, so the
    // export never mixes with files already there.
    if (existed && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        throw StoreError(QStringLiteral("The folder \"%1\" is not empty.").arg(folder));
    // mkpath also succeeds for a folder that already exists.
    if (!QDir().mkpath(folder))
        throw StoreError(QStringLiteral("Cannot make the folder \"%1\".").arg(folder));
    Exporter exporter(doc, folder, access);
    try {
        HtmlExportResult result = exporter.run(progress);
        // A cancelled export removes its files, and the folder as well when this call made it.
        // pages is reset to 0, while leftOut and opened keep their counts.
        if (result.cancelled) {
            removeWritten(exporter.written(), folder, !existed);
            result.pages = 0;
        }
        return result;
    } catch (...) {
        // Half a set of pages is no export: what was written goes again.
        removeWritten(exporter.written(), folder, !existed);
        throw;
    }
}

} // namespace folian
