/*
 * Runs the viewer's single catalogue session. One CatalogueDocument is made at construction, with
 * ViewingPasswords and ReadingMarks bound to it. Opening first closes whatever is shown, opens for
 * inspection, loads the marks and may select the closed branch that hides the remembered position.
 * Closing stores the last branch and its caret, saves the marks, discards the working copy and
 * adds the path to the recent files. Link jumps and back or forward steps go through a LinkHistory
 * made over the catalogue at each call, and every change emits historyChanged.
 */
#include "ViewerSession.h"

#include "ReadingTexts.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "links/CatalogueLinks.h"
#include "store/StoreError.h"
#include "tree/CatalogueDocument.h"

#include <QDir>

namespace folian {

using K = Settings::Key;

// passwords_ is parented to the session, so Qt deletes it. marks_ keeps a reference to *doc_, so
// both must be made after doc_, as the member order ensures.
ViewerSession::ViewerSession(Settings* settings, BadgeImages* badges, QObject* parent)
    : QObject(parent), settings_(settings), doc_(std::make_unique<CatalogueDocument>(1, settings, badges))
{
    passwords_ = new ViewingPasswords(*doc_, this);
    marks_ = std::make_unique<ReadingMarks>(*doc_);
}

// A catalogue still open here is only discarded. No last branch, marks or recent file are written,
// because that is close()'s work.
ViewerSession::~ViewerSession()
{
    if (doc_->isOpen())
        doc_->discard();
}

bool ViewerSession::isOpen() const { return doc_->isOpen(); }

bool ViewerSession::open(const QString& path)
{
    // Closing first stores the previous catalogue's position and marks. A failed open below
    // therefore leaves no catalogue open.
    close();
    CatalogueDocument::OpenOptions options;
    options.purpose = OpenPurpose::Inspect;
    // A tree file and table that do not match are shown as far as they go;
    // the repair is the editor's.
    options.offerRepair = false;
    if (doc_->open(path, options) != CatalogueDocument::OpenResult::Opened)
        return false;
    // Without settings the marks are loaded with an empty configuration-file path.
    marks_->load(settings_ ? settings_->configFile() : QString());
    showClosedLastBranch();
    Q_EMIT historyChanged();
    return true;
}

void ViewerSession::showClosedLastBranch()
{
    // A remembered branch inside a closed one: the closed branch is shown
    // (with its password box) rather than the first branch.
    if (!settings_ || !settings_->boolean(K::RememberPos))
        return;
    const auto last = settings_->lastBranch(doc_->path());
    // A missing entry, or a cID of 0 or less, means that no branch was remembered.
    if (!last || last->cID <= 0)
        return;
    const auto record = doc_->catalog().Table->findByCid(last->cID);
    if (!record)
        return;
    const int index = doc_->tree().findByItemId(record->ItemID);
    // closedAt gives nullptr for a branch that can be seen; nothing is selected here then.
    if (TreeNode* closed = ViewingPasswords::closedAt(doc_->tree().nodeAt(index)))
        doc_->select(closed);
}

void ViewerSession::close()
{
    if (!doc_->isOpen())
        return;
    const QString path = doc_->path();
    if (settings_) {
        Settings::LastBranch last;
        // With RememberPos off, a default-constructed LastBranch is stored for the path. With no
        // caret source, the caret kept is 0.
        if (settings_->boolean(K::RememberPos))
            if (const auto record = doc_->recordOf(doc_->current()))
                last = {int(record->cID), caret_ ? caret_() : 0};
        settings_->setLastBranch(path, last);
    }
    // Marks are saved before discard, while current() still names the branch that was shown.
    saveMarks();
    // Only the working copy goes.
    doc_->discard();
    marks_->reset();
    if (settings_)
        settings_->addRecentFile(path);
    Q_EMIT historyChanged();
}

void ViewerSession::saveMarks()
{
    // The window's callback comes first. Without it, only bookmarksOn is taken from the Bookmarks
    // setting, and the other fields keep their defaults.
    ReadingMarks::CloseState state;
    if (closeState_)
        state = closeState_();
    else if (settings_)
        state.bookmarksOn = settings_->boolean(K::Bookmarks);
    try {
        // The caret of the branch shown is kept whether or not bookmarks are on.
        if (doc_->current() && !doc_->currentClosed())
            marks_->setBookmark(doc_->current(), caret_ ? caret_() : 0);
        // A CatalogueChanged result becomes a warning and a StoreError becomes an error message.
        // Neither one stops the close that follows.
        if (marks_->save(settings_ ? settings_->configFile() : QString(), state) == ReadingMarks::Saved::CatalogueChanged)
            prompter().message(QStringLiteral("%1\n%2").arg(
                                   QDir::toNativeSeparators(doc_->path()),
                                   tx(texts::MarksNotWritten)),
                               Severity::Warning);
    } catch (const StoreError& e) {
        prompter().message(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(doc_->path()), e.message()),
                           Severity::Error);
    }
}

links::BranchLookup ViewerSession::branchLookup() const
{
    // With nothing open, the lookup finds no branch for any cid.
    if (!doc_->isOpen())
        return [](qint64) { return std::optional<links::LinkedBranch>(); };
    return links::catalogueBranchLookup(*doc_->catalog().WorkTable, doc_->tree());
}

bool ViewerSession::jump(qint64 cid, const QString& linkTarget, const QString& anchor)
{
    // The source is read before selecting, because selectCid changes current(). With no current
    // record the jump still happens but is not recorded.
    const auto source = doc_->recordOf(doc_->current());
    if (!doc_->selectCid(cid))
        return false;
    if (source)
        links::LinkHistory(doc_->catalog()).recordJump({source->cID, linkTarget}, {cid, anchor});
    Q_EMIT historyChanged();
    return true;
}

links::LinkHistory::Step ViewerSession::back(Thl* reached)
{
    // The history is reached through a LinkHistory built over the catalogue on each call. The
    // lambda tells it whether an entry's branch could be shown.
    const auto step = links::LinkHistory(doc_->catalog()).back([this](const Thl& e) { return doc_->selectCid(e.cID); },
                                                                reached);
    Q_EMIT historyChanged();
    return step;
}

links::LinkHistory::Step ViewerSession::forward(Thl* reached)
{
    const auto step = links::LinkHistory(doc_->catalog()).forward(
        [this](const Thl& e) { return doc_->selectCid(e.cID); }, reached);
    Q_EMIT historyChanged();
    return step;
}

bool ViewerSession::canGoBack() const
{
    // A closed session answers false without touching the catalogue.
    return doc_->isOpen() && links::LinkHistory(doc_->catalog()).canGoBack();
}

bool ViewerSession::canGoForward() const
{
    return doc_->isOpen() && links::LinkHistory(doc_->catalog()).canGoForward();
}

} // namespace folian
