#include "TfrmFolianMain.h"

#include "ArchiveProgressBar.h"
#include "BranchCommands.h"
#include "CommandIcons.h"
#include "EditorTexts.h"
#include "FileCommands.h"
#include "TfrmSplash.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionTools.h"
#include "editor/TutorialLocation.h"
#include "store/FileSet.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTexts.h"
#include "tree/widgets/CatalogTree.h"
#include "tree/widgets/CataloguePanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace folian {
namespace {

using K = Settings::Key;

// The splash window goes before the first question or message of the
// start-up, so nothing is asked behind or over it.
class SplashClosingPrompter final : public Prompter {
public:
    explicit SplashClosingPrompter(QPointer<TfrmSplash>& splash) : splash_(splash), inner_(prompter()) {}
    Answer ask(const QString& t, Buttons b, Answer d) override { return closed().ask(t, b, d); }
    void message(const QString& t, Severity s) override { closed().message(t, s); }
    std::optional<QString> askPassword(const QString& t) override { return closed().askPassword(t); }
    std::optional<QString> askText(const QString& c, const QString& p, const QString& d) override
    {
        return closed().askText(c, p, d);
    }
    std::optional<FileChoice> chooseFile(const FileRequest& r) override { return closed().chooseFile(r); }
    std::optional<QFont> chooseFont(const QString& t, const QFont& f) override { return closed().chooseFont(t, f); }
    std::optional<QColor> chooseColour(const QString& t, const QColor& c) override
    {
        return closed().chooseColour(t, c);
    }

private:
    Prompter& closed()
    {
        if (splash_)
            splash_->close();
        return inner_;
    }
    QPointer<TfrmSplash>& splash_;
    Prompter& inner_;
};

} // namespace

TfrmFolianMain::TfrmFolianMain(Settings& settings, CommandLine cmd, TfrmSplash* splash)
    : settings_(settings), cmd_(std::move(cmd)), splash_(splash)
{
    setObjectName(QStringLiteral("frmFolianMain"));
    setWindowTitle(QStringLiteral("Folian - ") + tx(texts::CaptionNone));
    setWindowIcon(badges_.icon(21));
    for (int n : {1, 2}) {
        documents_[size_t(n - 1)] = std::make_unique<CatalogueDocument>(n, &settings_, &badges_, this);
        watchDocument(*documents_[size_t(n - 1)]);
    }
    documents_[1]->setRefusesReviewOnly(true);
    buildActions();
    fileCommands_ = new FileCommands(*this, this);
    buildPanels();
    buildMenus();
    buildToolBars();
    buildStatusBar();
    buildTray();
}

TfrmFolianMain::~TfrmFolianMain() = default;

// ---------------------------------------------------------------- building

