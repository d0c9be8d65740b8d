#pragma once
// Shared state of the description commands: the command registry, the two
// editors, the active panel, the tool-bar synchronisation flag, the panel
// check, marking modified and the bookmark mode.  Every command group works
// through it.
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace folian {

class CommandRegistry;
class DescriptionEdit;
class DescriptionRecord;
class Facts;
class Settings;

class DescriptionContext : public QObject {
    Q_OBJECT
public:
    DescriptionContext(CommandRegistry& commands, Settings& settings, QObject* parent = nullptr);
    ~DescriptionContext() override;

    CommandRegistry& commands() const { return commands_; }
    // Commands' enabled states follow the new state.
    void refreshCommands();
    // The facts the description commands need (added to the program's).
    void addFacts(Facts& facts) const;

    // The bookmark mode: the setting "Bookmarks", its one owner.
    bool bookmarksOn() const;
    void setBookmarksOn(bool on);

    // The editors of panel 1 (dbrOp) and 2 (dbrOp2); not owned.
    void setEditor(int panel, DescriptionEdit* editor);
    DescriptionEdit* editor(int panel) const;

    // The active panel: the one whose tree or editor last got the focus.
    int activePanel() const { return activePanel_; }
    void setActivePanel(int panel);
    DescriptionEdit* activeEditor() const;
    DescriptionRecord* activeRecord() const;

    // The editor a handler acts on: the sender's panel when the sender is
    // an editor, else the active one.
    DescriptionEdit* editorFor(QObject* sender) const;

    // Set while the editor state is copied into the tool bar; every
    // formatting handler returns at once while it is set.
    bool syncingToolbar() const { return syncing_; }
    class SyncGuard {
    public:
        explicit SyncGuard(DescriptionContext* c) : c_(c), was_(c->syncing_) { c_->syncing_ = true; }
        ~SyncGuard() { c_->syncing_ = was_; }
    private:
        DescriptionContext* c_;
        bool was_;
    };

    // The active catalogue is review only (or no catalogue is shown).
    bool activeReviewOnly() const;
    // A formatting command may change the active editor: a record is shown,
    // the catalogue is not review only, the editor is writable and in RTF view.
    bool canFormat() const;
    // Enables Save for the active catalogue (ignored when review only).
    void markModified();
    void markModified(DescriptionEdit* editor);

    // The panel check: passes when the second catalogue is not open, or
    // the main tree or main editor has the focus, or panel 2 is active.
    // Otherwise shows its message and fails.
    bool panelCheck();
    void setTree(int panel, QWidget* tree);
    QWidget* tree(int panel) const;
    void setSecondCatalogueOpen(std::function<bool()> f) { secondOpen_ = std::move(f); }
    bool secondCatalogueOpen() const { return secondOpen_ && secondOpen_(); }

    // The find dialog is showing (Enter in the editor then means find next).
    void setFindDialogShowing(std::function<bool()> f) { findShowing_ = std::move(f); }
    bool findDialogShowing() const { return findShowing_ && findShowing_(); }

    // The description panel is visible (Select all needs it).
    void setDescriptionVisible(std::function<bool()> f) { descriptionVisible_ = std::move(f); }
    bool descriptionVisible() const;

    // History Back/Forward actions whose enabled state is kept per panel.
    void setHistoryActions(QAction* back, QAction* forward);

Q_SIGNALS:
    void bookmarksChanged(bool on);
    // A panel's tree or editor got the focus (after the active panel was set).
    void panelEntered(int panel);
    void activeEditorChanged(DescriptionEdit* editor);
    // The tool bar must be brought in line with the active editor.
    void syncRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editorEntered(int panel);
    void editorLeft(int panel);

    CommandRegistry& commands_;
    Settings& settings_;
    QPointer<DescriptionEdit> editors_[2];
    QPointer<QWidget> trees_[2];
    QPointer<QAction> back_, forward_;
    int activePanel_ = 1;
    bool syncing_ = false;
    std::function<bool()> secondOpen_, findShowing_, descriptionVisible_;
};

} // namespace folian
