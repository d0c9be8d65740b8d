/*
 * The editor's main window builds two catalogue documents (tags 1 and 2), pairs each with a tree
 * and a description editor in a panel, and connects them to command objects, menus, toolbars, a
 * status bar and a tray icon. Command handlers registered by name call the window's click methods,
 * and every enable or check state comes from commandFacts, which reads the active document. After
 * construction, formCreate does the start-up: working folder, stored layout, speech, crash
 * recovery, then the first catalogue. Catalogues opened by path go to document(1) or, through
 * OpenSecondCatalog, into the second panel. closeEvent stores the settings and closes the
 * catalogues.
 */
#include "TfrmFolianMain.h"

#include "ArchiveProgressBar.h"
#include "ArrangeCommands.h"
#include "BadgeCommands.h"
#include "BranchCommands.h"
#include "EditorCommands.h"
#include "EditorTexts.h"
#include "FileCommands.h"
#include "DescriptionFileCommands.h"
#include "CatalogueHtmlCommands.h"
#include "FindCommands.h"
#include "ProtectionCommands.h"
#include "TfrmSetup.h"
#include "LendingCommands.h"
#include "LendingPanel.h"
#include "TreeImportCommands.h"
#include "TfrmSplash.h"
#include "TfrmViewSetup.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "common/widgets/RecentFileCommands.h"
#include "common/widgets/TfrmAbout.h"
#include "common/widgets/WindowTransparency.h"
#include "descriptions/widgets/DescriptionBar.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionTools.h"
#include "descriptions/widgets/ViewCommands.h"
#include "desktop/ProgramIcons.h"
#include "editor/PanelLayout.h"
#include "editor/TutorialLocation.h"
#include "help/WebPages.h"
#include "help/WhatsNew.h"
#include "help/widgets/HelpCommands.h"
#include "editor/widgets/LanguageCommands.h"
#include "links/widgets/LinkCommands.h"
#include "speech/QSettingsSpeechStore.h"
#include "speech/ReadingController.h"
#include "store/FileSet.h"
#include "store/StoreError.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTexts.h"
#include "tree/widgets/CatalogTree.h"
#include "tree/widgets/CataloguePanel.h"
#include "tree/widgets/UnlockBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace folian {
namespace {

using K = Settings::Key;

// The splash window goes before the first question or message of the
// start-up, so nothing is asked behind or over it.
class SplashClosingPrompter final : public Prompter {
public:
    // inner_ is whatever prompter() returns at construction; formCreate builds this object before
    // installing it, so calls are forwarded to the previous prompter rather than back into this
    // one.
    explicit SplashClosingPrompter(QPointer<TfrmSplash>& splash) : splash_(splash), inner_(prompter()) {}
    // Every override goes through closed(), so a question, message, password, text, file, font or
    // colour dialog never appears while the splash is still up.
    Answer ask(const QString& t, Buttons b, Answer d) override { return closed().ask(t, b, d); }
    void message(const QString& t, Severity s) override { closed().message(t, s); }
    std::optional<QString> askPassword(const QString& t) override { return closed().askPassword(t); }
    std::optional<QString> askText(const QString& c, const QString& p, const QString& d) override
    {
        return closed().askText(c, p, d);
    }
    std::optional<ProtectionChoice> askProtection(const ProtectionChoice& p) override
    {
        return closed().askProtection(p);
    }
    std::optional<FileChoice> chooseFile(const FileRequest& r) override { return closed().chooseFile(r); }
    std::optional<QFont> chooseFont(const QString& t, const QFont& f) override { return closed().chooseFont(t, f); }
    std::optional<QColor> chooseColour(const QString& t, const QColor& c) override
    {
        return closed().chooseColour(t, c);
    }

private:
    // A destroyed splash leaves the QPointer null and is skipped; otherwise it is closed on each
    // call before the wrapped prompter is returned.
    Prompter& closed()
    {
        if (splash_)
            splash_->close();
        return inner_;
    }
    // A reference to the caller's pointer, not a copy, so a splash destroyed later is still seen
    // as gone; the caller's pointer must outlive this object.
    QPointer<TfrmSplash>& splash_;
    Prompter& inner_;
};

// The caption used when no catalogue is open, both at construction and by updateCaption.
QString noneCaption() { return QStringLiteral("Folian - ") + tx(texts::CaptionNone); }

} // namespace

// The order matters: the registry must exist before buildPanels asks it for the spbHalf buttons;
// buildPanels must run before buildCommands, which uses panels_, pnlCat_'s layout, tools_ and
// gbPswrd_; buildCommands must run before the menus and toolbars, which use links_, help_,
// arrange_, speech_ and badgeCommands_. The state source is set last, once every object that
// commandFacts reads exists.
TfrmFolianMain::TfrmFolianMain(Settings& settings, CommandLine cmd, TfrmSplash* splash)
    : settings_(settings), cmd_(std::move(cmd)), splash_(splash)
{
    setObjectName(QStringLiteral("frmFolianMain"));
    setWindowTitle(noneCaption());
    setWindowIcon(programIcon(Program::Editor));
    // n 1 and 2 fill indices 0 and 1; each document's signals are connected before any panel
    // exists, because the handlers look up panels only when they fire.
    for (int n : {1, 2}) {
        documents_[size_t(n - 1)] = std::make_unique<CatalogueDocument>(n, &settings_, &badges_, this);
        watchDocument(*documents_[size_t(n - 1)]);
    }
    // Only the second document gets setRefusesReviewOnly(true); the first keeps its default.
    documents_[1]->setRefusesReviewOnly(true);
    useDesktopIcons();
    commands_ = new CommandRegistry(this);
    commands_->add(editorCommands());
    commands_->add(recentFileCommands());
    buildPanels();
    buildCommands();
    buildMenus();
    buildToolBars();
    buildStatusBar();
    buildTray();
    // From here on, updateCommandState re-evaluates every command through commandFacts.
    commands_->setStateSource([this] { return commandFacts(); });
    // The setup and panel dialogs change the settings; the open panels follow.
    connect(&settings_, &Settings::changed, this, &TfrmFolianMain::settingChanged);
}

// A state request that arrives after this point finds no source instead of calling commandFacts on
// a window being destroyed.
TfrmFolianMain::~TfrmFolianMain()
{
    // The panels go before the widgets that still signal while they are
    // taken down; nothing may ask for the state of the panels from then on.
    commands_->setStateSource({});
}

// ---------------------------------------------------------------- building

