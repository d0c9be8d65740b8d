#pragma once
// Titles of the text tools' sub-menus as keyed interface texts (captions
// and hints of the commands are in their command table).
#include "common/InterfaceTexts.h"

namespace folian::texts {

inline constexpr Text LinesMenu{"Main Window", "optLines", "Lines"};
inline constexpr Text InsertMenu{"Main Window", "optInsert", "Insert"};
inline constexpr Text CalculatorMenu{"Main Window", "optCalc", "Calculator"};

} // namespace folian::texts
