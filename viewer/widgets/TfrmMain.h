#pragma once
// The viewer's main window (objectName frmMain): the menus and the tool bar
// `cbMainPanel` from the command registry; the left panel `pnlCat` with the
// tabs `pcCont` ("Contents" with the tree `trCat`, "Selected" with `trSel`);
// the description area `pnlOp` with the read-only description `dbrOp` and
// the password box `gbPswrd` of closed branches; the status bar.
//
// The catalogue, its closed branches and the link history live in the
// ViewerSession; the window shows them and turns commands into its calls.
// Every command's enabled state comes from one function (commandFacts).
#include "common/CommandLine.h"
#include "links/widgets/TfrmPopupLink.h"
#include "tree/BadgeImages.h"
#include "viewer/ExpansionMarks.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;

namespace folian {

class CatalogTree;
class CataloguePanel;
class CommandRegistry;
class DescriptionEdit;
class Facts;
class HelpCommands;
class LanguageController;
class PasswordBox;
class ReadingCommands;
class Settings;
class TrayMinimiser;
class TreeNode;
class ViewerSession;
class ViewerSetup;
class ViewerSpeech;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain(Settings& settings, CommandLine cmd);
    ~TfrmMain() override;

    // The start-up: settings applied, the first catalogue opened.
    void formCreate();
    // How the window first shows: minimized ("/min" or MinimizeAtStart),
    // maximized ("/max"), else normal.
    Qt::WindowState startState() const;
    void showAsStarted();

    ViewerSession& session() const { return *session_; }
    CommandRegistry& commands() const { return *commands_; }
    CatalogTree* tree() const;
    DescriptionEdit* description() const;
    PasswordBox* passwordBox() const { return gbPswrd_; }
    const ExpansionMarks& expansionMarks() const { return marks_; }
    QLabel* statusText() const { return statusText_; }
    HelpCommands* helpCommands() const { return help_; }
    TrayMinimiser* tray() const { return tray_; }
    LanguageController* language() const { return language_; }
    Settings& settings() const { return settings_; }
    // Reading aloud: the speech bar, its commands and settings dialog.
    ViewerSpeech* speech() const { return speech_; }
    ReadingCommands* reading() const { return reading_; }
    // The popup link window, once a popup link was followed.
    TfrmPopupLink* popupLink() const { return popup_; }

    // The state function: the facts the commands need, now.
    Facts commandFacts() const;
    void updateCommandState();

    // Opens a catalogue (closing the one shown); false when it did not open.
    bool openCatalogue(const QString& path);
    // A link of the description was clicked.
    void followLink(const QString& target, Qt::KeyboardModifiers modifiers);
    // The mouse is over a link (empty: none): its hint in the status bar.
    void showLinkHint(const QString& target);

    // Handlers named as the commands.
    void spbOpenClick();
    void optPO0Click(int index);
    void expand(bool all);
    void collapse(bool all);
    void spbRestPswrdClick();
    void spbRestAllPswrdClick();
    void spbHRefBackClick();
    void spbHRefForwClick();
    void spbPrevBranchClick();
    void optAboutClick();
    // The setup dialog, made at its first use and kept (closing hides it).
    void optSetupClick();
    ViewerSetup* setupDialog() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildPanels();
    void buildCommands();
    void buildMenus();
    void buildToolBar();
    void buildTray();
    void buildReading();
    void applyStoredSettings();
    void storeSettings();
    void showMainPanel(bool on);
    // The windows' colours from the settings (start-up, the setup's Apply).
    void applyColours();
    void rebuildRecentMenu();
    void updateCaption();
    // The description or, for a closed branch, the password box.
    void updateView();
    void passwordTyped(const QString& typed);
    void expandedByUser(TreeNode* node);
    void stepShown(bool found, qint64 cid, const QString& text);
    void showContextMenu(QMenu* menu, QWidget* over, const QPoint& pos);

    Settings& settings_;
    CommandLine cmd_;
    BadgeImages badges_;
    std::unique_ptr<ViewerSession> session_;
    std::unique_ptr<CataloguePanel> panel_;
    CommandRegistry* commands_ = nullptr;
    HelpCommands* help_ = nullptr;
    LanguageController* language_ = nullptr;
    TrayMinimiser* tray_ = nullptr;
    ViewerSpeech* speech_ = nullptr;
    ExpansionMarks marks_;
    ReadingCommands* reading_ = nullptr;
    bool closing_ = false;

    QSplitter* splitter1_ = nullptr;
    QWidget* pnlCat_ = nullptr;
    QTabWidget* pcCont_ = nullptr;
    QTreeWidget* trSel_ = nullptr;
    QWidget* pnlOp_ = nullptr;
    PasswordBox* gbPswrd_ = nullptr;
    QToolBar* cbMainPanel_ = nullptr;
    QComboBox* cbColExp_ = nullptr;
    QLabel* statusText_ = nullptr;
    QMenu* ppmCat_ = nullptr;
    QMenu* popEdit_ = nullptr;
    QList<QMenu*> topMenus_;
    QPointer<TfrmPopupLink> popup_;
    QPointer<ViewerSetup> setup_;
};

} // namespace folian
