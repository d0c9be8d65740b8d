/*
 * Lists the editor window's commands as one static table of CommandSpec rows, grouped by menu, and
 * hands it out through editorCommands. Each row gives the command name, then a popup-menu name and
 * a tool-button name (nullptr when there is none). Next come the caption with its & mnemonic, the
 * hint, the shortcut, an icon name and the Fact flags joined with |; some rows add two booleans
 * and one further text. No handlers live here: command groups attach them by the same names, as
 * DescriptionFileCommands does for optImportNote, optExportNote, optPrintNote and optPrintPdf.
 */
#include "EditorCommands.h"

namespace folian {
namespace {

using F = Fact;

// clang-format off
const CommandSpec kCommands[] = {
    // Catalogue
    {"optNew", nullptr, "spbNew", "&New", "New catalogue", "Ctrl+N", "document-new", {}},
    {"optNewFromFile", nullptr, "spbNewFromFile", "From file...", "New catalogue from text file", "Ctrl+Shift+N", "document-import", {}},
    {"optOpen", nullptr, "spbOpen", "&Open...", "Open catalogue", "Ctrl+O", "document-open", {}},
    {"optClearFilesList", nullptr, nullptr, "Clear list...", "Clear the list of recent catalogues", nullptr, "edit-clear-history", F::HasRecentFiles},
    {"optDelObsolete", nullptr, nullptr, "Delete obsolete", "Remove catalogues that no longer exist from the list", nullptr, nullptr, F::HasRecentFiles},
    {"optOpenTutorial", nullptr, nullptr, "Tutorial...", "Open the tutorial catalogue", nullptr, "help-contents", F::TutorialExists},
    {"optSave", nullptr, "spbSave", "&Save", "Save catalogue", "Ctrl+S", "document-save", F::Unsaved},
    {"optSaveAs", nullptr, nullptr, "Save &as...", "Save catalogue under another name", nullptr, "document-save-as", F::CatalogueOpen},
    {"optSaveAsRO", nullptr, nullptr, "Save as \"review only\"...", "Save a copy that can only be read", nullptr, "object-locked", F::CatalogueOpen},
    {"optCloseCatalog", nullptr, nullptr, "&Close", "Close catalogue", nullptr, "document-close", F::MainOpen},
    {"optCloseNoSave", nullptr, "spbCloseNoSave", "Cancel all changes", "Cancel all changes since the last save", nullptr, "document-revert", F::CatalogueOpen},
    {"optDelCatalog", nullptr, nullptr, "&Delete...", "Delete a catalogue", nullptr, "edit-delete", {}},
    {"optExportHtml", nullptr, nullptr, "Export as web pages...", "Write the catalogue as a folder of web pages", nullptr, "text-html", F::CatalogueOpen | F::HasBranches},
    {"optOptimize", nullptr, "spbOptimize", "Optimi&ze", "Optimize catalogue", nullptr, "run-build", F::Editable},
    {"spbCloseSecondCat", nullptr, nullptr, "Close", "Close the second catalogue", nullptr, "window-close", F::SecondOpen},
    {"optSetup", nullptr, "spbSetup", "Se&tup...", "Setup", nullptr, "configure", {}},
    {"optExit", "poptExit", nullptr, "E&xit", "Exit", "Alt+X", "application-exit", {}},

    // Contents
    {"optInsBefore", "poptInsBefore", "spbInsBefore", "&Insert before", "Insert before", "Ctrl+Alt+B", "edit-table-insert-row-above", F::Editable},
    {"optInsAfter", "poptInsAfter", "spbInsAfter", "&Add to end", "Add to end", "Ctrl+Alt+L", "edit-table-insert-row-below", F::Editable | F::HasBranches},
    {"optAddChild", "poptAddChild", "spbAddChild", "A&dd child", "Add child", "Alt+Ins", "format-indent-more", F::Editable | F::BranchOpen},
    {"optDelCat", "poptDelCat", "spbDelCat", "D&elete", "Delete branch", "Alt+Del", "edit-table-delete-row", F::Editable | F::BranchOpen | F::SeveralBranches},
    {"optRenameCat", "poptRenameCat", nullptr, "&Rename", "Rename branch", "F2", "edit-rename", F::Editable | F::BranchOpen},
    {"optMakeAutoChildren", nullptr, nullptr, "MakeAutoChildren", "Children from the selected lines", "Ctrl+Alt+Shift+A", nullptr, F::Editable | F::BranchOpen | F::TextSelected},
    {"optPrevBranch", "poptPrevBranch", "spbPrevBranch", "Prev&ious branch", "Previous branch (Ctrl+G)", "Ctrl+G", "go-previous", F::HasBranches | F::PreviousBranch},
    // The main menu's Expand, Collapse and Sort submenus say "All" and
    // "Selected branch"; F4, F5, F6 run them in the scope box's scope.
    {"optExpandAll", "poptExpandAll", nullptr, "All", "Expand all", nullptr, "expand-all", F::HasBranches | F::BranchOpen, false, false, "Expand all"},
    {"optExpandNode", "poptExpandNode", nullptr, "Selected branch", "Expand branch", nullptr, "go-down", F::HasBranches | F::BranchOpen, false, false, "Expand branch"},
    {"optCollapseAll", "poptCollapseAll", nullptr, "All", "Collapse all", nullptr, "collapse-all", F::HasBranches, false, false, "Collapse all"},
    {"optCollapseNode", "poptCollapseNode", nullptr, "Selected branch", "Collapse branch", nullptr, "go-up", F::HasBranches, false, false, "Collapse branch"},
    {"optSortAll", "poptSortAll", nullptr, "All", "Sort all", nullptr, "view-sort-ascending", F::Editable | F::HasBranches, false, false, "Sort all"},
    {"optSortNode", "poptSortNode", nullptr, "Selected branch", "Sort branch", nullptr, "view-sort-ascending-name", F::Editable | F::BranchOpen, false, false, "Sort branch"},
    {"optPswrd", "poptPswrd", "spbPswrd", "C&iphering...", "Close the branch: set the password for the selected branch", nullptr, "object-locked", F::Editable | F::BranchUnlocked, false, false, "Close branch..."},
    {"optRestPswrd", "poptRestPswrd", "spbRestPswrd", "R&estore password", "Restore the password for the selected branch", nullptr, "object-unlocked", F::CatalogueOpen | F::BranchLifted, false, false, "Restore password"},
    {"optRestAllPswrd", "poptRestAllPswrd", "spbRestAllPswrd", "Res&tore all passwords", "Restore the passwords for all encoded branches", nullptr, "security-high", F::CatalogueOpen | F::PasswordsLifted, false, false, "Restore all passwords"},
    {"optFindNode", "poptFindNode", "spbFind", "&Find branch...", "Find branch", nullptr, "edit-find", F::HasBranches},
    {"optContExport", "poptContExport", nullptr, "Export contents...", "Export the contents as text", nullptr, "document-export", F::CatalogueOpen | F::HasBranches},
    {"optContentsFont", "poptContentsFont", "spbFont", "&Font...", "Contents font", nullptr, "preferences-desktop-font", F::HasBranches},
    {"optTreeView", "poptTreeView", "spbTreeView", "Con&tents panel", "Contents View/Hide (Alt+H)", "Alt+H", "view-list-tree", F::MainOpen, true},
    {"spbHalf", nullptr, nullptr, "50/50", "Both catalogues half and half", nullptr, "view-split-top-bottom", F::SecondOpen, false, true},
    {"optCopyNode", "poptCopyNode", "spbCopyNode", "Copy branch", "Copy the structure of the tree branch to the local clipboard", nullptr, "edit-copy", F::Editable | F::BranchOpen | F::BranchUnlocked},
    {"optPasteNode", "poptPasteNode", "spbPasteNode", "Paste branch", "Paste structure of the tree branch from the local clipboard", nullptr, "edit-paste", F::Editable | F::BranchOpen | F::BranchUnlocked | F::BranchCopied},
    {"optSetLevelBadge", nullptr, "spbSetLevelBadge", "Set badge for the level", "Set the current badge for the current level", "Ctrl+Alt+Shift+L", "tag", F::Editable | F::HasBranches},

    // Badges
    {"spbIBlank", nullptr, nullptr, "No badge", "Delete a badge", nullptr, "edit-clear", F::Editable | F::HasBranches},
    {"spbNextZnak", nullptr, nullptr, "All badges", "Show/remove the sets of the badges", nullptr, "go-next-view", {}, true},
    {"btnBadgeFromFile", nullptr, nullptr, "From file...", "A badge from a 16x16 picture file", nullptr, nullptr, F::Editable | F::HasBranches, false, true},
    {"spbI0", nullptr, nullptr, "Badge 1", "Give a badge", nullptr, nullptr, {}, true},
    {"spbI1", nullptr, nullptr, "Badge 2", "Give a badge", nullptr, nullptr, {}, true},
    {"spbI2", nullptr, nullptr, "Badge 3", "Give a badge", nullptr, nullptr, {}, true},
    {"spbI3", nullptr, nullptr, "Badge 4", "Give a badge", nullptr, nullptr, {}, true},
    {"spbI4", nullptr, nullptr, "Badge 5", "Give a badge", nullptr, nullptr, {}, true},
    {"spbI5", nullptr, nullptr, "Badge 6", "Give a badge", nullptr, nullptr, {}, true},
    {"spbI6", nullptr, nullptr, "Badge 7", "Give a badge", nullptr, nullptr, {}, true},
    {"spbI7", nullptr, nullptr, "Badge 8", "Give a badge", nullptr, nullptr, {}, true},
    {"spbI8", nullptr, nullptr, "Badge 9", "Give a badge", nullptr, nullptr, {}, true},
    {"spbI9", nullptr, nullptr, "Badge 10", "Give a badge", nullptr, nullptr, {}, true},
    {"optProsr", "poptProsr", "spbProsr", "O&verdue returns", "Show overdue returns (F11)", "F11", "view-calendar-list", F::CatalogueOpen | F::HasBranches, true},
    {"optScan", nullptr, "spbScan", "Disk scanning...", "Folder listing into the description", nullptr, "folder-sync", F::CanEditText | F::CanFormat},
    // Lending fields under the tree
    {"spbCopyV", nullptr, nullptr, "Copy", "Copy the fields of the overdue returns", nullptr, "edit-copy", F::BranchOpen},
    {"spbPasteV", nullptr, nullptr, "Insert", "Paste the fields of the overdue returns", nullptr, "edit-paste", F::Editable | F::BranchOpen},
    {"bbClear", nullptr, nullptr, "Clear", "Clear fields of the overdue returns", nullptr, "edit-clear", F::Editable | F::BranchOpen, false, true},

    // Description commands the window hosts
    {"optFindNote", "poptFindOpis", "spbFindDescr", "Find in descriptions...", "Find in descriptions", "Ctrl+F", "system-search", F::HasBranches},
    {"optExportNote", "poptExportNote", "spbExportToRTF", "Export description...", "Export description", nullptr, "document-export", F::RecordShown | F::DescriptionsEditable},
    {"optImportNote", "poptImportNote", "spbImportNote", "Import description...", "Import description", nullptr, "document-import", F::CanEditText},
    {"optPrintNote", "poptPrint", "spbPrint", "&Print...", "Print description", "Ctrl+P", "document-print", F::RecordShown},
    {"optPrintPdf", nullptr, nullptr, "Print to PDF...", "Print the description to a PDF file", nullptr, "application-pdf", F::RecordShown},

    // View
    {"optViewMainPanel", nullptr, nullptr, "&Main panel", "Main tool bar", nullptr, nullptr, {}, true},
    {"optViewStatusBar", nullptr, nullptr, "&Status panel", "Status bar", nullptr, nullptr, {}, true},
    {"optViewSetup", nullptr, nullptr, "&Panels...", "Show or hide the tool bars and panels", nullptr, "configure-toolbars", {}},

    // Help and tray
    {"optAbout", "poptAbout", nullptr, "&About...", "About Folian", nullptr, "help-about", {}},
    {"poptMainWindow", nullptr, nullptr, "Show FoliAn", "Show the main window", nullptr, "view-restore", F::Minimised},

};
// clang-format on

} // namespace

// The span views the static array itself, so it stays valid for the whole run. Its length follows
// the array, so adding a row needs no count changed anywhere.
std::span<const CommandSpec> editorCommands() { return kCommands; }


} // namespace folian