void TfrmFolianMain::watchDocument(CatalogueDocument& doc)
{
    // The protection state is re-applied, with false, only when the changed document belongs to
    // the active panel; the command state is refreshed for either document.
    connect(&doc, &CatalogueDocument::stateChanged, this, [this, &doc] {
        if (doc.tag() == activePanel_ && protection_)
            protection_->applyProtectionState(false);
        updateCommandState();
    });
    connect(&doc, &CatalogueDocument::modifiedChanged, this, &TfrmFolianMain::updateCommandState);
    // A document that gains a current branch becomes the active panel; setActivePanel ignores tag
    // 2 while no second catalogue is open and does nothing when the panel is already active.
    connect(&doc, &CatalogueDocument::currentChanged, this, [this, &doc] {
        // Another branch in the panel being read: reading with tracing stops.
        if (speech_ && speech_->editBeingRead() == panel(doc.tag()).description())
            speech_->branchChanged();
        // With no current branch the active panel stays as it is.
        if (doc.current())
            setActivePanel(doc.tag());
        if (doc.tag() == activePanel_ && protection_)
            protection_->applyProtectionState();
        updateCommandState();
    });
    // A second start replaces the earlier window. processEvents excludes user input, so the
    // conversion window can paint before the conversion blocks the loop, but the user cannot act
    // on the window in the meantime.
    connect(&doc, &CatalogueDocument::conversionStarted, this, [this] {
        convers_ = std::make_unique<TfrmConvers>();
        convers_->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Destroying the window is how it disappears.
    connect(&doc, &CatalogueDocument::conversionFinished, this, [this] { convers_.reset(); });
    // The splash text is only set while the splash still exists.
    connect(&doc, &CatalogueDocument::opening, this, [this] {
        if (splash_)
            splash_->setText(tx(texts::CatalogueOpening));
    });
}

// Each handler maps a registry name to a click method; the command objects created below take the
// window itself, and their parent is the window, so Qt deletes them with it.
void TfrmFolianMain::buildCommands()
{
    CommandRegistry& c = *commands_;
    c.setHandler("optOpen", [this] { spbOpenClick(); });
    c.setHandler("optNew", [this] { spbNewClick(); });
    c.setHandler("optOpenTutorial", [this] { optOpenTutorialClick(); });
    c.setHandler("optClearFilesList", [this] { optClearFilesListClick(); });
    c.setHandler("optDelObsolete", [this] { optDelObsoleteClick(); });
    c.setHandler("optTreeView", [this] { spbTreeViewClick(); });
    c.setHandler("optContentsFont", [this] { poptContentsFontClick(); });
    c.setHandler("spbHalf", [this] { spbHalfClick(); });
    c.setHandler("spbCloseSecondCat", [this] { closeSecondPanel(); });
    c.setHandler("optPrevBranch", [this] { spbPrevBranchClick(); });
    c.setHandler("optAbout", [this] { optAboutClick(); });
    c.setHandler("poptMainWindow", [this] { restoreFromTray(); });
    c.setHandler("optExit", [this] { close(); });
    c.setHandler("optViewMainPanel", [this] {
        settings_.setBoolean(K::ViewMainPanel, (*commands_)["optViewMainPanel"]->isChecked());
    });
    c.setHandler("optViewStatusBar", [this] {
        settings_.setBoolean(K::ViewStatusBar, (*commands_)["optViewStatusBar"]->isChecked());
    });
    c.setHandler("optSetup", [this] { optSetupClick(); });
    c.setHandler("optViewSetup", [this] { optViewClick(); });
    // One handler for each recent slot from 0 to kRecentCount − 1, with the slot's index captured
    // by value.
    for (int i = 0; i < kRecentCount; ++i)
        c.setHandler(recentItemName(i), [this, i] { optPO0Click(i); });
    fileCommands_ = new FileCommands(*this, this);
    branches_ = new BranchCommands(*this, this);
    help_ = new HelpCommands(c, this, menuBar(), help::Book::Editor);
    languages_ = new LanguageCommands(*this, this, this);
    protection_ = new ProtectionCommands(*this, gbPswrd_, this);
    arrange_ = new ArrangeCommands(*this, this, this);
    badgeCommands_ = new BadgeCommands(*this, pnlCat_, this);
    find_ = new FindCommands(*this, *tools_->context(), this, this);
    // The lambdas reach badgeCommands_ and arrange_ through this when they are called, not when
    // they are set.
    branches_->setQuickBadge([this] { return badgeCommands_->quickBadge(); });
    branches_->setArrangeKeys([this](int key) { arrange_->operationKey(key); });
    links_ = new LinkCommands(*this, this);
    // The lending fields sit under the trees.
    static_cast<QVBoxLayout*>(pnlCat_->layout())->addWidget((new LendingCommands(*this, this))->panel());
    new TreeImportCommands(*this, this);
    new DescriptionFileCommands(*this, this);
    new CatalogueHtmlCommands(*this, this);
    speech_ = new speech::SpeechCommands(*this, this);
    // Both panels get the same wiring: speech on the editor, branch keys on the tree and editor,
    // drops, badge clicks and links.
    for (auto& p : panels_) {
        speech_->watchEditor(p->description());
        branches_->watchKeys(p->tree());
        branches_->watchKeys(p->description());
        arrange_->watchDrops(*p);
        badgeCommands_->watchClicks(p->tree());
        links_->watchEditor(p->description());
    }
}

void TfrmFolianMain::buildMenus()
{
    CommandRegistry& c = *commands_;
    QMenuBar* bar = menuBar();

    QMenu* cat = bar->addMenu(tx(texts::MenuCatalog));
    cat->setObjectName(QStringLiteral("optCatalog"));
    c.addToMenu(cat, {"optNew", "optNewFromFile", "optOpen"});
    // The Reopen submenu holds the kRecentCount recent-file actions in slot order; their texts
    // come from rebuildRecentMenu.
    optReopen_ = cat->addMenu(tx(texts::MenuReopen));
    optReopen_->setObjectName(QStringLiteral("optReopen"));
    for (int i = 0; i < kRecentCount; ++i)
        optReopen_->addAction(c[recentItemName(i)]);
    c.addToMenu(optReopen_, {nullptr, "optClearFilesList", "optDelObsolete"});
    c.addToMenu(cat, {"optOpenTutorial", nullptr, "optSave", "optSaveAs", "optSaveAsRO", "optCloseCatalog",
                      "optCloseNoSave", "optDelCatalog", "optOptimize", "optExportHtml", nullptr, "optSetup", nullptr, "optExit"});

    QMenu* cont = bar->addMenu(tx(texts::MenuContents));
    cont->setObjectName(QStringLiteral("optContents"));
    c.addToMenu(cont, {"optInsBefore", "optInsAfter", "optAddChild", "optDelCat", "optRenameCat",
                       "optMakeAutoChildren", nullptr});
    // The Expand, Collapse and Sort submenus each hold an "all" and a "node" command.
    QMenu* exp = cont->addMenu(tx(texts::MenuExpand));
    exp->setObjectName(QStringLiteral("optExpand"));
    c.addToMenu(exp, {"optExpandAll", "optExpandNode"});
    QMenu* col = cont->addMenu(tx(texts::MenuCollapse));
    col->setObjectName(QStringLiteral("optCollapse"));
    c.addToMenu(col, {"optCollapseAll", "optCollapseNode"});
    QMenu* sort = cont->addMenu(tx(texts::MenuSort));
    sort->setObjectName(QStringLiteral("optSort"));
    c.addToMenu(sort, {"optSortAll", "optSortNode"});
    c.addToMenu(cont, {nullptr, "optCopyNode", "optPasteNode", "optPrevBranch", "optPswrd", "optRestPswrd",
                       "optRestAllPswrd", "optSetLevelBadge", "optProsr", "optFindNode", "optContExport",
                       "optContentsFont", "optTreeView"});
    // The context-menu state is computed again whenever a menu opens.
    connect(cont, &QMenu::aboutToShow, this, &TfrmFolianMain::updateCommandState);

    QMenu* descr = bar->addMenu(tx(texts::MenuDescription));
    descr->setObjectName(QStringLiteral("optDescript"));
    // The description tools fill this menu first; the links submenu and the find, import, export,
    // print, scan and reading commands follow.
    tools_->fillDescriptionMenu(descr);
    QMenu* linksMenu = descr->addMenu(tx(texts::MenuLinks));
    linksMenu->setObjectName(QStringLiteral("optLinks"));
    links_->fillMenu(linksMenu);
    c.addToMenu(descr, {nullptr, "optFindNote", "optFindRepl", "optImportNote", "optExportNote", "optPrintNote", "optPrintPdf", "optScan"});
    c.addToMenu(descr, {nullptr, "optRead", "optPause", "optStop"});
    // The editors' context menu offers the link commands too.
    tools_->contextMenu()->addSeparator();
    links_->fillMenu(tools_->contextMenu());
    c.addToMenu(tools_->contextMenu(), {nullptr, "poptImportNote", "poptExportNote", "poptPrint"});

    QMenu* view = bar->addMenu(tx(texts::MenuView));
    view->setObjectName(QStringLiteral("optView"));
    // The two checkable view commands write their settings through the handlers set in
    // buildCommands.
    c.addToMenu(view, {"optViewMainPanel", "optViewStatusBar", nullptr, "optViewSetup"});

    QMenu* help = bar->addMenu(tx(texts::MenuHelp));
    help->setObjectName(QStringLiteral("optHelp"));
    help_->fillHelpMenu(help);
    languages_->fillMenu(help);
    c.addToMenu(help, {"optAbout"});

    // The tree popup shown by showTreeContextMenu; it uses the popt variants for expand, collapse,
    // sort and passwords instead of the menu-bar commands.
    ppmCat_ = new QMenu(this);
    ppmCat_->setObjectName(QStringLiteral("ppmCat"));
    c.addToMenu(ppmCat_, {"optInsBefore", "optInsAfter", "optAddChild", "optDelCat", "optRenameCat", nullptr,
                          "poptExpandAll", "poptExpandNode", "poptCollapseAll", "poptCollapseNode", "poptSortAll",
                          "poptSortNode", nullptr, "optCopyNode", "optPasteNode", "optPrevBranch", "poptPswrd",
                          "poptRestPswrd", "poptRestAllPswrd", "optProsr", "optFindNode", "optContExport", "optContentsFont",
                          "optTreeView"});
    // As with the Contents menu, the state is recomputed for the active panel just before the
    // popup shows.
    connect(ppmCat_, &QMenu::aboutToShow, this, &TfrmFolianMain::updateCommandState);
}

void TfrmFolianMain::buildToolBars()
{
    CommandRegistry& c = *commands_;
    // The main toolbar is a window toolbar, found by applyPanelLayout and applyBackgrounds through
    // its object name cbMainPanel.
    cbMainPanel_ = addToolBar(tx(texts::MainPanelBar));
    cbMainPanel_->setObjectName(QStringLiteral("cbMainPanel"));
    cbMainPanel_->setIconSize(QSize(22, 22));
    for (const char* n : {"optNew", "optNewFromFile", "optOpen", "optSave", "optCloseNoSave", "optOptimize"})
        c.addButton(cbMainPanel_, n);
    cbMainPanel_->addSeparator();
    for (const char* n : {"optTreeView", "optContentsFont", "optPrevBranch", "optFindNode", "optFindNote",
                          "optPrintNote", "optSetup"})
        c.addButton(cbMainPanel_, n);
    cbMainPanel_->addSeparator();
    for (const char* n : {"optBack", "optForw", "optInsLink", "optInsCont", "optMakePhone"})
        c.addButton(cbMainPanel_, n);
    // The speech commands' own toolbar goes next to the main one.
    addToolBar(speech_->toolBar());

    // Branch commands sit above the tree.
    for (const char* n : {"optInsBefore", "optInsAfter", "optAddChild", "optDelCat", "optPswrd", "optRestPswrd",
                          "optRestAllPswrd", "optCopyNode", "optPasteNode", "optProsr"})
        c.addButton(pnlContentsOp_, n);
    // Below them, on a row of their own so that the narrow contents panel
    // shows them whole: the scope box and the expand/collapse/sort button;
    // then the badge bars, all above the tree.
    auto* colExp = new QToolBar(pnlCat_);
    colExp->setObjectName(QStringLiteral("pnlColExp"));
    colExp->setIconSize(QSize(16, 16));
    arrange_->addControls(colExp);
    auto* catLayout = static_cast<QVBoxLayout*>(pnlCat_->layout());
    // After buildPanels and buildCommands, pnlCat_'s layout holds pnlContentsOp_ (0), splCat_ (1)
    // and the lending panel (2). Inserting at 1, 2 and 3 pushes splCat_ down, giving: branch bar,
    // colExp, quick badge bar, all-badges panel, trees, lending panel.
    catLayout->insertWidget(1, colExp);
    catLayout->insertWidget(2, badgeCommands_->quickBar());
    catLayout->insertWidget(3, badgeCommands_->allBadgesPanel());
}

// The window is a horizontal splitter: on the left the contents panel with its bars and the
// vertical splitter of the two trees, on the right the description area.
void TfrmFolianMain::buildPanels()
{
    splitter1_ = new QSplitter(Qt::Horizontal, this);
    splitter1_->setObjectName(QStringLiteral("Splitter1"));

    pnlCat_ = new QWidget(splitter1_);
    pnlCat_->setObjectName(QStringLiteral("pnlCat"));
    auto* catLayout = new QVBoxLayout(pnlCat_);
    catLayout->setContentsMargins(0, 0, 0, 0);
    catLayout->setSpacing(0);
    pnlContentsOp_ = new QToolBar(pnlCat_);
    pnlContentsOp_->setObjectName(QStringLiteral("pnlContentsOp"));
    pnlContentsOp_->setIconSize(QSize(16, 16));
    catLayout->addWidget(pnlContentsOp_);

    splCat_ = new QSplitter(Qt::Vertical, pnlCat_);
    splCat_->setObjectName(QStringLiteral("splCat"));
    // Together with the second panel's 30-pixel minimum height, this keeps either tree from being
    // dragged to nothing.
    splCat_->setChildrenCollapsible(false);
    // The first tree sits directly in the splitter; the second sits in pnlSecondCat_, under its
    // title row.
    auto* trCat = new CatalogTree(1, splCat_);
    pnlSecondCat_ = new QWidget(splCat_);
    pnlSecondCat_->setObjectName(QStringLiteral("pnlSecondCat"));
    pnlSecondCat_->setMinimumHeight(30);
    auto* secondLayout = new QVBoxLayout(pnlSecondCat_);
    secondLayout->setContentsMargins(0, 0, 0, 0);
    secondLayout->setSpacing(0);
    // The title row: the second catalogue's path, cut to the width that is
    // left, then its two buttons, always in view.
    auto* titleBar = new QWidget(pnlSecondCat_);
    titleBar->setObjectName(QStringLiteral("tbSecondCat"));
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(2, 0, 0, 0);
    titleLayout->setSpacing(0);
    lblSecondCat_ = new QLabel(titleBar);
    lblSecondCat_->setObjectName(QStringLiteral("lblSecondCat"));
    // The Ignored horizontal policy lets the label shrink below its text width, and stretch factor
    // 1 gives it any width left after the two buttons.
    lblSecondCat_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Plain text, so a path is never taken as rich text.
    lblSecondCat_->setTextFormat(Qt::PlainText);
    titleLayout->addWidget(lblSecondCat_, 1);
    titleLayout->addWidget(commands_->button("spbHalf", titleBar));
    titleLayout->addWidget(commands_->button("spbCloseSecondCat", titleBar));
    secondLayout->addWidget(titleBar);
    auto* trCat2 = new CatalogTree(2, pnlSecondCat_);
    secondLayout->addWidget(trCat2);
    catLayout->addWidget(splCat_, 1);
    // Hidden until OpenSecondCatalog opens a second catalogue.
    pnlSecondCat_->hide();

    // The description area: the description panel, or over it, centred,
    // the unlock box of a closed branch.
    auto* area = new QWidget(splitter1_);
    area->setObjectName(QStringLiteral("pnlOpArea"));
    auto* areaLayout = new QGridLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    pnlOp_ = new QWidget(area);
    pnlOp_->setObjectName(QStringLiteral("pnlOp"));
    // pnlOp_ and gbPswrd_ share grid cell (0, 0) and overlap; updatePanelsVisibility shows only
    // one of them.
    areaLayout->addWidget(pnlOp_, 0, 0);
    gbPswrd_ = new UnlockBox(area);
    areaLayout->addWidget(gbPswrd_, 0, 0, Qt::AlignCenter);
    gbPswrd_->hide();
    auto* opLayout = new QVBoxLayout(pnlOp_);
    opLayout->setContentsMargins(0, 0, 0, 0);
    opLayout->setSpacing(0);
    // The description editors of both panels with their formatting bar and
    // ruler.
    tools_ = new DescriptionTools(this, *commands_, settings_);
    opLayout->addWidget(tools_->bar());
    opLayout->addWidget(tools_->ruler());
    splOp_ = new QSplitter(Qt::Vertical, pnlOp_);
    splOp_->setObjectName(QStringLiteral("splOp"));
    // Editors tagged 1 and 2 share a vertical splitter; the second stays hidden until a second
    // catalogue opens.
    DescriptionEdit* dbrOp = tools_->createEditor(1, splOp_);
    DescriptionEdit* dbrOp2 = tools_->createEditor(2, splOp_);
    dbrOp2->hide();
    opLayout->addWidget(splOp_, 1);
    // Index 1 is the description area, so it takes any change in window width while the contents
    // panel keeps its size.
    splitter1_->setStretchFactor(1, 1);
    setCentralWidget(splitter1_);

    // Index 0 joins document 1 with the first tree and editor, index 1 document 2 with the second
    // ones; panel(n) and document(n) rely on this order.
    panels_[0] = std::make_unique<CataloguePanel>(*documents_[0], trCat, dbrOp, &badges_);
    panels_[1] = std::make_unique<CataloguePanel>(*documents_[1], trCat2, dbrOp2, &badges_);
    for (auto& p : panels_) {
        CatalogTree* t = p->tree();
        connect(t, &CatalogTree::gotFocus, this, &TfrmFolianMain::onTreeFocus);
        // The tree's tag is captured so that a right click also makes that panel active.
        connect(t, &QWidget::customContextMenuRequested, this,
                [this, t](const QPoint& pos) { showTreeContextMenu(t->tag(), pos); });
    }
    // The formatting bar and ruler command (Ctrl+Shift+D) shows or hides both
    // panels; their settings follow, and with them the panel dialog.
    tools_->view()->setBarVisibilityHook([this](bool show) {
        settings_.setBoolean(K::ViewDOpPanel, show);
        settings_.setBoolean(K::ViewFormattingPanel, show);
    });
    // Only the first tree gets focus-follows-mouse, and the setting is read at each call;
    // OpenSecondCatalog switches MouseFocus off while two catalogues are open.
    trCat->setFocusFollowsMouse([this] { return settings_.boolean(K::MouseFocus); });
    DescriptionContext* ctx = tools_->context();
    ctx->setTree(1, trCat);
    ctx->setTree(2, trCat2);
    // Both callbacks read the window state when they are called, not now.
    ctx->setSecondCatalogueOpen([this] { return secondPanelOpen(); });
    ctx->setDescriptionVisible([this] { return pnlOp_->isVisible(); });
    // Entering either editor makes its panel active.
    connect(ctx, &DescriptionContext::panelEntered, this, &TfrmFolianMain::setActivePanel);
}

void TfrmFolianMain::buildStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar"));
    statusText_ = new QLabel(sb);
    statusText_->setObjectName(QStringLiteral("lblStatus"));
    // Stretch factor 1 gives the message label all status-bar width not taken by the permanent
    // progress bar.
    sb->addWidget(statusText_, 1);
    progress_ = new QProgressBar(sb);
    progress_->setObjectName(QStringLiteral("pbProgress"));
    progress_->setMaximumWidth(200);
    progress_->setRange(0, 100);
    progress_->hide(); // visible only while a long operation runs
    sb->addPermanentWidget(progress_);
    // The progress bar is also given the splash.
    new ArchiveProgressBar(this, progress_, splash_);
}

// The rules are lambdas, so tray behaviour follows the current settings without being rebuilt.
void TfrmFolianMain::buildTray()
{
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("ppmTray"));
    commands_->addToMenu(trayMenu_, {"poptMainWindow", "optAbout", "optExit"});
    TrayMinimiser::Rules rules;
    rules.intoTray = [this] { return settings_.boolean(K::MinimizeToTray); };
    rules.oneClick = [this] { return settings_.boolean(K::TrayByOnceClick); };
    rules.iconAtStart = [this] { return settings_.boolean(K::MinimizeAtStart); };
    // The short title is "Folian - " plus the first catalogue's base name and extension, then "; "
    // and the second's when a second catalogue is open.
    rules.shortTitle = [this] {
        QString title = QStringLiteral("Folian - ") + document(1).catalog().BaseName + document(1).catalog().Ext;
        if (secondPanelOpen())
            title += QStringLiteral("; ") + document(2).catalog().BaseName + document(2).catalog().Ext;
        return title;
    };
    tray_ = new TrayMinimiser(this, rules, trayMenu_);
    connect(tray_, &TrayMinimiser::minimisedChanged, this, [this](bool minimised) {
        // Only a restore changes the caption; either way the command state changes, because
        // Fact::Minimised changes.
        if (!minimised)
            updateCaption();
        updateCommandState();
    });
}

