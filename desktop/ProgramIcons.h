#pragma once
// The programs' own icons, the same pictures the desktop shows for them, for
// their windows and tray icons.
#include <QIcon>

namespace folian {

enum class Program { Editor, Viewer };

QIcon programIcon(Program program);

} // namespace folian
