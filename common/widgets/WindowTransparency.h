#pragma once
// Window transparency in per cent, as the settings keep it: a transparency of
// t per cent is the window opacity (100 - t) / 100 (on window systems that
// cannot make windows transparent the window simply stays opaque).
//
// The find and find-and-replace windows carry the property
// kFindWindowProperty; the setup dialog's transparency reaches every such
// window that is open, and each applies it again when it opens.
class QWidget;

namespace folian {

inline constexpr const char* kFindWindowProperty = "folianFindWindow";

void setWindowTransparency(QWidget* window, int percent);
// Every open top-level window marked as a find window.
void applyFindWindowTransparency(int percent);

} // namespace folian
