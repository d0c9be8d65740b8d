/*
 * Holds the editor window's dialog texts and menu captions as Text constants, each a section, a
 * key and its English wording. They are grouped by catalogue files, branches and window captions.
 */
#pragma once
// The editor window's own questions, messages and captions as keyed
// interface texts.  Command captions and hints are keyed by command name in
// the command table.
#include "common/InterfaceTexts.h"

namespace folian::texts {

// Catalogue files
inline constexpr Text SaveCatalogueAs{"Messages", "SaveCatalogueAs", "Save catalogue as"};
inline constexpr Text SaveAsReviewOnly{"Messages", "SaveAsReviewOnly", "Save as review only"};
// The key differs from the constant's name. Code refers to the name, while section and key
// identify the text, so renaming the constant leaves the key untouched.
inline constexpr Text OpenCatalogueTitle{"Messages", "OpenCatalogue", "Open catalogue"};
inline constexpr Text DeleteCatalogueTitle{"Messages", "DeleteCatalogueTitle", "Delete catalogue"};
inline constexpr Text CancelAllChanges{"Messages", "CancelAllChanges", "Cancel all changes?"};
inline constexpr Text DeleteOpenCatalogue{"Messages", "DeleteOpenCatalogue",
                                          "The catalogue is open. Close and delete it?"};
inline constexpr Text DeleteCatalogue{"Messages", "DeleteCatalogue", "Delete the catalogue?"};
inline constexpr Text NotAllDeleted{"Messages", "NotAllDeleted", "Not every file of the catalogue could be deleted."};
inline constexpr Text OptimisationFinished{"Messages", "OptimisationFinished", "Optimisation finished."};
inline constexpr Text Autosaved{"Messages", "Autosaved", "%1 Autosaved"};
inline constexpr Text TheNewCatalogue{"Messages", "TheNewCatalogue", "The new catalogue"};
inline constexpr Text ANewCatalogue{"Messages", "ANewCatalogue", "A new catalogue"};
inline constexpr Text KeptForRecovery{"Messages", "KeptForRecovery",
                                      "The changes were not saved. They stay in the working copy and are offered "
                                      "for recovery when Folian starts next."};
// %1 is the only argument. The second line explains what No and Cancel do, so the question it goes
// with offers Yes, No and Cancel.
inline constexpr Text RecoverQuestion{"Messages", "RecoverQuestion",
                                      "Changes of this catalogue from %1 were not saved. Recover them?\n"
                                      "(No deletes them; Cancel asks again at the next start.)"};
inline constexpr Text AlreadyOpenInMain{"Messages", "AlreadyOpenInMain",
                                        "This catalogue is already open in the main panel."};
inline constexpr Text ClearRecentList{"Messages", "ClearRecentList", "Clear the list of recent catalogues?"};
inline constexpr Text SettingsNotWritten{"Messages", "SettingsNotWritten", "The settings could not be written."};
// This is the only text in the About window section.
inline constexpr Text AboutDescription{"About window", "Description", "Editor of tree-structured catalogues"};
inline constexpr Text ContentsFont{"Messages", "ContentsFont", "Contents font"};

// Branches
inline constexpr Text NewBranch{"Messages", "NewBranch", "New branch"};
// The text has two lines: the refusal, then a Password: label for the answer.
inline constexpr Text DeleteProtected{"Messages", "DeleteProtected", "This branch is protected from deleting.\nPassword:"};
inline constexpr Text EditProtected{"Messages", "EditProtected", "This branch is protected from editing.\nPassword:"};
// %1 is shown in quotes above the question.
inline constexpr Text DeleteBranch{"Messages", "DeleteBranch", "\"%1\"\n\r\n\rDelete this branch with all its sub-branches?"};
inline constexpr Text PrefixCaption{"Messages", "PrefixCaption", "Input prefix string"};
inline constexpr Text PrefixPrompt{"Messages", "PrefixPrompt", "Prefix"};

// Window captions and labels
inline constexpr Text CaptionNone{"Main Window", "CaptionNone", "None"};
inline constexpr Text ReviewOnlySuffix{"Main Window", "ReviewOnlySuffix", " (review only)"};
// The trailing spaces are part of the text and are shown as written.
inline constexpr Text CatalogueOpening{"Main Window", "CatalogueOpening", "Catalogue opening...       "};
inline constexpr Text CatalogueUnpacking{"Main Window", "CatalogueUnpacking", "Catalogue unpacking..."};
inline constexpr Text Loading{"Main Window", "Loading", "Loading..."};
inline constexpr Text Conversion{"Main Window", "Conversion", "Format conversion. Wait please"};
// %1 takes the version text.
inline constexpr Text VersionLabel{"Main Window", "VersionLabel", "Version %1"};
inline constexpr Text SplashLine{"Main Window", "SplashLine", "Tree-structured catalogues"};
// Menu titles sit in the Main Window section, keyed by opt names like the commands. The & marks
// the Alt-key letter, so letters within one menu bar must not clash.
inline constexpr Text MenuCatalog{"Main Window", "optCatalog", "&Catalog"};
inline constexpr Text MenuReopen{"Main Window", "optReopen", "&Reopen"};
inline constexpr Text MenuContents{"Main Window", "optContents", "C&ontents"};
inline constexpr Text MenuExpand{"Main Window", "optExpand", "&Expand"};
inline constexpr Text MenuCollapse{"Main Window", "optCollapse", "&Collapse"};
inline constexpr Text MenuSort{"Main Window", "optSort", "&Sort"};
inline constexpr Text MenuDescription{"Main Window", "optDescript", "&Description"};
inline constexpr Text MenuLinks{"Main Window", "optLinks", "&Links"};
inline constexpr Text MenuView{"Main Window", "optView", "&View"};
// Alt+H belongs to the contents panel, so Help takes Alt+P.
inline constexpr Text MenuHelp{"Main Window", "optHelp", "Hel&p"};
inline constexpr Text MainPanelBar{"Main Window", "cbMainPanel", "Main panel"};

} // namespace folian::texts
