#include "ProgramIcons.h"

#include <QGuiApplication>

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

void identifyProgram(Program program, const QString& displayName, const QString& version)
{
    QGuiApplication::setOrganizationName(QStringLiteral("Haldor"));
    QGuiApplication::setApplicationName(QStringLiteral("FoliAn"));
    QGuiApplication::setApplicationDisplayName(displayName);
    QGuiApplication::setApplicationVersion(version);
    // The desktop entry (desktop/) the shell groups the windows under.
    QGuiApplication::setDesktopFileName(program == Program::Viewer ? QStringLiteral("org.haldor.FLViewer")
                                                                   : QStringLiteral("org.haldor.Folian"));
    QGuiApplication::setWindowIcon(programIcon(program));
}

} // namespace folian
