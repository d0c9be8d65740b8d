/*
 * Main window of a catalogue viewer: a splitter holds a tabbed contents panel (catalogue tree and
 * a "selected" list) beside a read-only description pane with a password box over it. Named
 * commands are registered in a CommandRegistry and given handlers, then placed in menus, context
 * menus, the toolbar and the tray menu. The registry asks commandFacts() for the enabled and
 * checked state, and document signals drive updateView() and updateCommandState(). The constructor
 * builds everything in a fixed order. formCreate() must run afterwards to apply stored settings
 * and open the first catalogue, and closeEvent() stores settings and closes the session.
 */
#include "TfrmMain.h"

#include "DescriptionLinkWatcher.h"
#include "PasswordBox.h"
#include "ReadingCommands.h"
#include "LanguageController.h"
#include "ViewerCommands.h"
#include "ViewerSetup.h"
#include "ViewerSpeech.h"
#include "ViewerTexts.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/CommandRegistry.h"
#include "common/widgets/MouseFocus.h"
#include "common/widgets/RecentFileCommands.h"
#include "common/widgets/TfrmAbout.h"
#include "common/widgets/TrayMinimiser.h"
#include "common/widgets/DesktopOpener.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "desktop/ProgramIcons.h"
#include "help/WebPages.h"
#include "help/WhatsNew.h"
#include "help/widgets/HelpCommands.h"
#include "links/LinkTokens.h"
#include "links/widgets/LinkView.h"
#include "links/widgets/TfrmPopupLink.h"
#include "store/FileSet.h"
#include "store/StoreError.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTexts.h"
#include "tree/CatalogueTreeModel.h"
#include "tree/widgets/CatalogTree.h"
#include "tree/widgets/CataloguePanel.h"
#include "languages/ProgramTexts.h"
#include "viewer/ViewerSession.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace folian {
namespace {

using K = Settings::Key;

// Builds the window title as the viewer title, " - ", and the given text, so a catalogue path P
// gives "<title> - P".
QString captionFor(const QString& what) { return tx(texts::ViewerTitle) + QStringLiteral(" - ") + what; }

} // namespace

// session_ is built from &settings_ and &badges_. It relies on the members being initialised in
// declaration order, with settings_ set up before session_.
TfrmMain::TfrmMain(Settings& settings, CommandLine cmd)
    : settings_(settings), cmd_(std::move(cmd)), session_(std::make_unique<ViewerSession>(&settings_, &badges_))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(captionFor(tx(texts::ViewerCaptionNone)));
    setWindowIcon(programIcon(Program::Viewer));
    useDesktopIcons();
    // Every command spec is added before the LanguageController is built, so the controller sees
    // the full registry it is handed.
    commands_ = new CommandRegistry(this);
    commands_->add(viewerCommands());
    commands_->add(recentFileCommands());
    commands_->add(readingCommands());
    commands_->add(LanguageController::commandSpecs());
    language_ = new LanguageController(this, *commands_, settings_, lang::languageFoldersOf(settings_.locations()),
                                       QCoreApplication::applicationVersion());
    // Panels come first because tree() and description() read through panel_. buildMenus() needs
    // help_ from buildCommands() and language_. buildReading() needs the toolbar, menus and
    // password box built before it.
    buildPanels();
    buildCommands();
    buildMenus();
    buildToolBar();
    buildTray();
    speech_ = new ViewerSpeech(*this);
    buildReading();
    // The state source is installed last: until then updateCommandState() does nothing, so
    // building cannot query facts from half-made parts.
    commands_->setStateSource([this] { return commandFacts(); });

    CatalogueDocument& doc = session_->document();
    // Both document signals redo the view first and then the command state, so visibility changes
    // are in place before commands are enabled.
    connect(&doc, &CatalogueDocument::stateChanged, this, [this] {
        updateView();
        updateCommandState();
    });
    connect(&doc, &CatalogueDocument::currentChanged, this, [this] {
        updateView();
        updateCommandState();
    });
    connect(session_.get(), &ViewerSession::historyChanged, this, &TfrmMain::updateCommandState);
    // The session reads the caret position in the description through this callback whenever it
    // needs it.
    session_->setCaretSource([this] { return description()->textCursor().position(); });
}

TfrmMain::~TfrmMain()
{
    // Nothing may ask for the state while the window is taken down.
    commands_->setStateSource({});
    // Disconnecting stops document and session signals from reaching a window that is being
    // destroyed.
    session_->document().disconnect(this);
    session_->disconnect(this);
    // panel_ goes before session_ because it was built over the session's document.
    panel_.reset();
    session_.reset();
}

// ---------------------------------------------------------------- building

