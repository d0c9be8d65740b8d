/*
 * Holds one open catalogue as the editor sees it. It owns the TCatalog with its working copy, the
 * in-memory CatalogueTree, the current branch and the description record, and it turns user
 * commands into store calls plus Qt signals for the views. Opening runs open, load,
 * OpenCatalogueFiles, loadTree, restoreLastBranch and finishOpening in turn. Saving goes through
 * close and CloseCatalog, and discard tears everything down. Each structural tree change is
 * bracketed by a Restructuring guard and before/after signals, during which select refuses. Store
 * errors are caught and shown through prompter(), and edits flag changes through markChanged.
 */
#include "tree/CatalogueDocument.h"

#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/TextScrambler.h"
#include "store/FileSet.h"
#include "store/StoreError.h"
#include "tree/BadgeImages.h"
#include "tree/CatalogueTexts.h"
#include "tree/TableDescriptionRecord.h"
#include "tree/TreeFile.h"
#include "tree/WorkRecovery.h"

#include <QDir>
#include <QCollator>
#include <QFileInfo>
#include <QImage>

namespace folian {
namespace {

using K = Settings::Key;

} // namespace

CatalogueDocument::CatalogueDocument(int tag, Settings* settings, BadgeImages* badges, QObject* parent)
    : QObject(parent), tag_(tag), settings_(settings), badges_(badges),
      record_(std::make_unique<TableDescriptionRecord>(*this))
{
    // cat_.Tag mirrors the document's tag; close adds closed catalogues to the recent files only
    // for tag 1.
    cat_.Tag = tag;
}

CatalogueDocument::~CatalogueDocument()
{
    // The search index is dropped before the tables it reads are closed.
    index_.reset();
    // A working copy left behind by an abnormal end stays for recovery; a
    // catalogue ended normally was closed before.
    cat_.closeTables();
}

SearchIndex* CatalogueDocument::searchIndex()
{
    if (!isOpen()) {
        index_.reset();
        return nullptr;
    }
    // Another working copy (reopened, reverted): a fresh index beside it.
    if (!index_ || indexBase_ != cat_.workBase()) {
        index_.reset();
        indexBase_ = cat_.workBase();
        index_ = std::make_unique<SearchIndex>(*cat_.Table, indexBase_ + QLatin1String(".search"));
    }
    return index_.get();
}

CandidateFn CatalogueDocument::searchCandidates(QStringView needle)
{
    // An empty function returned from here means no index can narrow the search, so every branch
    // is a candidate.
    std::optional<QSet<qint32>> items;
    try {
        SearchIndex* index = searchIndex();
        if (!index)
            return {};
        items = index->candidates(needle);
    } catch (const StoreError&) {
        // A failing index never stops a search: the walk reads every branch.
        index_.reset();
        return {};
    }
    if (!items)
        return {};
    const TreeNode* current = current_;
    // The current branch at call time always passes the filter, whatever the index says.
    return [items = std::move(*items), current](const TreeNode* node) {
        return node == current || items.contains(node->itemId);
    };
}

DescriptionRecord* CatalogueDocument::record() const { return record_.get(); }

bool CatalogueDocument::hasUnsavedChanges() const
{
    // A review-only catalogue counts as unchanged unless a Save As is pending; an unsaved new
    // catalogue, a pending Save As or MustSave always counts as changed.
    if (!isOpen() || (cat_.ReviewOnly && !saveAs_))
        return false;
    if (isNew() || saveAs_ || cat_.MustSave)
        return true;
    // Changes flagged only as ItemID or sp do not make the catalogue count as modified.
    for (int f = 0; f < kChangeFlagCount; ++f)
        if (f != int(ChangeFlag::ItemID) && f != int(ChangeFlag::sp) && cat_.changed(ChangeFlag(f)))
            return true;
    return false;
}

Modification CatalogueDocument::closingModification(bool force) const
{
    const bool bookmarks = settings_ && settings_->boolean(K::Bookmarks);
    return TestModified(cat_, force, saveAs_, bookmarks);
}

bool CatalogueDocument::currentClosed() const { return current_ && (current_->protection & ProtectedView); }

bool CatalogueDocument::currentEditProtected() const { return current_ && (current_->protection & ProtectedEdit); }

std::optional<BranchRecord> CatalogueDocument::recordOf(const TreeNode* node) const
{
    if (!node || !cat_.isOpen())
        return std::nullopt;
    return cat_.Table->findByItemId(node->itemId);
}

QString CatalogueDocument::password(const OpenOptions& o) const
{
    if (!o.password.isEmpty())
        return o.password;
    return settings_ ? settings_->catalogPassword() : defaultCataloguePassword();
}

void CatalogueDocument::resetTree(const std::function<void()>& change)
{
    // restructuring_ is held for the whole reset so select ignores view selections, and current_
    // is cleared before change() may free the node it points to.
    const Restructuring guard(restructuring_);
    Q_EMIT aboutToReset();
    current_ = nullptr;
    try {
        change();
    } catch (...) {
        // On failure the tree is emptied, so views reset to an empty tree before the error goes
        // on.
        tree_.clear();
        Q_EMIT resetDone();
        throw;
    }
    Q_EMIT resetDone();
}

// ---------------------------------------------------------------- opening

CatalogueDocument::OpenResult CatalogueDocument::open(const QString& pathIn, const OpenOptions& options)
{
    const SplitPath sp = splitCataloguePath(pathIn);
    // A path without a base name opens nothing.
    if (sp.base.isEmpty())
        return OpenResult::Unchanged;
    const QString folder = sp.folder.isEmpty() ? QDir::currentPath() + u'/' : sp.folder;

    // Already open here, or its own working copy chosen.
    if (isOpen() && !isNew() && sameCataloguePath(folder, cat_.Folder) && sp.base.compare(cat_.BaseName, Qt::CaseInsensitive) == 0)
        return OpenResult::Unchanged;
    if (isOpen() && sameCataloguePath(folder, workingFolder()) && sp.base == cat_.WorkName)
        return OpenResult::Unchanged;
    // The open catalogue must close first; a cancelled close leaves it open.
    if (isOpen() && !close())
        return OpenResult::Cancelled;
    try {
        // load returns false only when a review-only catalogue is refused.
        if (!load(folder + sp.base + sp.ext, options))
            return OpenResult::ReviewOnly;
    } catch (const PasswordCancelled&) {
        return OpenResult::Failed;
    } catch (const OpeningDeclined&) {
        return OpenResult::Failed;
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Warning);
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

bool CatalogueDocument::load(const QString& pathIn, const OpenOptions& options)
{
    if (isOpen())
        discard();
    const SplitPath sp = splitCataloguePath(pathIn);
    // A path without an extension means the uncompressed ".fln" set.
    const QString path = sp.folder + sp.base + (sp.ext.isEmpty() ? QStringLiteral(".fln") : sp.ext);
    bool converting = false;
    try {
        // The callback fires only if the files need converting; conversionFinished is then emitted
        // on every exit, success or failure.
        OpenCatalogueFiles(cat_, path, password(options), options.purpose, [this, &converting] {
            converting = true;
            Q_EMIT conversionStarted();
        });
    } catch (...) {
        if (converting)
            Q_EMIT conversionFinished();
        // A failed open leaves the catalogue reset before the error goes on.
        cat_.reset();
        throw;
    }
    if (converting)
        Q_EMIT conversionFinished();

    // With refusesReviewOnly_ set, a review-only catalogue is dropped again and counts as not
    // loaded.
    if (refusesReviewOnly_ && cat_.ReviewOnly) {
        discard();
        return false;
    }
    Q_EMIT opening();
    // Repair is offered only when opening for editing with offerRepair set.
    loadTree(options.purpose == OpenPurpose::Edit && options.offerRepair);
    restoreLastBranch();
    // An open catalogue leaves the recent-file list; close adds it back.
    if (settings_)
        settings_->removeRecentFile(path);
    QDir::setCurrent(cat_.Folder);
    finishOpening();
    return true;
}

void CatalogueDocument::finishOpening()
{
    // Opening, creating and adopting all end here: nothing lifted, no change flags, and the record
    // accepts edits.
    lifted_ = false;
    cat_.clearChanges();
    record_->setOpeningComplete(true);
    Q_EMIT stateChanged();
    Q_EMIT modifiedChanged();
}

void CatalogueDocument::loadTree(bool offerRepair)
{
    try {
        resetTree([this] {
            // Each record yields its node's picture. A stored badge bitmap that decodes is
            // appended to the badge images and its index used; otherwise the record's built-in
            // ImageInd is used.
            treeLoad_ = LoadCatalogueTree(cat_, tree_, [this](const BranchRecord& r) {
                if (r.hasBadge && badges_) {
                    const QImage img = QImage::fromData(cat_.Table->badge(r.cID));
                    if (!img.isNull())
                        return badges_->append(img);
                }
                return int(r.ImageInd);
            });
        });
    } catch (const StoreError& e) {
        // The version is read before discard resets the catalogue, so the message can still name
        // it.
        const QString version = cat_.UserMajor + u'.' + cat_.UserMinor;
        discard();
        throw StoreError(tx(texts::CatalogueVersion).arg(version, e.message()));
    }
    previousBranch_ = -1;
    // Edits of a tree file and table that do not match would attach records
    // to the wrong branches: repaired first, or not opened.
    if (offerRepair && !TreeTableMismatch(treeLoad_).isEmpty()) {
        bool repaired = false;
        try {
            // The repair runs inside another reset because it rebuilds tree_.
            resetTree([&] { repaired = OfferTreeTableRepair(cat_, tree_, treeLoad_); });
        } catch (const StoreError&) {
            discard();
            throw;
        }
        if (!repaired) {
            discard();
            // A declined repair closes the catalogue; OpeningDeclined makes open() fail without a
            // message.
            throw OpeningDeclined();
        }
    }
}

TreeRepair CatalogueDocument::repairTreeTable()
{
    TreeRepair repair;
    resetTree([&] { repair = RepairTreeTable(cat_, tree_); });
    // After a repair the first branch, if any, becomes current.
    select(tree_.isEmpty() ? nullptr : tree_.nodeAt(0));
    Q_EMIT modifiedChanged();
    return repair;
}

void CatalogueDocument::restoreLastBranch()
{
    TreeNode* target = tree_.isEmpty() ? nullptr : tree_.nodeAt(0);
    int caretAt = 0;
    // The remembered branch is used only with RememberPos on and at least one record. It is stored
    // by cID, which is mapped to its ItemID and then to a tree index.
    if (target && cat_.RecordCount > 0 && settings_ && settings_->boolean(K::RememberPos)) {
        if (const auto last = settings_->lastBranch(path())) {
            if (const auto rec = cat_.Table->findByCid(last->cID)) {
                const int idx = tree_.findByItemId(rec->ItemID);
                // A remembered branch inside a closed branch is not shown; the first branch is
                // selected instead.
                if (idx >= 0 && !tree_.IsInsideClosedBranch(idx)) {
                    target = tree_.nodeAt(idx);
                    caretAt = last->caret;
                }
            }
        }
    }
    // No branch was current, so this is the first one shown.
    select(target);
    previousBranch_ = -1;
    // A caret of 0 is the start and is not announced.
    if (caretAt > 0)
        Q_EMIT caretRestored(caretAt);
}

CatalogueDocument::OpenResult CatalogueDocument::openNew()
{
    if (isOpen() && !close())
        return OpenResult::Cancelled;
    // Encryption is chosen once, at creation; No is the default answer.
    const bool encrypted = prompter().ask(tx(texts::EncryptNew), Buttons::YesNo, Answer::No) == Answer::Yes;
    try {
        resetTree([&] {
            tree_.clear();
            CreateNewCatalogue(cat_, QStringLiteral("?"), encrypted, password(OpenOptions()));
        });
    } catch (const StoreError& e) {
        cat_.reset();
        prompter().message(e.message(), Severity::Warning);
        return OpenResult::Failed;
    }
    // close puts "?" back when saving a new catalogue fails, so "?" marks a catalogue with no
    // place yet.
    cat_.BaseName = QStringLiteral("?");
    cat_.Folder = QStringLiteral("?");
    previousBranch_ = -1;
    finishOpening();
    return OpenResult::Opened;
}

CatalogueDocument::OpenResult CatalogueDocument::adopt(const RecoveryNote& note, std::unique_ptr<WorkingCopyLock> lock)
{
    if (isOpen() && !close())
        return OpenResult::Cancelled;
    try {
        // The recovered files become this document's working copy before the tree is loaded from
        // them with repair offered.
        PrepareRecoveredWorkingCopy(note);
        AdoptWorkingCopy(cat_, note, password(OpenOptions()));
    } catch (const PasswordCancelled&) {
        cat_.reset();
        return OpenResult::Failed;
    } catch (const StoreError& e) {
        cat_.reset();
        prompter().message(e.message(), Severity::Warning);
        return OpenResult::Failed;
    }
    try {
        loadTree(true);
    } catch (const OpeningDeclined&) {
        return OpenResult::Failed;
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Warning);
        return OpenResult::Failed;
    }
    select(tree_.isEmpty() ? nullptr : tree_.nodeAt(0));
    // The lock passed in is kept. lockedWork_ records which working copy it covers, so
    // lockWorkingCopy does not take it again.
    lock_ = std::move(lock);
    lockedWork_ = lock_ ? cat_.WorkName : QString();
    finishOpening();
    // Recovered changes are unsaved changes.
    markChanged(ChangeFlag::ChangedTree);
    return OpenResult::Opened;
}

// ---------------------------------------------------------------- closing

void CatalogueDocument::discard()
{
    // The record is detached before the tree is cleared and attached again afterwards with no
    // current branch.
    record_->setOpeningComplete(false);
    record_->leave();
    resetTree([this] {
        tree_.clear();
        DiscardWorkingCopy(cat_);
    });
    record_->arrive();
    lock_.reset();
    lockedWork_.clear();
    // All Save As and origin state goes, so the next catalogue starts without it.
    saveAs_ = replaceTarget_ = false;
    origin_.clear();
    previousBranch_ = -1;
    Q_EMIT currentChanged(nullptr);
    Q_EMIT stateChanged();
    Q_EMIT modifiedChanged();
}

bool CatalogueDocument::chooseNewTarget()
{
    // The position of the compressed entry in catalogueFilters, which is preselected; ".flz" is
    // the default suffix.
    const int compressed = 2;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.title = tx(texts::SaveCatalogue);
    request.start = tx(texts::Untitled);
    request.filters = catalogueFilters();
    request.selectedFilter = compressed;
    request.defaultSuffix = QStringLiteral("flz");
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return false;
    const SplitPath sp = splitCataloguePath(choice->path);
    const QString ext = chosenCatalogueExtension(*choice, compressed);
    if (sp.base.isEmpty())
        return false;
    // Refusing to replace an existing catalogue cancels the save.
    if (!mayReplaceCatalogue(sp.folder, sp.base, ext))
        return false;
    cat_.Folder = sp.folder;
    cat_.BaseName = sp.base;
    cat_.Ext = ext;
    // replaceTarget_ lets the save overwrite files at the target; newTarget_ is what save()
    // reopens afterwards.
    replaceTarget_ = true;
    newTarget_ = sp.folder + sp.base + ext;
    return true;
}

bool CatalogueDocument::close(bool force, bool closeAfter)
{
    if (!isOpen())
        return true;
    // Pending edits of the description go into the record first.
    Q_EMIT record_->aboutToPost();
    const int caretAt = caret();
    const bool bookmarks = settings_ && settings_->boolean(K::Bookmarks);
    // With bookmarks on, the caret position is kept as the record's bookmark.
    if (bookmarks)
        record_->setBookmark(caretAt);

    const bool wasNew = isNew();
    if (wasNew) {
        // force answers Yes without asking; Cancel keeps the catalogue open, and No drops it
        // unsaved.
        const Answer a = force ? Answer::Yes : prompter().ask(tx(texts::SaveNew), Buttons::YesNoCancel, Answer::Yes);
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::No) {
            discard();
            return true;
        }
        if (!chooseNewTarget())
            return false;
        // A target was just chosen, so CloseCatalog saves without asking again.
        force = true;
    } else if (settings_) {
        // The last branch is kept before, and whatever, the question.
        Settings::LastBranch last;
        // An empty LastBranch is stored when RememberPos is off or the current branch has no
        // record, replacing any older entry.
        if (settings_->boolean(K::RememberPos))
            if (const auto rec = recordOf(current_))
                last = {int(rec->cID), caretAt};
        settings_->setLastBranch(path(), last);
    }

