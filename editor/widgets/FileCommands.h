#pragma once
// The catalogue-file commands of the editor: Save, Save as, Save as "review
// only", Close, Cancel all changes, Delete, Optimize, the autosave timer
// (`Timer1`), closing at program exit, and taking up working copies that an
// earlier run left unsaved.  The rules of saving and closing live in the
// open catalogue (CatalogueDocument); this group adds the commands' dialogs
// and what the window shows afterwards.
#include <QObject>

class QTimer;

namespace folian {

class EditorHost;

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(EditorHost& host, QObject* parent);
    ~FileCommands() override;

    // Program exit: closes both panels.  A catalogue that cannot be saved (or
    // a new one whose saving was cancelled) keeps its working copy with a
    // recovery note; the message says so.
    void closeAtExit();
    // Start-up: offers each working copy an earlier run left unsaved.  True
    // when one was taken up in the main panel.
    bool offerRecovery();

    QTimer* autosaveTimer() const { return timer_; }

    void optSaveClick();
    void spbSaveClick(bool reviewOnly);
    void optCloseCatalogClick();
    void spbCloseNoSaveClick();
    void optDelCatalogClick();
    void spbOptimizeClick();
    void Timer1Timer();

private:
    void applyAutosaveSettings();

    EditorHost& host_;
    QTimer* timer_ = nullptr;
};

} // namespace folian