void TfrmMain::buildPanels()
{
    // Panes cannot be collapsed to zero width by dragging.
    splitter1_ = new QSplitter(Qt::Horizontal, this);
    splitter1_->setObjectName(QStringLiteral("Splitter1"));
    splitter1_->setChildrenCollapsible(false);

    // Left pane: a tab widget whose tab 0 holds the catalogue tree and whose tab 1 holds the
    // selected list (trSel_).
    pnlCat_ = new QWidget(splitter1_);
    pnlCat_->setObjectName(QStringLiteral("pnlCat"));
    auto* catLayout = new QVBoxLayout(pnlCat_);
    catLayout->setContentsMargins(0, 0, 0, 0);
    pcCont_ = new QTabWidget(pnlCat_);
    pcCont_->setObjectName(QStringLiteral("pcCont"));
    auto* tsCont = new QWidget;
    tsCont->setObjectName(QStringLiteral("tsCont"));
    auto* contLayout = new QVBoxLayout(tsCont);
    contLayout->setContentsMargins(0, 0, 0, 0);
    // The tree is view-only: no editing, no drag and drop. Its context menu is raised in
    // buildMenus().
    auto* trCat = new CatalogTree(1, tsCont);
    trCat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trCat->setDragDropMode(QAbstractItemView::NoDragDrop);
    trCat->setContextMenuPolicy(Qt::CustomContextMenu);
    contLayout->addWidget(trCat);
    pcCont_->addTab(tsCont, tx(texts::TabContents));
    auto* tsSel = new QWidget;
    tsSel->setObjectName(QStringLiteral("tsSel"));
    auto* selLayout = new QVBoxLayout(tsSel);
    selLayout->setContentsMargins(0, 0, 0, 0);
    trSel_ = new QTreeWidget(tsSel);
    trSel_->setObjectName(QStringLiteral("trSel"));
    trSel_->setHeaderHidden(true);
    trSel_->setRootIsDecorated(false);
    selLayout->addWidget(trSel_);
    pcCont_->addTab(tsSel, tx(texts::TabSelected));
    catLayout->addWidget(pcCont_);

    // Right pane: the description editor, with the password box as a child that is not in the
    // layout; it is placed by showCentred() and resizeEvent().
    pnlOp_ = new QWidget(splitter1_);
    pnlOp_->setObjectName(QStringLiteral("pnlOp"));
    auto* opLayout = new QVBoxLayout(pnlOp_);
    opLayout->setContentsMargins(0, 0, 0, 0);
    auto* dbrOp = new DescriptionEdit(1, pnlOp_);
    // The description can never be switched to editable.
    dbrOp->setAlwaysReadOnly(true);
    dbrOp->setContextMenuPolicy(Qt::CustomContextMenu);
    opLayout->addWidget(dbrOp);
    gbPswrd_ = new PasswordBox(pnlOp_);
    // A typed password goes to passwordTyped(), which checks it against the session's passwords.
    connect(gbPswrd_, &PasswordBox::passwordTyped, this, &TfrmMain::passwordTyped);
    // Extra width on resize goes to pane index 1, the description.
    splitter1_->setStretchFactor(1, 1);
    setCentralWidget(splitter1_);

    // From here tree() and description() are valid; before this line they dereference an empty
    // panel_.
    panel_ = std::make_unique<CataloguePanel>(session_->document(), trCat, dbrOp, &badges_);
    // The keyboard follows the mouse into the tree while the window is the
    // one in front.
    trCat->setFocusFollowsMouse([this] { return isActiveWindow(); });
    // Each user expansion is mapped from model index to catalogue node and judged by
    // expandedByUser().
    connect(trCat, &QTreeView::expanded, this,
            [this, trCat](const QModelIndex& i) { expandedByUser(trCat->catalogueModel()->node(i)); });

    // ... and into the description and the selection list (while its tab is shown).
    MouseFocus::follow(dbrOp);
    // The selected list takes the keyboard only while tab 1 is the current tab.
    MouseFocus::follow(trSel_, [this] { return pcCont_->currentIndex() == 1; });

    // Link clicks and hovers in the description go to followLink() and showLinkHint().
    auto* links = new DescriptionLinkWatcher(dbrOp);
    connect(links, &DescriptionLinkWatcher::linkClicked, this, &TfrmMain::followLink);
    connect(links, &DescriptionLinkWatcher::linkHovered, this, &TfrmMain::showLinkHint);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusText_ = new QLabel(statusBar());
    statusText_->setObjectName(QStringLiteral("lblStatus"));
    // Hints are shown as plain text, so link targets are never read as markup.
    statusText_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(statusText_, 1);
}

