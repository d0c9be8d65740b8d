/*
 * Keyed interface texts for the reading features, each a section, a key and an English text,
 * turned into shown strings by tx() where they are used. The Messages entries serve prompts,
 * status messages and dialog titles. The Viewer entries caption the selection list's buttons and
 * the search window.
 */
#pragma once
// The reading features' captions and messages as keyed interface texts.
#include "common/InterfaceTexts.h"

namespace folian::texts {

// Shown as a warning, after the catalogue's native path, when saving the marks reports that the
// catalogue changed since it was opened.
inline constexpr Text MarksNotWritten{"Messages", "MarksNotWritten",
                                      "The catalogue was changed since it was opened: the bookmarks and the "
                                      "selection list were not written."};
inline constexpr Text SureQuestion{"Messages", "SureQuestion", "Are you sure?"};
inline constexpr Text ConfirmationTitle{"Messages", "Confirmation", "Confirmation"};
// ValueNotFound and ValueNotFoundEnd frame the searched text in the not-found message: it is built
// as the first, a space, the text in double quotes, a space and the second.
inline constexpr Text ValueNotFound{"Messages", "m5", "Value"};
inline constexpr Text ValueNotFoundEnd{"Messages", "m6", "is not found"};
// Put in the status bar when an entry of the selection list is closed, or lies inside a closed
// branch, and so cannot be shown.
inline constexpr Text ParentProtected{"Messages", "mw3", "The parent of this branch is protected by password"};
inline constexpr Text BackgroundColourTitle{"Messages", "BackgroundColour", "Background color"};
inline constexpr Text PrintToPdfTitle{"Messages", "PrintToPdf", "Print to a PDF file"};
// These keys are the same as the object names of the buttons they caption, and LanguageController
// looks the buttons up by those names to give them the new texts.
inline constexpr Text ToSelectedButton{"Viewer", "bbToSel", "To selected"};
inline constexpr Text DeleteButton{"Viewer", "bbDel", "Delete"};
inline constexpr Text ClearButton{"Viewer", "bbClear", "Clear"};
inline constexpr Text FindCaption{"Viewer", "fdFindTxt", "Search"};
inline constexpr Text FindWhat{"Viewer", "lblFindWhat", "Find what:"};
inline constexpr Text FindNext{"Viewer", "btnFindNext", "Find Next"};
inline constexpr Text FindMatchCase{"Viewer", "chkMatchCase", "Match case"};
inline constexpr Text FindWholeWord{"Viewer", "chkWholeWord", "Whole word"};
inline constexpr Text FindUp{"Viewer", "rbUp", "Up"};
inline constexpr Text FindDown{"Viewer", "rbDown", "Down"};
inline constexpr Text FindCancel{"Viewer", "btnFindCancel", "Cancel"};

} // namespace folian::texts
