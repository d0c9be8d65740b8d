/*
 * Declares the viewer window's captions and messages as constexpr Text constants, each holding a
 * section, a key and the English text. Most sections are "Viewer" or "Messages", while the About
 * text sits under "About window". Keys such as m25 or optCatalog are used exactly as they stand.
 */
#pragma once
// The viewer window's own captions and messages as keyed interface texts.
// Command captions and hints are keyed by command name in the command table.
#include "common/InterfaceTexts.h"

namespace folian::texts {

inline constexpr Text ViewerTitle{"Viewer", "Title", "Folian viewer"};
inline constexpr Text ViewerCaptionNone{"Viewer", "CaptionNone", "None"};
inline constexpr Text ViewerAboutDescription{"About window", "ViewerDescription", "Reader of tree-structured catalogues"};
// %1 is the placeholder in this text.
inline constexpr Text ViewerSplashVersion{"Viewer", "SplashVersion", "Viewer v%1"};
inline constexpr Text ViewerSplashLine{"Viewer", "SplashLine", "Tree-structured catalogues"};
inline constexpr Text ViewerOpenCatalogue{"Messages", "m25", "Open catalogue"};
// Shown when the settings could not be written.
inline constexpr Text ViewerSettingsNotWritten{"Messages", "SettingsNotWritten",
                                               "The settings could not be written."};
inline constexpr Text FileNotAccessible{"Messages", "m56", "File is not accessible"};
inline constexpr Text OpenWithTitle{"Messages", "OpenWith", "Open with"};
// %1 is filled with the target of the link that was not found.
inline constexpr Text LinkMissing{"Messages", "m39", "Link does not exist: %1"};
inline constexpr Text LinkProtected{"Messages", "m65", "The destination branch or its parent are protected from viewing"};
inline constexpr Text ContentsFontTitle{"Messages", "ContentsFont", "Contents font"};

// The & marks the letter that becomes the menu's keyboard accelerator.
inline constexpr Text ViewerMenuCatalog{"Viewer", "optCatalog", "&Catalog"};
inline constexpr Text ViewerMenuReopen{"Viewer", "optReopen", "Reopen"};
inline constexpr Text ViewerMenuContents{"Viewer", "optContents", "C&ontents"};
inline constexpr Text ViewerMenuExpand{"Viewer", "optExpand", "&Expand"};
inline constexpr Text ViewerMenuCollapse{"Viewer", "optCollapse", "&Collapse"};
inline constexpr Text ViewerMenuDescriptions{"Viewer", "optDescriptions", "&Descriptions"};
inline constexpr Text ViewerMenuView{"Viewer", "optView", "&View"};
inline constexpr Text ViewerMenuLanguage{"Viewer", "optLang", "&Language"};
inline constexpr Text ViewerMenuHelp{"Viewer", "optHelp", "&Help"};
inline constexpr Text ViewerToolBar{"Viewer", "cbMainPanel", "Main panel"};

inline constexpr Text TabContents{"Viewer", "tsCont", "Contents"};
inline constexpr Text TabSelected{"Viewer", "tsSel", "Selected"};
// The two choices offered for the expand or collapse scope.
inline constexpr Text ScopeBranch{"Viewer", "cbColExpBranch", "Branch"};
inline constexpr Text ScopeAll{"Viewer", "cbColExpAll", "All"};

// The spaces at both ends belong to the box's title text.
inline constexpr Text BranchIsClosed{"Viewer", "gbPswrd", " Branch is closed ! "};
inline constexpr Text PasswordPrompt{"Viewer", "lblPrompt", "Password:"};
inline constexpr Text PasswordOk{"Viewer", "bbOK1", "OK"};

} // namespace folian::texts
