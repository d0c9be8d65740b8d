#include "FileCommands.h"

#include "common/widgets/BusyCursor.h"
#include "CatalogTree.h"
#include "CataloguePanel.h"
#include "TableDescriptionRecord.h"
#include "TfrmFolianMain.h"
#include "common/Settings.h"
#include "store/FileSet.h"
#include "common/Prompter.h"
#include "store/StoreError.h"
#include "tree/CatalogueSave.h"
#include "tree/CatalogueSession.h"
#include "tree/WorkRecovery.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTextEdit>
#include <QTime>
#include <QTimer>

namespace folian {
namespace {

using K = Settings::Key;

QStringList catalogueFilters()
{
    return {QStringLiteral("Folian catalogues (*.fln *.flz)"), QStringLiteral("Folian uncompressed catalogues (*.fln)"),
            QStringLiteral("Folian compressed catalogues (*.flz)")};
}

bool samePath(const QString& a, const QString& b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// The extension the user typed, else the one of the chosen filter.
QString chosenExtension(const FileChoice& c, int compressedFilter)
{
    const QString ext = splitCataloguePath(c.path).ext;
    if (ext == u".fln" || ext == u".flz")
        return ext;
    return c.filterIndex == compressedFilter ? QStringLiteral(".flz") : QStringLiteral(".fln");
}

// Whether any file of the chosen form exists at folder/base.
bool targetExists(const QString& folder, const QString& base, const QString& ext)
{
    if (ext == u".flz")
        return !findFileNoCase(folder, base + QStringLiteral(".flz")).isEmpty();
    for (const QString& e : kSetExtensions)
        if (!findFileNoCase(folder, base + e).isEmpty())
            return true;
    return false;
}

} // namespace

FileCommands::FileCommands(TfrmFolianMain& window) : QObject(&window), win_(window)
{
    timer_ = new QTimer(&window);
    timer_->setObjectName(QStringLiteral("Timer1"));
    connect(timer_, &QTimer::timeout, this, &FileCommands::Timer1Timer);
    connect(&win_.settings(), &Settings::changed, this, [this](Settings::Key k) {
        if (k == K::AutoSave || k == K::AutosaveEvery)
            applyAutosaveSettings();
    });
    applyAutosaveSettings();
}

FileCommands::~FileCommands() = default;

CataloguePanel& FileCommands::active() const { return win_.panel(win_.activePanel()); }

void FileCommands::applyAutosaveSettings()
{
    const Settings& s = win_.settings();
    timer_->setInterval(std::clamp(s.integer(K::AutosaveEvery), 1, 60) * 60000);
    if (s.boolean(K::AutoSave))
        timer_->start();
    else
        timer_->stop();
}

bool FileCommands::handle(Cmd c, QAction* source)
{
    switch (c) {
    case Cmd::Save:
        optSaveClick();
        return true;
    case Cmd::SaveAs:
    case Cmd::SaveAsRO:
        // One handler; the review-only item is told apart by its name.
        spbSaveClick(source && source->objectName() == u"optSaveAsRO");
        return true;
    case Cmd::CloseCatalog:
        optCloseCatalogClick();
        return true;
    case Cmd::CloseNoSave:
        spbCloseNoSaveClick();
        return true;
    case Cmd::DelCatalog:
        optDelCatalogClick();
        return true;
    case Cmd::Optimize:
        spbOptimizeClick();
        return true;
    default:
        return false;
    }
}

void FileCommands::updateState()
{
    Actions& a = win_.actions();
    CataloguePanel& p = active();
    const bool open = p.isOpen();
    const TCatalog& cat = p.catalog();
    const bool modified = open
        && (p.isNew() || saveAsPending(p.tag())
            || TestModified(cat, false, false, win_.settings().boolean(K::Bookmarks)) != Modification::None);
    a.setEnabled(Cmd::Save, modified);
    a.setEnabled(Cmd::SaveAs, open);
    a.setEnabled(Cmd::SaveAsRO, open);
    a.setEnabled(Cmd::CloseNoSave, open);
    a.setEnabled(Cmd::Optimize, open && !p.reviewOnly());
    a.setEnabled(Cmd::CloseCatalog, win_.panel(1).isOpen());
    a.setEnabled(Cmd::DelCatalog, true);
}

void FileCommands::refreshWindow()
{
    win_.rebuildRecentMenu();
    win_.updateCaption();
    win_.updatePanelsVisibility();
    win_.updateCommandState();
}

// ---------------------------------------------------------------- closing

bool FileCommands::chooseNewTarget(CataloguePanel& panel)
{
    const int compressed = 2;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.title = QStringLiteral("Save catalogue");
    request.start = QStringLiteral("Untitled");
    request.filters = catalogueFilters();
    request.selectedFilter = compressed;
    request.defaultSuffix = QStringLiteral("flz");
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return false;
    const SplitPath sp = splitCataloguePath(choice->path);
    const QString ext = chosenExtension(*choice, compressed);
    if (sp.base.isEmpty())
        return false;
    if (targetExists(sp.folder, sp.base, ext)
        && prompter().ask(catalogueQuestion(sp.folder + sp.base + ext, QStringLiteral("The file exists. Overwrite it?")),
                          Buttons::YesNo, Answer::No) != Answer::Yes)
        return false;
    TCatalog& cat = panel.catalog();
    cat.Folder = sp.folder;
    cat.BaseName = sp.base;
    cat.Ext = ext;
    pending_[index(panel.tag())].replaceTarget = true;
    newTargetFolder_ = sp.folder;
    newTargetFile_ = sp.base + ext;
    return true;
}

bool FileCommands::closeCatalog(CataloguePanel& panel, bool force, bool closeAfter)
{
    if (!panel.isOpen())
        return true;
    Settings& s = win_.settings();
    PanelState& st = pending_[index(panel.tag())];
    TCatalog& cat = panel.catalog();
    // Pending edits of the description go into the record first.
    Q_EMIT panel.record()->aboutToPost();
    const int caret = panel.description()->textCursor().position();
    if (s.boolean(K::Bookmarks))
        panel.record()->setBookmark(caret);

    const bool wasNew = panel.isNew();
    if (wasNew) {
        const Answer a = force ? Answer::Yes
                               : prompter().ask(QStringLiteral("Save the new catalogue?"), Buttons::YesNoCancel,
                                                Answer::Yes);
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::No) {
            panel.discard();
            releaseLock(panel.tag());
            st = PanelState{};
            refreshWindow();
            return true;
        }
        if (!chooseNewTarget(panel))
            return false;
        force = true;
    } else {
        // The last branch is kept before, and whatever, the question.
        Settings::LastBranch last;
        if (s.boolean(K::RememberPos))
            if (const TreeNode* n = panel.currentNode())
                if (const auto rec = cat.Table->findByItemId(n->itemId))
                    last = {int(rec->cID), caret};
        s.setLastBranch(panel.path(), last);
    }

