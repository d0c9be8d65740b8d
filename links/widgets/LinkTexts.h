/*
 * Names each text of the link windows by two keys and an English wording, which the dialogs read
 * through tx(). In the frmMakeLink, frmPhoneLink and frmPopupLink entries, the first key is the
 * window's object name and the second is the object name of the control the text labels, as the
 * dialogs set them. The message sits under Messages.
 */
#pragma once
// The link windows' captions and labels and the messages of following links,
// as keyed interface texts.  Command captions and hints are in the command
// table.
#include "common/InterfaceTexts.h"

namespace folian::texts {

inline constexpr Text MakeLinkCaption{"frmMakeLink", "Caption", "Make link"};
// The dialog trims this wording, so its leading spaces never reach the radio button.
inline constexpr Text InternalGroup{"frmMakeLink", "gbHyperLink", "       Internal hyperlink to: "};
// The dialog simplifies this wording, so the run of spaces before link collapses to one: "File |
// http | e-mail link".
inline constexpr Text FileGroup{"frmMakeLink", "gbFileLink", "       File | http | e-mail    link "};
// This is also the search edit's first contents; the edit selects all its text on focus, so typing
// replaces it.
inline constexpr Text SearchingString{"frmMakeLink", "edtFind", "Searching string"};
inline constexpr Text SearchButton{"frmMakeLink", "spbFind", "Search"};
inline constexpr Text RefreshButton{"frmMakeLink", "spbRefresh", "Refresh"};
inline constexpr Text CollapseAllButton{"frmMakeLink", "spbCollapseAll", "Collapse all"};
inline constexpr Text ExpandAllButton{"frmMakeLink", "spbExpandAll", "Expand all"};
inline constexpr Text PopupLinkCheck{"frmMakeLink", "cbPopupLink", "Popup link"};
inline constexpr Text FriendlyNameLabel{"frmMakeLink", "lblLinkName", "Friendly name (you can edit it)"};
inline constexpr Text BranchNameButton{"frmMakeLink", "spbMoveBranchName",
                                       "Copy of a name of a branch as a friendly name"};
inline constexpr Text GoToLabel{"frmMakeLink", "lblIntLabel", "Go to label"};
inline constexpr Text FileLinkLabel{"frmMakeLink", "lblFileLink", "File, web or mail address"};
inline constexpr Text BrowseButton{"frmMakeLink", "spbBrowse", "Browse..."};
inline constexpr Text SelectFileTitle{"frmMakeLink", "SelectFile", "Select file"};
inline constexpr Text AllFilesFilter{"frmMakeLink", "AllFiles", "All files (*)"};
// The phone window takes its caption from the frmSetup keys.
inline constexpr Text PhoneLinksCaption{"frmSetup", "PhoneLinks", "Phone links"};
inline constexpr Text PhoneFriendlyLabel{"frmPhoneLink", "lblPhoneFriendly", "Friendly name:"};
inline constexpr Text PopupBack{"frmPopupLink", "optBackHRef", "Back"};
inline constexpr Text PopupForward{"frmPopupLink", "optForwHRef", "Forward"};
inline constexpr Text PopupCopy{"frmPopupLink", "optCopy", "Copy"};
inline constexpr Text PopupSelectAll{"frmPopupLink", "optSelect", "Select all"};
inline constexpr Text CannotOpenLink{"Messages", "CannotOpenLink",
                                     "Cannot open \"%1\": no program of the desktop took it."};

} // namespace folian::texts
