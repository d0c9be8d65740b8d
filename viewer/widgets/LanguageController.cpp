/*
 * Drives the Language menu. startUp picks a file from LangFile and the switch code. applyLanguage
 * reads it, applies it, retitles the window's menus, tabs and buttons found by object name, and
 * refills the menu from the language's entries. A missing or unreadable file fills the menu from
 * the files found instead and empties LangFile. Menu items keep their index into files_, which
 * selectLanguage maps back to a file name, and a menu must be given through setMenu before any
 * filling shows.
 */
#include "viewer/widgets/LanguageController.h"

#include "common/InterfaceTexts.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/CommandRegistry.h"
#include "common/widgets/DesktopOpener.h"
#include "languages/LanguageTools.h"
#include "languages/ProgramTexts.h"
#include "viewer/ReadingTexts.h"
#include "viewer/widgets/ViewerTexts.h"

#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

namespace folian {
namespace {

using K = Settings::Key;

// Registered by the window together with its other commands; only its handler is set here.
const CommandSpec kLanguageCommands[] = {
    {"optDownloadlang", nullptr, nullptr, "&Download language modules...", "The web page of language files", nullptr,
     "internet-web-browser", {}},
};

inline constexpr Text LanguageMismatch{"Messages", "m51",
                                       "The application and language module-mismatch of versions. Continue ?"};

// The window's menus by object name and the texts of their titles.
struct MenuTitle {
    const char* name;
    const Text& text;
};
// Titles are matched by QMenu object name; a name the window lacks is skipped.
const MenuTitle kMenus[] = {
    {"optCatalog", texts::ViewerMenuCatalog},   {"optReopen", texts::ViewerMenuReopen},
    {"optContents", texts::ViewerMenuContents}, {"optExpand", texts::ViewerMenuExpand},
    {"optCollapse", texts::ViewerMenuCollapse}, {"optDescriptions", texts::ViewerMenuDescriptions},
    {"optView", texts::ViewerMenuView},         {"optLang", texts::ViewerMenuLanguage},
    {"optHelp", texts::ViewerMenuHelp},
};

} // namespace

LanguageController::LanguageController(QMainWindow* window, CommandRegistry& commands, Settings& settings,
                                       lang::LanguageFolders folders, QString programVersion)
    : QObject(window), window_(window), commands_(commands), settings_(settings), folders_(std::move(folders)),
      version_(std::move(programVersion))
{
    commands_.setHandler("optDownloadlang", [this] { downloadLanguages(); });
}

std::span<const CommandSpec> LanguageController::commandSpecs() { return kLanguageCommands; }

void LanguageController::setMenu(QMenu* menu)
{
    menu_ = menu;
    // fillMenu later keeps these first two entries, the command and the separator, and removes
    // everything after them.
    menu->addAction(commands_["optDownloadlang"]);
    menu->addSeparator();
}

void LanguageController::startUp(const QString& switchCode)
{
    const QString stored = settings_.string(K::LangFile);
    const QString chosen = lang::languageFileAtStart(folders_, stored, switchCode);
    // The choice is stored before it is applied. applyLanguage then rewrites LangFile with the
    // applied file, or empties it on failure.
    settings_.setString(K::LangFile, chosen);
    applyLanguage(chosen);
}

void LanguageController::applyLanguage(const QString& fileName)
{
    // An empty name skips the lookup. The menu of found files is then built, and LangFile is
    // cleared.
    const QString path = fileName.isEmpty() ? QString() : folders_.locate(fileName);
    const auto file = path.isEmpty() ? std::nullopt : lang::readLanguageFileReporting(path);
    if (!file) {
        buildLanguageMenu();
        return;
    }
    const lang::AppliedLanguage applied = lang::applyLanguage(*file, fileName, version_, folders_);
    retranslateWindow();
    // A version mismatch only brings a warning; the language stays applied.
    if (applied.versionMismatch)
        prompter().message(tx(LanguageMismatch), Severity::Warning);
    fillMenu(applied.menu);
    settings_.setString(K::LangFile, fileName);
    Q_EMIT languageApplied();
}

void LanguageController::selectLanguage(int index)
{
    // Indexes outside files_ are ignored, e.g. a trigger from an item of a menu that has since
    // been refilled with fewer entries.
    if (index < 0 || index >= files_.size())
        return;
    applyLanguage(lang::languageFileNameOf(files_[index]));
}

void LanguageController::buildLanguageMenu()
{
    fillMenu(lang::buildLanguageMenu(folders_));
    settings_.setString(K::LangFile, QString());
}

void LanguageController::fillMenu(const std::vector<lang::LanguageMenuEntry>& entries)
{
    // files_ is emptied even when there is no menu, so every later selectLanguage index is out of
    // range and ignored.
    files_.clear();
    if (!menu_)
        return;
    // Everything after the download command and its separator goes.
    const QList<QAction*> items = menu_->actions();
    // Starts at 2: entry 0 is the download command and entry 1 its separator, as setMenu added
    // them.
    for (qsizetype i = 2; i < items.size(); ++i)
        menu_->removeAction(items[i]);
    delete group_; // and its items
    group_ = new QActionGroup(this);
    group_->setExclusive(true);
    for (const lang::LanguageMenuEntry& e : entries) {
        const int index = int(files_.size());
        files_ << e.fileName;
        QAction* a = new QAction(e.caption, group_);
        a->setObjectName(QStringLiteral("optLanguage%1").arg(index));
        a->setCheckable(true);
        a->setEnabled(e.enabled);
        a->setChecked(e.checked);
        // The lambda captures the index rather than the file name, so files_ is read when the item
        // is triggered.
        connect(a, &QAction::triggered, this, [this, index] { selectLanguage(index); });
        menu_->addAction(a);
    }
}

void LanguageController::retranslateWindow()
{
    commands_.retranslate();
    for (const MenuTitle& m : kMenus)
        if (QMenu* menu = window_->findChild<QMenu*>(QLatin1String(m.name)))
            menu->setTitle(tx(m.text));
    // Tab texts are set only when there are at least two tabs: tab 0 is Contents and tab 1 is
    // Selected. The combo's items 0 and 1 follow the same rule.
    if (auto* tabs = window_->findChild<QTabWidget*>(QStringLiteral("pcCont")); tabs && tabs->count() >= 2) {
        tabs->setTabText(0, tx(texts::TabContents));
        tabs->setTabText(1, tx(texts::TabSelected));
    }
    if (auto* scope = window_->findChild<QComboBox*>(QStringLiteral("cbColExp")); scope && scope->count() >= 2) {
        scope->setItemText(0, tx(texts::ScopeBranch));
        scope->setItemText(1, tx(texts::ScopeAll));
    }
    if (auto* bar = window_->findChild<QToolBar*>(QStringLiteral("cbMainPanel")))
        bar->setWindowTitle(tx(texts::ViewerToolBar));
    if (auto* box = window_->findChild<QGroupBox*>(QStringLiteral("gbPswrd")))
        box->setTitle(tx(texts::BranchIsClosed));
    if (auto* prompt = window_->findChild<QLabel*>(QStringLiteral("lblPrompt")))
        prompt->setText(tx(texts::PasswordPrompt));
    // The buttons of the two tabs.
    const std::pair<const char*, Text> buttons[] = {
        {"bbToSel", texts::ToSelectedButton}, {"bbDel", texts::DeleteButton}, {"bbClear", texts::ClearButton}};
    for (const auto& [name, text] : buttons)
        if (auto* b = window_->findChild<QPushButton*>(QLatin1String(name)))
            b->setText(tx(text));
}

void LanguageController::downloadLanguages()
{
    // The busy cursor stays up while the languages page is handed to the desktop.
    const BusyCursor busy;
    openWithDesktop(lang::languagesPage());
}

} // namespace folian