// ---------------------------------------------------------------- start-up

QString TfrmFolianMain::programFolder() const { return settings_.locations().programFolder; }

// userFolder is the parent of the default working folder: for "/data/folian/temp" it is
// "/data/folian". When tutorialToOpen gives an empty string, the bundled tutorial is used.
QString TfrmFolianMain::tutorialPath() const
{
    // The tutorial is opened as the user's own copy, kept beside the default
    // working folder, so that its changes never go into the program's files.
    const QString userFolder = QFileInfo(settings_.locations().defaultTempDir).absolutePath();
    const QString path = tutorialToOpen(programFolder(), userFolder);
    return path.isEmpty() ? bundledTutorial(programFolder()) : path;
}

// Start-up order: working folder, sweep, layout, recent menu, speech, command state, deferred
// what's-new, then either the recovery offer or the first catalogue; both paths end with the
// panels made visible or hidden as needed.
void TfrmFolianMain::formCreate()
{
    // The tutorial command exists only with a tutorial beside the program.
    tutorialExists_ = QFileInfo::exists(bundledTutorial(programFolder()));

    // The settings were read by the program entry (first run decided there);
    // the working folder must exist before any catalogue is opened.
    QDir().mkpath(settings_.tempDir());
    // The working folder is set before the sweep and before any catalogue opens, both of which use
    // it.
    setWorkingFolder(settings_.tempDir());
    // What earlier runs left there and no running program holds goes; the
    // working copies with unsaved changes wait for the recovery offer.
    try {
        SweepWorkingFolder();
    } catch (const StoreError&) {
        // A working folder that cannot be used is reported when a catalogue opens.
    }

    // The language file ("/lng:" or LangFile) was applied by the program
    // entry, before the window took its texts.
    applyStoredLayout();
    // The Reopen items and their enabled state follow the stored list before anything is opened.
    rebuildRecentMenu();
    // Speech: the engine list when speech is enabled (the toggle takes
    // effect at the next start).
    const auto speechStore = speech::QSettingsSpeechStore::atPath(settings_.locations().registryFile);
    // The engines are started only when EnableTTS is on; the store is read from the registry file
    // and the pronunciation dictionary is Folian.dic in the configuration folder.
    speech_->startUp(settings_.boolean(K::EnableTTS), speechStore, speechDictionaryFile());
    updateCommandState();

    // Once after an upgrade, what is new; it opens over the shown window.
    QTimer::singleShot(0, this, [this, last = settings_.string(K::UEVers)] {
        help_->showWhatsNewIfUpgraded(last, QCoreApplication::applicationVersion());
    });

    // For the rest of formCreate every question from recovery or from opening the first catalogue
    // closes the splash first.
    SplashClosingPrompter startUpPrompts(splash_);
    ScopedPrompter installed(&startUpPrompts);
    // Changes an earlier run could not save come first.
    if (fileCommands_->offerRecovery()) {
        // After recovery, no first catalogue is chosen and refresh is skipped; only the panel
        // visibility is brought up to date.
        updatePanelsVisibility();
        return;
    }

    // The choice draws on the first-run flag, the command line, the tutorial path, the last opened
    // catalogue and the current directory.
    const FirstCatalogue first =
        chooseFirstCatalogue(settings_.firstRun(), cmd_, tutorialPath(), settings_.string(K::LastOpenPath),
                             settings_.string(K::LastOpenName), QDir::currentPath());
    // With nothing chosen no catalogue opens, but refresh still sets the empty caption and hides
    // the panels.
    if (!first.isEmpty())
        OpenCatalog(first.folder, first.name, 1);
    refresh();
}

