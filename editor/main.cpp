// Program entry of the editor: command line, splash, settings, main window,
// message loop.
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "common/widgets/DialogPrompter.h"
#include "desktop/ProgramIcons.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "editor/widgets/TfrmSplash.h"
#include "languages/ProgramTexts.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // --help and --version need no window system.
    using Program = folian::CommandLine::Program;
    // When the helper returns a code for --help or --version, the program exits with it before any
    // QApplication exists.
    if (const auto rc = folian::CommandLine::answerInfoRequest(argc, argv, Program::Editor, FOLIAN_VERSION))
        return *rc;

    QApplication app(argc, argv);
    folian::identifyProgram(folian::Program::Editor, QStringLiteral("Folian"), QStringLiteral(FOLIAN_VERSION));
    // Qt may have taken its own options (-platform, ...) out of argv.
    QStringList args = QApplication::arguments();
    // arguments() always starts with the program name, which parse must not see.
    args.removeFirst();
    const folian::CommandLine cmd = folian::CommandLine::parse(args);

    folian::DialogPrompter prompts;
    // The prompter is registered before anything can ask the user. It is unregistered after the
    // try block, before the local prompts object goes away.
    folian::setPrompter(&prompts);
    int rc = 1;
    try {
        // The QPointer reads null if the splash is deleted elsewhere. With "/nosplash" it stays
        // null, so the delete below does nothing.
        QPointer<folian::TfrmSplash> splash;
        if (!cmd.noSplash) {
            splash = new folian::EditorSplash(QStringLiteral(FOLIAN_VERSION));
            splash->show();
            splash->setTransparency(0);
        }
        folian::Settings settings;
        settings.read();
        // The interface texts of the language file, before any window takes its texts.
        const auto languages = folian::lang::languageFoldersOf(settings.locations());
        using Key = folian::Settings::Key;
        // The chosen language file comes from the language folders, the stored choice and any
        // "/lng:" code. It is written back to the settings before it is loaded.
        settings.setString(Key::LangFile, folian::lang::languageFileAtStart(languages, settings.string(Key::LangFile),
                                                                            cmd.languageCode));
        folian::lang::loadProgramLanguage(languages, settings.string(Key::LangFile));
        // The window is a local of the try block, so it is destroyed when the block is left,
        // whether normally or by an exception.
        folian::TfrmFolianMain window(settings, cmd, splash);
        prompts.setParent(&window);
        window.formCreate();
        if (splash)
            splash->setTransparency(90);
        delete splash;
        // The window starts minimised when either "/min" was given or the stored setting asks for
        // it.
        if (cmd.minimised || settings.boolean(folian::Settings::Key::MinimizeAtStart))
            window.showMinimized();
        else
            window.show();
        rc = app.exec();
    } catch (const std::exception& e) {
        // The error is shown with no parent window.
        prompts.setParent(nullptr);
        prompts.message(QString::fromLocal8Bit(e.what()), folian::Severity::Error);
        rc = 1;
    }
    folian::setPrompter(nullptr);
    return rc;
}
