#pragma once
// Format properties the description editor keeps in a QTextDocument beyond
// what QTextFormat names itself.  Those the RTF codec also knows are its own
// ids (RtfFormat.h), so that the editor and the stored RTF agree.
#include "descriptions/RtfFormat.h"

#include <QTextFormat>

namespace folian::descr {

enum FormatProperty : int {
    // Character: hidden text (bool).  Shown marked, written back as hidden.
    HiddenTextProperty = RtfProperty::CharHidden,
};

} // namespace folian::descr