// Stored sizes of 100 or less on either side keep the default geometry. The splitter gives the
// left side SplitterLeft and the rest to the right, at least 200: width 1000 with 300 stored gives
// {300, 700}; width 400 gives {300, 200}.
void TfrmFolianMain::applyStoredLayout()
{
    const int w = settings_.integer(K::MainWindowWidth), h = settings_.integer(K::MainWindowHeight);
    if (w > 100 && h > 100)
        setGeometry(settings_.integer(K::MainWindowLeft), settings_.integer(K::MainWindowTop), w, h);
    applyPanelLayout();
    applyBackgrounds();
    splitter1_->setSizes({settings_.integer(K::SplitterLeft), std::max(200, width() - settings_.integer(K::SplitterLeft))});
    applySettings();
}

// Both trees get the same colours, background and text colour and the description editors get
// their own background; the final viewport update repaints the trees with the new colours.
void TfrmFolianMain::applySettings()
{
    CatalogTree::Colours colours;
    colours.enabled = settings_.boolean(K::ChkColorClosedNodes);
    colours.closed = settings_.colour(K::ColorClosedNodes);
    colours.protEdit = settings_.colour(K::ColorProtFromEdit);
    colours.protDelete = settings_.colour(K::ColorProtFromDelete);
    const QColor treeBack = settings_.colour(K::ColorCatWin);
    for (auto& p : panels_) {
        p->tree()->setColours(colours);
        QPalette pal = p->tree()->palette();
        pal.setColor(QPalette::Base, treeBack);
        pal.setColor(QPalette::Text, settings_.contentsFontColour());
        p->tree()->setPalette(pal);
    }
    for (auto& p : panels_)
        p->description()->setOwnBackground(settings_.colour(K::ColorOpWin));
    setContentsFont(settings_.contentsFont());
    for (auto& p : panels_)
        p->tree()->viewport()->update();
}

