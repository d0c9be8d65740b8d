#pragma once
// The one catalogue the viewer shows, without any window: opening for
// reading, closing, closed branches, following branch links and the link
// history.
//
// Opening works on a working copy made for reading: it waits for a save in
// progress and never renames or deletes the catalogue's own files.  Closing
// keeps the remembered branch and puts the catalogue first in the
// recent-files list; the catalogue's files are written only by the reading
// marks (ReadingMarks), and only their record file.
#include "ReadingMarks.h"
#include "ViewingPasswords.h"
#include "links/LinkFollowing.h"
#include "links/LinkHistory.h"

#include <QObject>

#include <functional>
#include <memory>

namespace folian {

class BadgeImages;
class CatalogueDocument;
class Settings;
class TreeNode;

class ViewerSession : public QObject {
    Q_OBJECT
public:
    // settings and badges may be null (nothing remembered, no pictures).
    ViewerSession(Settings* settings, BadgeImages* badges, QObject* parent = nullptr);
    ~ViewerSession() override;

    CatalogueDocument& document() const { return *doc_; }
    ViewingPasswords& passwords() const { return *passwords_; }
    ReadingMarks& marks() const { return *marks_; }
    // What closing keeps of the marks (the bookmark button, the tabs); without
    // it, the Bookmarks setting and the tabs shown.
    void setCloseState(std::function<ReadingMarks::CloseState()> state) { closeState_ = std::move(state); }
    bool isOpen() const;

    // The description's caret, kept with the remembered branch at closing.
    void setCaretSource(std::function<int()> caret) { caret_ = std::move(caret); }

    // Closes the catalogue shown and opens path (".flz" compressed, anything
    // else a data file).  Failures are shown through the prompter; false
    // then, with no catalogue open.
    bool open(const QString& path);
    // Closes the catalogue shown (nothing when none).
    void close();

    // Lookups of branch links in the open catalogue (closed branches, as
    // opened or not now, count as closed).
    links::BranchLookup branchLookup() const;
    // Shows the branch cid as the end of a followed link and records the
    // jump in the history: from the current branch (remembering the link
    // text linkTarget) to cid (remembering anchor).  False when the branch
    // cannot be shown.
    bool jump(qint64 cid, const QString& linkTarget, const QString& anchor);

    // History steps: the entry reached is put in reached.
    links::LinkHistory::Step back(Thl* reached = nullptr);
    links::LinkHistory::Step forward(Thl* reached = nullptr);
    bool canGoBack() const;
    bool canGoForward() const;

Q_SIGNALS:
    void historyChanged();

private:
    void showClosedLastBranch();
    void saveMarks();

    Settings* settings_;
    std::unique_ptr<CatalogueDocument> doc_;
    ViewingPasswords* passwords_;
    std::unique_ptr<ReadingMarks> marks_;
    std::function<int()> caret_;
    std::function<ReadingMarks::CloseState()> closeState_;
};

} // namespace folian