    CloseOptions o;
    o.force = force;
    // CloseCatalog is not asked to close; closeAfter is handled below through discard.
    o.close = false;
    o.saveAsPending = saveAs_;
    o.bookmarksDown = bookmarks;
    o.autoOptimize = settings_ && settings_->boolean(K::AutoOptimize);
    o.cataloguePassword = password(OpenOptions());
    // A previous version is kept only when PrsrvCopy is on, or there are no settings, and no files
    // at a chosen target are being replaced.
    o.save.keepPreviousVersion = (!settings_ || settings_->boolean(K::PrsrvCopy)) && !replaceTarget_;
    o.save.replaceTarget = replaceTarget_;
    if (settings_)
        o.save.compressionLevel = settings_->integer(K::CompressionLevel);
    bool saved = false;
    if (CloseCatalog(cat_, tree_, o, &saved) == CloseResult::Failed) {
        // A new catalogue whose save failed goes back to having no place, so the next close asks
        // for a target again.
        if (wasNew) {
            cat_.Folder = QStringLiteral("?");
            cat_.BaseName = QStringLiteral("?");
            replaceTarget_ = false;
        }
        Q_EMIT modifiedChanged();
        return false;
    }
    if (saved) {
        saveAs_ = replaceTarget_ = false;
        origin_.clear();
        // A saved catalogue no longer needs its recovery note.
        RemoveRecoveryNote(cat_);
    }
    if (closeAfter) {
        const QString closedPath = path();
        const QString folder = cat_.Folder;
        discard();
        // Only the document tagged 1 adds to the recent files, and a new catalogue only once it
        // was saved.
        if (settings_ && tag_ == 1 && (!wasNew || saved))
            settings_->addRecentFile(closedPath);
        if (QFileInfo(folder).isDir())
            QDir::setCurrent(folder);
    } else {
        // What was saved holds every lifted password again; so does what
        // stays open.
        if (saved && lifted_)
            restoreAllPasswords();
        Q_EMIT stateChanged();
        Q_EMIT modifiedChanged();
    }
    return true;
}

