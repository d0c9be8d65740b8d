#pragma once
// The clipboard window's texts as keyed interface texts (captions and hints
// of its commands are in the command table).
#include "common/InterfaceTexts.h"

namespace folian::texts {

inline constexpr Text ClipboardTitle{"Clipboard", "Caption", "Clipboard"};
inline constexpr Text OperationsMenu{"Clipboard", "optOperations", "Operations"};
inline constexpr Text CopyToMenu{"Main Window", "optCopyTo", "Copy to"};
inline constexpr Text PasteFromMenu{"Main Window", "optPasteFrom", "Paste from"};
inline constexpr Text SystemClipboardPage{"Clipboard", "tsWinClb", "System clipboard"};

} // namespace folian::texts
