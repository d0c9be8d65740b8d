/*
 * Adds the "New language" and "Editing current" commands and their submenu, and runs both language
 * dialogs through replaceable runners so that tests can stand in for the modal exec(). A new
 * language is built by filling the template file found in the language folders and opening it in
 * the editor dialog. Editing loads the language file named in Settings. When the editor reports a
 * save, the file name is stored in Settings, the program texts are reloaded, and every command is
 * retranslated, so captions change without a restart.
 */
#include "editor/widgets/LanguageCommands.h"

#include "common/InterfaceTexts.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "editor/widgets/EditorHost.h"
#include "languages/LanguageTools.h"
#include "languages/ProgramTexts.h"
#include "languages/widgets/TfrmEditLang.h"
#include "languages/widgets/TfrmNewLang.h"

#include <QMenu>

namespace folian {
namespace {

const CommandSpec kCommands[] = {
    {"optNewLang", nullptr, nullptr, "New language...", "A new language file from the template", nullptr, nullptr, {}},
    {"optEditLang", nullptr, nullptr, "Editing current...", "Edit the language file in use", nullptr, nullptr, {}},
};

constexpr Text MenuLanguages{"Main Window", "optLangTools", "&Language modules"};
constexpr Text NoTemplate{"Messages", "NoTemplate", "Template FolianLang.trn is not found"};

// The runner is a function-local static created once; by default it calls exec() on the dialog.
std::function<int(TfrmNewLang&)>& newLangRunner()
{
    static std::function<int(TfrmNewLang&)> run = [](TfrmNewLang& d) { return d.exec(); };
    return run;
}

std::function<int(TfrmEditLang&)>& editLangRunner()
{
    static std::function<int(TfrmEditLang&)> run = [](TfrmEditLang& d) { return d.exec(); };
    return run;
}

} // namespace

void LanguageCommands::setDialogRunner(std::function<int(TfrmNewLang&)> newLang,
                                       std::function<int(TfrmEditLang&)> editLang)
{
    // Passing an empty function puts back the default exec() runner for that dialog.
    newLangRunner() = newLang ? std::move(newLang) : [](TfrmNewLang& d) { return d.exec(); };
    editLangRunner() = editLang ? std::move(editLang) : [](TfrmEditLang& d) { return d.exec(); };
}

LanguageCommands::LanguageCommands(EditorHost& host, QWidget* window, QObject* parent)
    : QObject(parent), host_(host), window_(window)
{
    CommandRegistry& c = host_.commands();
    c.add(kCommands);
    c.setHandler("optNewLang", [this] { optNewLangClick(); });
    c.setHandler("optEditLang", [this] { optEditLangClick(); });
}

void LanguageCommands::fillMenu(QMenu* menu)
{
    QMenu* tools = menu->addMenu(tx(MenuLanguages));
    tools->setObjectName(QStringLiteral("optLangTools"));
    host_.commands().addToMenu(tools, {"optNewLang", "optEditLang"});
}

void LanguageCommands::optNewLangClick()
{
    TfrmNewLang dialog(window_);
    if (newLangRunner()(dialog) != QDialog::Accepted)
        return;
    const lang::NewLanguage language = dialog.language();
    // An incomplete language choice ends the command without any message.
    if (!language.complete())
        return;
    const auto folders = lang::languageFoldersOf(host_.settings().locations());
    // The template is found through folders.locate using the fixed template name; if it cannot be
    // read, an error is shown and no editor opens.
    const auto templ = lang::LanguageFile::read(folders.locate(QLatin1String(lang::kTemplateFile)));
    if (!templ) {
        prompter().message(tx(NoTemplate), Severity::Error);
        return;
    }
    // A new language passes its NewLanguage and its own file name, whereas editing passes
    // std::nullopt and the current file name.
    TfrmEditLang editor(folders, language.fileName(), language, window_);
    editor.setText(lang::fillTemplate(templ->text(), language));
    showEditor(editor);
}

void LanguageCommands::optEditLangClick()
{
    const auto folders = lang::languageFoldersOf(host_.settings().locations());
    const QString current = host_.settings().string(Settings::Key::LangFile);
    const auto file = lang::LanguageFile::read(folders.locate(current));
    if (!file)
        return;
    TfrmEditLang editor(folders, current, std::nullopt, window_);
    editor.setText(file->text());
    showEditor(editor);
}

void LanguageCommands::showEditor(TfrmEditLang& editor)
{
    // The connection is tied to the stack-held editor and ends when that dialog is destroyed at
    // the end of the calling command.
    connect(&editor, &TfrmEditLang::saved, this, [this, &editor](const QString& fileName) {
        // The file name is stored even if loading it fails; commands are retranslated only when
        // loading succeeds.
        host_.settings().setString(Settings::Key::LangFile, fileName);
        // The saved texts at once: every command's caption and hint.
        if (lang::loadProgramLanguage(lang::languageFoldersOf(host_.settings().locations()), fileName))
            host_.commands().retranslate();
        (void)editor;
    });
    // The runner's result is not used; saves are reported only through the saved signal.
    editLangRunner()(editor);
}

} // namespace folian