void TfrmMain::buildCommands()
{
    CommandRegistry& c = *commands_;
    // Handlers capture this and run only when triggered, so they may use widgets built later, such
    // as cbColExp_ from buildToolBar().
    c.setHandler("optOpen", [this] { spbOpenClick(); });
    c.setHandler("optExit", [this] { close(); });
    c.setHandler("optSetup", [this] { optSetupClick(); });
    c.setHandler("poptMainWindow", [this] { tray_->restore(); });
    c.setHandler("optExpandAll", [this] { expand(true); });
    // Scope box index 1 is the "all" scope (second item) and index 0 the branch scope, so "node"
    // expand/collapse acts on everything when the box says all.
    c.setHandler("optExpandNode", [this] { expand(cbColExp_->currentIndex() == 1); });
    c.setHandler("optCollapseAll", [this] { collapse(true); });
    c.setHandler("optCollapseNode", [this] { collapse(cbColExp_->currentIndex() == 1); });
    c.setHandler("optRestPswrd", [this] { spbRestPswrdClick(); });
    c.setHandler("optRestAllPswrd", [this] { spbRestAllPswrdClick(); });
    c.setHandler("optContentsFont", [this] {
        // chooseFont returns nothing on cancel, which leaves the font unchanged.
        if (const auto f = prompter().chooseFont(tx(texts::ContentsFontTitle), tree()->font()))
            tree()->setFont(*f);
    });
    c.setHandler("optTreeView", [this] { updateView(); });
    c.setHandler("optPrevBranch", [this] { spbPrevBranchClick(); });
    c.setHandler("optBack", [this] { spbHRefBackClick(); });
    c.setHandler("optForw", [this] { spbHRefForwClick(); });
    // Resets the description zoom to 64; the two commands below step it by 4 each way.
    c.setHandler("optNotZoom", [this] { description()->setZoom(64); });
    c.setHandler("optZoomIn", [this] { description()->setZoom(description()->zoom() + 4); });
    c.setHandler("optZoomOut", [this] { description()->setZoom(description()->zoom() - 4); });
    // Checkable view commands read the action's checked state, already toggled, when the handler
    // runs.
    c.setHandler("optViewMainMenu", [this] { menuBar()->setVisible((*commands_)["optViewMainMenu"]->isChecked()); });
    c.setHandler("optViewMainPanel", [this] { showMainPanel((*commands_)["optViewMainPanel"]->isChecked()); });
    c.setHandler("optViewStatusBar", [this] { statusBar()->setVisible((*commands_)["optViewStatusBar"]->isChecked()); });
    c.setHandler("optViewScrollBar", [this] {
        const bool on = (*commands_)["optViewScrollBar"]->isChecked();
        description()->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        description()->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    });
    c.setHandler("optAbout", [this] { optAboutClick(); });
    // One handler per recent-file slot, each passing its slot index to optPO0Click().
    for (int i = 0; i < kRecentCount; ++i)
        c.setHandler(recentItemName(i), [this, i] { optPO0Click(i); });
    // HelpCommands registers its own commands in the same registry and later fills the Help menu.
    help_ = new HelpCommands(c, this, menuBar(), help::Book::Viewer);
}

void TfrmMain::buildMenus()
{
    CommandRegistry& c = *commands_;
    QMenuBar* bar = menuBar();
    // Top-level menus are collected in topMenus_. Every menu refreshes command state just before
    // it opens, so its items match the current facts.
    auto addMenu = [this](QMenu* parent, const Text& caption, const char* name) {
        QMenu* m = parent ? parent->addMenu(tx(caption)) : menuBar()->addMenu(tx(caption));
        m->setObjectName(QLatin1String(name));
        if (!parent)
            topMenus_ << m;
        connect(m, &QMenu::aboutToShow, this, &TfrmMain::updateCommandState);
        return m;
    };
    (void)bar;

    QMenu* cat = addMenu(nullptr, texts::ViewerMenuCatalog, "optCatalog");
    c.addToMenu(cat, {"optOpen"});
    // The reopen submenu holds one action per recent slot, the same actions that
    // rebuildRecentMenu() fills.
    QMenu* reopen = addMenu(cat, texts::ViewerMenuReopen, "optReopen");
    for (int i = 0; i < kRecentCount; ++i)
        reopen->addAction(c[recentItemName(i)]);
    c.addToMenu(cat, {nullptr, "optSetup", nullptr, "optExit"});

    QMenu* cont = addMenu(nullptr, texts::ViewerMenuContents, "optContents");
    c.addToMenu(addMenu(cont, texts::ViewerMenuExpand, "optExpand"), {"optExpandAll", "optExpandNode"});
    c.addToMenu(addMenu(cont, texts::ViewerMenuCollapse, "optCollapse"), {"optCollapseAll", "optCollapseNode"});
    c.addToMenu(cont, {nullptr, "optFindCont", "optRestPswrd", "optRestAllPswrd", nullptr, "optContentsFont",
                       "optTreeView", "optPrevBranch"});

    QMenu* descr = addMenu(nullptr, texts::ViewerMenuDescriptions, "optDescriptions");
    c.addToMenu(descr, {"optBack", "optForw", nullptr, "optFindDescr", nullptr, "optNotZoom", "optZoomIn", "optZoomOut"});

    QMenu* view = addMenu(nullptr, texts::ViewerMenuView, "optView");
    c.addToMenu(view, {"optViewMainMenu", "optViewMainPanel", "optViewStatusBar", "optViewScrollBar"});

    // The language menu is handed to the LanguageController to fill.
    language_->setMenu(addMenu(nullptr, texts::ViewerMenuLanguage, "optLang"));

    QMenu* help = addMenu(nullptr, texts::ViewerMenuHelp, "optHelp");
    help_->fillHelpMenu(help);
    c.addToMenu(help, {nullptr, "optAbout"});

    // The context menus repeat the window's commands.
    ppmCat_ = new QMenu(this);
    ppmCat_->setObjectName(QStringLiteral("ppmCat"));
    c.addToMenu(ppmCat_, {"optExpandAll", "optExpandNode", "optCollapseAll", "optCollapseNode", nullptr, "optFindCont",
                          "optRestPswrd", "optRestAllPswrd", "optContentsFont"});
    popEdit_ = new QMenu(this);
    popEdit_->setObjectName(QStringLiteral("popEdit"));
    c.addToMenu(popEdit_, {"optBack", "optForw", "optPrevBranch", "optFindDescr", nullptr, "optViewMainMenu",
                           "optViewMainPanel", "optViewStatusBar", "optViewScrollBar", "optTreeView", nullptr,
                           "optNotZoom", "optZoomIn", "optZoomOut"});
    connect(tree(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click first selects the branch under the mouse.
        const QModelIndex at = tree()->indexAt(pos);
        if (at.isValid())
            tree()->setCurrentIndex(at);
        // The position from customContextMenuRequested is relative to the viewport, hence the
        // viewport is passed for mapping.
        showContextMenu(ppmCat_, tree()->viewport(), pos);
    });
    connect(description(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showContextMenu(popEdit_, description()->viewport(), pos); });
}

