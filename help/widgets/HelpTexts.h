#pragma once
// The help window's texts, keyed for language files.
#include "common/InterfaceTexts.h"

namespace folian::texts {

inline constexpr Text HelpBack{"Help", "hlpBack", "Back"};
inline constexpr Text HelpForward{"Help", "hlpForward", "Forward"};
inline constexpr Text HelpContents{"Help", "hlpContents", "Contents"};
inline constexpr Text HelpFind{"Help", "hlpFind", "Find in this page"};
inline constexpr Text HelpOtherCommands{"Help", "OtherCommands", "Other commands"};

} // namespace folian::texts
