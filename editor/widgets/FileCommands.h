#pragma once
// The catalogue-file commands of the editor: Save, Save as, Save as "review
// only", Close, Cancel all changes, Delete, Optimize, the autosave timer
// (`Timer1`), closing at program exit, and taking up working copies that an
// earlier run left unsaved.  CloseCatalog of a panel runs here; the store
// side is tree/CatalogueSave.
#include "Actions.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>

class QTimer;

namespace folian {

class CataloguePanel;
class WorkingCopyLock;
class TfrmFolianMain;

class FileCommands : public QObject {
    Q_OBJECT
public:
    explicit FileCommands(TfrmFolianMain& window);
    ~FileCommands() override;

    // Runs a file command; false when c is not one of them.
    bool handle(Cmd c, QAction* source);
    // Enabled states of the file commands for the active panel.
    void updateState();

    // CloseCatalog of a panel: asks (unless forced), saves, and with
    // closeAfter ends the catalogue's life in the panel.  False when the user
    // cancelled or the save failed; the catalogue then stays open, unchanged.
    bool closeCatalog(CataloguePanel& panel, bool force, bool closeAfter);

    // Program exit: closes both panels.  A catalogue that cannot be saved (or
    // a new one whose saving was cancelled) keeps its working copy with a
    // recovery note; the message says so.
    void closeAtExit();
    // Start-up: offers each working copy an earlier run left unsaved.  True
    // when one was taken up in the main panel.
    bool offerRecovery();

    bool saveAsPending(int panel) const { return pending_[index(panel)].saveAs; }
    QTimer* autosaveTimer() const { return timer_; }

    void optSaveClick();
    void spbSaveClick(bool reviewOnly);
    void optCloseCatalogClick();
    void spbCloseNoSaveClick();
    void optDelCatalogClick();
    void spbOptimizeClick();
    void Timer1Timer();

private:
    struct PanelState {
        bool saveAs = false;           // Save as chose a new place, not written yet
        bool replaceTarget = false;    // that place's earlier files are overwritten without backups
        QString origin;                // the catalogue's own files before Save as
        std::unique_ptr<WorkingCopyLock> lock; // held while a recovery note exists
        QString lockedWork;
    };
    static int index(int panel) { return panel == 2 ? 1 : 0; }
    CataloguePanel& active() const;
    bool chooseNewTarget(CataloguePanel& panel);
    void applyAutosaveSettings();
    // Keeps the panel's working copy for the next start.
    bool leaveForRecovery(CataloguePanel& panel);
    void lockWorkingCopy(CataloguePanel& panel);
    void releaseLock(int panel);
    void refreshWindow();

    TfrmFolianMain& win_;
    QTimer* timer_ = nullptr;
    std::array<PanelState, 2> pending_;
    QString newTargetFolder_, newTargetFile_; // the last place chosen for a new catalogue
};

} // namespace folian