bool CatalogueDocument::save()
{
    if (!isOpen())
        return false;
    const auto rec = recordOf(current_);
    // The current branch is remembered by cID so it can be selected again in the reopened
    // catalogue.
    const qint64 cid = rec ? rec->cID : 0;
    // A saved catalogue stays open; a new one is closed, then reopened from the target chosen
    // during close.
    if (!isNew())
        return close(true, false);
    if (!close(true, true))
        return false;
    if (open(newTarget_) != OpenResult::Opened)
        return false;
    if (cid > 0)
        selectCid(cid);
    return true;
}

bool CatalogueDocument::saveAs(const QString& target, bool reviewOnly)
{
    if (!isOpen())
        return false;
    const SplitPath sp = splitCataloguePath(target);
    if (sp.base.isEmpty())
        return false;
    Q_EMIT record_->aboutToPost();
    // origin_ keeps the path of the first Save As source; later Save As calls do not replace it.
    if (!saveAs_ && !isNew())
        origin_ = path();
    if (reviewOnly) {
        try {
            // For review-only, the working copy's header gets the description from
            // MakeDescription(true), and only then does the catalogue turn review-only.
            CatalogHeader h = cat_.workHeader();
            h.description = MakeDescription(true);
            h.write(cat_.workBase() + QStringLiteral(".idx"));
        } catch (const StoreError& e) {
            prompter().message(e.message(), Severity::Error);
            return false;
        }
        cat_.ReviewOnly = true;
        Q_EMIT record_->accessChanged();
    }
    // The earlier files at the new place are replaced by the next save (not
    // deleted now, so nothing is lost should that save never happen).
    cat_.Folder = sp.folder;
    cat_.BaseName = sp.base;
    // Only ".flz" stays compressed; every other extension becomes ".fln".
    cat_.Ext = sp.ext == u".flz" ? QStringLiteral(".flz") : QStringLiteral(".fln");
    saveAs_ = true;
    replaceTarget_ = true;
    cat_.setChanged(ChangeFlag::Opis);
    Q_EMIT stateChanged();
    Q_EMIT modifiedChanged();
    return true;
}