// The first match wins: a panel-layout key re-applies the whole layout, a background key all
// backgrounds, a colour key applySettings, and the transparency key the find window's
// transparency.
void TfrmFolianMain::settingChanged(Settings::Key k)
{
    for (const PanelLayoutEntry& e : panelLayout())
        if (e.setting == k) {
            applyPanelLayout();
            return;
        }
    for (int i = 0; i < TfrmSetup::BackgroundCount; ++i)
        if (TfrmSetup::backgroundKey(i) == k) {
            applyBackgrounds();
            return;
        }
    switch (k) {
    case K::ChkColorClosedNodes:
    case K::ColorClosedNodes:
    case K::ColorProtFromEdit:
    case K::ColorProtFromDelete:
    case K::ColorCatWin:
    case K::ColorOpWin:
    case K::ContFontColor:
        applySettings();
        break;
    case K::TransparentPercent:
        applyFindWindowTransparency(settings_.integer(K::TransparentPercent));
        break;
    default:
        break; // read where it is used
    }
}

// TreeView is not applied by name: pnlCat_ also depends on a catalogue being open, so
// updatePanelsVisibility decides it. The check marks of the view commands are kept equal to their
// settings.
void TfrmFolianMain::applyPanelLayout()
{
    for (const PanelLayoutEntry& e : panelLayout()) {
        const bool on = settings_.boolean(e.setting);
        const QString target = QString::fromLatin1(e.target);
        if (e.setting == K::TreeView) {
            commands_->setChecked("optTreeView", on);
            updatePanelsVisibility();
            continue;
        }
        if (e.setting == K::ViewMainPanel)
            commands_->setChecked("optViewMainPanel", on);
        if (e.setting == K::ViewStatusBar)
            commands_->setChecked("optViewStatusBar", on);
        // The status bar is matched by its target name; every other target is looked up among the
        // window's children by object name.
        QWidget* w = target == u"StatusBar" ? statusBar() : findChild<QWidget*>(target);
        if (!w)
            continue; // a panel the editor does not have yet keeps its setting only
        // A bar of the description tools is shown only when it holds commands.
        auto* bar = qobject_cast<QToolBar*>(w);
        // Only a toolbar whose parent is the description tools' bar counts; with no actions it
        // stays hidden even when its setting is on.
        const bool empty = bar && bar->parentWidget() == tools_->bar() && bar->actions().isEmpty();
        w->setVisible(on && !empty);
    }
    // The hide-formatting command shows as checked only when both the description panel and the
    // formatting panel settings are on.
    commands_->setChecked("optHideTBNote",
                          settings_.boolean(K::ViewDOpPanel) && settings_.boolean(K::ViewFormattingPanel));
}

