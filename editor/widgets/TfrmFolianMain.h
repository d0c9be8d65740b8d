#pragma once
// The editor's main window (objectName frmFolianMain): menus and tool bars
// from the command registry, the contents panel with `trCat` (and the second
// catalogue panel with `trCat2`), the description area with `dbrOp` /
// `dbrOp2`, the status bar with its progress bar, and the tray icon.  Each
// panel is a CatalogueDocument with its views; the command groups reach the
// window through EditorHost.
//
// Every command's enabled state comes from one function (commandFacts): what
// holds for the active panel's catalogue and description now.
#include "EditorHost.h"
#include "common/Settings.h"
#include "TfrmSplash.h"
#include "common/CommandLine.h"
#include "speech/widgets/SpeechCommands.h"
#include "tree/BadgeImages.h"

#include <QMainWindow>
#include <QPointer>
#include "common/widgets/TrayMinimiser.h"

#include <QSystemTrayIcon>

#include <array>
#include <memory>

class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;

namespace folian {

class ArrangeCommands;
class BadgeCommands;
class BranchCommands;
class CatalogTree;
class CatalogueDocument;
class CataloguePanel;
class DescriptionEdit;
class DescriptionTools;
class Facts;
class FileCommands;
class FindCommands;
class HelpCommands;
class LanguageCommands;
class ProtectionCommands;
class UnlockBox;
class LinkCommands;
class Settings;

class TfrmFolianMain : public QMainWindow, public EditorHost, public speech::SpeechHost {
    Q_OBJECT
public:
    TfrmFolianMain(Settings& settings, CommandLine cmd, TfrmSplash* splash = nullptr);
    ~TfrmFolianMain() override;

    // The start-up sequence: settings applied, first catalogue opened.
    void formCreate();

    // EditorHost
    Settings& settings() override { return settings_; }
    CommandRegistry& commands() override { return *commands_; }
    BadgeImages& badges() override { return badges_; }
    CataloguePanel& panel(int n) const override;
    int activePanel() const override { return activePanel_; }
    void setActivePanel(int n) override;
    bool secondPanelOpen() const override;
    bool panelCheck() override;
    void openCatalogue(const QString& path, int panel) override;
    void openNewCatalogue() override;
    void closeSecondPanel() override;
    void refresh() override;
    void showUnlockBox(bool show) override;
    bool unlockBoxShown() const override { return unlockShown_; }
    void showStatus(const QString& text) override;

    // SpeechHost
    QTextEdit* descriptionToRead() override;
    void openSpeechSetup() override;

    CatalogTree* tree(int panel) const;
    DescriptionEdit* description(int panel) const;
    CatalogueDocument& document(int panel) const;
    QProgressBar* progressBar() const { return progress_; }
    TfrmSplash* splash() const { return splash_; }
    QMenu* contextMenu() const { return ppmCat_; }
    QWidget* secondPanelWidget() const { return pnlSecondCat_; }
    QWidget* contentsPanelWidget() const { return pnlCat_; }
    QSystemTrayIcon* trayIcon() const { return tray_->icon(); }
    DescriptionTools* descriptionTools() const { return tools_; }
    FileCommands& fileCommands() const { return *fileCommands_; }
    BranchCommands* branchCommands() const { return branches_; }
    HelpCommands* helpCommands() const { return help_; }
    ProtectionCommands* protectionCommands() const { return protection_; }
    ArrangeCommands* arrangeCommands() const { return arrange_; }
    BadgeCommands* badgeCommands() const { return badgeCommands_; }
    FindCommands* findCommands() const { return find_; }
    UnlockBox* unlockBox() const { return gbPswrd_; }
    LinkCommands* linkCommands() const { return links_; }
    speech::SpeechCommands* speechCommands() const { return speech_; }
    // The file of the engine dictionary, beside Folian.cfg.
    QString speechDictionaryFile() const;

    QString programFolder() const;
    QString tutorialPath() const;