void TfrmMain::showContextMenu(QMenu* menu, QWidget* over, const QPoint& pos)
{
    // State is refreshed before popping up, since a context menu has no aboutToShow hook connected
    // here.
    updateCommandState();
    menu->popup(over->mapToGlobal(pos));
}

void TfrmMain::buildToolBar()
{
    CommandRegistry& c = *commands_;
    cbMainPanel_ = addToolBar(tx(texts::ViewerToolBar));
    cbMainPanel_->setObjectName(QStringLiteral("cbMainPanel"));
    // Toolbar icons are 22 by 22 pixels.
    cbMainPanel_->setIconSize(QSize(22, 22));
    for (const char* n : {"optOpen", "optTreeView", "optSetup"})
        c.addButton(cbMainPanel_, n);
    cbMainPanel_->addSeparator();
    for (const char* n : {"optExpandNode", "optCollapseNode"})
        c.addButton(cbMainPanel_, n);
    cbColExp_ = new QComboBox(cbMainPanel_);
    cbColExp_->setObjectName(QStringLiteral("cbColExp"));
    cbColExp_->addItems({tx(texts::ScopeBranch), tx(texts::ScopeAll)});
    cbMainPanel_->addWidget(cbColExp_);
    // The scope box is bound to the HasBranches fact, alongside the commands it serves.
    c.bindWidget(cbColExp_, Fact::HasBranches);
    // A new scope sends the keys back to the tree.
    connect(cbColExp_, &QComboBox::activated, this, [this] { tree()->setFocus(); });
    for (const char* n : {"optRestPswrd", "optRestAllPswrd", "optFindCont", "optFindDescr"})
        c.addButton(cbMainPanel_, n);
    cbMainPanel_->addSeparator();
    // The element type is spelled out because a braced list mixing string literals and nullptr
    // cannot be deduced. A nullptr entry becomes a separator.
    for (const char* n : std::initializer_list<const char*>{"optBack", "optForw", "optPrevBranch", nullptr, "optNotZoom",
                                                            "optZoomIn", "optZoomOut"}) {
        if (n)
            c.addButton(cbMainPanel_, n);
        else
            cbMainPanel_->addSeparator();
    }
}

// ---------------------------------------------------------------- start-up and end

CatalogTree* TfrmMain::tree() const { return panel_->tree(); }
DescriptionEdit* TfrmMain::description() const { return panel_->description(); }

// Runs once after construction. The temp folder is created and made the working folder, the
// language is chosen before settings are applied, and the recent menu and view are set up before
// any catalogue opens.
void TfrmMain::formCreate()
{
    QDir().mkpath(settings_.tempDir());
    setWorkingFolder(settings_.tempDir());
    // The interface language: the file "/lng:" names, else LangFile.
    language_->startUp(cmd_.languageCode);
    applyStoredSettings();
    speech_->startUp();
    rebuildRecentMenu();
    updateView();
    updateCommandState();
    // Returning here also skips the full-screen start-up below.
    if (cmd_.noCatalogue)
        return;
    // The catalogue named on the command line, else the last one.
    const FirstCatalogue first = chooseFirstCatalogue(false, cmd_, QString(), settings_.string(K::LastOpenPath),
                                                      settings_.string(K::LastOpenName), QDir::currentPath());
    // chooseFirstCatalogue prefers the command line, else the stored last path and name. An empty
    // folder falls back to the current directory, so a name N becomes <currentPath>/N.
    if (!first.isEmpty())
        openCatalogue(QDir(first.folder.isEmpty() ? QDir::currentPath() : first.folder).filePath(first.name));
    reading_->applyFullScreenAtStart();
}

Qt::WindowState TfrmMain::startState() const
{
    // Minimised wins: with both the minimise and maximise flags set, the window starts minimised.
    if (cmd_.minimised || settings_.boolean(K::MinimizeAtStart))
        return Qt::WindowMinimized;
    return cmd_.maximised ? Qt::WindowMaximized : Qt::WindowNoState;
}

void TfrmMain::showAsStarted()
{
    switch (startState()) {
    case Qt::WindowMinimized:
        showMinimized();
        break;
    case Qt::WindowMaximized:
        showMaximized();
        break;
    default:
        show();
        break;
    }
}

