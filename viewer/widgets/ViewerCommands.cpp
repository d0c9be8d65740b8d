/*
 * Holds the viewer's command table as one constant array, grouped by menu, where each row gives a
 * command's names, caption, hint, shortcut, icon name and the Facts it depends on; some rows put
 * nullptr in the second or third name, or as the icon. viewerCommands() hands the array out as a
 * read-only span for the window to register each row. The table keeps no state and, being const,
 * never changes at run time. A row's Facts may combine several with |, as optPrevBranch does with
 * HasBranches and PreviousBranch.
 */
#include "ViewerCommands.h"

namespace folian {
namespace {

using F = Fact;

// Commands of a later stage are shown, with their captions, but never enabled.
constexpr Facts later = F::Later;

// clang-format off
const CommandSpec kCommands[] = {
    // Catalog
    {"optOpen", nullptr, "spbOpen", "&Open...", "Open", "Ctrl+O", "document-open", {}},
    {"optSetup", nullptr, "spbSetup", "&Setup...", "Setup", nullptr, "configure", {}},
    {"optExit", "poptExit", nullptr, "&Exit", "Exit", "Alt+F4", "application-exit", {}},

    // Contents
    {"optExpandAll", "poptExpandAll", nullptr, "All", "Expand all", nullptr, "expand-all", F::HasBranches},
    {"optExpandNode", "poptExpandNode", "spbExpand", "Selected branch", "Expand with all children (F4)", "F4", "go-down", F::HasBranches},
    {"optCollapseAll", "poptCollapseAll", nullptr, "All", "Collapse all", nullptr, "collapse-all", F::HasBranches},
    {"optCollapseNode", "poptCollapseNode", "spbCollapse", "Selected branch", "Collapse (F5)", "F5", "go-up", F::HasBranches},
    {"optFindCont", "poptFindCont", "spbFindCont", "S&earch...", "Search in contents window (Ctrl+Alt+F)", "Ctrl+Alt+F", "edit-find", later},
    {"optRestPswrd", "poptRestPswrd", "spbRestPswrd", "Restore password", "Restore password for the selected branch", nullptr, "object-locked", F::BranchLifted},
    {"optRestAllPswrd", "poptRestAllPswrd", "spbRestAllPswrd", "Restore all passwords", "Restore all passwords", nullptr, "document-encrypt", F::PasswordsLifted},
    {"optContentsFont", "poptContentsFont", nullptr, "Font", "Contents font", nullptr, "preferences-desktop-font", F::HasBranches},
    {"optTreeView", "poptTreeView", "spbTreeView", "Contents", "Contents On/Off (Alt+H)", "Alt+H", "view-list-tree", F::CatalogueOpen, true},
    {"optPrevBranch", "poptPrevBranch", "spbPrevBranch", "Prev&ious branch", "Previous branch (Ctrl+G)", "Ctrl+G", "go-previous", F::HasBranches | F::PreviousBranch},

    // Descriptions
    {"optBack", "poptHRefBack", "spbHRefBack", "&Back", "Back (Alt+Left)", "Alt+Left", "go-previous-view", F::LinkBack},
    {"optForw", "poptHRefForw", "spbHRefForw", "&Forward", "Forward (Alt+Right)", "Alt+Right", "go-next-view", F::LinkForward},
    {"optFindDescr", "poptFindDescr", "spbFindDescr", "S&earch...", "Search in descriptions window (Ctrl+F)", "Ctrl+F", "system-search", later},
    {"optNotZoom", "poptNotZoom", "spbNotZoom", "Real size", "Real size", "Alt+Q", "zoom-original", F::RecordShown},
    {"optZoomIn", "poptZoomIn", "spbZoomIn", "Zoom In", "Zoom In", "Alt+W", "zoom-in", F::RecordShown},
    {"optZoomOut", "poptZoomOut", "spbZoomOut", "Zoom Out", "Zoom Out", "Alt+E", "zoom-out", F::RecordShown},

    // View
    {"optViewMainMenu", "poptViewMainMenu", nullptr, "Main menu", "Main menu", "F7", nullptr, {}, true},
    {"optViewMainPanel", "poptViewMainPanel", nullptr, "&Main panel", "Tool bar", "F8", nullptr, {}, true},
    {"optViewStatusBar", "poptViewStatusBar", nullptr, "&Status panel", "Status bar", "F9", nullptr, {}, true},
    {"optViewScrollBar", "poptViewScrollBar", nullptr, "Scroll bar", "Scroll bars of the description", "F10", nullptr, {}, true},

    // The tray icon's menu
    {"poptMainWindow", nullptr, nullptr, "Show Folian viewer", "Show the main window", nullptr, "view-restore", F::Minimised},

    // Help
    {"optAbout", "poptAbout", nullptr, "&About...", "About Folian viewer", nullptr, "help-about", {}},

};
// clang-format on

} // namespace

// The span takes its length from the array itself, so a row added to kCommands needs no other
// change here. The array has static storage, so the span stays valid for the whole run.
std::span<const CommandSpec> viewerCommands() { return kCommands; }


} // namespace folian
