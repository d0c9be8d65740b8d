/*
 * Runs the catalogue file commands (Save, Save as, Close, Cancel all changes, Delete, Optimize)
 * against the CatalogueDocument of a panel, adding the dialogs through prompter() and calling
 * host_.refresh() afterwards. The handlers are registered in the host's CommandRegistry. Each one
 * looks up its panel when it is called, so no document is held between calls. A QTimer autosaves
 * both panels at an interval taken from Settings and is reset whenever the two autosave keys
 * change. closeAtExit and offerRecovery work as a pair: at exit, unsaved work is kept with a
 * recovery note, and at the next start those notes are offered back into the main panel.
 */
#include "FileCommands.h"

#include "EditorHost.h"
#include "EditorTexts.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "store/FileSet.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTexts.h"
#include "tree/WorkRecovery.h"
#include "tree/widgets/CataloguePanel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

namespace folian {
namespace {

using K = Settings::Key;

} // namespace

FileCommands::FileCommands(EditorHost& host, QObject* parent) : QObject(parent), host_(host)
{
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    connect(timer_, &QTimer::timeout, this, &FileCommands::Timer1Timer);
    // Only the two autosave keys matter here; any other settings change leaves the timer running
    // as it is.
    connect(&host_.settings(), &Settings::changed, this, [this](Settings::Key k) {
        if (k == K::AutoSave || k == K::AutosaveEvery)
            applyAutosaveSettings();
    });
    // Called once here as well, so the timer matches the stored settings before any change signal
    // arrives.
    applyAutosaveSettings();
    CommandRegistry& c = host_.commands();
    c.setHandler("optSave", [this] { optSaveClick(); });
    c.setHandler("optSaveAs", [this] { spbSaveClick(false); });
    c.setHandler("optSaveAsRO", [this] { spbSaveClick(true); });
    c.setHandler("optCloseCatalog", [this] { optCloseCatalogClick(); });
    c.setHandler("optCloseNoSave", [this] { spbCloseNoSaveClick(); });
    c.setHandler("optDelCatalog", [this] { optDelCatalogClick(); });
    c.setHandler("optOptimize", [this] { spbOptimizeClick(); });
}

FileCommands::~FileCommands() = default;

void FileCommands::applyAutosaveSettings()
{
    const Settings& s = host_.settings();
    // The setting is in minutes and is clamped to 1–60 before being turned into milliseconds; for
    // example, 0 gives 60000 ms and 90 gives 3600000 ms.
    timer_->setInterval(std::clamp(s.integer(K::AutosaveEvery), 1, 60) * 60000);
    if (s.boolean(K::AutoSave))
        timer_->start();
    else
        timer_->stop();
}

// ---------------------------------------------------------------- commands

void FileCommands::optSaveClick()
{
    CataloguePanel& p = host_.panel(host_.activePanel());
    if (!p.document().isOpen())
        return;
    DescriptionEdit* editor = p.description();
    // The caret is read before saving so that setCaret can put it back once the save has finished.
    const int caret = editor->textCursor().position();
    {
        // The inner block ends the busy cursor as soon as the save returns, so the refresh and
        // focus change run without it; a failed save still refreshes the window.
        BusyCursor busy;
        if (!p.document().save()) {
            host_.refresh();
            return;
        }
    }
    // The save left the working copy and the tree as they were: the same
    // branch stays selected; the caret goes back where it was.
    p.setCaret(caret);
    if (!editor->isReadOnly() && editor->isVisible())
        editor->setFocus();
    host_.refresh();
}

void FileCommands::spbSaveClick(bool reviewOnly)
{
    CatalogueDocument& doc = host_.panel(host_.activePanel()).document();
    if (!doc.isOpen())
        return;
    const TCatalog& cat = doc.catalog();
    // This is the index of the compressed (.flz) entry in the filter list after mid(1) has removed
    // its first entry.
    const int compressed = 1;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.title = tx(reviewOnly ? texts::SaveAsReviewOnly : texts::SaveCatalogueAs);
    request.start = doc.isNew() ? tx(texts::Untitled) : cat.Folder + cat.BaseName;
    request.filters = catalogueFilters().mid(1);
    // A catalogue that is already .flz opens the dialog on the compressed filter; otherwise on
    // filter 0.
    request.selectedFilter = cat.Ext == u".flz" ? compressed : 0;
    request.defaultSuffix = QStringLiteral("fln");
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return;
    const SplitPath sp = splitCataloguePath(choice->path);
    if (sp.base.isEmpty())
        return;
    const QString ext = chosenCatalogueExtension(*choice, compressed);
    const QString target = sp.folder + sp.base + ext;
    // Picking the catalogue's own file is a no-op, because it is compared with the document's real
    // path; a new catalogue has no path and is always saved.
    if (!doc.isNew() && sameCataloguePath(target, doc.path()))
        return; // onto itself: nothing to do
    // A false answer here stops the command before saveAs touches any file.
    if (!mayReplaceCatalogue(sp.folder, sp.base, ext))
        return;
    doc.saveAs(target, reviewOnly);
    host_.refresh();
}

void FileCommands::optCloseCatalogClick()
{
    {
        BusyCursor busy;
        // The main panel is closed first; if its close is refused, nothing else happens and the
        // second panel stays open.
        if (!host_.panel(1).document().close())
            return;
    }
    if (host_.secondPanelOpen())
        host_.closeSecondPanel();
    host_.refresh();
}

void FileCommands::spbCloseNoSaveClick()
{
    CataloguePanel& p = host_.panel(host_.activePanel());
    CatalogueDocument& doc = p.document();
    if (!doc.isOpen())
        return;
    // The default answer is No. A catalogue that was never saved is named "?" in the question.
    if (prompter().ask(catalogueQuestion(doc.isNew() ? QStringLiteral("?") : doc.path(), tx(texts::CancelAllChanges)),
                       Buttons::YesNo, Answer::No) != Answer::Yes)
        return;
    const bool wasNew = doc.isNew();
    // The file list is read before discard() so that the catalogue can be reopened from it
    // afterwards.
    const QString own = doc.ownFiles();
    if (wasNew) {
        doc.discard();
        host_.openNewCatalogue();
    } else if (p.tag() == 1) {
        doc.discard();
        host_.openCatalogue(own, 1);
    } else {
        // The second panel opens it again with its own checks.
        doc.discard();
        host_.openCatalogue(own, 2);
    }
    host_.refresh();
}

void FileCommands::optDelCatalogClick()
{
    const CatalogueDocument& main = host_.panel(1).document();
    FileRequest request;
    request.title = tx(texts::DeleteCatalogueTitle);
    request.start = main.isOpen() && !main.isNew() ? main.catalog().Folder : QDir::currentPath();
    request.filters = catalogueFilters();
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return;
    const SplitPath sp = splitCataloguePath(choice->path);
    if (sp.base.isEmpty())
        return;
    // Any extension other than .flz is treated as .fln.
    const QString ext = sp.ext == u".flz" ? QStringLiteral(".flz") : QStringLiteral(".fln");
    const QString path = sp.folder + sp.base + ext;
    int openIn = 0;
    // Both panels are checked by folder and case-insensitive base name; if both match, panel 2
    // wins because it is checked last.
    for (int n : {1, 2}) {
        const CatalogueDocument& d = host_.panel(n).document();
        if (d.isOpen() && !d.isNew() && sameCataloguePath(d.catalog().Folder, sp.folder)
            && d.catalog().BaseName.compare(sp.base, Qt::CaseInsensitive) == 0)
            openIn = n;
    }
    if (openIn) {
        if (prompter().ask(catalogueQuestion(path, tx(texts::DeleteOpenCatalogue)), Buttons::YesNo, Answer::No)
            != Answer::Yes)
            return;
        if (openIn == 2) {
            // Closing the second panel returns nothing, so the document's open state afterwards
            // shows whether the close went through.
            host_.closeSecondPanel();
            if (host_.panel(2).document().isOpen())
                return;
        } else if (!host_.panel(1).document().close()) {
            return;
        }
    } else if (prompter().ask(catalogueQuestion(path, tx(texts::DeleteCatalogue)), Buttons::YesNo, Answer::No)
               != Answer::Yes) {
        return;
    }
    // A .flz catalogue is deleted as an archive set and any other as a file set; false means some
    // files were left behind.
    const bool ok = ext == u".flz" ? DeleteArchiveSet(sp.folder, sp.base) : DeleteFileSet(sp.folder, sp.base);
    // The recent-files entry is dropped even if only some of the files were deleted.
    host_.settings().removeRecentFile(path);
    if (!ok)
        prompter().message(catalogueQuestion(path, tx(texts::NotAllDeleted)), Severity::Warning);
    host_.refresh();
}

void FileCommands::spbOptimizeClick()
{
    CatalogueDocument& doc = host_.panel(host_.activePanel()).document();
    if (!doc.isOpen() || doc.reviewOnly())
        return;
    bool done = false;
    {
        BusyCursor busy;
        done = doc.optimize();
    }
    if (done)
        prompter().message(tx(texts::OptimisationFinished), Severity::Information);
    host_.refresh();
}

// ---------------------------------------------------------------- autosave, exit and recovery

void FileCommands::Timer1Timer()
{
    // Closed and review-only catalogues are skipped. The caret is kept across autosave so the
    // user's place in the description survives.
    for (int n : {1, 2}) {
        CataloguePanel& p = host_.panel(n);
        if (!p.document().isOpen() || p.document().reviewOnly())
            continue;
        DescriptionEdit* editor = p.description();
        const QTextCursor caret = editor->textCursor();
        p.document().autosave();
        editor->setTextCursor(caret);
    }
    // The status bar shows the time of the autosave as HH:mm in the current locale.
    host_.showStatus(tx(texts::Autosaved).arg(QLocale().toString(now().time(), QStringLiteral("HH:mm"))));
}

void FileCommands::closeAtExit()
{
    // Panel 2 is handled before panel 1, so the second panel is already gone before the main
    // catalogue closes.
    for (int n : {2, 1}) {
        CatalogueDocument& doc = host_.panel(n).document();
        if (!doc.isOpen())
            continue;
        if (n == 2) {
            host_.closeSecondPanel();
            if (!doc.isOpen())
                continue;
        } else if (doc.close()) {
            continue;
        }
        // Not saved and not given up: the changes wait for the next start.
        const QString name = doc.isNew() ? tx(texts::TheNewCatalogue) : doc.path();
        // The warning is shown only when keepForRecovery succeeds.
        if (doc.keepForRecovery())
            prompter().message(catalogueQuestion(name, tx(texts::KeptForRecovery)), Severity::Warning);
    }
}

bool FileCommands::offerRecovery()
{
    for (const RecoveryNote& note : FindRecoveryNotes()) {
        // A lock that cannot be taken means another editor is using that working copy. A lock that
        // is taken is either moved into adopt() or released when this pass of the loop ends.
        auto lock = std::make_unique<WorkingCopyLock>(note.workName);
        if (!lock->acquired())
            continue; // it belongs to an editor that is still running
        const QString name = note.catalogue == u"?" ? tx(texts::ANewCatalogue) : note.catalogue;
        const Answer a = prompter().ask(
            catalogueQuestion(name, tx(texts::RecoverQuestion).arg(QLocale().toString(note.written, QLocale::ShortFormat))),
            Buttons::YesNoCancel, Answer::Cancel);
        if (a == Answer::No) {
            DiscardRecoveredWorkingCopy(note);
            continue;
        }
        if (a != Answer::Yes)
            continue;
        CatalogueDocument& main = host_.panel(1).document();
        // If adoption fails, the next note is tried.
        if (main.adopt(note, std::move(lock)) != CatalogueDocument::OpenResult::Opened)
            continue;
        // The note now says what is on disk; it stays until a save.
        main.keepForRecovery();
        host_.setActivePanel(1);
        host_.refresh();
        // At most one working copy is taken up per start, because the loop returns after the first
        // successful adoption.
        return true;
    }
    return false;
}

} // namespace folian