// Stored geometry is used only when both sides exceed 100 pixels; a stored 100x600 keeps the
// default geometry.
void TfrmMain::applyStoredSettings()
{
    const int w = settings_.integer(K::MainWindowWidth), h = settings_.integer(K::MainWindowHeight);
    if (w > 100 && h > 100)
        setGeometry(settings_.integer(K::MainWindowLeft), settings_.integer(K::MainWindowTop), w, h);
    const std::pair<const char*, K> views[] = {{"optViewMainMenu", K::ViewMainMenu},
                                               {"optViewMainPanel", K::ViewMainPanel},
                                               {"optViewStatusBar", K::ViewStatusBar},
                                               {"optViewScrollBar", K::ViewScrollBar},
                                               {"optTreeView", K::TreeView}};
    // Command check marks are set from settings. The matching widgets are then set directly on the
    // lines below rather than through the handlers.
    for (const auto& [name, key] : views)
        commands_->setChecked(name, settings_.boolean(key));
    menuBar()->setVisible(settings_.boolean(K::ViewMainMenu));
    showMainPanel(settings_.boolean(K::ViewMainPanel));
    statusBar()->setVisible(settings_.boolean(K::ViewStatusBar));
    (*commands_)["optViewScrollBar"]->trigger();
    (*commands_)["optViewScrollBar"]->trigger(); // applied, and left as it was
    // The tab bar, and with it the selected tab, is shown only when ViewSelected is stored as
    // true.
    pcCont_->tabBar()->setVisible(settings_.boolean(K::ViewSelected));
    // Left pane width comes from settings and the right pane gets the rest, with at least 200.
    // Width 800 and left 250 give {250, 550}; width 300 gives {250, 200}.
    splitter1_->setSizes({settings_.integer(K::SplitterLeft), std::max(200, width() - settings_.integer(K::SplitterLeft))});

    applyColours();
    tree()->setFont(settings_.contentsFont());
    trSel_->setFont(settings_.contentsFont());
}

// Also run whenever the setup dialog reports changed colours. The tree viewport is repainted so
// closed-node colours show at once.
void TfrmMain::applyColours()
{
    // Closed branches are tinted only when ChkColorClosedNodes is set.
    CatalogTree::Colours colours = tree()->colours();
    colours.enabled = settings_.boolean(K::ChkColorClosedNodes);
    colours.closed = settings_.colour(K::ColorClosedNodes);
    tree()->setColours(colours);
    QPalette pal = tree()->palette();
    pal.setColor(QPalette::Base, settings_.colour(K::ColorCatWin));
    pal.setColor(QPalette::Text, settings_.contentsFontColour());
    tree()->setPalette(pal);
    // The selected list shares the tree's palette; the description and its panel share the
    // description colour.
    trSel_->setPalette(pal);
    QPalette op = description()->palette();
    op.setColor(QPalette::Base, settings_.colour(K::ColorOpWin));
    description()->setPalette(op);
    pnlOp_->setPalette(op);
    tree()->viewport()->update();
}

ViewerSetup* TfrmMain::setupDialog() const { return setup_; }

void TfrmMain::optSetupClick()
{
    // The setup dialog is created on first use, then reused and only brought to the front.
    if (!setup_) {
        setup_ = new ViewerSetup(settings_, this);
        connect(setup_, &ViewerSetup::coloursChanged, this, &TfrmMain::applyColours);
    }
    setup_->show();
    setup_->raise();
    setup_->activateWindow();
}

void TfrmMain::storeSettings()
{
    // normalGeometry keeps the restored size of a maximised window; geometry() is used when it is
    // invalid.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    settings_.setInteger(K::MainWindowLeft, g.left());
    settings_.setInteger(K::MainWindowTop, g.top());
    settings_.setInteger(K::MainWindowWidth, g.width());
    settings_.setInteger(K::MainWindowHeight, g.height());
    // ViewSelected is taken from the reading commands, which own whether the tabs are shown.
    settings_.setBoolean(K::ViewSelected, reading_->tabsShown());
    settings_.setBoolean(K::ViewMainPanel, (*commands_)["optViewMainPanel"]->isChecked());
    settings_.setBoolean(K::ViewStatusBar, (*commands_)["optViewStatusBar"]->isChecked());
    settings_.setBoolean(K::ViewMainMenu, (*commands_)["optViewMainMenu"]->isChecked());
    settings_.setBoolean(K::ViewScrollBar, (*commands_)["optViewScrollBar"]->isChecked());
    settings_.setBoolean(K::TreeView, (*commands_)["optTreeView"]->isChecked());
    // Splitter width is saved only while the contents panel is visible, and never below 1.
    if (pnlCat_->isVisible())
        settings_.setInteger(K::SplitterLeft, std::max(1, splitter1_->sizes().value(0)));
    const CatalogueDocument& doc = session_->document();
    // The folder is saved whenever a catalogue is open. The name is cleared unless OpenLastCatalog
    // is on, so the next start finds no last catalogue name.
    const bool remember = settings_.boolean(K::OpenLastCatalog) && doc.isOpen();
    if (doc.isOpen())
        settings_.setString(K::LastOpenPath, doc.catalog().Folder);
    settings_.setString(K::LastOpenName, remember ? doc.catalog().BaseName + doc.catalog().Ext : QString());
}