    CloseOptions o;
    o.force = force;
    o.close = false;
    o.saveAsPending = st.saveAs;
    o.bookmarksDown = s.boolean(K::Bookmarks);
    o.autoOptimize = s.boolean(K::AutoOptimize);
    o.cataloguePassword = s.catalogPassword();
    o.save.keepPreviousVersion = s.boolean(K::PrsrvCopy) && !st.replaceTarget;
    o.save.replaceTarget = st.replaceTarget;
    o.save.compressionLevel = s.integer(K::CompressionLevel);
    bool saved = false;
    CloseResult result;
    {
        BusyCursor busy;
        result = CloseCatalog(cat, panel.nodes(), o, &saved);
    }
    if (result == CloseResult::Failed) {
        if (wasNew) {
            cat.Folder = QStringLiteral("?");
            cat.BaseName = QStringLiteral("?");
            st.replaceTarget = false;
        }
        refreshWindow();
        return false;
    }
    if (saved) {
        st.saveAs = false;
        st.replaceTarget = false;
        st.origin.clear();
        RemoveRecoveryNote(cat);
    }
    if (closeAfter) {
        const QString closedPath = panel.path();
        const QString folder = cat.Folder;
        panel.discard();
        releaseLock(panel.tag());
        st = PanelState{};
        if (panel.tag() == 1 && (!wasNew || saved))
            s.addRecentFile(closedPath);
        if (QFileInfo(folder).isDir())
            QDir::setCurrent(folder);
    }
    Q_EMIT panel.modifiedChanged();
    refreshWindow();
    return true;
}

// ---------------------------------------------------------------- commands

void FileCommands::optSaveClick()
{
    CataloguePanel& p = active();
    if (!p.isOpen())
        return;
    QTextEdit* editor = p.description();
    const int caret = editor->textCursor().position();
    qint64 cid = 0;
    if (const TreeNode* n = p.currentNode())
        if (const auto rec = p.catalog().Table->findByItemId(n->itemId))
            cid = rec->cID;
    if (p.isNew()) {
        if (!closeCatalog(p, true, true))
            return;
        win_.OpenCatalog(newTargetFolder_, newTargetFile_, 1);
        if (cid > 0 && p.isOpen())
            if (const auto rec = p.catalog().Table->findByCid(cid))
                p.selectItemId(rec->ItemID);
    } else if (!closeCatalog(p, true, false)) {
        return;
    }
    // The save left the working copy and the tree as they were: the same
    // branch stays selected; the caret goes back where it was.
    QTextCursor c = editor->textCursor();
    c.setPosition(std::clamp(caret, 0, std::max(0, editor->document()->characterCount() - 1)));
    editor->setTextCursor(c);
    if (!editor->isReadOnly() && editor->isVisible())
        editor->setFocus();
    refreshWindow();
}

void FileCommands::spbSaveClick(bool reviewOnly)
{
    CataloguePanel& p = active();
    if (!p.isOpen())
        return;
    TCatalog& cat = p.catalog();
    const QStringList filters = catalogueFilters().mid(1);
    const int compressed = 1;
    const QString start = p.isNew() ? QStringLiteral("Untitled") : cat.Folder + cat.BaseName;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.title = reviewOnly ? QStringLiteral("Save as review only") : QStringLiteral("Save catalogue as");
    request.start = start;
    request.filters = filters;
    request.selectedFilter = cat.Ext == u".flz" ? compressed : 0;
    request.defaultSuffix = QStringLiteral("fln");
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return;
    const SplitPath sp = splitCataloguePath(choice->path);
    if (sp.base.isEmpty())
        return;
    const QString ext = chosenExtension(*choice, compressed);
    const QString target = sp.folder + sp.base + ext;
    if (!p.isNew() && samePath(target, p.path()))
        return; // onto itself: nothing to do
    if (targetExists(sp.folder, sp.base, ext)
        && prompter().ask(catalogueQuestion(target, QStringLiteral("The file exists. Overwrite it?")), Buttons::YesNo,
                          Answer::No) != Answer::Yes)
        return;
    PanelState& st = pending_[index(p.tag())];
    if (!st.saveAs && !p.isNew())
        st.origin = p.path();
    Q_EMIT p.record()->aboutToPost();
    if (reviewOnly) {
        try {
            CatalogHeader h = cat.workHeader();
            h.description = MakeDescription(true);
            h.write(cat.workBase() + QStringLiteral(".idx"));
        } catch (const StoreError& e) {
            prompter().message(e.message(), Severity::Error);
            return;
        }
        p.setReviewOnly(true);
    }
    // The earlier files at the new place are replaced by the next save (not
    // deleted now, so nothing is lost should that save never happen).
    cat.Folder = sp.folder;
    cat.BaseName = sp.base;
    cat.Ext = ext;
    st.saveAs = true;
    st.replaceTarget = true;
    cat.setChanged(ChangeFlag::Opis);
    Q_EMIT p.modifiedChanged();
    refreshWindow();
}

void FileCommands::optCloseCatalogClick()
{
    if (!closeCatalog(win_.panel(1), false, true))
        return;
    if (win_.secondPanelOpen())
        win_.closeSecondPanel();
    win_.actions().setEnabled(Cmd::DelCatalog, true);
}

void FileCommands::spbCloseNoSaveClick()
{
    CataloguePanel& p = active();
    if (!p.isOpen())
        return;
    if (prompter().ask(catalogueQuestion(p.isNew() ? QStringLiteral("?") : p.path(),
                                         QStringLiteral("Cancel all changes?")),
                       Buttons::YesNo, Answer::No) != Answer::Yes)
        return;
    PanelState& st = pending_[index(p.tag())];
    const bool wasNew = p.isNew();
    // After Save as the catalogue's own files are still at the old place.
    const QString own = st.origin.isEmpty() ? p.path() : st.origin;
    const int tag = p.tag();
    p.discard();
    releaseLock(tag);
    st = PanelState{};
    const QFileInfo fi(own);
    if (wasNew)
        win_.OpenCatalog(QStringLiteral("?"), QStringLiteral("?"), 1);
    else if (tag == 1)
        win_.OpenCatalog(fi.absolutePath() + u'/', fi.fileName(), 1);
    else
        win_.OpenSecondCatalog(own);
    refreshWindow();
}

void FileCommands::optDelCatalogClick()
{
    const QString start = win_.panel(1).isOpen() && !win_.panel(1).isNew() ? win_.panel(1).folder() : QDir::currentPath();
    FileRequest request;
    request.title = QStringLiteral("Delete catalogue");
    request.start = start;
    request.filters = catalogueFilters();
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return;
    const SplitPath sp = splitCataloguePath(choice->path);
    if (sp.base.isEmpty())
        return;
    const QString ext = sp.ext == u".flz" ? QStringLiteral(".flz") : QStringLiteral(".fln");
    const QString path = sp.folder + sp.base + ext;
    CataloguePanel* openIn = nullptr;
    for (int n : {1, 2}) {
        CataloguePanel& p = win_.panel(n);
        if (p.isOpen() && !p.isNew() && samePath(p.folder(), sp.folder) && p.baseName().compare(sp.base, Qt::CaseInsensitive) == 0)
            openIn = &p;
    }
    if (openIn) {
        if (prompter().ask(catalogueQuestion(path, QStringLiteral("The catalogue is open. Close and delete it?")),
                           Buttons::YesNo, Answer::No) != Answer::Yes)
            return;
        if (openIn->tag() == 2) {
            win_.closeSecondPanel();
            if (openIn->isOpen())
                return;
        } else if (!closeCatalog(*openIn, false, true)) {
            return;
        }
    } else if (prompter().ask(catalogueQuestion(path, QStringLiteral("Delete the catalogue?")), Buttons::YesNo,
                              Answer::No) != Answer::Yes) {
        return;
    }
    const bool ok = ext == u".flz" ? DeleteArchiveSet(sp.folder, sp.base) : DeleteFileSet(sp.folder, sp.base);
    win_.settings().removeRecentFile(path);
    if (!ok)
        prompter().message(catalogueQuestion(path, QStringLiteral("Not every file of the catalogue could be deleted.")),
                           Severity::Warning);
    refreshWindow();
}

void FileCommands::spbOptimizeClick()
{
    CataloguePanel& p = active();
    if (!p.isOpen() || p.reviewOnly())
        return;
    Q_EMIT p.record()->aboutToPost();
    try {
        BusyCursor busy;
        OptimizeCatalogue(p.catalog());
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return;
    }
    p.markModified(ChangeFlag::Opis);
    prompter().message(QStringLiteral("Optimisation finished."), Severity::Information);
    refreshWindow();
}

// ---------------------------------------------------------------- autosave and recovery

void FileCommands::lockWorkingCopy(CataloguePanel& panel)
{
    PanelState& st = pending_[index(panel.tag())];
    const QString work = panel.catalog().WorkName;
    if (st.lock && st.lockedWork == work)
        return;
    releaseLock(panel.tag());
    auto lock = std::make_unique<WorkingCopyLock>(work);
    if (lock->acquired()) {
        st.lock = std::move(lock);
        st.lockedWork = work;
    }
}

void FileCommands::releaseLock(int panel)
{
    PanelState& st = pending_[index(panel)];
    st.lock.reset();
    st.lockedWork.clear();
}

bool FileCommands::leaveForRecovery(CataloguePanel& panel)
{
    try {
        lockWorkingCopy(panel);
        WriteRecoveryNote(panel.catalog(), panel.nodes());
        return true;
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return false;
    }
}

void FileCommands::Timer1Timer()
{
    for (int n : {1, 2}) {
        CataloguePanel& p = win_.panel(n);
        if (!p.isOpen() || p.reviewOnly())
            continue;
        QTextEdit* editor = p.description();
        const QTextCursor caret = editor->textCursor();
        Q_EMIT p.record()->aboutToPost();
        // Only the working copy is written: its tree file and the note that
        // lets the next start take it up should the program not end well.
        const bool changed = p.isNew() || saveAsPending(n)
            || TestModified(p.catalog(), false, false, false) != Modification::None;
        try {
            if (changed)
                leaveForRecovery(p);
            else
                RemoveRecoveryNote(p.catalog());
        } catch (const StoreError& e) {
            prompter().message(e.message(), Severity::Error);
        }
        editor->setTextCursor(caret);
    }
    if (auto* status = win_.findChild<QLabel*>(QStringLiteral("lblStatus")))
        status->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")) + QStringLiteral(" Autosaved"));
}

void FileCommands::closeAtExit()
{
    for (int n : {2, 1}) {
        CataloguePanel& p = win_.panel(n);
        if (!p.isOpen())
            continue;
        if (n == 2) {
            win_.closeSecondPanel();
            if (!p.isOpen())
                continue;
        } else if (closeCatalog(p, false, true)) {
            continue;
        }
        // Not saved and not given up: the changes wait for the next start.
        const QString name = p.isNew() ? QStringLiteral("The new catalogue") : p.path();
        if (leaveForRecovery(p))
            prompter().message(catalogueQuestion(name, QStringLiteral("The changes were not saved. They stay in the "
                                                                      "working copy and are offered for recovery when "
                                                                      "Folian starts next.")),
                               Severity::Warning);
    }
}

bool FileCommands::offerRecovery()
{
    for (const RecoveryNote& note : FindRecoveryNotes()) {
        auto lock = std::make_unique<WorkingCopyLock>(note.workName);
        if (!lock->acquired())
            continue; // it belongs to an editor that is still running
        const QString name = note.catalogue == u"?" ? QStringLiteral("A new catalogue") : note.catalogue;
        const Answer a = prompter().ask(
            catalogueQuestion(name, QStringLiteral("Changes of this catalogue from %1 were not saved. Recover them?\n"
                                                   "(No deletes them; Cancel asks again at the next start.)")
                                        .arg(QLocale().toString(note.written, QLocale::ShortFormat))),
            Buttons::YesNoCancel, Answer::Cancel);
        if (a == Answer::No) {
            DiscardRecoveredWorkingCopy(note);
            continue;
        }
        if (a != Answer::Yes)
            continue;
        CataloguePanel& main = win_.panel(1);
        if (main.adopt(note) != CataloguePanel::OpenResult::Opened)
            continue;
        PanelState& st = pending_[0];
        st = PanelState{};
        st.lock = std::move(lock);
        st.lockedWork = note.workName;
        // The note now says what is on disk; it stays until a save.
        leaveForRecovery(main);
        win_.setActivePanel(1);
        refreshWindow();
        return true;
    }
    return false;
}

} // namespace folian
