#pragma once
// One open catalogue, without any window: the catalogue context (TCatalog),
// its tree, the current branch and the description record bound to it.  It
// opens, adopts, saves and closes catalogues with every rule of opening and
// closing, asks its questions through the prompter, and changes the tree
// only through its own functions, each of which signals what changed.  Views
// adapt to the signals: CatalogueTreeModel turns them into model changes,
// the description editors follow the record, a panel follows the current
// branch.  The editor keeps two (one per panel), the viewer and the command
// line one each.
//
// Every editing function refuses, and returns false or nullptr, what the
// state forbids: no catalogue, a review-only catalogue, a closed branch.
// Store failures are shown through the prompter and leave the catalogue as
// it was.
#include "BranchArrangement.h"
#include "BranchEditing.h"
#include "BranchProtection.h"
#include "CatalogueSave.h"
#include "CatalogueSession.h"
#include "CatalogueSearch.h"
#include "CatalogueTree.h"
#include "SearchIndex.h"
#include "TreeRepair.h"
#include "store/Catalog.h"
#include "store/StoreError.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace folian {

class BadgeImages;
class DescriptionRecord;
class Settings;
class TableDescriptionRecord;
class WorkingCopyLock;
struct RecoveryNote;

// The user declined what an opening needed (the repair of a tree file and
// table that do not match): the opening ends with nothing more to say.
class OpeningDeclined : public StoreError {
public:
    OpeningDeclined() : StoreError(QString()) {}
};

class CatalogueDocument : public QObject {
    Q_OBJECT
public:
    // settings (the remembered branches, recent files, saving options and
    // the catalogue password) and badges (where branch bitmaps go) may be
    // null: a command-line document remembers nothing and shows no pictures.
    CatalogueDocument(int tag, Settings* settings, BadgeImages* badges, QObject* parent = nullptr);
    ~CatalogueDocument() override;

    // ------------------------------------------------------------ state
    int tag() const { return tag_; }
    const TCatalog& catalog() const { return cat_; }
    // The context itself, for the store's routines and field edits; the tree
    // and the opening state change only through this class.
    TCatalog& catalog() { return cat_; }
    const CatalogueTree& tree() const { return tree_; }
    // The current record as the description editors see it.
    DescriptionRecord* record() const;

    bool isOpen() const { return cat_.isOpen() && !cat_.BaseName.isEmpty(); }
    bool isNew() const { return cat_.isNew(); }
    bool reviewOnly() const { return cat_.ReviewOnly; }
    bool hasBranches() const { return !tree_.isEmpty(); }
    // Folder + BaseName + Ext.
    QString path() const { return cat_.catalogPath(); }
    // Save as chose a new place that is written at the next save or close.
    bool saveAsPending() const { return saveAs_; }
    // Anything to save: a new catalogue, a pending Save as or conversion, or a
    // change of any field but ItemID and sp (what enables Save).
    bool hasUnsavedChanges() const;
    // The modified test closing applies.
    Modification closingModification(bool force = false) const;

    // The current branch (nullptr when none) and the one before it.
    TreeNode* current() const { return current_; }
    qint32 previousBranch() const { return previousBranch_; }
    // The current branch is closed (protected from viewing).
    bool currentClosed() const;
    // The current branch has an editing password.
    bool currentEditProtected() const;
    // The record of a node (nothing for a node without one).
    std::optional<BranchRecord> recordOf(const TreeNode* node) const;

    // The caret of the description shown for this catalogue: stored as the
    // bookmark and the remembered branch when closing.  Zero without one.
    void setCaretSource(std::function<int()> caret) { caret_ = std::move(caret); }
    // Refuse review-only catalogues (the editor's second panel).
    void setRefusesReviewOnly(bool on) { refusesReviewOnly_ = on; }