void TfrmMain::showMainPanel(bool on)
{
    // The speech bar is a band of the main panel.
    cbMainPanel_->setVisible(on);
    // speech_ may not exist yet, so the speech toolbar is toggled only once it does.
    if (speech_)
        speech_->speech()->toolBar()->setVisible(on);
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // A second close event is accepted without storing settings again.
    if (closing_) {
        e->accept();
        return;
    }
    closing_ = true;
    const BusyCursor busy;
    storeSettings();
    session_->close();
    // A failed settings write only warns; the window still closes.
    if (!settings_.write(help::versionForWhatsNew(QCoreApplication::applicationVersion())))
        prompter().message(tx(texts::ViewerSettingsNotWritten), Severity::Warning);
    e->accept();
}

void TfrmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (gbPswrd_->isVisible())
        QTimer::singleShot(0, this, [this] {
            gbPswrd_->move((pnlOp_->width() - gbPswrd_->width()) / 2, (pnlOp_->height() - gbPswrd_->height()) / 2);
        });
}

void TfrmMain::buildTray()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ppmTray"));
    commands_->addToMenu(menu, {"poptMainWindow", "optExit"});
    TrayMinimiser::Rules rules;
    // "/tray" hides into the tray whatever the setting says.
    rules.intoTray = [this] { return cmd_.tray || settings_.boolean(Settings::Key::MinimizeToTray); };
    rules.oneClick = [this] { return settings_.boolean(Settings::Key::TrayByOnceClick); };
    // Started minimized: the icon is there from the start.
    rules.iconAtStart = [this] { return cmd_.minimised || settings_.boolean(Settings::Key::MinimizeAtStart); };
    // The short title carries only the file name of the open catalogue.
    rules.shortTitle = [this] {
        const CatalogueDocument& d = session_->document();
        return QStringLiteral("Folian viewer - ") + (d.isOpen() ? QFileInfo(d.path()).fileName() : QString());
    };
    tray_ = new TrayMinimiser(this, rules, menu);
    tray_->icon()->setToolTip(QStringLiteral("Folian viewer"));
    connect(tray_, &TrayMinimiser::minimisedChanged, this, [this](bool minimised) {
        // On restore, the caption is set again from the open catalogue.
        if (!minimised)
            updateCaption();
        updateCommandState();
    });
}

void TfrmMain::buildReading()
{
    // ReadingCommands gets pointers to the widgets built so far. They must all exist before this
    // call, and refresh lets it redo view and command state.
    ReadingHost h;
    h.window = this;
    h.commands = commands_;
    h.settings = &settings_;
    h.session = session_.get();
    h.tree = tree();
    h.description = description();
    h.tabs = pcCont_;
    h.selected = trSel_;
    h.splitter = splitter1_;
    h.contentsPanel = pnlCat_;
    h.descriptionPanel = pnlOp_;
    h.toolBar = cbMainPanel_;
    h.passwordBox = gbPswrd_;
    h.scopeBox = cbColExp_;
    h.descriptionMenu = popEdit_;
    h.refresh = [this] {
        updateView();
        updateCommandState();
    };
    reading_ = new ReadingCommands(h);
}

// ---------------------------------------------------------------- state

Facts TfrmMain::commandFacts() const
{
    // Facts are recomputed on every update. Most need an open catalogue; BranchOpen and
    // RecordShown both require a current branch that is not closed.
    Facts f;
    const CatalogueDocument& d = session_->document();
    const bool open = d.isOpen();
    f.set(Fact::CatalogueOpen, open);
    f.set(Fact::MainOpen, open);
    f.set(Fact::HasBranches, open && d.hasBranches());
    f.set(Fact::BranchOpen, open && d.current() && !d.currentClosed());
    f.set(Fact::PreviousBranch, open && d.previousBranch() >= 0);
    f.set(Fact::HasRecentFiles, settings_.hasRecentFiles());
    f.set(Fact::RecordShown, open && d.current() && !d.currentClosed());
    f.set(Fact::LinkBack, session_->canGoBack());
    f.set(Fact::LinkForward, session_->canGoForward());
    f.set(Fact::BranchLifted, open && session_->passwords().isOpened(d.current()));
    f.set(Fact::PasswordsLifted, open && session_->passwords().anyOpened());
    // Reads false until the tray exists.
    f.set(Fact::Minimised, tray_ && tray_->minimised());
    if (speech_ && speech_->speech())
        speech_->speech()->addFacts(f);
    return f;
}

void TfrmMain::updateCommandState()
{
    // Does nothing before the constructor installs the state source and after the destructor
    // clears it.
    if (commands_->hasStateSource())
        commands_->update();
}

void TfrmMain::updateCaption()
{
    const CatalogueDocument& d = session_->document();
    // With no catalogue open the title is left as it was.
    if (d.isOpen())
        setWindowTitle(captionFor(QDir::toNativeSeparators(d.path())));
}

void TfrmMain::updateView()
{
    const CatalogueDocument& d = session_->document();
    const bool open = d.isOpen();
    // The tree pane shows only with a catalogue open and the tree view command checked; the
    // description pane shows whenever a catalogue is open.
    pnlCat_->setVisible(open && (*commands_)["optTreeView"]->isChecked());
    pnlOp_->setVisible(open);
    // When the current branch is closed, the description is hidden and the password box is centred
    // in its place. It is re-centred only when it was not already showing.
    const bool closed = open && d.currentClosed();
    description()->setVisible(!closed);
    if (closed && !gbPswrd_->isVisible())
        gbPswrd_->showCentred();
    else if (!closed)
        gbPswrd_->hide();
    updateCaption();
}

