#pragma once
// The editor's tools for translators: "New language..." (a language file
// made from the template with the new language's names and code) and
// "Editing current..." (the language file in use), both edited in the
// language module editor.  Saving makes the file the language in use: its
// texts replace the interface texts and every command's caption follows.
#include <QObject>

#include <functional>

class QMenu;
class QWidget;

namespace folian {

class EditorHost;
class TfrmEditLang;
class TfrmNewLang;

class LanguageCommands : public QObject {
    Q_OBJECT
public:
    LanguageCommands(EditorHost& host, QWidget* window, QObject* parent);

    void fillMenu(QMenu* menu);
    void optNewLangClick();
    void optEditLangClick();

    // How the dialogs are shown (modally); tests fill and answer them instead.
    static void setDialogRunner(std::function<int(TfrmNewLang&)> newLang,
                                std::function<int(TfrmEditLang&)> editLang);

private:
    void showEditor(TfrmEditLang& editor);

    EditorHost& host_;
    QWidget* window_;
};

} // namespace folian
