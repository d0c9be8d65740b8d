#pragma once
// What the editor's command groups (file, branch and later ones) need from
// the window around them, and nothing more: the panels with their open
// catalogues, the active panel and its check, the settings, the command
// registry (where each group gives its commands their handlers), and a few
// window services.  The main window implements it;
// command groups never include each other or the window.
#include <QString>

class QWidget;

namespace folian {

class BadgeImages;
class CataloguePanel;
class CommandRegistry;
class Settings;

class EditorHost {
public:
    virtual ~EditorHost() = default;

    virtual Settings& settings() = 0;
    virtual CommandRegistry& commands() = 0;
    virtual BadgeImages& badges() = 0;
    // Panel 1 (main) or 2 (second catalogue).
    virtual CataloguePanel& panel(int n) const = 0;
    virtual int activePanel() const = 0;
    virtual void setActivePanel(int n) = 0;
    virtual bool secondPanelOpen() const = 0;
    // The panel check: false (after its message) when a command is not meant
    // for the panel that has the focus.
    virtual bool panelCheck() = 0;

    // Opening with the window's part (the second panel shown, the first
    // branch of a new catalogue).
    virtual void openCatalogue(const QString& path, int panel) = 0;
    virtual void openNewCatalogue() = 0;
    virtual void closeSecondPanel() = 0;

    // After a command: command states, caption, panels and recent files.
    virtual void refresh() = 0;
    // The unlock box of a closed branch in place of the description (or the
    // description again).
    virtual void showUnlockBox(bool show) = 0;
    virtual bool unlockBoxShown() const = 0;
    // A note in the status bar.
    virtual void showStatus(const QString& text) = 0;
};

} // namespace folian
