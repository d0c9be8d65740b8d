// Program entry of the viewer: command line, settings, main window, message
// loop.
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "common/widgets/DialogPrompter.h"
#include "common/widgets/TfrmSplash.h"
#include "desktop/ProgramIcons.h"
#include "viewer/widgets/TfrmMain.h"
#include "viewer/widgets/ViewerTexts.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <exception>

int main(int argc, char** argv)
{
    using folian::CommandLine;
    // --help and --version need no window system.
    using Program = folian::CommandLine::Program;
    if (const auto rc = folian::CommandLine::answerInfoRequest(argc, argv, Program::Viewer, FOLIAN_VERSION))
        return *rc;

    QApplication app(argc, argv);
    folian::identifyProgram(folian::Program::Viewer, QStringLiteral("Folian viewer"), QStringLiteral(FOLIAN_VERSION));
    // Qt may have taken its own options (-platform, ...) out of argv.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    const CommandLine cmd = CommandLine::parse(args, CommandLine::Program::Viewer);

    folian::DialogPrompter prompts;
    folian::setPrompter(&prompts);
    int rc = 1;
    try {
        // Shown without waiting while the window is made and the first
        // catalogue opens.
        auto splash = std::make_unique<folian::TfrmSplash>(
            folian::tx(folian::texts::ViewerSplashVersion).arg(QStringLiteral(FOLIAN_VERSION)),
            folian::tx(folian::texts::ViewerSplashLine), QString());
        splash->show();
        splash->setTransparency(0);
        folian::Settings settings;
        settings.read();
        folian::TfrmMain window(settings, cmd);
        prompts.setParent(&window);
        window.formCreate();
        splash.reset();
        window.showAsStarted();
        rc = app.exec();
    } catch (const std::exception& e) {
        prompts.setParent(nullptr);
        prompts.message(QString::fromLocal8Bit(e.what()), folian::Severity::Error);
        rc = 1;
    }
    folian::setPrompter(nullptr);
    return rc;
}
