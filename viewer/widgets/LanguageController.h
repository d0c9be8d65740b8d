#pragma once
// The viewer's Language menu (`optLang`) and the switching of its interface
// language: the file applied at start (LangFile, or the one "/lng:" names),
// a language picked in the menu applied at once to every caption, hint and
// message, the menu rebuilt from the file's list of languages (or, with no
// file in use, from the language files found).
#include "languages/LanguageFolders.h"
#include "languages/ViewerLanguage.h"

#include <QObject>
#include <QPointer>

#include <span>

class QActionGroup;
class QMainWindow;
class QMenu;

namespace folian {

class CommandRegistry;
class Settings;
struct CommandSpec;

class LanguageController : public QObject {
    Q_OBJECT
public:
    LanguageController(QMainWindow* window, CommandRegistry& commands, Settings& settings,
                       lang::LanguageFolders folders, QString programVersion);

    // The menu's command ("&Download language modules..."); registered by
    // the window with its other commands.
    static std::span<const CommandSpec> commandSpecs();

    // The menu to fill: the download command, a separator, the languages.
    void setMenu(QMenu* menu);
    // At start: the file "/lng:" names (when it exists), else LangFile.
    void startUp(const QString& switchCode);
    // Applies a language file (name in the language folders); a missing
    // one gives the menu of the files found and clears LangFile.
    void applyLanguage(const QString& fileName);
    // The handler of the menu's language items.
    void selectLanguage(int index);

    // The files of the menu's items, by index.
    const QStringList& fileList() const { return files_; }
    const lang::LanguageFolders& folders() const { return folders_; }

Q_SIGNALS:
    // The interface texts changed: windows that keep their own texts show them again.
    void languageApplied();

private:
    void buildLanguageMenu();
    void fillMenu(const std::vector<lang::LanguageMenuEntry>& entries);
    void retranslateWindow();
    void downloadLanguages();

    QMainWindow* window_;
    CommandRegistry& commands_;
    Settings& settings_;
    lang::LanguageFolders folders_;
    QString version_;
    QPointer<QMenu> menu_;
    QActionGroup* group_ = nullptr;
    QStringList files_;
};

} // namespace folian