    // ------------------------------------------------------------ opening and closing
    enum class OpenResult {
        Opened,     // the catalogue is open
        Unchanged,  // it was open already here (or nothing was named)
        Failed,     // refused or failed; the message was shown, nothing is open
        Cancelled,  // closing the catalogue open before was cancelled
        ReviewOnly, // refused: a review-only catalogue where none is shown
    };
    struct OpenOptions {
        OpenPurpose purpose = OpenPurpose::Edit;
        // The catalogue password; empty: the settings' one, else the built-in one.
        QString password;
        // A catalogue opened for editing whose tree file and table do not
        // match is offered the repair (refused when the user declines).
        // Without it the caller looks at treeLoad() itself.
        bool offerRepair = true;
    };
    // Opens the catalogue file path (an extension other than ".fln" means the
    // archive; none means ".fln"), closing the one open before (with its
    // question).  Opening the catalogue already open, or its own working
    // copy, does nothing.  The last branch is restored when the settings say
    // so; the catalogue leaves the recent-files list.
    OpenResult open(const QString& path, const OpenOptions& options);
    OpenResult open(const QString& path) { return open(path, OpenOptions()); }
    // The opening itself, for callers that report failures their own way:
    // the catalogue open before is dropped without a question, and a
    // failure throws StoreError (PasswordCancelled when no password was
    // given) with nothing shown.  False when a review-only catalogue was
    // refused.
    bool load(const QString& path, const OpenOptions& options);
    // What the last load found (lines, records, matched).
    const TreeLoadResult& treeLoad() const { return treeLoad_; }
    // Makes a tree file and table that do not match whole again (the tree
    // is rebuilt); the catalogue is then written at the next save.
    TreeRepair repairTreeTable();
    // A new catalogue (never saved, no branch yet): asks whether to encrypt it.
    OpenResult openNew();
    // Takes up a working copy an earlier run left unsaved; `lock` keeps it
    // from a second editor.  The catalogue opens marked modified.
    OpenResult adopt(const RecoveryNote& note, std::unique_ptr<WorkingCopyLock> lock);

    // CloseCatalog: a modified catalogue is saved when forced, when a
    // conversion or Save as is pending, or when the user says so; a new one
    // asks for its place first.  With closeAfter the catalogue then ends here
    // (working copy deleted; the main panel's catalogue goes to the top of the
    // recent files).  The remembered branch is written in any case.  False
    // when the user cancelled or the save failed: the catalogue stays open,
    // unchanged.
    bool close(bool force = false, bool closeAfter = true);
    // Save: writes the catalogue and keeps it open on the same branch.  A new
    // catalogue asks for its place and is opened from there.
    bool save();
    // Save as: the catalogue's place becomes path (".fln" or ".flz"), written
    // at the next save or close, replacing what is there.  reviewOnly also
    // marks the catalogue review only.
    bool saveAs(const QString& path, bool reviewOnly);
    // Cancel all changes: drops the working copy and opens the catalogue from
    // its own files again (a new catalogue starts afresh, empty).
    OpenResult revert();
    // Closes without a question or a save and deletes the working copy.
    void discard();
    // Rebuilds the working files compactly; written at the next save.
    bool optimize();
    // Autosave: the working tree file and the recovery note of a catalogue
    // with unsaved changes (no note for one without).
    void autosave();
    // Keeps the working copy for the next start (a note and a lock); false
    // (after the message) when the note cannot be written.
    bool keepForRecovery();
    // The catalogue's own files before a pending Save as (its path otherwise).
    QString ownFiles() const { return origin_.isEmpty() ? path() : origin_; }

    // ------------------------------------------------------------ branches
    // Makes node the current branch (nullptr: none): the record follows.
    bool select(TreeNode* node);
    bool selectItemId(qint32 itemId);
    bool selectCid(qint64 cid);
    // Adds a branch named `name` at place relative to the current branch,
    // with its record; selects it when asked.  Marks the tree changed.
    TreeNode* insert(InsertPlace place, const QString& name, const NewBranch& branch = {}, bool select = true);
    // Deletes node with its descendants and their records; the branch after
    // it (or before it, or its parent) becomes current if the current one went.
    bool remove(TreeNode* node);
    // Renames node (trimmed, made safe for the tree file); NN follows.
    bool rename(TreeNode* node, const QString& text);
    // Moves node under newParent before child `position` (as counted before
    // the move; -1 appends).  Refuses a move into the node's own subtree.
    bool move(TreeNode* node, TreeNode* newParent, int position);
    // Moves node to `placement` relative to target when canMoveTo allows.
    bool moveTo(TreeNode* node, TreeNode* target, Placement placement);
    // Sorts the children of node by name (nullptr: sort all, the top level
    // and the children of each top-level branch).  Marks the tree changed,
    // so that a sort alone is kept by the next save.
    bool sort(TreeNode* node);
    // The current branch with its sub-branches for the local clipboard
    // (nothing for a closed branch or one with an active password).
    std::unique_ptr<CopiedBranch> copyCurrent();
    // Pastes copy at placement relative to the current branch (none: the end
    // of the top level) and returns the new branch.
    TreeNode* paste(const CopiedBranch& copy, Placement placement, bool fullDuplication);
    // The badge of node: a built-in one (1..80; -1 none), which removes a
    // stored bitmap; or a 16x16 bitmap stored in the record (ImageInd -1).
    bool setBadge(TreeNode* node, int imageIndex);
    bool setBadgeBitmap(TreeNode* node, const QImage& bitmap);
    // Gives every sibling of node (node included) node's badge, a stored
    // bitmap as each sibling's own copy.
    bool setLevelBadge(TreeNode* node);
    // Lifts the protection of every branch closed with this password (the
    // catalogue is not marked modified: saving or closing closes them again).
    void liftPasswords(const QString& typed);
    // For reading only: shows (closed = false) or hides again the branch of
    // node for this opening.  Only the node's mark in memory changes; the
    // record and its passwords are left as they are.
    void setViewClosed(TreeNode* node, bool closed);
    // The lock of node's record (Open without a record).
    BranchLock lockOf(const TreeNode* node) const;
    // Closes the current branch with typed guarding flags; an empty typed
    // removes its protection for good.  Refused on a closed branch.
    bool setPassword(const QString& typed, const ProtectionFlags& flags);
    // Puts the current branch's lifted password back.
    bool restorePassword();
    // Puts every lifted password back.
    void restoreAllPasswords();
    // A password was lifted since opening, saving or restoring all.
    bool passwordsLifted() const { return lifted_; }
    // Fills a new catalogue from marked-up text: the first imported branch
    // renames the first branch, the others follow it with their records and
    // descriptions; the first branch becomes current.  On a store failure
    // (after its message) the tree is as it was before.
    bool buildFromImport(const TextImportResult& imported);
    // A change of one field of the current record: its change flag is set
    // (nothing in a review-only catalogue).
    void markChanged(ChangeFlag flag);

