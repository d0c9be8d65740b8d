#pragma once
// The panel layout of the main window: which tool bar or panel each check box
// of the panel dialog (TfrmViewSetup) shows or hides, the group it is listed
// under, and the stored Boolean that keeps the choice.  The dialog builds its
// check boxes from this table and the main window applies it, so a check box,
// its setting and its panel are named once.
#include "common/Settings.h"

#include <span>

namespace folian {

struct PanelLayoutEntry {
    enum class Group { Main, Contents, Descriptions, Other };
    const char* checkBox; // objectName in the panel dialog
    Group group;
    const char* caption;
    Settings::Key setting;
    const char* target; // objectName of the window's widget it shows or hides
};

std::span<const PanelLayoutEntry> panelLayout();
const PanelLayoutEntry* panelLayoutEntry(const char* checkBox);

} // namespace folian
