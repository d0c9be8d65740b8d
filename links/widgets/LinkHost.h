#pragma once
// What the link commands need from the program's window: the panels with
// their open catalogues, the active panel and its check, the settings (the
// link colours), the command registry and the status bar.  The editor's
// EditorHost is one.
#include <QString>

namespace folian {

class CataloguePanel;
class CommandRegistry;
class Settings;

class LinkHost {
public:
    virtual ~LinkHost() = default;

    virtual Settings& settings() = 0;
    virtual CommandRegistry& commands() = 0;
    // Panel 1 (main) or 2 (second catalogue).
    virtual CataloguePanel& panel(int n) const = 0;
    virtual int activePanel() const = 0;
    // False (after its message) when a command is not meant for the panel
    // that has the focus.
    virtual bool panelCheck() = 0;
    // After a command: command states and panels.
    virtual void refresh() = 0;
    // A note in the status bar (the hint of the link under the mouse).
    virtual void showStatus(const QString& text) = 0;
};

} // namespace folian
