#pragma once
// The programs' own icons, the same pictures the desktop shows for them, for
// their windows and tray icons.
#include <QIcon>

namespace folian {

enum class Program { Editor, Viewer };

QIcon programIcon(Program program);

// The application's names, version, desktop entry and icon, which settings
// paths, window titles and the shell's grouping take from it.  Call once the
// application object exists.
void identifyProgram(Program program, const QString& displayName, const QString& version);

} // namespace folian
