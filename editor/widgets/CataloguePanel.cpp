/*
 * Runs one catalogue panel. It owns the panel's TCatalog and node tree, builds the model the tree
 * view shows, and follows the view's selection changes and in-place renames. Opening checks for an
 * already open catalogue, write protection and old table versions, then opens the store files,
 * loads the tree and restores the remembered branch; new and recovered catalogues take shorter
 * routes. The description record is left before a branch change, delete or discard and arrived at
 * afterwards, so edits reach the right record. Branch inserts, deletes and renames end in
 * markModified, which does nothing for a review-only catalogue.
 */
#include "CataloguePanel.h"

#include "common/widgets/BusyCursor.h"
#include "CatalogTree.h"
#include "CatalogueTreeModel.h"
#include "FileCommands.h"
#include "TfrmFolianMain.h"
#include "TableDescriptionRecord.h"
#include "TfrmSplash.h"
#include "common/Settings.h"
#include "store/FileSet.h"
#include "common/Prompter.h"
#include "store/StoreError.h"
#include "tree/CatalogueSave.h"
#include "tree/CatalogueSession.h"
#include "tree/TreeFile.h"
#include "tree/WorkRecovery.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextEdit>

#include <memory>

namespace folian {
namespace {

using K = Settings::Key;

// An empty folder means the current folder; "/data/cats" becomes "/data/cats/", while
// "/data/cats/" is returned as it is.
QString withSlash(const QString& folder)
{
    if (folder.isEmpty())
        return QDir::currentPath() + u'/';
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool sameFolder(const QString& a, const QString& b)
{
    // Both paths are cleaned and compared ignoring case, so "/a/b/" and "/A/b" count as the same
    // folder.
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

bool isOldVersion(const QString& major, const QString& minor)
{
    const QString v = major + u'.' + minor;
    // The two parts are joined with a dot and matched against four versions; "6" and "1" give
    // "6.1", which matches.
    return v == u"5.1" || v == u"6.0" || v == u"6.1" || v == u"6.2";
}

} // namespace

CataloguePanel::CataloguePanel(int tag, CatalogTree* tree, QTextEdit* description, TfrmFolianMain* window)
    : QObject(nullptr), tag_(tag), tree_(tree), description_(description), window_(window)
{
    cat_.Tag = tag;
    // The model works directly on nodes_, so every change to nodes_ that the view must see goes
    // through model_.
    model_ = new CatalogueTreeModel(nodes_, window->badges(), this);
    tree_->setCatalogueModel(model_);
    connect(tree_, &CatalogTree::currentNodeChanged, this, &CataloguePanel::trCatChange);
    connect(model_, &CatalogueTreeModel::captionEdited, this, &CataloguePanel::trCatEdited);
    record_ = new TableDescriptionRecord(*this);
}

CataloguePanel::~CataloguePanel()
{
    // A working copy left behind by an abnormal end stays for recovery; a
    // panel destroyed normally has been closed by the window already.
    cat_.closeTables();
}

TreeNode* CataloguePanel::currentNode() const { return tree_->currentNode(); }

bool CataloguePanel::currentClosed() const
{
    const TreeNode* n = currentNode();
    // A node counts as closed when the ProtectedView bit is set in its protection; no selection
    // counts as not closed.
    return n && (n->protection & ProtectedView);
}

bool CataloguePanel::hasChanges() const
{
    // Any modification level other than None counts as a change.
    return TestModified(cat_, false, false, false) != Modification::None;
}

void CataloguePanel::markModified(ChangeFlag flag)
{
    // A review-only catalogue is never marked, and no signal is sent.
    if (cat_.ReviewOnly)
        return;
    cat_.setChanged(flag);
    Q_EMIT modifiedChanged();
}

// ---------------------------------------------------------------- opening

CataloguePanel::OpenResult CataloguePanel::open(const QString& folderIn, const QString& fileName)
{
    // "?" for both arguments is the request for a new catalogue.
    if (folderIn == u"?" && fileName == u"?")
        return openNew();
    // Only the file-name part of fileName is split, and the folder comes from folderIn alone. A
    // name without a base part opens nothing.
    const SplitPath sp = splitCataloguePath(QFileInfo(fileName).fileName());
    if (sp.base.isEmpty())
        return OpenResult::Unchanged;
    const QString folder = withSlash(folderIn);

    // Already open here, or its own working copy chosen.
    if (isOpen() && !isNew() && sameFolder(folder, cat_.Folder) &&
        sp.base.compare(cat_.BaseName, Qt::CaseInsensitive) == 0)
        return OpenResult::Unchanged;
    // Choosing this catalogue's own working copy in the working folder also changes nothing; here
    // the base is compared case-sensitively, unlike the check above.
    if (isOpen() && sameFolder(folder, workingFolder()) && sp.base == cat_.WorkName)
        return OpenResult::Unchanged;
    // The previous catalogue is closed, with the usual asking, before anything of the new one is
    // touched; a refusal leaves it open.
    if (isOpen() && !close(false))
        return OpenResult::Cancelled;

    // A name without an extension opens the ".fln" file.
    const QString ext = sp.ext.isEmpty() ? QStringLiteral(".fln") : sp.ext;
    const QString path = folder + sp.base + ext;

    // A catalogue file without write permission cannot be saved back, so it
    // is not opened for editing.  The permission bits decide (not access(),
    // which lets the superuser write anything).
    {
        const bool plain = ext == u".fln";
        // For ".fln", the write check runs only when every companion extension in kSetExtensions
        // is found; for any other extension complete stays true. The own file is the ".fln" or the
        // ".flz".
        bool complete = true;
        if (plain)
            for (const QString& e : kSetExtensions)
                complete = complete && !findFileNoCase(folder, sp.base + e).isEmpty();
        const QString own = findFileNoCase(folder, sp.base + (plain ? QStringLiteral(".fln") : QStringLiteral(".flz")));
        // Only the owner's write bit is tested, and only when the own file was found.
        if (complete && !own.isEmpty() && !(QFileInfo(own).permissions() & QFileDevice::WriteOwner)) {
            prompter().message(QStringLiteral("The catalogue file %1 is write-protected.\nIt cannot be opened.")
                                   .arg(QDir::toNativeSeparators(own)),
                               Severity::Warning);
            return OpenResult::Failed;
        }
    }

    // Older tables are converted while they open; say so while it runs.
    std::unique_ptr<TfrmConvers> convers;
    if (ext == u".fln") {
        const QString idx = findFileNoCase(folder, sp.base + QStringLiteral(".idx"));
        if (!idx.isEmpty()) {
            try {
                // The user version stored in the ".idx" file decides whether the conversion notice
                // is shown. A damaged file skips the notice and is left to the opening.
                const auto [major, minor] = ReadUserVersion(idx);
                if (isOldVersion(major, minor)) {
                    convers = std::make_unique<TfrmConvers>();
                    convers->show();
                    // Excluding user input lets the notice paint without the window taking clicks
                    // while the conversion runs.
                    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                }
            } catch (const StoreError&) {
                // The opening reports a damaged file in its own words.
            }
        }
    }

    {
        BusyCursor busy;
        try {
            // A cancelled password prompt resets the catalogue without a message; a store failure
            // also closes the conversion notice before the warning is shown.
            OpenCatalogueFiles(cat_, path, window_->settings().catalogPassword(), OpenPurpose::Edit);
        } catch (const PasswordCancelled&) {
            cat_.reset();
            return OpenResult::Failed;
        } catch (const StoreError& e) {
            cat_.reset();
            convers.reset();
            prompter().message(e.message(), Severity::Warning);
            return OpenResult::Failed;
        }
    }
    convers.reset();

    // The second panel shows no review-only catalogue.
    if (tag_ == 2 && cat_.ReviewOnly) {
        discard();
        return OpenResult::ReviewOnly;
    }
    if (TfrmSplash* s = window_->splash())
        s->setText(QStringLiteral("Catalogue opening...       "));
    // On failure loadTree has already discarded the catalogue and shown its message.
    if (!loadTree())
        return OpenResult::Failed;
    restoreLastBranch();
    record_->setOpeningComplete(true);
    window_->settings().removeRecentFile(path);
    QDir::setCurrent(cat_.Folder);
    // Clearing both the change flags and Modified makes a freshly opened catalogue count as
    // unmodified, whatever loading and restoring set.
    cat_.clearChanges();
    cat_.Modified = false;
    Q_EMIT stateChanged();
    return OpenResult::Opened;
}

int CataloguePanel::badgeImageFor(const BranchRecord& r)
{
    if (r.hasBadge) {
        // The badge stored with the record is decoded and appended to the window's badge list, and
        // the new index is used. An absent or undecodable badge falls back to the record's
        // ImageInd.
        const QImage img = QImage::fromData(cat_.Table->badge(r.cID));
        if (!img.isNull())
            return window_->badges().append(img);
    }
    return r.ImageInd;
}

bool CataloguePanel::loadTree()
{
    BusyCursor busy;
    loading_ = true;
    // Blocking the tree's signals and setting loading_ keep trCatChange from reacting while the
    // model resets.
    const QSignalBlocker block(tree_);
    model_->beginReset();
    try {
        LoadCatalogueTree(cat_, nodes_, [this](const BranchRecord& r) { return badgeImageFor(r); });
    } catch (const StoreError& e) {
        nodes_.clear();
        model_->endReset();
        loading_ = false;
        // The version is read before discard and shown together with the error.
        const QString version = cat_.UserMajor + u'.' + cat_.UserMinor;
        discard();
        prompter().message(QStringLiteral("Catalogue version: %1\n%2").arg(version, e.message()), Severity::Warning);
        return false;
    }
    model_->endReset();
    loading_ = false;
    model_->setEditable(!cat_.ReviewOnly);
    applyAccess();
    // No branch is current in an empty tree, so the first one inserted is
    // a change of branch.
    cat_.CurrentBranch = -1;
    if (!nodes_.isEmpty()) {
        tree_->setCurrentNode(nodes_.nodeAt(0));
        cat_.CurrentBranch = nodes_.nodeAt(0)->itemId;
    }
    previousBranch_ = -1;
    showCurrentRecord();
    return true;
}

void CataloguePanel::restoreLastBranch()
{
    // An empty catalogue or tree has no branch to restore.
    if (cat_.RecordCount == 0 || nodes_.isEmpty())
        return;
    TreeNode* target = nodes_.nodeAt(0);
    int caret = 0;
    if (window_->settings().boolean(K::RememberPos)) {
        if (const auto last = window_->settings().lastBranch(path())) {
            if (const auto rec = cat_.Table->findByCid(last->cID)) {
                const int idx = nodes_.findByItemId(rec->ItemID);
                // The remembered branch and caret are used only when its record, its node and an
                // open path to it all exist; otherwise the first node with caret 0 is used.
                if (idx >= 0 && !nodes_.IsInsideClosedBranch(idx)) {
                    target = nodes_.nodeAt(idx);
                    caret = last->caret;
                }
            }
        }
    }
    {
        // Signals are blocked so trCatChange does not run, and CurrentBranch is set by hand just
        // after.
        const QSignalBlocker block(tree_);
        tree_->setCurrentNode(target);
    }
    cat_.CurrentBranch = target->itemId;
    showCurrentRecord();
    QTextCursor c = description_->textCursor();
    // The caret is clamped to the text. In "abc", characterCount is 4 (it includes the final
    // paragraph separator), so a remembered caret of 50 becomes 3, the end of the text.
    c.setPosition(std::clamp(caret, 0, description_->document()->characterCount() - 1));
    description_->setTextCursor(c);
}

CataloguePanel::OpenResult CataloguePanel::openNew()
{
    if (isOpen() && !close(false))
        return OpenResult::Cancelled;
    // Encryption is off unless the user answers Yes.
    const bool encrypted = prompter().ask(QStringLiteral("Encrypt the new catalogue?"), Buttons::YesNo,
                                          Answer::No) == Answer::Yes;
    try {
        BusyCursor busy;
        model_->beginReset();
        nodes_.clear();
        CreateNewCatalogue(cat_, QStringLiteral("?"), encrypted, window_->settings().catalogPassword());
        model_->endReset();
    } catch (const StoreError& e) {
        model_->endReset();
        cat_.reset();
        prompter().message(e.message(), Severity::Warning);
        return OpenResult::Failed;
    }
    // A non-empty base name keeps isOpen() true for the new catalogue.
    cat_.BaseName = QStringLiteral("?");
    cat_.Folder = QStringLiteral("?");
    model_->setEditable(true);
    applyAccess();
    cat_.CurrentBranch = -1;
    previousBranch_ = -1;
    record_->setOpeningComplete(true);
    Q_EMIT stateChanged();
    return OpenResult::Opened;
}

// ---------------------------------------------------------------- closing

void CataloguePanel::discard()
{
    // Opening-complete is switched off and the record left before the tables go. After the tree is
    // emptied, arrive shows no record.
    record_->setOpeningComplete(false);
    record_->leave();
    {
        const QSignalBlocker block(tree_);
        model_->beginReset();
        nodes_.clear();
        model_->endReset();
    }
    DiscardWorkingCopy(cat_);
    previousBranch_ = -1;
    record_->arrive();
    Q_EMIT stateChanged();
}

// The actual closing and saving belong to FileCommands; this panel is passed in as the catalogue
// to close.
bool CataloguePanel::close(bool force) { return window_->fileCommands().closeCatalog(*this, force, true); }

CataloguePanel::OpenResult CataloguePanel::adopt(const RecoveryNote& note)
{
    if (isOpen() && !close(false))
        return OpenResult::Cancelled;
    try {
        BusyCursor busy;
        PrepareRecoveredWorkingCopy(note);
        AdoptWorkingCopy(cat_, note, window_->settings().catalogPassword());
    } catch (const PasswordCancelled&) {
        cat_.reset();
        return OpenResult::Failed;
    } catch (const StoreError& e) {
        cat_.reset();
        prompter().message(e.message(), Severity::Warning);
        return OpenResult::Failed;
    }
    if (!loadTree())
        return OpenResult::Failed;
    record_->setOpeningComplete(true);
    // After clearing, only ChangedTree is set, and even that only when the catalogue is not
    // review-only.
    cat_.clearChanges();
    // Recovered changes are unsaved changes.
    markModified(ChangeFlag::ChangedTree);
    Q_EMIT stateChanged();
    return OpenResult::Opened;
}

void CataloguePanel::setReviewOnly(bool on)
{
    cat_.ReviewOnly = on;
    model_->setEditable(!on);
    applyAccess();
    Q_EMIT stateChanged();
}

// ---------------------------------------------------------------- tree events

void CataloguePanel::applyAccess()
{
    // The description editor takes its access from the record (review only,
    // edit protection); the tree renames in place unless review only.
    tree_->setEditTriggers(cat_.ReviewOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::EditKeyPressed);
    Q_EMIT record_->accessChanged();
}

void CataloguePanel::showCurrentRecord() { record_->arrive(); }

void CataloguePanel::trCatChange(TreeNode* node)
{
    // Branch changes made during loading are ignored. Reselecting the current branch does nothing,
    // so leave and arrive run only on a real change.
    if (loading_ || !node)
        return;
    if (node->itemId == cat_.CurrentBranch)
        return;
    // The record is left while CurrentBranch still names the old branch, so the description edits
    // go into its record; the old id is kept in both the panel and the catalogue.
    record_->leave();
    previousBranch_ = cat_.CurrentBranch;
    cat_.PreviousBranch = cat_.CurrentBranch;
    cat_.CurrentBranch = node->itemId;
    showCurrentRecord();
    applyAccess();
    // Selecting a branch in this panel makes it the window's active panel.
    window_->setActivePanel(tag_);
    Q_EMIT stateChanged();
}

void CataloguePanel::trCatEdited(TreeNode* node, const QString& text)
{
    if (cat_.ReviewOnly || !node)
        return;
    // The text is trimmed, made line-safe and trimmed again, so "  Notes  " becomes "Notes". An
    // empty or unchanged name is dropped; since setData stored nothing, the old caption stays
    // shown.
    const QString name = lineSafeName(text.trimmed()).trimmed();
    if (name.isEmpty() || name == node->text)
        return;
    model_->setCaption(node, name);
    try {
        // The record is found by ItemID and written by cID; a node without a record leaves the
        // store untouched.
        if (const auto rec = cat_.Table->findByItemId(node->itemId))
            cat_.Table->setNN(rec->cID, CatalogueTree::nnOf(node));
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
    markModified(ChangeFlag::NN);
}

bool CataloguePanel::selectItemId(int itemId)
{
    const int idx = nodes_.findByItemId(itemId);
    if (idx < 0)
        return false;
    // Signals are not blocked here, so trCatChange runs just as it does for a click.
    tree_->setCurrentNode(nodes_.nodeAt(idx));
    return true;
}

TreeNode* CataloguePanel::insertBranch(InsertPlace place, const QString& name, const NewBranch& branch,
                                       bool select)
{
    if (!isOpen() || cat_.ReviewOnly)
        return nullptr;
    const InsertPoint at = insertPointFor(nodes_, currentNode(), place);
    // The node enters the view first with item id -1. If its record cannot be added, the node is
    // removed again and nothing is marked.
    TreeNode* node = model_->insertNode(at.parent, at.position, name, -1);
    try {
        AddNewBranchRecord(cat_, node, branch);
    } catch (const StoreError& e) {
        model_->removeNode(node);
        prompter().message(e.message(), Severity::Error);
        return nullptr;
    }
    // The badge is set only after the record has been added.
    model_->setImageIndex(node, branch.imageIndex);
    if (select)
        tree_->setCurrentNode(node);
    markModified(ChangeFlag::ChangedTree);
    return node;
}

void CataloguePanel::deleteNode(TreeNode* node)
{
    if (!node || !cat_.isOpen())
        return;
    bool holdsCurrent = false;
    // Walks up from the selected node. The current branch is held when the deleted node is that
    // node or any ancestor of it, such as a parent whose grandchild is selected.
    for (const TreeNode* n = currentNode(); n && !holdsCurrent; n = n->parent())
        holdsCurrent = n == node;
    // The shown description goes into its record before the record goes.
    if (holdsCurrent)
        record_->leave();
    try {
        const std::vector<qint32> missing = RemoveSubtreeRecords(cat_, node);
        // One error message is shown for each id returned as missing.
        for (size_t i = 0; i < missing.size(); ++i)
            prompter().message(
                QStringLiteral("Ошибка. Ветвь удалена, а соответствующая запись в БД не найдена !"),
                Severity::Error);
    } catch (const StoreError& e) {
        // leave was already called, so the current record is shown again before returning.
        if (holdsCurrent)
            showCurrentRecord();
        prompter().message(e.message(), Severity::Error);
        return;
    }
    model_->removeNode(node);
    // The view moves the selection to a neighbour (and shows its record);
    // an emptied tree shows none.
    TreeNode* now = currentNode();
    if (!now) {
        cat_.CurrentBranch = -1;
        showCurrentRecord();
    } else if (holdsCurrent && now->itemId != cat_.CurrentBranch) {
        trCatChange(now);
    }
    applyAccess();
    markModified(ChangeFlag::ChangedTree);
    Q_EMIT stateChanged();
}

void CataloguePanel::liftPasswords(const QString& typed)
{
    if (!cat_.isOpen())
        return;
    try {
        // Each node whose protection was lifted is repainted.
        for (TreeNode* n : LiftPasswords(cat_, nodes_, typed))
            model_->nodeChanged(n);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
    applyAccess();
    Q_EMIT stateChanged();
}

} // namespace folian