CatalogueDocument::OpenResult CatalogueDocument::revert()
{
    if (!isOpen())
        return OpenResult::Unchanged;
    const bool wasNew = isNew();
    // The own path is read before discard, and a new catalogue is recreated empty instead of
    // reopened.
    const QString own = ownFiles();
    discard();
    return wasNew ? openNew() : open(own);
}

bool CatalogueDocument::optimize()
{
    if (!isOpen() || cat_.ReviewOnly)
        return false;
    Q_EMIT record_->aboutToPost();
    try {
        OptimizeCatalogue(cat_);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return false;
    }
    // Optimizing is flagged as a description change, so the optimized catalogue counts as unsaved.
    markChanged(ChangeFlag::Opis);
    return true;
}

void CatalogueDocument::lockWorkingCopy()
{
    // An existing lock on the same working copy is kept, and a lock on another copy is released
    // first. If the new lock cannot be acquired, none is held.
    if (lock_ && lockedWork_ == cat_.WorkName)
        return;
    lock_.reset();
    auto lock = std::make_unique<WorkingCopyLock>(cat_.WorkName);
    if (lock->acquired()) {
        lock_ = std::move(lock);
        lockedWork_ = cat_.WorkName;
    }
}

bool CatalogueDocument::keepForRecovery()
{
    try {
        lockWorkingCopy();
        WriteRecoveryNote(cat_, tree_);
        return true;
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return false;
    }
}