void TfrmFolianMain::applyBackgrounds()
{
    // The names are indexed like TfrmSetup::backgroundKey(i), so target i takes background setting
    // i.
    static const char* const targets[TfrmSetup::BackgroundCount] = {"cbMainPanel", "cbarDescr", "pnlRuler",
                                                                     "pnlContentsOp", "pnlZnak", "sbAllZnak"};
    for (int i = 0; i < TfrmSetup::BackgroundCount; ++i) {
        QWidget* w = findChild<QWidget*>(QString::fromLatin1(targets[i]));
        if (!w)
            continue;
        QPalette pal = QApplication::palette(w);
        // A bar without a stored background keeps its own colour, which is
        // then stored as its value (so the setup dialog shows it).
        if (settings_.string(TfrmSetup::backgroundKey(i)).isEmpty()) {
            const QSignalBlocker quiet(settings_);
            settings_.setString(TfrmSetup::backgroundKey(i),
                                QString::number(Settings::toBgr(pal.color(QPalette::Window))));
        }
        const QString stored = settings_.string(TfrmSetup::backgroundKey(i));
        // A value that backgroundColour reads as a colour also colours Button, so buttons on the
        // bar match it; any other non-empty value is taken as a picture file.
        if (const auto colour = TfrmSetup::backgroundColour(stored)) {
            pal.setColor(QPalette::Window, *colour);
            pal.setColor(QPalette::Button, *colour);
        } else if (!stored.isEmpty()) {
            // A picture that does not load leaves the panel as it is.
            const QPixmap picture(stored);
            if (!picture.isNull())
                pal.setBrush(QPalette::Window, QBrush(picture));
        }
        w->setAutoFillBackground(true);
        w->setPalette(pal);
        w->update();
    }
}

void TfrmFolianMain::optSetupClick() { openSetup(); }

// The dialog is modal; a page name opens it on that page, as openSpeechSetup does with tsReader.
void TfrmFolianMain::openSetup(const char* page)
{
    TfrmSetup dialog(settings_, FileAssociation::Places::native(), this, speech_);
    if (page)
        dialog.showPage(QString::fromLatin1(page));
    dialog.exec();
}

void TfrmFolianMain::openSpeechSetup() { openSetup("tsReader"); }

// Reading has no target when panelCheck fails, the active catalogue is closed, or the unlock box
// covers the description.
QTextEdit* TfrmFolianMain::descriptionToRead()
{
    if (!panelCheck())
        return nullptr;
    if (!document(activePanel_).isOpen() || unlockShown_)
        return nullptr;
    return description(activePanel_);
}

QString TfrmFolianMain::speechDictionaryFile() const
{
    return QDir(settings_.configFolder()).filePath(QStringLiteral("Folian.dic"));
}

void TfrmFolianMain::optViewClick()
{
    // The current tree-view check is stored first, so the dialog starts from what is on screen.
    settings_.setBoolean(K::TreeView, (*commands_)["optTreeView"]->isChecked());
    TfrmViewSetup dialog(settings_, this);
    dialog.exec();
}

void TfrmFolianMain::storeWindowSettings()
{
    // normalGeometry is used when valid, so a maximised window stores its restored size and place.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    settings_.setInteger(K::MainWindowLeft, g.left());
    settings_.setInteger(K::MainWindowTop, g.top());
    settings_.setInteger(K::MainWindowWidth, g.width());
    settings_.setInteger(K::MainWindowHeight, g.height());
    // A hidden splitter reports a zero left size, so the stored width is only taken while the
    // contents panel shows, and never below 1.
    if (pnlCat_->isVisible())
        settings_.setInteger(K::SplitterLeft, std::max(1, splitter1_->sizes().value(0)));
    settings_.setBoolean(K::TreeView, (*commands_)["optTreeView"]->isChecked());
    settings_.setBoolean(K::ViewMainPanel, (*commands_)["optViewMainPanel"]->isChecked());
    settings_.setBoolean(K::ViewStatusBar, (*commands_)["optViewStatusBar"]->isChecked());
    settings_.setContentsFont(panel(1).tree()->font());
    // The last catalogue: only one that was saved at least once.
    const CatalogueDocument& main = document(1);
    // A new catalogue, or OpenLastCatalog off, stores empty path and name, so the next start has
    // no last catalogue.
    const bool remember = settings_.boolean(K::OpenLastCatalog) && main.isOpen() && !main.isNew();
    settings_.setString(K::LastOpenPath, remember ? main.catalog().Folder : QString());
    settings_.setString(K::LastOpenName, remember ? main.catalog().BaseName + main.catalog().Ext : QString());
    // While the second panel is open MouseFocus is switched off; store the
    // user's own value.
    if (secondPanelOpen())
        settings_.setBoolean(K::MouseFocus, mouseFocusBeforeSecond_);
}

// ---------------------------------------------------------------- state

CatalogTree* TfrmFolianMain::tree(int n) const { return panel(n).tree(); }
DescriptionEdit* TfrmFolianMain::description(int n) const { return panel(n).description(); }
// Tag 2 maps to index 1 and any other value to index 0, so a stray tag gets the first panel;
// document() uses the same rule.
CataloguePanel& TfrmFolianMain::panel(int n) const { return *panels_[n == 2 ? 1 : 0]; }
CatalogueDocument& TfrmFolianMain::document(int n) const { return *documents_[n == 2 ? 1 : 0]; }

// The recent menu, caption and panel visibility come first, so the final command-state update sees
// them.
void TfrmFolianMain::refresh()
{
    rebuildRecentMenu();
    updateCaption();
    updatePanelsVisibility();
    updateCommandState();
}

void TfrmFolianMain::showStatus(const QString& text) { statusText_->setText(text); }

void TfrmFolianMain::setActivePanel(int n)
{
    // Only tags 1 and 2 are accepted, and 2 only while a second catalogue is open; a repeated tag
    // changes nothing, so the protection state is not re-applied for it.
    if (n != 1 && n != 2)
        return;
    if (n == 2 && !secondPanelOpen())
        return;
    if (activePanel_ == n)
        return;
    activePanel_ = n;
    tools_->context()->setActivePanel(n);
    if (protection_)
        protection_->applyProtectionState(false);
    updateCommandState();
}

void TfrmFolianMain::onTreeFocus(int tag) { setActivePanel(tag); }

bool TfrmFolianMain::secondPanelOpen() const { return document(2).isOpen(); }

bool TfrmFolianMain::panelCheck() { return tools_->context()->panelCheck(); }

