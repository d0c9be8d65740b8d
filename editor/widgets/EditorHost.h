#pragma once
// What the editor's command groups (file, branch and later ones) need from
// the window around them, and nothing more: the panels with their open
// catalogues, the active panel and its check, the settings, the command
// registry (where each group gives its commands their handlers), and a few
// window services.  The main window implements it;
// command groups never include each other or the window.
#include "links/widgets/LinkHost.h"

#include <QString>

class QWidget;

namespace folian {

class BadgeImages;
class CataloguePanel;
class CommandRegistry;
class Settings;

// Settings, the command registry, the panels, the active panel, the panel
// check, refresh and the status bar come from LinkHost.
class EditorHost : public LinkHost {
public:
    virtual BadgeImages& badges() = 0;
    virtual void setActivePanel(int n) = 0;
    virtual bool secondPanelOpen() const = 0;

    // Opening with the window's part (the second panel shown, the first
    // branch of a new catalogue).
    virtual void openCatalogue(const QString& path, int panel) = 0;
    virtual void openNewCatalogue() = 0;
    virtual void closeSecondPanel() = 0;

    // The unlock box of a closed branch in place of the description (or the
    // description again).
    virtual void showUnlockBox(bool show) = 0;
    virtual bool unlockBoxShown() const = 0;
};

} // namespace folian