void CatalogueDocument::autosave()
{
    if (!isOpen() || cat_.ReviewOnly)
        return;
    Q_EMIT record_->aboutToPost();
    // Only the working copy is written: its tree file and the note that lets
    // the next start take it up should the program not end well.
    if (hasUnsavedChanges()) {
        keepForRecovery();
        return;
    }
    // With nothing unsaved the recovery note goes, so an unchanged catalogue is not offered for
    // recovery.
    try {
        RemoveRecoveryNote(cat_);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
}

// ---------------------------------------------------------------- branches

bool CatalogueDocument::select(TreeNode* node)
{
    // Views move their own selection while the tree changes; the document
    // chooses the current branch itself afterwards.
    if (restructuring_)
        return false;
    // Reselecting the current branch changes nothing and reports whether there is one.
    if (node == current_)
        return node != nullptr;
    // A node that is not in this tree is refused.
    if (node && tree_.absoluteIndex(node) < 0)
        return false;
    // The description record leaves the old branch before current_ changes and arrives at the new
    // one afterwards.
    record_->leave();
    if (current_)
        previousBranch_ = current_->itemId;
    // The catalogue's PreviousBranch and CurrentBranch hold ItemIDs, with -1 for no branch.
    cat_.PreviousBranch = cat_.CurrentBranch;
    current_ = node;
    cat_.CurrentBranch = node ? node->itemId : -1;
    record_->arrive();
    Q_EMIT currentChanged(node);
    return node != nullptr;
}

bool CatalogueDocument::selectItemId(qint32 itemId)
{
    const int idx = tree_.findByItemId(itemId);
    return idx >= 0 && select(tree_.nodeAt(idx));
}

bool CatalogueDocument::selectCid(qint64 cid)
{
    if (!cat_.isOpen())
        return false;
    const auto rec = cat_.Table->findByCid(cid);
    return rec && selectItemId(rec->ItemID);
}

bool CatalogueDocument::buildFromImport(const TextImportResult& imported)
{
    if (!isOpen() || cat_.ReviewOnly)
        return false;
    // The old lines and ItemIDs are kept in the same node order, so a failed import rebuilds the
    // tree with node i getting ids[i].
    const std::vector<TreeLine> lines = tree_.toLines();
    std::vector<qint32> ids;
    for (const TreeNode* n : tree_.nodes())
        ids.push_back(n->itemId);
    QString failure;
    resetTree([&] {
        try {
            BuildFromImport(cat_, tree_, imported);
        } catch (const StoreError& e) {
            // The records were rolled back: the tree goes back with them.
            failure = e.message();
            tree_ = CatalogueTree::fromLines(lines);
            for (size_t i = 0; i < ids.size(); ++i)
                tree_.nodeAt(int(i))->itemId = ids[i];
        }
    });
    if (!failure.isEmpty()) {
        prompter().message(failure, Severity::Warning);
        select(tree_.nodeAt(0));
        return false;
    }
    markChanged(ChangeFlag::ChangedTree);
    select(tree_.nodeAt(0));
    return true;
}

void CatalogueDocument::markChanged(ChangeFlag flag)
{
    // Review-only or closed catalogues are not flagged.
    if (cat_.ReviewOnly || !cat_.isOpen())
        return;
    const bool before = hasUnsavedChanges();
    cat_.setChanged(flag);
    // modifiedChanged fires only on the step from unchanged to changed; later flags stay quiet.
    if (!before)
        Q_EMIT modifiedChanged();
}

TreeNode* CatalogueDocument::insert(InsertPlace place, const QString& name, const NewBranch& branch, bool selectIt)
{
    if (!isOpen() || cat_.ReviewOnly)
        return nullptr;
    const InsertPoint at = insertPointFor(tree_, current_, place);
    TreeNode* parent = at.parent ? at.parent : tree_.root();
    // A position of -1 or past the end appends: with 3 children, position 5 becomes row 3.
    const int row = at.position < 0 || at.position > parent->childCount() ? parent->childCount() : at.position;
    TreeNode* node = nullptr;
    {
        const Restructuring guard(restructuring_);
        Q_EMIT nodeAboutToBeInserted(parent, row);
        // The node enters the tree before its record exists; if the record fails, it is taken out
        // again with matching signals.
        node = tree_.insertChild(parent, row, name, -1);
        Q_EMIT nodeInserted(node);
    }
    try {
        AddNewBranchRecord(cat_, node, branch);
    } catch (const StoreError& e) {
        const Restructuring guard(restructuring_);
        Q_EMIT nodeAboutToBeRemoved(node);
        tree_.remove(node);
        Q_EMIT nodeRemoved(parent, row);
        prompter().message(e.message(), Severity::Error);
        return nullptr;
    }
    // A bitmap badge is shown as the loading shows it: appended to the pictures.
    node->imageIndex = branch.imageIndex;
    if (!branch.badge.isEmpty() && badges_) {
        const QImage img = QImage::fromData(branch.badge);
        if (!img.isNull())
            node->imageIndex = badges_->append(img);
    }
    Q_EMIT nodeChanged(node);
    if (selectIt)
        select(node);
    markChanged(ChangeFlag::ChangedTree);
    return node;
}

bool CatalogueDocument::remove(TreeNode* node)
{
    if (!node || !cat_.isOpen() || tree_.absoluteIndex(node) < 0)
        return false;
    bool holdsCurrent = false;
    // Walking up from current_ tells whether the removed subtree holds the current branch.
    for (const TreeNode* n = current_; n && !holdsCurrent; n = n->parent())
        holdsCurrent = n == node;
    // The shown description goes into its record before the record goes.
    if (holdsCurrent)
        record_->leave();
    try {
        const std::vector<qint32> missing = RemoveSubtreeRecords(cat_, node);
        // One error message is shown per ItemID that had no record, and the removal still goes on.
        for (size_t i = 0; i < missing.size(); ++i)
            prompter().message(tx(texts::RecordMissing), Severity::Error);
    } catch (const StoreError& e) {
        if (holdsCurrent)
            record_->arrive();
        prompter().message(e.message(), Severity::Error);
        return false;
    }
    // The branch after it, else the one before, else its parent takes over.
    TreeNode* parent = node->parent();
    TreeNode* next = node->nextSibling() ? node->nextSibling() : node->previousSibling();
    // The invisible root is not chosen, so a lone top-level branch leaves nothing to select.
    if (!next && parent != tree_.root())
        next = parent;
    if (holdsCurrent) {
        // current_ is cleared before the nodes are freed, so it does not point into the removed
        // subtree.
        current_ = nullptr;
        cat_.CurrentBranch = -1;
    }
    const int row = node->indexInParent();
    {
        const Restructuring guard(restructuring_);
        Q_EMIT nodeAboutToBeRemoved(node);
        tree_.remove(node);
        Q_EMIT nodeRemoved(parent, row);
    }
    if (holdsCurrent) {
        if (next)
            select(next);
        else {
            // With nothing to select, the record arrives at no branch.
            record_->arrive();
            Q_EMIT currentChanged(nullptr);
        }
    }
    markChanged(ChangeFlag::ChangedTree);
    Q_EMIT stateChanged();
    return true;
}

bool CatalogueDocument::rename(TreeNode* node, const QString& text)
{
    if (cat_.ReviewOnly || !node || !cat_.isOpen())
        return false;
    if (const QString problem = branchNameProblem(text); !problem.isEmpty()) {
        prompter().message(problem, Severity::Warning);
        return false;
    }
    // The name is trimmed, made line-safe and trimmed again; an empty result or an unchanged name
    // does nothing.
    const QString name = lineSafeName(text.trimmed()).trimmed();
    if (name.isEmpty() || name == node->text)
        return false;
    node->text = name;
    Q_EMIT nodeChanged(node);
    try {
        // The tree shows the new name even if writing NN fails; the error is shown and the change
        // is still flagged.
        if (const auto rec = recordOf(node))
            cat_.Table->setNN(rec->cID, CatalogueTree::nnOf(node));
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
    markChanged(ChangeFlag::NN);
    return true;
}

bool CatalogueDocument::move(TreeNode* node, TreeNode* newParent, int position)
{
    if (cat_.ReviewOnly || !node || !cat_.isOpen() || tree_.absoluteIndex(node) < 0)
        return false;
    if (!newParent)
        newParent = tree_.root();
    // A branch cannot move into itself or below itself: the walk from newParent up to the root
    // would meet node.
    for (const TreeNode* n = newParent; n; n = n->parent())
        if (n == node)
            return false;
    const int row = position < 0 || position > newParent->childCount() ? newParent->childCount() : position;
    // Onto its own place: nothing moves.
    if (newParent == node->parent() && (row == node->indexInParent() || row == node->indexInParent() + 1))
        return true;
    {
        const Restructuring guard(restructuring_);
        Q_EMIT nodeAboutToBeMoved(node, newParent, row);
        tree_.move(node, newParent, row);
        Q_EMIT nodeMoved(node);
    }
    markChanged(ChangeFlag::ChangedTree);
    return true;
}

bool CatalogueDocument::moveTo(TreeNode* node, TreeNode* target, Placement placement)
{
    if (cat_.ReviewOnly || !canMoveTo(node, target, placement))
        return false;
    const InsertPoint at = insertPointFor(tree_, target, insertPlaceOf(placement));
    return move(node, at.parent, at.position);
}

bool CatalogueDocument::sort(TreeNode* node)
{
    // A closed branch's level is not sorted; with no node, the top two levels are sorted.
    if (!isOpen() || cat_.ReviewOnly || (node && (node->protection & ProtectedView)))
        return false;
    const QCollator collator = nameCollator();
    {
        const Restructuring guard(restructuring_);
        Q_EMIT aboutToReorder();
        if (node)
            sortLevel(tree_, node, collator);
        else
            sortTopTwoLevels(tree_, collator);
        Q_EMIT reordered();
    }
    markChanged(ChangeFlag::ChangedTree);
    return true;
}

std::unique_ptr<CopiedBranch> CatalogueDocument::copyCurrent()
{
    // Branches closed by view protection or by an active password are not copied.
    if (!current_ || !cat_.isOpen() || currentClosed() || lockOf(current_) == BranchLock::Closed)
        return nullptr;
    // The shown description is in its record before it is copied.
    Q_EMIT record_->aboutToPost();
    try {
        return CopyBranch(cat_, current_);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return nullptr;
    }
}

TreeNode* CatalogueDocument::paste(const CopiedBranch& copy, Placement placement, bool fullDuplication)
{
    if (!isOpen() || cat_.ReviewOnly)
        return nullptr;
    TreeNode* target = current_;
    // Nothing goes into a closed branch.
    const bool asChild = placement == Placement::FirstChild || placement == Placement::LastChild;
    // Every branch from the paste target, or from its parent for a sibling placement, up to the
    // root must be open for viewing.
    for (const TreeNode* n = target && asChild ? target : (target ? target->parent() : nullptr); n; n = n->parent())
        if (n->protection & ProtectedView)
            return nullptr;
    std::unique_ptr<TreeNode> made;
    try {
        // Records are created before the nodes enter the tree; a badge bitmap that does not decode
        // gets no picture (-1).
        made = PasteBranch(cat_, copy, fullDuplication, [this](const QByteArray& bitmap) {
            const QImage img = QImage::fromData(bitmap);
            return img.isNull() || !badges_ ? -1 : badges_->append(img);
        });
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return nullptr;
    }
    const InsertPoint at = insertPointFor(tree_, target, insertPlaceOf(placement));
    TreeNode* parent = at.parent ? at.parent : tree_.root();
    const int row = at.position < 0 || at.position > parent->childCount() ? parent->childCount() : at.position;
    TreeNode* node = nullptr;
    {
        const Restructuring guard(restructuring_);
        Q_EMIT nodeAboutToBeInserted(parent, row);
        node = tree_.insertSubtree(parent, row, std::move(made));
        Q_EMIT nodeInserted(node);
    }
    // A copy of a lifted branch is closed again by the next save, like its source.
    const std::function<bool(const CopiedBranch&)> lifted = [&lifted](const CopiedBranch& c) {
        return !c.record.sp.isEmpty() || std::any_of(c.children.begin(), c.children.end(),
                                                     [&lifted](const auto& child) { return lifted(*child); });
    };
    // Only a full duplication counts a lifted copy. lifted_ then makes a save that keeps the
    // catalogue open restore all passwords.
    if (fullDuplication && lifted(copy))
        lifted_ = true;
    markChanged(ChangeFlag::ChangedTree);
    return node;
}

bool CatalogueDocument::setBadge(TreeNode* node, int imageIndex)
{
    auto r = recordOf(node);
    if (!r || cat_.ReviewOnly)
        return false;
    try {
        CatalogTable::Transaction tx(*cat_.Table);
        // Choosing a built-in picture removes any bitmap badge in the same transaction.
        r->ImageInd = qint16(imageIndex < 0 ? -1 : imageIndex);
        cat_.Table->post(*r);
        if (r->hasBadge)
            cat_.Table->setBadge(r->cID, QByteArray());
        tx.commit();
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return false;
    }
    // The node shows the stored value, so any negative index appears as -1.
    node->imageIndex = r->ImageInd;
    Q_EMIT nodeChanged(node);
    markChanged(ChangeFlag::ImageInd);
    if (r->hasBadge)
        markChanged(ChangeFlag::Badge);
    return true;
}

bool CatalogueDocument::setBadgeBitmap(TreeNode* node, const QImage& bitmap)
{
    auto r = recordOf(node);
    if (!r || cat_.ReviewOnly || bitmap.isNull())
        return false;
    try {
        CatalogTable::Transaction tx(*cat_.Table);
        r->ImageInd = -1;
        cat_.Table->post(*r);
        // A bitmap badge replaces any built-in picture, whose index is set to -1.
        cat_.Table->setBadge(r->cID, BadgeImages::storedForm(bitmap));
        tx.commit();
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return false;
    }
    // Each call appends a new badge image; without a badge list the node shows none.
    node->imageIndex = badges_ ? badges_->append(bitmap) : -1;
    Q_EMIT nodeChanged(node);
    markChanged(ChangeFlag::ImageInd);
    markChanged(ChangeFlag::Badge);
    return true;
}

bool CatalogueDocument::setLevelBadge(TreeNode* node)
{
    const auto source = recordOf(node);
    if (!source || cat_.ReviewOnly)
        return false;
    // The source's bitmap is read once and written to every sibling, the source included. A
    // sibling with its own bitmap is cleared when the source has none.
    const QByteArray bitmap = source->hasBadge ? cat_.Table->badge(source->cID) : QByteArray();
    std::vector<TreeNode*> changed;
    try {
        CatalogTable::Transaction tx(*cat_.Table);
        for (const auto& sibling : node->parent()->children()) {
            auto r = recordOf(sibling.get());
            if (!r)
                continue;
            r->ImageInd = source->ImageInd;
            cat_.Table->post(*r);
            if (!bitmap.isEmpty() || r->hasBadge)
                cat_.Table->setBadge(r->cID, bitmap);
            changed.push_back(sibling.get());
        }
        tx.commit();
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return false;
    }
    for (TreeNode* n : changed) {
        // Siblings take the source node's picture index and share its badge image instead of
        // appending copies.
        n->imageIndex = node->imageIndex;
        Q_EMIT nodeChanged(n);
    }
    markChanged(ChangeFlag::ImageInd);
    markChanged(ChangeFlag::Badge);
    return true;
}

void CatalogueDocument::protectionChanged(const std::vector<TreeNode*>& nodes, bool currentWasClosed)
{
    for (TreeNode* n : nodes)
        Q_EMIT nodeChanged(n);
    // When the current branch opened or closed, the record leaves and arrives again, so it is
    // reloaded for the new access.
    if (currentWasClosed != currentClosed()) {
        record_->leave();
        record_->arrive();
    }
    Q_EMIT record_->accessChanged();
    Q_EMIT stateChanged();
}

void CatalogueDocument::setViewClosed(TreeNode* node, bool closed)
{
    // Only the in-memory view bit changes here; no record is written and nothing is flagged.
    if (!node || tree_.absoluteIndex(node) < 0 || bool(node->protection & ProtectedView) == closed)
        return;
    const bool wasClosed = currentClosed();
    node->protection = closed ? node->protection | ProtectedView : node->protection & ~ProtectedView;
    protectionChanged({node}, wasClosed);
    if (node == current_)
        Q_EMIT currentChanged(node);
}

void CatalogueDocument::liftPasswords(const QString& typed)
{
    if (!cat_.isOpen())
        return;
    const bool wasClosed = currentClosed();
    std::vector<TreeNode*> changed;
    try {
        // On a store error changed stays empty and lifted_ is not set, but the views are still
        // refreshed.
        changed = LiftPasswords(cat_, tree_, typed);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
    if (!changed.empty())
        lifted_ = true;
    protectionChanged(changed, wasClosed);
}

BranchLock CatalogueDocument::lockOf(const TreeNode* node) const
{
    const auto r = recordOf(node);
    // A node without a record counts as Open.
    return r ? folian::lockOf(*r) : BranchLock::Open;
}

bool CatalogueDocument::setPassword(const QString& typed, const ProtectionFlags& flags)
{
    // A branch closed by an active password must be lifted before its password can be changed.
    if (!current_ || !cat_.isOpen() || lockOf(current_) == BranchLock::Closed)
        return false;
    const bool wasClosed = currentClosed();
    // The description goes into its record before the branch may close.
    Q_EMIT record_->aboutToPost();
    try {
        SetBranchPassword(cat_, current_, typed, flags);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Warning);
        return false;
    }
    // Setting a password is flagged as a p change; restoring one is not flagged.
    markChanged(ChangeFlag::p);
    protectionChanged({current_}, wasClosed);
    return true;
}

bool CatalogueDocument::restorePassword()
{
    if (!current_ || !cat_.isOpen())
        return false;
    const bool wasClosed = currentClosed();
    Q_EMIT record_->aboutToPost();
    bool restored = false;
    try {
        restored = RestoreBranchPassword(cat_, current_);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
    if (restored)
        protectionChanged({current_}, wasClosed);
    return restored;
}

void CatalogueDocument::restoreAllPasswords()
{
    if (!cat_.isOpen())
        return;
    const bool wasClosed = currentClosed();
    Q_EMIT record_->aboutToPost();
    std::vector<TreeNode*> changed;
    try {
        changed = RestoreAllPasswords(cat_, tree_);
        // lifted_ is cleared only when restoring all passwords succeeded.
        lifted_ = false;
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
    protectionChanged(changed, wasClosed);
}

} // namespace folian