void TfrmMain::rebuildRecentMenu()
{
    showRecentFiles(*commands_, settings_.recentFiles());
    updateCommandState();
}

// ---------------------------------------------------------------- catalogues

bool TfrmMain::openCatalogue(const QString& path)
{
    // The busy cursor ends before the refresh below. Expansion marks from the previous catalogue
    // are forgotten before opening.
    bool opened = false;
    {
        const BusyCursor busy;
        statusText_->clear();
        marks_.forget();
        opened = session_->open(path);
    }
    // The recent menu and view are refreshed whether or not the open succeeded.
    rebuildRecentMenu();
    pcCont_->setCurrentIndex(0);
    reading_->catalogueOpened();
    updateView();
    updateCommandState();
    if (opened && !gbPswrd_->isVisible())
        tree()->setFocus();
    return opened;
}

void TfrmMain::spbOpenClick()
{
    FileRequest request;
    request.title = tx(texts::ViewerOpenCatalogue);
    // The file dialog starts in the open catalogue's folder, else the current directory.
    request.start = session_->isOpen() ? session_->document().catalog().Folder : QDir::currentPath();
    request.filters = catalogueFilters();
    if (const auto choice = prompter().chooseFile(request))
        openCatalogue(choice->path);
}

void TfrmMain::optPO0Click(int index)
{
    const QString path = recentItemPath(*commands_, index);
    // An empty recent slot does nothing.
    if (!path.isEmpty())
        openCatalogue(path);
}

void TfrmMain::optAboutClick()
{
    showAboutBox({tx(texts::ViewerTitle), QCoreApplication::applicationVersion(), tx(texts::ViewerAboutDescription),
                  {help::homePage(), help::newVersionsPage()}},
                 this);
}

// ---------------------------------------------------------------- closed branches

void TfrmMain::passwordTyped(const QString& typed)
{
    CatalogueDocument& d = session_->document();
    TreeNode* shown = d.current();
    // open() returning 0 means no branch accepted the password.
    if (session_->passwords().open(typed) == 0) {
        // Wrong: no message, the field keeps the focus.
        gbPswrd_->field()->setFocus();
        return;
    }
    // The branch shown before is expanded once its password is accepted.
    marks_.passwordAccepted(d.tree());
    updateView();
    if (shown)
        tree()->expand(tree()->catalogueModel()->indexOf(shown));
    tree()->setFocus();
    updateCommandState();
}

void TfrmMain::spbRestPswrdClick()
{
    TreeNode* node = session_->document().current();
    // Nothing changes if restore() reports the branch was not lifted.
    if (!session_->passwords().restore(node))
        return;
    tree()->collapse(tree()->catalogueModel()->indexOf(node));
    updateView();
    updateCommandState();
}

void TfrmMain::spbRestAllPswrdClick()
{
    // The contents tab is brought up first, so the collapse acts on the visible tree.
    pcCont_->setCurrentIndex(0);
    session_->passwords().restoreAll();
    tree()->collapseAll();
    // The selected branch may sit inside one closed again: its closed branch is shown.
    if (TreeNode* closed = ViewingPasswords::closedAt(session_->document().current()))
        session_->document().select(closed);
    updateView();
    updateCommandState();
}

void TfrmMain::expandedByUser(TreeNode* node)
{
    // The tree has already kept a closed branch shut and selected what
    // expanded; the marks decide the rest.
    if (!node || tree()->batch)
        return;
    const ExpansionMarks::Decision d = marks_.expanding(node);
    switch (d.verdict) {
    // Allow keeps the expansion. ShowClosedAncestor collapses back to the closed branch to select.
    // Refuse collapses the node with tree signals blocked, so no new expanded signal re-enters
    // here.
    case ExpansionMarks::Verdict::Allow:
        return;
    case ExpansionMarks::Verdict::ShowClosedAncestor:
        tree()->collapseBranch(d.select);
        break;
    case ExpansionMarks::Verdict::Refuse:
        if (!ExpansionMarks::closed(node)) {
            const QSignalBlocker quiet(tree());
            tree()->collapse(tree()->catalogueModel()->indexOf(node));
        }
        break;
    }
    // A closed branch selected shows the password box.
    session_->document().select(d.select);
    tree()->setCurrentNode(d.select);
}

// Does nothing when the tree is hidden or has no branches. "All" also moves the scope box to its
// all entry. The current node is kept selected across the batch.
void TfrmMain::expand(bool all)
{
    if (!pnlCat_->isVisible() || !session_->document().hasBranches())
        return;
    if (all)
        cbColExp_->setCurrentIndex(1);
    CatalogueDocument& d = session_->document();
    TreeNode* keep = d.current();
    CatalogTree* t = tree();
    // expandCommand gives the nodes to open; with all, expandAllOpen lays them out in one pass
    // instead.
    const std::vector<TreeNode*> nodes = marks_.expandCommand(d.tree(), keep, all);
    t->batch = true;
    if (all)
        t->expandAllOpen(); // the same nodes, laid out once
    else
        for (TreeNode* n : nodes)
            t->expandBranch(n);
    t->batch = false;
    t->setCurrentNode(keep);
}

