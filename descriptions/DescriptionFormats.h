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
    // Image: the size was the picture's natural size before zooming, so
    // zooming back removes the explicit size again (bool).
    ZoomNaturalSizeProperty = QTextFormat::UserProperty + 0x4600,
};

} // namespace folian::descr