void TfrmFolianMain::watchDocument(CatalogueDocument& doc)
{
    connect(&doc, &CatalogueDocument::stateChanged, this, &TfrmFolianMain::updateCommandState);
    connect(&doc, &CatalogueDocument::modifiedChanged, this, &TfrmFolianMain::updateCommandState);
    connect(&doc, &CatalogueDocument::currentChanged, this, [this, &doc] {
        if (doc.current())
            setActivePanel(doc.tag());
        updateCommandState();
    });
    connect(&doc, &CatalogueDocument::conversionStarted, this, [this] {
        convers_ = std::make_unique<TfrmConvers>();
        convers_->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    connect(&doc, &CatalogueDocument::conversionFinished, this, [this] { convers_.reset(); });
    connect(&doc, &CatalogueDocument::opening, this, [this] {
        if (splash_)
            splash_->setText(tx(texts::CatalogueOpening));
    });
}

void TfrmFolianMain::buildActions()
{
    actions_ = new Actions(this);
    connect(actions_, &Actions::triggered, this, &TfrmFolianMain::onCommand);
    // Shortcuts of the main actions work wherever the focus is in the window.
    for (QAction* a : actions_->everyAction())
        addAction(a);
}

void TfrmFolianMain::buildMenus()
{
    auto add = [this](QMenu* m, Cmd c) { m->addAction(actions_->action(c)); };
    QMenuBar* bar = menuBar();

    QMenu* cat = bar->addMenu(tx(texts::MenuCatalog));
    cat->setObjectName(QStringLiteral("optCatalog"));
    add(cat, Cmd::New);
    add(cat, Cmd::NewFromFile);
    add(cat, Cmd::Open);
    optReopen_ = cat->addMenu(tx(texts::MenuReopen));
    optReopen_->setObjectName(QStringLiteral("optReopen"));
    for (int i = 0; i < Settings::RecentCount; ++i) {
        QAction* a = optReopen_->addAction(QString());
        a->setObjectName(QStringLiteral("optPO%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { optPO0Click(i); });
        recentActions_ << a;
    }
    optReopen_->addSeparator();
    add(optReopen_, Cmd::ClearFilesList);
    add(optReopen_, Cmd::DelObsolete);
    add(cat, Cmd::OpenTutorial);
    cat->addSeparator();
    add(cat, Cmd::Save);
    add(cat, Cmd::SaveAs);
    add(cat, Cmd::SaveAsRO);
    add(cat, Cmd::CloseCatalog);
    add(cat, Cmd::CloseNoSave);
    add(cat, Cmd::DelCatalog);
    add(cat, Cmd::Optimize);
    cat->addSeparator();
    add(cat, Cmd::Setup);
    cat->addSeparator();
    add(cat, Cmd::Exit);

    QMenu* cont = bar->addMenu(tx(texts::MenuContents));
    cont->setObjectName(QStringLiteral("optContents"));
    for (Cmd c : {Cmd::InsBefore, Cmd::InsAfter, Cmd::AddChild, Cmd::DelCat, Cmd::RenameCat, Cmd::MakeAutoChildren})
        add(cont, c);
    cont->addSeparator();
    QMenu* exp = cont->addMenu(tx(texts::MenuExpand));
    exp->setObjectName(QStringLiteral("optExpand"));
    add(exp, Cmd::ExpandAll);
    add(exp, Cmd::ExpandNode);
    QMenu* col = cont->addMenu(tx(texts::MenuCollapse));
    col->setObjectName(QStringLiteral("optCollapse"));
    add(col, Cmd::CollapseAll);
    add(col, Cmd::CollapseNode);
    QMenu* sort = cont->addMenu(tx(texts::MenuSort));
    sort->setObjectName(QStringLiteral("optSort"));
    add(sort, Cmd::SortAll);
    add(sort, Cmd::SortNode);
    cont->addSeparator();
    for (Cmd c : {Cmd::CopyNode, Cmd::PasteNode, Cmd::PrevBranch, Cmd::Pswrd, Cmd::RestPswrd, Cmd::RestAllPswrd,
                  Cmd::SetLevelBadge, Cmd::Prosr, Cmd::FindNode, Cmd::ContExport, Cmd::ContentsFont, Cmd::TreeView})
        add(cont, c);
    // The context-menu state is recomputed whenever one of the menus opens.
    connect(cont, &QMenu::aboutToShow, this, &TfrmFolianMain::updateCommandState);

    QMenu* descr = bar->addMenu(tx(texts::MenuDescription));
    descr->setObjectName(QStringLiteral("optDescript"));
    tools_->fillDescriptionMenu(descr);
    descr->addSeparator();
    for (Cmd c : {Cmd::FindDescr, Cmd::ImportNote, Cmd::ExportNote, Cmd::Print, Cmd::Scan})
        add(descr, c);

    QMenu* view = bar->addMenu(tx(texts::MenuView));
    view->setObjectName(QStringLiteral("optView"));
    add(view, Cmd::ViewMainPanel);
    add(view, Cmd::ViewStatusBar);

    QMenu* help = bar->addMenu(tx(texts::MenuHelp));
    help->setObjectName(QStringLiteral("optHelp"));
    add(help, Cmd::About);

    ppmCat_ = new QMenu(this);
    ppmCat_->setObjectName(QStringLiteral("ppmCat"));
    for (Cmd c : {Cmd::InsBefore, Cmd::InsAfter, Cmd::AddChild, Cmd::DelCat, Cmd::RenameCat})
        ppmCat_->addAction(actions_->popup(c));
    ppmCat_->addSeparator();
    for (Cmd c : {Cmd::ExpandAll, Cmd::ExpandNode, Cmd::CollapseAll, Cmd::CollapseNode, Cmd::SortAll, Cmd::SortNode})
        ppmCat_->addAction(actions_->popup(c));
    ppmCat_->addSeparator();
    for (Cmd c : {Cmd::CopyNode, Cmd::PasteNode, Cmd::PrevBranch, Cmd::Pswrd, Cmd::RestPswrd, Cmd::RestAllPswrd,
                  Cmd::FindNode, Cmd::ContExport, Cmd::ContentsFont, Cmd::TreeView})
        ppmCat_->addAction(actions_->popup(c));
    connect(ppmCat_, &QMenu::aboutToShow, this, &TfrmFolianMain::updateCommandState);
}

void TfrmFolianMain::buildToolBars()
{
    cbMainPanel_ = addToolBar(tx(texts::MainPanelBar));
    cbMainPanel_->setObjectName(QStringLiteral("cbMainPanel"));
    for (Cmd c : {Cmd::New, Cmd::Open, Cmd::Save, Cmd::CloseNoSave, Cmd::Optimize})
        actions_->addButton(cbMainPanel_, c);
    cbMainPanel_->addSeparator();
    for (Cmd c : {Cmd::TreeView, Cmd::ContentsFont, Cmd::PrevBranch, Cmd::FindNode, Cmd::FindDescr, Cmd::Print,
                  Cmd::Setup})
        actions_->addButton(cbMainPanel_, c);

    // Branch commands sit above the tree, as pictures so that all of them
    // fit; the menu items show the same pictures.
    pnlContentsOp_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (Cmd c : {Cmd::InsBefore, Cmd::InsAfter, Cmd::AddChild, Cmd::DelCat, Cmd::ExpandNode, Cmd::CollapseNode,
                  Cmd::SortNode, Cmd::Pswrd}) {
        for (QAction* a : actions_->all(c))
            a->setIcon(commandIcon(c));
        actions_->addButton(pnlContentsOp_, c);
    }

    connect(actions_->action(Cmd::ViewMainPanel), &QAction::toggled, cbMainPanel_, &QToolBar::setVisible);
}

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
    splCat_->setChildrenCollapsible(false);
    auto* trCat = new CatalogTree(1, splCat_);
    pnlSecondCat_ = new QWidget(splCat_);
    pnlSecondCat_->setObjectName(QStringLiteral("pnlSecondCat"));
    pnlSecondCat_->setMinimumHeight(30);
    auto* secondLayout = new QVBoxLayout(pnlSecondCat_);
    secondLayout->setContentsMargins(0, 0, 0, 0);
    secondLayout->setSpacing(0);
    auto* titleBar = new QToolBar(pnlSecondCat_);
    titleBar->setObjectName(QStringLiteral("tbSecondCat"));
    lblSecondCat_ = new QLabel(titleBar);
    lblSecondCat_->setObjectName(QStringLiteral("lblSecondCat"));
    lblSecondCat_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titleBar->addWidget(lblSecondCat_);
    actions_->addButton(titleBar, Cmd::Half);
    actions_->addButton(titleBar, Cmd::CloseSecondCat);
    secondLayout->addWidget(titleBar);
    auto* trCat2 = new CatalogTree(2, pnlSecondCat_);
    secondLayout->addWidget(trCat2);
    catLayout->addWidget(splCat_, 1);
    pnlSecondCat_->hide();

    pnlOp_ = new QWidget(splitter1_);
    pnlOp_->setObjectName(QStringLiteral("pnlOp"));
    auto* opLayout = new QVBoxLayout(pnlOp_);
    opLayout->setContentsMargins(0, 0, 0, 0);
    opLayout->setSpacing(0);
    // The description editors of both panels with their formatting bar and
    // ruler.
    tools_ = new DescriptionTools(this);
    opLayout->addWidget(tools_->bar());
    opLayout->addWidget(tools_->ruler());
    splOp_ = new QSplitter(Qt::Vertical, pnlOp_);
    splOp_->setObjectName(QStringLiteral("splOp"));
    DescriptionEdit* dbrOp = tools_->createEditor(1, splOp_);
    DescriptionEdit* dbrOp2 = tools_->createEditor(2, splOp_);
    dbrOp2->hide();
    opLayout->addWidget(splOp_, 1);
    splitter1_->setStretchFactor(1, 1);
    setCentralWidget(splitter1_);

    panels_[0] = std::make_unique<CataloguePanel>(*documents_[0], trCat, dbrOp, &badges_);
    panels_[1] = std::make_unique<CataloguePanel>(*documents_[1], trCat2, dbrOp2, &badges_);
    for (auto& p : panels_) {
        CatalogTree* t = p->tree();
        connect(t, &CatalogTree::gotFocus, this, &TfrmFolianMain::onTreeFocus);
        connect(t, &QWidget::customContextMenuRequested, this,
                [this, t](const QPoint& pos) { showTreeContextMenu(t->tag(), pos); });
    }
    trCat->setFocusFollowsMouse([this] { return settings_.boolean(K::MouseFocus); });
    branches_ = new BranchCommands(*this, this);
    for (auto& p : panels_) {
        branches_->watchKeys(p->tree());
        branches_->watchKeys(p->description());
    }
    DescriptionContext* ctx = tools_->context();
    ctx->setTree(1, trCat);
    ctx->setTree(2, trCat2);
    ctx->setSecondCatalogueOpen([this] { return secondPanelOpen(); });
    ctx->setDescriptionVisible([this] { return pnlOp_->isVisible(); });
    connect(ctx, &DescriptionContext::panelEntered, this, &TfrmFolianMain::setActivePanel);
}

void TfrmFolianMain::buildStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar"));
    statusText_ = new QLabel(sb);
    statusText_->setObjectName(QStringLiteral("lblStatus"));
    sb->addWidget(statusText_, 1);
    progress_ = new QProgressBar(sb);
    progress_->setObjectName(QStringLiteral("pbProgress"));
    progress_->setMaximumWidth(200);
    progress_->setRange(0, 100);
    progress_->hide(); // visible only while a long operation runs
    sb->addPermanentWidget(progress_);
    new ArchiveProgressBar(this, progress_, splash_);
    connect(actions_->action(Cmd::ViewStatusBar), &QAction::toggled, sb, &QStatusBar::setVisible);
}

void TfrmFolianMain::buildTray()
{
    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setObjectName(QStringLiteral("RxTrayIcon1"));
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("ppmTray"));
    trayMenu_->addAction(actions_->action(Cmd::MainWindow));
    trayMenu_->addAction(actions_->action(Cmd::TrayAbout));
    trayMenu_->addAction(actions_->action(Cmd::TrayExit));
    tray_->setContextMenu(trayMenu_);
    actions_->setEnabled(Cmd::MainWindow, false);
    connect(tray_, &QSystemTrayIcon::activated, this, &TfrmFolianMain::trayActivated);
}

// ---------------------------------------------------------------- start-up

QString TfrmFolianMain::programFolder() const { return settings_.locations().programFolder; }

QString TfrmFolianMain::tutorialPath() const
{
    // An installed tutorial is read-only: the user's own copy is opened,
    // kept beside the default working folder.
    const QString userFolder = QFileInfo(settings_.locations().defaultTempDir).absolutePath();
    const QString path = tutorialToOpen(programFolder(), userFolder);
    return path.isEmpty() ? bundledTutorial(programFolder()) : path;
}

void TfrmFolianMain::formCreate()
{
    // The tutorial command exists only with the tutorial beside the program.
    actions_->setEnabled(Cmd::OpenTutorial, QFileInfo::exists(tutorialPath()));

    // The settings were read by the program entry (first run decided there);
    // the working folder must exist before any catalogue is opened.
    QDir().mkpath(settings_.tempDir());
    setWorkingFolder(settings_.tempDir());

    // "/lng:" names a language file of the program folder.
    if (!cmd_.languageCode.isEmpty()) {
        const QString file = QStringLiteral("Folian%1.lng").arg(cmd_.languageCode);
        if (QFileInfo::exists(QDir(programFolder()).filePath(file)))
            settings_.setString(K::LangFile, file);
    }

    applyStoredLayout();
    rebuildRecentMenu();
    updateCommandState();

    SplashClosingPrompter startUpPrompts(splash_);
    ScopedPrompter installed(&startUpPrompts);
    // Changes an earlier run could not save come first.
    if (fileCommands_->offerRecovery()) {
        updatePanelsVisibility();
        return;
    }

    const FirstCatalogue first =
        chooseFirstCatalogue(settings_.firstRun(), cmd_, tutorialPath(), settings_.string(K::LastOpenPath),
                             settings_.string(K::LastOpenName), QDir::currentPath());
    if (!first.isEmpty())
        OpenCatalog(first.folder, first.name, 1);
    updateCommandState();
    updatePanelsVisibility();
}

void TfrmFolianMain::applyStoredLayout()
{
    const int w = settings_.integer(K::MainWindowWidth), h = settings_.integer(K::MainWindowHeight);
    if (w > 100 && h > 100)
        setGeometry(settings_.integer(K::MainWindowLeft), settings_.integer(K::MainWindowTop), w, h);
    actions_->setChecked(Cmd::ViewMainPanel, settings_.boolean(K::ViewMainPanel));
    cbMainPanel_->setVisible(settings_.boolean(K::ViewMainPanel));
    actions_->setChecked(Cmd::ViewStatusBar, settings_.boolean(K::ViewStatusBar));
    statusBar()->setVisible(settings_.boolean(K::ViewStatusBar));
    actions_->setChecked(Cmd::TreeView, settings_.boolean(K::TreeView));
    splitter1_->setSizes({settings_.integer(K::SplitterLeft), std::max(200, width() - settings_.integer(K::SplitterLeft))});
    applySettings();
}

void TfrmFolianMain::applySettings()
{
    CatalogTree::Colours colours;
    colours.enabled = settings_.boolean(K::ChkColorClosedNodes);
    colours.closed = settings_.colour(K::ColorClosedNodes);
    colours.protEdit = settings_.colour(K::ColorProtFromEdit);
    colours.protDelete = settings_.colour(K::ColorProtFromDelete);
    const QColor treeBack = settings_.colour(K::ColorCatWin);
    const QColor opBack = settings_.colour(K::ColorOpWin);
    for (auto& p : panels_) {
        p->tree()->setColours(colours);
        QPalette pal = p->tree()->palette();
        pal.setColor(QPalette::Base, treeBack);
        pal.setColor(QPalette::Text, settings_.contentsFontColour());
        p->tree()->setPalette(pal);
    }
    Q_UNUSED(opBack); // the description editor keeps its own background
    setContentsFont(settings_.contentsFont());
}

void TfrmFolianMain::storeWindowSettings()
{
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    settings_.setInteger(K::MainWindowLeft, g.left());
    settings_.setInteger(K::MainWindowTop, g.top());
    settings_.setInteger(K::MainWindowWidth, g.width());
    settings_.setInteger(K::MainWindowHeight, g.height());
    if (pnlCat_->isVisible())
        settings_.setInteger(K::SplitterLeft, std::max(1, splitter1_->sizes().value(0)));
    settings_.setBoolean(K::TreeView, actions_->isChecked(Cmd::TreeView));
    settings_.setBoolean(K::ViewMainPanel, actions_->isChecked(Cmd::ViewMainPanel));
    settings_.setBoolean(K::ViewStatusBar, actions_->isChecked(Cmd::ViewStatusBar));
    settings_.setContentsFont(panel(1).tree()->font());
    // The last catalogue: only one that was saved at least once.
    const CatalogueDocument& main = document(1);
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
CataloguePanel& TfrmFolianMain::panel(int n) const { return *panels_[n == 2 ? 1 : 0]; }
CatalogueDocument& TfrmFolianMain::document(int n) const { return *documents_[n == 2 ? 1 : 0]; }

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
    if (n != 1 && n != 2)
        return;
    if (n == 2 && !secondPanelOpen())
        return;
    if (activePanel_ == n)
        return;
    activePanel_ = n;
    tools_->context()->setActivePanel(n);
    updateCommandState();
}

void TfrmFolianMain::onTreeFocus(int tag) { setActivePanel(tag); }

bool TfrmFolianMain::secondPanelOpen() const { return document(2).isOpen(); }

bool TfrmFolianMain::panelCheck() { return tools_->context()->panelCheck(); }

void TfrmFolianMain::updateCommandState()
{
    const CatalogueDocument& p = document(activePanel_);
    const bool nodes = p.isOpen() && p.hasBranches();

    // Always available.
    for (Cmd c : {Cmd::Open, Cmd::New, Cmd::About, Cmd::Exit, Cmd::TrayAbout, Cmd::TrayExit, Cmd::ViewMainPanel,
                  Cmd::ViewStatusBar})
        actions_->setEnabled(c, true);
    actions_->setEnabled(Cmd::OpenTutorial, QFileInfo::exists(tutorialPath()));
    actions_->setEnabled(Cmd::ClearFilesList, settings_.hasRecentFiles());
    actions_->setEnabled(Cmd::DelObsolete, settings_.hasRecentFiles());

    // The command switch: on while the active panel's tree has nodes.
    const bool sw = nodes;
    actions_->setEnabled(Cmd::ContentsFont, sw);
    actions_->setEnabled(Cmd::TreeView, sw || document(1).isOpen());
    actions_->setEnabled(Cmd::PrevBranch, sw && p.previousBranch() >= 0);
    actions_->setEnabled(Cmd::Half, secondPanelOpen());
    actions_->setEnabled(Cmd::CloseSecondCat, secondPanelOpen());

    fileCommands_->updateState();

    // Commands of later stages: present, not working yet.
    for (Cmd c : {Cmd::NewFromFile, Cmd::Setup, Cmd::ExpandAll, Cmd::ExpandNode, Cmd::CollapseAll,
                  Cmd::CollapseNode, Cmd::SortAll, Cmd::SortNode, Cmd::Pswrd, Cmd::RestPswrd, Cmd::RestAllPswrd,
                  Cmd::FindNode, Cmd::ContExport, Cmd::CopyNode, Cmd::PasteNode, Cmd::SetLevelBadge, Cmd::Prosr,
                  Cmd::Scan, Cmd::FindDescr, Cmd::ExportNote, Cmd::ImportNote, Cmd::Print})
        actions_->setEnabled(c, false);
    branches_->updateState();
}

void TfrmFolianMain::updateCaption()
{
    const CatalogueDocument& main = document(1);
    if (!main.isOpen()) {
        setWindowTitle(QStringLiteral("Folian - ") + tx(texts::CaptionNone));
        return;
    }
    QString title = QStringLiteral("Folian - ") + QDir::toNativeSeparators(main.path());
    if (main.isNew())
        title = QStringLiteral("Folian - ") + actions_->action(Cmd::New)->statusTip();
    if (main.reviewOnly())
        title += tx(texts::ReviewOnlySuffix);
    if (secondPanelOpen())
        title += QStringLiteral(" <-> ") + QDir::toNativeSeparators(document(2).path());
    setWindowTitle(title);
}

void TfrmFolianMain::updatePanelsVisibility()
{
    const bool open = document(1).isOpen();
    pnlCat_->setVisible(open && actions_->isChecked(Cmd::TreeView));
    pnlOp_->setVisible(open);
}

void TfrmFolianMain::rebuildRecentMenu()
{
    const QStringList files = settings_.recentFiles();
    for (int i = 0; i < recentActions_.size(); ++i) {
        const QString path = files.value(i);
        recentActions_[i]->setText(path.isEmpty() ? QString() : QStringLiteral("&%1 %2").arg(i).arg(path));
        recentActions_[i]->setVisible(!path.isEmpty());
    }
    actions_->setEnabled(Cmd::ClearFilesList, settings_.hasRecentFiles());
    actions_->setEnabled(Cmd::DelObsolete, settings_.hasRecentFiles());
}

// ---------------------------------------------------------------- commands

void TfrmFolianMain::runCommand(Cmd c, QAction* source)
{
    QAction* a = source ? source : actions_->action(c);
    if (a->isEnabled())
        a->trigger();
}

void TfrmFolianMain::onCommand(Cmd c, QAction* source)
{
    if (fileCommands_->handle(c, source) || branches_->handle(c, source))
        return;
    switch (c) {
    case Cmd::Open:
        spbOpenClick();
        break;
    case Cmd::New:
        spbNewClick();
        break;
    case Cmd::OpenTutorial:
        optOpenTutorialClick();
        break;
    case Cmd::ClearFilesList:
        optClearFilesListClick();
        break;
    case Cmd::DelObsolete:
        optDelObsoleteClick();
        break;
    case Cmd::TreeView:
        spbTreeViewClick(source != actions_->action(Cmd::TreeView));
        break;
    case Cmd::ContentsFont:
        poptContentsFontClick();
        break;
    case Cmd::Half:
        spbHalfClick();
        break;
    case Cmd::CloseSecondCat:
        closeSecondPanel();
        break;
    case Cmd::PrevBranch:
        spbPrevBranchClick();
        break;
    case Cmd::About:
    case Cmd::TrayAbout:
        optAboutClick();
        break;
    case Cmd::MainWindow:
        restoreFromTray();
        break;
    case Cmd::Exit:
    case Cmd::TrayExit:
        close();
        break;
    default:
        break;
    }
}

void TfrmFolianMain::optPO0Click(int index)
{
    QAction* a = recentActions_.value(index);
    if (!a || a->text().isEmpty() || !a->isEnabled())
        return;
    const QString path = a->text().mid(3);
    const QFileInfo fi(path);
    if (document(1).isOpen() && !secondPanelOpen() && settings_.boolean(K::Open2Cat))
        OpenSecondCatalog(path);
    else
        OpenCatalog(fi.absolutePath() + u'/', fi.fileName(), 1);
}

void TfrmFolianMain::optClearFilesListClick()
{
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

void TfrmFolianMain::spbTreeViewClick(bool fromMenu)
{
    Q_UNUSED(fromMenu);
    updatePanelsVisibility();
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

void TfrmFolianMain::spbPrevBranchClick()
{
    CatalogueDocument& d = document(activePanel_);
    const int idx = d.tree().findByItemId(d.previousBranch());
    if (idx < 0 || d.tree().IsInsideClosedBranch(idx)) {
        actions_->setEnabled(Cmd::PrevBranch, false);
        return;
    }
    d.select(d.tree().nodeAt(idx));
}

void TfrmFolianMain::optAboutClick()
{
    prompter().message(tx(texts::About).arg(QCoreApplication::applicationVersion()), Severity::Information);
}

void TfrmFolianMain::showTreeContextMenu(int tag, const QPoint& pos)
{
    setActivePanel(tag);
    updateCommandState();
    ppmCat_->popup(panel(tag).tree()->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- tray

void TfrmFolianMain::minimiseToTray()
{
    minimised_ = true;
    QString title = QStringLiteral("Folian - ") + document(1).catalog().BaseName + document(1).catalog().Ext;
    if (secondPanelOpen())
        title += QStringLiteral("; ") + document(2).catalog().BaseName + document(2).catalog().Ext;
    // The minimised window (and the tray icon) show the short title.
    setWindowTitle(title);
    tray_->setToolTip(title);
    // Hiding the window removes its task-bar entry; that is only safe when a
    // tray exists to bring it back.
    if (settings_.boolean(K::MinimizeToTray) && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_->show();
        actions_->setEnabled(Cmd::MainWindow, true);
        hide();
    } else {
        tray_->hide();
    }
}

void TfrmFolianMain::restoreFromTray()
{
    minimised_ = false;
    updateCaption();
    if (settings_.boolean(K::MinimizeToTray)) {
        if (width() <= 0 || height() <= 0)
            showMaximized();
        else
            showNormal();
        actions_->setEnabled(Cmd::MainWindow, false);
    } else {
        showNormal();
    }
    raise();
    activateWindow();
}

void TfrmFolianMain::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    const bool once = settings_.boolean(K::TrayByOnceClick);
    if (reason == QSystemTrayIcon::Trigger && once) {
        if (minimised_)
            restoreFromTray();
        else {
            showMinimized();
            minimiseToTray();
        }
    } else if (reason == QSystemTrayIcon::DoubleClick && !once) {
        restoreFromTray();
    }
}

void TfrmFolianMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    auto* ev = static_cast<QWindowStateChangeEvent*>(e);
    const bool wasMin = ev->oldState() & Qt::WindowMinimized;
    const bool isMin = windowState() & Qt::WindowMinimized;
    if (isMin && !wasMin)
        minimiseToTray();
    else if (!isMin && wasMin && minimised_) {
        minimised_ = false;
        updateCaption();
        actions_->setEnabled(Cmd::MainWindow, false);
    }
}

bool TfrmFolianMain::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && firstActivation_) {
        firstActivation_ = false;
        if (settings_.boolean(K::MinimizeAtStart) && QSystemTrayIcon::isSystemTrayAvailable())
            tray_->show();
    }
    return QMainWindow::event(e);
}

// ---------------------------------------------------------------- exit

void TfrmFolianMain::closeEvent(QCloseEvent* e)
{
    if (closing_) {
        e->accept();
        return;
    }
    closing_ = true;
    // The window's own values first (the last catalogue is the one open now).
    storeWindowSettings();
    // Each open catalogue is closed (saved when the user says so).  One that
    // cannot be saved keeps its working copy for the next start; the program
    // still ends.
    fileCommands_->closeAtExit();
    if (!settings_.write(QCoreApplication::applicationVersion()))
        prompter().message(tx(texts::SettingsNotWritten), Severity::Warning);
    tray_->hide();
    e->accept();
}

// ---------------------------------------------------------------- opening

void TfrmFolianMain::spbOpenClick()
{
    FileRequest request;
    request.title = tx(texts::OpenCatalogueTitle);
    request.start = document(1).isOpen() && !document(1).isNew() ? document(1).catalog().Folder : QDir::currentPath();
    request.filters = catalogueFilters();
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return;
    if (document(1).isOpen() && !secondPanelOpen() && settings_.boolean(K::Open2Cat)) {
        OpenSecondCatalog(choice->path);
        return;
    }
    openCatalogue(choice->path, 1);
}

void TfrmFolianMain::optOpenTutorialClick()
{
    if (document(1).isOpen() && !secondPanelOpen() && settings_.boolean(K::Open2Cat)) {
        OpenSecondCatalog(tutorialPath());
        return;
    }
    openCatalogue(tutorialPath(), 1);
}

void TfrmFolianMain::spbNewClick() { openNewCatalogue(); }

void TfrmFolianMain::OpenCatalog(const QString& folder, const QString& fileName, int panelNo)
{
    if (folder == u"?" && fileName == u"?") {
        openNewCatalogue();
        return;
    }
    openCatalogue(QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(fileName), panelNo);
}

void TfrmFolianMain::openCatalogue(const QString& path, int panelNo)
{
    if (panelNo == 2) {
        OpenSecondCatalog(path);
        return;
    }
    if (document(1).open(path) == CatalogueDocument::OpenResult::Opened)
        setActivePanel(1);
    refresh();
}

void TfrmFolianMain::openNewCatalogue()
{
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
    if (main.isOpen() && (abs.compare(mainBase + QStringLiteral(".fln"), Qt::CaseInsensitive) == 0 ||
                          abs.compare(mainBase + QStringLiteral(".flz"), Qt::CaseInsensitive) == 0)) {
        prompter().message(tx(texts::AlreadyOpenInMain), Severity::Information);
        return;
    }
    CatalogueDocument& second = document(2);
    if (second.isOpen() && !second.close())
        return;
    const bool wasOpen = pnlSecondCat_->isVisible();
    if (second.open(abs) != CatalogueDocument::OpenResult::Opened) {
        if (wasOpen)
            closeSecondPanel();
        updateCommandState();
        return;
    }
    lblSecondCat_->setText(QDir::toNativeSeparators(abs));
    pnlSecondCat_->show();
    description(2)->show();
    if (!wasOpen) {
        mouseFocusBeforeSecond_ = settings_.boolean(K::MouseFocus);
        settings_.setBoolean(K::MouseFocus, false);
    }
    spbHalfClick();
    setActivePanel(2);
    refresh();
}

void TfrmFolianMain::closeSecondPanel()
{
    CatalogueDocument& second = document(2);
    if (second.isOpen() && !second.close())
        return;
    pnlSecondCat_->hide();
    description(2)->hide();
    settings_.setBoolean(K::MouseFocus, mouseFocusBeforeSecond_);
    activePanel_ = 1;
    tools_->context()->setActivePanel(1);
    updateCaption();
    updateCommandState();
}

} // namespace folian