    // ------------------------------------------------------------ search
    // The search index of the open catalogue, beside its working copy; made
    // on first use and kept up to date by the table (nullptr when no
    // catalogue is open).
    SearchIndex* searchIndex();
    // Whether node's description may hold needle, for the walks of Find
    // next: the current branch always may (its text may have edits not yet
    // posted); without an index every branch may.
    CandidateFn searchCandidates(QStringView needle);

Q_SIGNALS:
    // The whole tree is replaced (opening, closing).
    void aboutToReset();
    void resetDone();
    void nodeAboutToBeInserted(folian::TreeNode* parent, int row);
    void nodeInserted(folian::TreeNode* node);
    void nodeAboutToBeRemoved(folian::TreeNode* node);
    void nodeRemoved(folian::TreeNode* parent, int row);
    void nodeAboutToBeMoved(folian::TreeNode* node, folian::TreeNode* newParent, int row);
    void nodeMoved(folian::TreeNode* node);
    // Children change their order (sorting); nodes stay the same.
    void aboutToReorder();
    void reordered();
    // Caption, badge or protection of a node changed.
    void nodeChanged(folian::TreeNode* node);
    // Another branch is current (nullptr: none).
    void currentChanged(folian::TreeNode* current);
    // The opened branch puts the description caret here (the remembered position).
    void caretRestored(int position);
    // Opened, closed, review only, another place.
    void stateChanged();
    void modifiedChanged();
    // An older catalogue is converted while it opens: a window may say so.
    void conversionStarted();
    void conversionFinished();
    // Opening has reached its tree load (the splash says so at start-up).
    void opening();

private:
    void loadTree(bool offerRepair);
    void restoreLastBranch();
    void resetTree(const std::function<void()>& change);
    bool chooseNewTarget();
    void lockWorkingCopy();
    int caret() const { return caret_ ? caret_() : 0; }
    QString password(const OpenOptions& o) const;
    void finishOpening();
    // The current branch's lock changed: the record follows (a closed
    // branch shows no description).
    void protectionChanged(const std::vector<TreeNode*>& nodes, bool currentWasClosed);

    int tag_;
    Settings* settings_;
    BadgeImages* badges_;
    TCatalog cat_;
    // After cat_: it is told of the table's changes while the table lives.
    std::unique_ptr<SearchIndex> index_;
    QString indexBase_;
    CatalogueTree tree_;
    TreeLoadResult treeLoad_;
    TreeNode* current_ = nullptr;
    qint32 previousBranch_ = -1;
    std::unique_ptr<TableDescriptionRecord> record_;
    std::function<int()> caret_;
    bool refusesReviewOnly_ = false;
    bool lifted_ = false;
    // Save as: the new place is written at the next save; its earlier
    // versions are replaced rather than kept.
    bool saveAs_ = false;
    bool replaceTarget_ = false;
    QString origin_;
    QString newTarget_; // where a new catalogue was saved, to open it from there
    std::unique_ptr<WorkingCopyLock> lock_;
    QString lockedWork_;
    // Set while the tree changes shape (views then follow, not lead).
    bool restructuring_ = false;
    struct Restructuring {
        explicit Restructuring(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
        ~Restructuring() { flag_ = was_; }
        bool& flag_;
        bool was_;
    };
};

} // namespace folian