void TfrmMain::collapse(bool all)
{
    if (!pnlCat_->isVisible() || !session_->document().hasBranches())
        return;
    if (all) {
        cbColExp_->setCurrentIndex(1);
        tree()->collapseAll();
    } else if (TreeNode* n = session_->document().current()) {
        const QModelIndex i = tree()->catalogueModel()->indexOf(n);
        tree()->collapse(i);
        // With all its children.
        std::vector<TreeNode*> stack{n};
        while (!stack.empty()) {
            TreeNode* c = stack.back();
            stack.pop_back();
            tree()->collapse(tree()->catalogueModel()->indexOf(c));
            for (const auto& child : c->children())
                stack.push_back(child.get());
        }
    }
}

// ---------------------------------------------------------------- links and history

void TfrmMain::followLink(const QString& target, Qt::KeyboardModifiers modifiers)
{
    // Clicks do nothing with no catalogue open. resolveLinkClick turns the target into one action,
    // and each case below ends the handling.
    if (!session_->isOpen())
        return;
    links::LinkClick click;
    click.target = target;
    click.modifiers = modifiers;
    const CatalogueDocument& d = session_->document();
    const links::LinkAction a = links::resolveLinkClick(click, session_->branchLookup(), d.catalog().Folder);
    switch (a.kind) {
    case links::LinkAction::Ignore:
        return;
    case links::LinkAction::Dial:
    case links::LinkAction::OpenUrl:
        openWithDesktop(a.url);
        return;
    case links::LinkAction::OpenFile: {
        // No program for the file: the user names one.
        bool opened = false;
        {
            const BusyCursor busy;
            // If no program opens the file, the user is asked for one; failing both gives a
            // warning.
            opened = openFileOrAskProgram(a.url.toLocalFile(), tx(texts::OpenWithTitle));
        }
        if (!opened)
            prompter().message(tx(texts::FileNotAccessible), Severity::Warning);
        return;
    }
    case links::LinkAction::NoSuchBranch:
        prompter().message(tx(texts::LinkMissing).arg(a.cID), Severity::Warning);
        return;
    case links::LinkAction::BranchClosed:
        prompter().message(tx(texts::LinkProtected), Severity::Warning);
        return;
    case links::LinkAction::ShowPopup:
        // Over the window, with a history of its own; the tree stays.
        if (!popup_) {
            popup_ = new TfrmPopupLink(this);
            popup_->setWindowModality(Qt::ApplicationModal);
        }
        popup_->setLinkColours(links::linkColours(settings_));
        popup_->showBranch(session_->document(), a.cID);
        popup_->show();
        popup_->raise();
        return;
    case links::LinkAction::JumpToBranch: {
        const BusyCursor busy;
        // jump() records history and changes the current branch; only a successful jump moves the
        // tree and caret.
        if (session_->jump(a.cID, target, a.anchor))
            stepShown(true, a.cID, a.anchor);
        return;
    }
    }
}

void TfrmMain::showLinkHint(const QString& target)
{
    // An empty target, or link hints turned off on the command line, clears the hint.
    if (target.isEmpty() || cmd_.noLinkHints) {
        statusText_->clear();
        return;
    }
    // A branch link shows nothing; others their target.
    const links::LinkKind kind = links::linkKind(target);
    if (kind == links::LinkKind::Branch || kind == links::LinkKind::Popup) {
        statusText_->clear();
        return;
    }
    statusText_->setText(links::hoverHint(target, session_->branchLookup()));
}

// Moves the tree selection to the document's current branch, then places the caret at the anchor
// text when it is found. A missing branch only warns.
void TfrmMain::stepShown(bool found, qint64 cid, const QString& text)
{
    if (!found) {
        prompter().message(tx(texts::LinkMissing).arg(cid), Severity::Warning);
        return;
    }
    tree()->setCurrentNode(session_->document().current());
    if (!text.isEmpty()) {
        const int at = links::findAnchor(*description()->document(), text);
        if (at >= 0) {
            QTextCursor c = description()->textCursor();
            c.setPosition(at);
            description()->setTextCursor(c);
            description()->ensureCursorVisible();
        }
    }
    updateCommandState();
}

void TfrmMain::spbHRefBackClick()
{
    const BusyCursor busy;
    Thl entry;
    // back() fills entry. None means there was nothing to step to; any other step is shown, found
    // only when Arrived.
    const auto step = session_->back(&entry);
    if (step != links::LinkHistory::Step::None)
        stepShown(step == links::LinkHistory::Step::Arrived, entry.cID, entry.text);
}

void TfrmMain::spbHRefForwClick()
{
    const BusyCursor busy;
    Thl entry;
    // Same as going back, in the forward direction.
    const auto step = session_->forward(&entry);
    if (step != links::LinkHistory::Step::None)
        stepShown(step == links::LinkHistory::Step::Arrived, entry.cID, entry.text);
}

void TfrmMain::spbPrevBranchClick()
{
    CatalogueDocument& d = session_->document();
    // A negative previousBranch() means there is no earlier branch to return to.
    if (d.previousBranch() >= 0)
        d.selectItemId(d.previousBranch());
}

} // namespace folian
