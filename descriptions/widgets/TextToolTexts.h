#pragma once
// Titles of the text tools' sub-menus and the clipboard window's texts as
// keyed interface texts (captions and hints of the commands are in their
// command tables).
#include "common/InterfaceTexts.h"

namespace folian::texts {

inline constexpr Text LinesMenu{"Main Window", "optLines", "Lines"};
inline constexpr Text InsertMenu{"Main Window", "optInsert", "Insert"};
inline constexpr Text CalculatorMenu{"Main Window", "optCalc", "Calculator"};
inline constexpr Text CopyToMenu{"Main Window", "optCopyTo", "Copy to"};
inline constexpr Text PasteFromMenu{"Main Window", "optPasteFrom", "Paste from"};
inline constexpr Text ClipboardTitle{"Clipboard", "Caption", "Clipboard"};
inline constexpr Text OperationsMenu{"Clipboard", "optOperations", "Operations"};
inline constexpr Text SystemClipboardPage{"Clipboard", "tsWinClb", "System clipboard"};
inline constexpr Text TablePatternTitle{"Messages", "TablePatternTitle", "Choose a table pattern"};
inline constexpr Text RtfFiles{"Messages", "RtfFiles", "Rich text format (*.rtf)"};
inline constexpr Text EmptyPattern{"Messages", "EmptyPattern", "The pattern \"%1\" holds nothing to insert."};

} // namespace folian::texts