// Every fact about the catalogue describes the document of the active panel, except MainOpen and
// SecondOpen, which always describe documents 1 and 2.
Facts TfrmFolianMain::commandFacts() const
{
    Facts f;
    const CatalogueDocument& d = document(activePanel_);
    const bool open = d.isOpen();
    f.set(Fact::CatalogueOpen, open);
    f.set(Fact::MainOpen, document(1).isOpen());
    f.set(Fact::Editable, open && !d.reviewOnly());
    // The command switch: on while the active tree has branches.
    f.set(Fact::HasBranches, open && d.hasBranches());
    // The context-menu state: commands on the current branch need it open.
    f.set(Fact::BranchOpen, open && d.current() && !d.currentClosed());
    f.set(Fact::SeveralBranches, open && d.tree().count() > 1);
    f.set(Fact::Unsaved, d.hasUnsavedChanges());
    f.set(Fact::SecondOpen, secondPanelOpen());
    f.set(Fact::HasRecentFiles, settings_.hasRecentFiles());
    f.set(Fact::TutorialExists, tutorialExists_);
    // An index of −1 means the previous branch was not found; a branch found inside a closed
    // branch does not count either, the same test spbPrevBranchClick makes.
    const int prev = open ? d.tree().findByItemId(d.previousBranch()) : -1;
    f.set(Fact::PreviousBranch, prev >= 0 && !d.tree().IsInsideClosedBranch(prev));
    f.set(Fact::Minimised, tray_->minimised());
    // With no open catalogue or no current branch the lock counts as Closed, so both lock facts
    // are false.
    const BranchLock lock = open && d.current() ? d.lockOf(d.current()) : BranchLock::Closed;
    f.set(Fact::BranchUnlocked, lock != BranchLock::Closed);
    f.set(Fact::BranchLifted, lock == BranchLock::Lifted);
    f.set(Fact::PasswordsLifted, open && d.passwordsLifted());
    f.set(Fact::BranchCopied, arrange_ && !arrange_->clipboard().isEmpty());
    // The description tools, links and speech add their own facts to the same set.
    tools_->addFacts(f);
    if (links_)
        links_->addFacts(f);
    if (speech_)
        speech_->addFacts(f);
    return f;
}

void TfrmFolianMain::updateCommandState() { commands_->update(); }

// For example, a saved main catalogue with a second one open gives "Folian - C:\Cat\Books.fln <->
// C:\Cat\Music.fln"; a new catalogue shows the optNew status tip instead of a path.
void TfrmFolianMain::updateCaption()
{
    const CatalogueDocument& main = document(1);
    if (!main.isOpen()) {
        setWindowTitle(noneCaption());
        return;
    }
    QString title = QStringLiteral("Folian - ") + QDir::toNativeSeparators(main.path());
    if (main.isNew())
        title = QStringLiteral("Folian - ") + (*commands_)["optNew"]->statusTip();
    if (main.reviewOnly())
        title += tx(texts::ReviewOnlySuffix);
    if (secondPanelOpen())
        title += QStringLiteral(" <-> ") + QDir::toNativeSeparators(document(2).path());
    setWindowTitle(title);
}

// With no first catalogue nothing shows; otherwise either the description panel or the unlock box
// shows, never both.
void TfrmFolianMain::updatePanelsVisibility()
{
    const bool open = document(1).isOpen();
    pnlCat_->setVisible(open && (*commands_)["optTreeView"]->isChecked());
    pnlOp_->setVisible(open && !unlockShown_);
    gbPswrd_->setVisible(open && unlockShown_);
}

// A repeated value returns early, without touching the panels.
void TfrmFolianMain::showUnlockBox(bool show)
{
    if (unlockShown_ == show)
        return;
    unlockShown_ = show;
    updatePanelsVisibility();
}

void TfrmFolianMain::rebuildRecentMenu()
{
    showRecentFiles(*commands_, settings_.recentFiles());
    updateCommandState();
}

// ---------------------------------------------------------------- commands

void TfrmFolianMain::optPO0Click(int index)
{
    const QString path = recentItemPath(*commands_, index);
    if (path.isEmpty())
        return;
    if (document(1).isOpen() && !secondPanelOpen() && settings_.boolean(K::Open2Cat))
        OpenSecondCatalog(path);
    else
        openCatalogue(path, 1);
}

void TfrmFolianMain::optClearFilesListClick()
{
    // The default answer is No, so only an explicit Yes clears the list.
    if (prompter().ask(tx(texts::ClearRecentList), Buttons::YesNo, Answer::No) != Answer::Yes)
        return;
    settings_.clearRecentFiles();
    rebuildRecentMenu();
}

void TfrmFolianMain::optDelObsoleteClick()
{
    settings_.deleteObsoleteRecentFiles();
    rebuildRecentMenu();
}

void TfrmFolianMain::spbTreeViewClick()
{
    settings_.setBoolean(K::TreeView, (*commands_)["optTreeView"]->isChecked());
    updatePanelsVisibility();
    // The editors are repainted because hiding or showing the contents panel changes their width.
    for (auto& p : panels_)
        p->description()->viewport()->update();
}

void TfrmFolianMain::setContentsFont(const QFont& f)
{
    for (auto& p : panels_)
        p->tree()->setFont(f);
}

void TfrmFolianMain::poptContentsFontClick()
{
    if (const auto f = prompter().chooseFont(tx(texts::ContentsFont), panel(1).tree()->font()))
        setContentsFont(*f);
}

// The second tree gets half the height but at least 30 pixels: height 50 gives {20, 30}, height
// 400 gives {200, 200}. The editors split evenly, with any odd pixel on top: 301 gives {151, 150}.
void TfrmFolianMain::spbHalfClick()
{
    if (!secondPanelOpen())
        return;
    const int h = splCat_->height();
    const int second = std::max(30, h / 2);
    splCat_->setSizes({h - second, second});
    const int oh = splOp_->height();
    splOp_->setSizes({oh - oh / 2, oh / 2});
}

// The previous branch is selected only when it is found and not inside a closed branch; otherwise
// only the command state is refreshed.
void TfrmFolianMain::spbPrevBranchClick()
{
    CatalogueDocument& d = document(activePanel_);
    const int idx = d.tree().findByItemId(d.previousBranch());
    if (idx >= 0 && !d.tree().IsInsideClosedBranch(idx))
        d.select(d.tree().nodeAt(idx));
    updateCommandState();
}

void TfrmFolianMain::optAboutClick()
{
    // The About box gets the program name, version, description and the home and new-versions
    // pages.
    showAboutBox({QStringLiteral("Folian"), QCoreApplication::applicationVersion(), tx(texts::AboutDescription),
                  {help::homePage(), help::newVersionsPage()}},
                 this);
}

