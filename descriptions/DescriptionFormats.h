#pragma once
// Format properties the description editor keeps in a QTextDocument beyond
// what QTextFormat names itself.
#include <QTextFormat>

namespace folian::descr {

enum FormatProperty : int {
    // Character: hidden text (bool).  Shown marked, written back as hidden.
    HiddenTextProperty = QTextFormat::UserProperty + 0x4600,
    // Character: underline kind code (UnderlineKind: 0 none, 1 solid, 4 dotted,
    // 5 dash, 6 dash-dot, 7 dash-dot-dot, 8 wave, 9 thick).  Qt has no thick
    // style; the Qt underline style shows the others.
    UnderlineKindProperty,
    // Image: the size was the picture's natural size before zooming, so
    // zooming back removes the explicit size again (bool).
    ZoomNaturalSizeProperty,
    // Image of an embedded file: the file's name (QString) and bytes (QByteArray).
    EmbeddedFileNameProperty,
    EmbeddedFileDataProperty,
};

} // namespace folian::descr
