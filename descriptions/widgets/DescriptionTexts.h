/*
 * Holds the description editor's fixed wording as constant texts, each given a group, a key and
 * the default English wording; other files turn them into displayed strings with tx().
 * Placeholders such as %1 and %2 are filled by the caller with QString::arg.
 */
#pragma once
// The description editor's questions, messages, dialog titles and labels as
// keyed interface texts.  Command captions and hints are in the command
// table.
#include "common/InterfaceTexts.h"

namespace folian::texts {

inline constexpr Text PanelCheck{"Messages", "PanelCheck", "First click into the panel you mean."};
inline constexpr Text FontTitle{"Messages", "FontTitle", "Font"};
inline constexpr Text TextColourTitle{"Messages", "TextColourTitle", "Text colour"};
inline constexpr Text BackColourTitle{"Messages", "BackColourTitle", "Background colour"};
inline constexpr Text IndividualBackTitle{"Messages", "IndividualBackTitle", "Individual background colour"};
inline constexpr Text InsertObjectTitle{"Messages", "InsertObjectTitle", "Insert object"};
inline constexpr Text InsertPictureTitle{"Messages", "InsertPictureTitle", "Insert picture"};
inline constexpr Text SaveAttachmentTitle{"Messages", "SaveAttachmentTitle", "Save attached file"};
inline constexpr Text AllFiles{"Messages", "AllFiles", "All files (*)"};
// Used with AllFiles as the filters of the insert-picture chooser; the patterns sit in parentheses
// after the label.
inline constexpr Text PictureFiles{"Messages", "PictureFiles",
                                   "Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.ico *.tif *.tiff *.webp)"};
// %1 is filled with the file name and %2 with the limit in megabytes; EditCommands passes
// kMaxObjectBytes divided by 1024 * 1024, which gives 32.
inline constexpr Text ObjectTooLarge{"Messages", "ObjectTooLarge",
                                     "The file \"%1\" is too large to insert (at most %2 MB)."};
// %1 takes the path and %2 the error string of the file that failed; CannotWrite below is filled
// the same way.
inline constexpr Text CannotRead{"Messages", "CannotRead", "Cannot read \"%1\": %2"};
inline constexpr Text CannotWrite{"Messages", "CannotWrite", "Cannot write \"%1\": %2"};
inline constexpr Text CannotReadPicture{"Messages", "CannotReadPicture", "Cannot read the picture \"%1\"."};
inline constexpr Text ClearBookmarks{"Messages", "ClearBookmarks", "Clear all bookmarks?"};
inline constexpr Text DeleteBackground{"Messages", "DeleteBackground",
                                       "Delete the individual background colour of this description?"};
// %1 stands for the count of table rows left out.
inline constexpr Text RowsNotShown{"Messages", "RowsNotShown",
                                   "(%1 more table rows: click into the description to show them all.)"};
// These keys match the object names that the spin boxes and the Font and Zoom submenus get
// elsewhere, so each widget and its caption share one key.
inline constexpr Text SpaceBefore{"Main Window", "seSpaceBefore", "Space before (points)"};
inline constexpr Text SpaceAfter{"Main Window", "seSpaceAfter", "Space after (points)"};
inline constexpr Text LineSpacing{"Main Window", "seLineSpacing", "Line spacing (points above single)"};
inline constexpr Text FontMenu{"Main Window", "optFont", "Font"};
inline constexpr Text ZoomMenu{"Main Window", "optZoom", "Zoom"};

} // namespace folian::texts
