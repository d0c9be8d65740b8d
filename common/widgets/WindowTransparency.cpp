/*
 * Applies a transparency percentage as window opacity, to one window or to every open find window.
 */
#include "WindowTransparency.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace folian {

void setWindowTransparency(QWidget* window, int percent)
{
    // 30 gives opacity 0.7; values outside 0–100 are clamped.
    window->setWindowOpacity((100 - std::clamp(percent, 0, 100)) / 100.0);
}

void applyFindWindowTransparency(int percent)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property(kFindWindowProperty).toBool())
            setWindowTransparency(w, percent);
}

} // namespace folian