    // The state function: the facts the commands need, now.
    Facts commandFacts() const;
    // Every command's enabled state from the facts.
    void updateCommandState();
    // Window caption from the open catalogues.
    void updateCaption();
    // Shows or hides the tree and description panels as the state asks.
    void updatePanelsVisibility();
    // Recent-files menu from the settings.
    void rebuildRecentMenu();
    // The tray behaviour (minimise, restore, clicks).
    void minimiseToTray();
    void restoreFromTray();
    bool isMinimisedFlag() const;
    void trayActivated(QSystemTrayIcon::ActivationReason reason);

    // Writes the settings of the window into the settings store (exit).
    void storeWindowSettings();
    // The settings changed (setup dialog): apply them to the widgets.
    void applySettings();
    void settingChanged(Settings::Key k);
    // Shows or hides each panel of the layout table as its setting says.
    void applyPanelLayout();
    // Each pictured bar's background picture or colour.
    void applyBackgrounds();
    void optSetupClick();
    // The setup dialog, opened on `page` (an objectName) when it is given.
    void openSetup(const char* page = nullptr);
    void optViewClick();

    // Opening (the rules live in the catalogue's document).
    void OpenCatalog(const QString& folder, const QString& fileName, int panel);
    void OpenSecondCatalog(const QString& fileName = {});

    // Handlers named as the commands.
    void spbOpenClick();
    void optPO0Click(int index);
    void optOpenTutorialClick();
    void spbNewClick();
    void spbTreeViewClick();
    void poptContentsFontClick();
    void spbHalfClick();
    void optClearFilesListClick();
    void optDelObsoleteClick();
    void spbPrevBranchClick();
    void optAboutClick();

protected:
    void closeEvent(QCloseEvent* e) override; // FormCloseQuery

private:
    void buildCommands();
    void buildMenus();
    void buildToolBars();
    void buildPanels();
    void buildStatusBar();
    void buildTray();
    void applyStoredLayout();
    void onTreeFocus(int tag);
    void showTreeContextMenu(int tag, const QPoint& pos);
    void setContentsFont(const QFont& f);
    void watchDocument(CatalogueDocument& doc);

    Settings& settings_;
    CommandLine cmd_;
    QPointer<TfrmSplash> splash_;
    CommandRegistry* commands_ = nullptr;
    DescriptionTools* tools_ = nullptr;
    FileCommands* fileCommands_ = nullptr;
    BranchCommands* branches_ = nullptr;
    HelpCommands* help_ = nullptr;
    LanguageCommands* languages_ = nullptr;
    ProtectionCommands* protection_ = nullptr;
    ArrangeCommands* arrange_ = nullptr;
    BadgeCommands* badgeCommands_ = nullptr;
    FindCommands* find_ = nullptr;
    LinkCommands* links_ = nullptr;
    speech::SpeechCommands* speech_ = nullptr;
    BadgeImages badges_;
    std::array<std::unique_ptr<CatalogueDocument>, 2> documents_;
    std::array<std::unique_ptr<CataloguePanel>, 2> panels_;
    std::unique_ptr<TfrmConvers> convers_;
    int activePanel_ = 1;
    bool closing_ = false;
    bool mouseFocusBeforeSecond_ = false;
    bool tutorialExists_ = false;

    QSplitter* splitter1_ = nullptr;     // tree | descriptions
    QSplitter* splCat_ = nullptr;        // trCat above pnlSecondCat
    QSplitter* splOp_ = nullptr;         // dbrOp above dbrOp2
    QWidget* pnlCat_ = nullptr;
    QWidget* pnlSecondCat_ = nullptr;
    QLabel* lblSecondCat_ = nullptr;
    QWidget* pnlOp_ = nullptr;
    UnlockBox* gbPswrd_ = nullptr;       // over the description area
    bool unlockShown_ = false;
    QToolBar* cbMainPanel_ = nullptr;
    QToolBar* pnlContentsOp_ = nullptr;
    QMenu* ppmCat_ = nullptr;
    QMenu* optReopen_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* statusText_ = nullptr;
    TrayMinimiser* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
};

} // namespace folian
