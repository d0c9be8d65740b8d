#include "ProgramIcons.h"

// The pictures live in this static library; their registration must be
// pulled in by name.
static void initProgramIcons() { Q_INIT_RESOURCE(icons); }

namespace folian {

QIcon programIcon(Program program)
{
    static const bool loaded = (initProgramIcons(), true);
    Q_UNUSED(loaded);
    return QIcon(program == Program::Editor ? QStringLiteral(":/program-icons/folian.svg")
                                            : QStringLiteral(":/program-icons/flviewer.svg"));
}

} // namespace folian