void TfrmFolianMain::showTreeContextMenu(int tag, const QPoint& pos)
{
    // The clicked panel becomes active first and the state is recomputed before the popup, so the
    // menu reflects that panel.
    setActivePanel(tag);
    updateCommandState();
    // For a scroll area the request position is in viewport coordinates, so it is mapped from the
    // viewport.
    ppmCat_->popup(panel(tag).tree()->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- tray

void TfrmFolianMain::minimiseToTray() { tray_->minimise(); }
// These tray methods only pass on to the TrayMinimiser.
void TfrmFolianMain::restoreFromTray() { tray_->restore(); }
bool TfrmFolianMain::isMinimisedFlag() const { return tray_->minimised(); }
void TfrmFolianMain::trayActivated(QSystemTrayIcon::ActivationReason reason) { tray_->activated(reason); }

// ---------------------------------------------------------------- exit

void TfrmFolianMain::closeEvent(QCloseEvent* e)
{
    // A second close, such as the one quit() sends, is accepted at once, so settings are not
    // stored and catalogues not closed twice.
    if (closing_) {
        e->accept();
        return;
    }
    closing_ = true;
    if (speech_->reader())
        speech_->reader()->stop();
    // The window's own values first (the last catalogue is the one open now).
    storeWindowSettings();
    // Each open catalogue is closed (saved when the user says so).  One that
    // cannot be saved keeps its working copy for the next start; the program
    // still ends.
    fileCommands_->closeAtExit();
    // The settings are written with the version for the what's-new check; a write failure gives
    // only a warning and the exit goes on.
    if (!settings_.write(help::versionForWhatsNew(QCoreApplication::applicationVersion())))
        prompter().message(tx(texts::SettingsNotWritten), Severity::Warning);
    // The speech settings after the others; a failure there stays silent.
    auto speechStore = speech::QSettingsSpeechStore::atPath(settings_.locations().registryFile);
    speech_->save(speechStore);
    // The tray icon is hidden before the window closes.
    tray_->icon()->hide();
    e->accept();
    // "Exit" from the tray menu closes a hidden window, which does not end
    // the program by itself.
    if (!isVisible())
        QCoreApplication::quit();
}

// ---------------------------------------------------------------- opening

void TfrmFolianMain::spbOpenClick()
{
    FileRequest request;
    request.title = tx(texts::OpenCatalogueTitle);
    // The dialog starts in the first catalogue's folder when it is open and saved, otherwise in
    // the current directory.
    request.start = document(1).isOpen() && !document(1).isNew() ? document(1).catalog().Folder : QDir::currentPath();
    request.filters = catalogueFilters();
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return;
    // The same Open2Cat rule as in the recent list: with the first catalogue open and no second,
    // the choice goes to the second panel.
    if (document(1).isOpen() && !secondPanelOpen() && settings_.boolean(K::Open2Cat)) {
        OpenSecondCatalog(choice->path);
        return;
    }
    openCatalogue(choice->path, 1);
}

void TfrmFolianMain::optOpenTutorialClick()
{
    // The tutorial follows the same Open2Cat rule as the other ways of opening.
    if (document(1).isOpen() && !secondPanelOpen() && settings_.boolean(K::Open2Cat)) {
        OpenSecondCatalog(tutorialPath());
        return;
    }
    openCatalogue(tutorialPath(), 1);
}

void TfrmFolianMain::spbNewClick() { openNewCatalogue(); }

void TfrmFolianMain::OpenCatalog(const QString& folder, const QString& fileName, int panelNo)
{
    // A folder and a name of "?" ask for a new catalogue instead of a file.
    if (folder == u"?" && fileName == u"?") {
        openNewCatalogue();
        return;
    }
    // An empty folder means the current directory: folder "" with name "a.fln" opens a.fln in the
    // current directory.
    openCatalogue(QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(fileName), panelNo);
}

void TfrmFolianMain::openCatalogue(const QString& path, int panelNo)
{
    if (panelNo == 2) {
        OpenSecondCatalog(path);
        return;
    }
    // Only a successful open makes panel 1 active; refresh runs in every case, so a failed open
    // still updates caption, panels and commands.
    if (document(1).open(path) == CatalogueDocument::OpenResult::Opened)
        setActivePanel(1);
    refresh();
}

void TfrmFolianMain::openNewCatalogue()
{
    // Only a successfully opened new catalogue gets its first branch.
    if (document(1).openNew() == CatalogueDocument::OpenResult::Opened) {
        setActivePanel(1);
        // A new catalogue starts with one branch, inserted as Insert before does.
        branches_->spbInsBeforeClick(true);
    }
    refresh();
}

void TfrmFolianMain::OpenSecondCatalog(const QString& fileName)
{
    QString path = fileName;
    // Without a file name the user chooses one, starting in the current directory; cancelling does
    // nothing.
    if (path.isEmpty()) {
        FileRequest request;
        request.title = tx(texts::OpenCatalogueTitle);
        request.start = QDir::currentPath();
        request.filters = catalogueFilters();
        const auto choice = prompter().chooseFile(request);
        if (!choice)
            return;
        path = choice->path;
    }
    const QString abs = QFileInfo(path).absoluteFilePath();
    const CatalogueDocument& main = document(1);
    const QString mainBase = main.catalog().Folder + main.catalog().BaseName;
    // Both catalogue extensions of the main file are refused, compared without case: with folder
    // "C:/Cat/" and base name "Books", both "C:/Cat/Books.fln" and "C:/Cat/Books.flz" are already
    // open.
    if (main.isOpen() && (abs.compare(mainBase + QStringLiteral(".fln"), Qt::CaseInsensitive) == 0 ||
                          abs.compare(mainBase + QStringLiteral(".flz"), Qt::CaseInsensitive) == 0)) {
        prompter().message(tx(texts::AlreadyOpenInMain), Severity::Information);
        return;
    }
    CatalogueDocument& second = document(2);
    // If the open second catalogue refuses to close, nothing else changes.
    if (second.isOpen() && !second.close())
        return;
    const bool wasOpen = pnlSecondCat_->isVisible();
    // When the open fails, a panel that was showing is closed through closeSecondPanel; one that
    // was hidden stays hidden.
    if (second.open(abs) != CatalogueDocument::OpenResult::Opened) {
        if (wasOpen)
            closeSecondPanel();
        updateCommandState();
        return;
    }
    lblSecondCat_->setText(QDir::toNativeSeparators(abs));
    lblSecondCat_->setToolTip(lblSecondCat_->text());
    pnlSecondCat_->show();
    description(2)->show();
    // MouseFocus is saved and switched off only when the panel first appears, so replacing the
    // second catalogue does not overwrite the saved value with the false set here.
    if (!wasOpen) {
        mouseFocusBeforeSecond_ = settings_.boolean(K::MouseFocus);
        settings_.setBoolean(K::MouseFocus, false);
    }
    // Then the halving, and panel 2 can become active because its document is now open.
    spbHalfClick();
    setActivePanel(2);
    refresh();
}

void TfrmFolianMain::closeSecondPanel()
{
    CatalogueDocument& second = document(2);
    // A second catalogue that refuses to close leaves the panel and all state as they are.
    if (second.isOpen() && !second.close())
        return;
    pnlSecondCat_->hide();
    description(2)->hide();
    // The user's MouseFocus value saved when the panel appeared is put back.
    settings_.setBoolean(K::MouseFocus, mouseFocusBeforeSecond_);
    // Panel 1 becomes active in the window and in the description context, and the protection
    // state is re-applied for it.
    activePanel_ = 1;
    tools_->context()->setActivePanel(1);
    protection_->applyProtectionState(false);
    updateCaption();
    updateCommandState();
}

} // namespace folian
