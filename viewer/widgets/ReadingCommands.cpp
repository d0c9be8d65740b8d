/*
 * Carries the viewer's reading commands over the window's widgets given in ReadingHost. These
 * cover auto scroll on a timer with a speed slider, full screen, font and splitter steps,
 * background colour, bookmarks, the Selected list kept by ReadingMarks, opening and playing branch
 * files, remembering a branch, printing, and the searches in names and descriptions. The
 * constructor builds the extra widgets, sets each command's handler and places the commands in
 * menus and the tool bar. It then follows the description record leaving and arriving, to store
 * and restore bookmark positions. An event filter on the tree, the description and the list turns
 * Space into Page down and Return into Find next.
 */
#include "ReadingCommands.h"

#include "PasswordBox.h"
#include "ViewerTexts.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/DesktopOpener.h"
#include "common/widgets/FindWindow.h"
#include "common/widgets/HiddenWhileWalking.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "store/FileLayer.h"
#include "store/FileSet.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTreeModel.h"
#include "tree/widgets/CatalogTree.h"
#include "viewer/ReadingRules.h"
#include "viewer/ReadingTexts.h"
#include "viewer/ViewerSession.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QToolBar>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace folian {
namespace {

using F = Fact;
using K = Settings::Key;

// clang-format off
const CommandSpec kReadingCommands[] = {
    // Contents
    {"optToSelected", nullptr, "bbToSel", "ToSelected", "To selected (Shift+Ctrl+Alt+I)", "Shift+Ctrl+Alt+I", "list-add", F::BranchOpen, false, true},
    {"optDelSelected", nullptr, "bbDel", "Delete", "Delete the entry from the list", nullptr, "list-remove", F::HasBranches, false, true},
    {"optClearSelected", nullptr, "bbClear", "Clear", "Clear the list", nullptr, "edit-clear-all", F::HasBranches, false, true},
    {"optChgTab", nullptr, nullptr, "ChangeTab", "Switch between Contents and Selected", "Shift+Ctrl+Alt+B", nullptr, F::CatalogueOpen},
    {"optRememberBranch", nullptr, nullptr, "To remember the branch", "To remember the branch (Shift+Ctrl+M)", "Shift+Ctrl+M", nullptr, F::HasBranches},
    {"optBackToBranch", nullptr, nullptr, "Back to branch", "Back to branch (Shift+Ctrl+B)", "Shift+Ctrl+B", nullptr, F::HasBranches},
    {"optFontSizeUp", nullptr, nullptr, "Font size Up", "Contents font one size larger (not saved)", "Alt+Up", nullptr, F::CatalogueOpen},
    {"optFontSizeDown", nullptr, nullptr, "Font size Down", "Contents font one size smaller (not saved)", "Alt+Down", nullptr, F::CatalogueOpen},
    {"optSplitterLeft", nullptr, nullptr, "SplitterLeft", "Narrow the contents", "Shift+Ctrl+Alt+Left", nullptr, F::CatalogueOpen},
    {"optSplitterRight", nullptr, nullptr, "SplitterRight", "Widen the contents", "Shift+Ctrl+Alt+Right", nullptr, F::CatalogueOpen},
    {"optPlayAllSel", nullptr, "spbPlayAllSelected", "PlayAllSel", "Play all selected (music only)", "Shift+Ctrl+Alt+P", "media-playlist-play", F::HasBranches},

    // Descriptions
    {"optBackColor", "poptBackColor", nullptr, "Background color...", "Background colour of the description (F3)", "F3", "color-fill", {}},
    {"optPgDown", nullptr, nullptr, "Page down", "The next page of the description (Space)", nullptr, nullptr, F::RecordShown},
    {"optAutoScroll", "poptAutoScroll", nullptr, "Auto scroll", "Auto scroll (Alt+A)", "Alt+A", "media-playback-start", F::RecordShown, true},
    {"optScrollTimeUp", nullptr, nullptr, "Speed Up", "Auto scroll one step slower per line (Alt+S)", "Alt+S", nullptr, {}},
    {"optScrollTimeDn", nullptr, nullptr, "Slow Down", "Auto scroll one step faster per line (Alt+D)", "Alt+D", nullptr, {}},
    {"optPopMenu", nullptr, nullptr, "PopMenu", "The description's context menu (Ctrl+M)", "Ctrl+M", nullptr, F::CatalogueOpen},
    {"optBookmarks", "poptBookmarks", "spbBM", "Bookmarks", "Bookmarks On/Off", nullptr, "bookmarks", F::HasBranches, true},
    {"optPrint", nullptr, "spbPrint", "Print...", "Print", "Ctrl+P", "document-print", F::RecordShown},

    // View
    {"optViewSelected", nullptr, nullptr, "Selected", "Tabs Contents and Selected (Shift+Ctrl+S)", "Shift+Ctrl+S", nullptr, {}, true},
    {"optReadMode", "poptReadMode", nullptr, "&Full screen", "Full screen (F12)", "F12", "view-fullscreen", {}, true},
};
// clang-format on

QMenu* menuNamed(QMainWindow* w, const char* name) { return w->menuBar()->findChild<QMenu*>(QLatin1String(name)); }


} // namespace

// These specs must be registered before ReadingCommands is constructed, because buildWidgets and
// buildCommands look their actions up by name.
std::span<const CommandSpec> readingCommands() { return kReadingCommands; }

ReadingCommands::ReadingCommands(const ReadingHost& host) : QObject(host.window), h_(host)
{
    // Timer1 moves the description down one line per tick. Its 2000 ms equals the interval at the
    // start position, and it is set again from the slider whenever auto scroll starts.
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(2000);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        h_.description->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    });
    buildWidgets();
    buildCommands();

    CatalogueDocument& doc = h_.session->document();
    connect(doc.record(), &DescriptionRecord::aboutToLeave, this, &ReadingCommands::recordLeaving);
    connect(doc.record(), &DescriptionRecord::arrived, this, &ReadingCommands::recordArrived);
    // A selection made in a review-only catalogue is collapsed as soon as it appears.
    connect(h_.description, &QTextEdit::selectionChanged, this, &ReadingCommands::collapseSelection);
    // The filter turns Space into Page down in all three widgets and runs the Return and FocusIn
    // rules of the search.
    for (QWidget* w : {static_cast<QWidget*>(h_.tree), static_cast<QWidget*>(h_.description), static_cast<QWidget*>(h_.selected)})
        w->installEventFilter(this);
    // The tree takes focus from the mouse only in the active window, and never while auto scroll
    // runs.
    h_.tree->setFocusFollowsMouse([this] { return h_.window->isActiveWindow() && !timer1_.isActive(); });
    connect(h_.tree, &QAbstractItemView::doubleClicked, this, &ReadingCommands::openBranchFile);
    connect(h_.selected, &QTreeWidget::itemDoubleClicked, this, &ReadingCommands::openBranchFile);
    // Current-item changes made while fillSelectedList rebuilds the list do not select branches.
    connect(h_.selected, &QTreeWidget::currentItemChanged, this, [this] {
        if (!fillingList_)
            trSelChange();
    });
    connect(h_.tabs, &QTabWidget::currentChanged, this, &ReadingCommands::pcContChange);
    // At closing, the session keeps the checked states of the Bookmarks and Selected commands.
    h_.session->setCloseState([this] { return ReadingMarks::CloseState{bookmarksOn(), tabsShown()}; });
}

// The session belongs to the window and is gone before this group's turn.
ReadingCommands::~ReadingCommands() = default;

// ---------------------------------------------------------------- building

void ReadingCommands::buildWidgets()
{
    CommandRegistry& c = *h_.commands;
    // The speed bar at the right end of the status bar, shown while auto scroll runs.
    pnlScrollTime_ = new QWidget(h_.window->statusBar());
    pnlScrollTime_->setObjectName(QStringLiteral("pnlScrollTime"));
    auto* speedLayout = new QVBoxLayout(pnlScrollTime_);
    speedLayout->setContentsMargins(0, 0, 0, 0);
    tbScrollTime_ = new QSlider(Qt::Horizontal, pnlScrollTime_);
    tbScrollTime_->setObjectName(QStringLiteral("tbScrollTime"));
    // The range 1 to 40 comes from ReadingRules. The start position 21 gives 4100 − 2100 = 2000
    // ms, the same as the timer's first interval.
    tbScrollTime_->setRange(reading::kSpeedSlowest, reading::kSpeedFastest);
    tbScrollTime_->setValue(reading::kSpeedStart);
    tbScrollTime_->setFixedWidth(160);
    speedLayout->addWidget(tbScrollTime_);
    h_.window->statusBar()->addPermanentWidget(pnlScrollTime_);
    pnlScrollTime_->hide();
    // Every move applies at once, even while the timer runs. For example, position 40 gives 100 ms
    // per line and position 1 gives 4000 ms.
    connect(tbScrollTime_, &QSlider::valueChanged, this,
            [this](int position) { timer1_.setInterval(reading::scrollInterval(position)); });

    // "To selected" under the tree; Delete and Clear under the list.
    auto* contents = h_.tree->parentWidget();
    bbToSel_ = new QPushButton(contents);
    bbToSel_->setObjectName(QStringLiteral("bbToSel"));
    bbToSel_->setText(tx(texts::ToSelectedButton));
    // The button triggers the command's action, so it shares the handler, and bindWidget gives it
    // the same BranchOpen enabling.
    connect(bbToSel_, &QPushButton::clicked, c["optToSelected"], &QAction::trigger);
    contents->layout()->addWidget(bbToSel_);
    c.bindWidget(bbToSel_, F::BranchOpen);
    auto* list = h_.selected->parentWidget();
    auto* row = new QWidget(list);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // Delete and Clear are built alike: each is captioned from its text, named for retranslation
    // and bound to its command and to HasBranches.
    for (auto [name, text, command] : {std::tuple{"bbDel", texts::DeleteButton, "optDelSelected"},
                                       std::tuple{"bbClear", texts::ClearButton, "optClearSelected"}}) {
        auto* b = new QPushButton(tx(text), row);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, c[command], &QAction::trigger);
        c.bindWidget(b, F::HasBranches);
        rowLayout->addWidget(b);
    }
    list->layout()->addWidget(row);
    h_.selected->setSelectionBehavior(QAbstractItemView::SelectRows);
    h_.selected->setItemsExpandable(false);
}

void ReadingCommands::buildCommands()
{
    CommandRegistry& c = *h_.commands;
    c.setHandler("optToSelected", [this] { bbAddClick(); });
    c.setHandler("optDelSelected", [this] { bbDelClick(); });
    c.setHandler("optClearSelected", [this] { bbClearClick(); });
    c.setHandler("optChgTab", [this] { optChgTabClick(); });
    c.setHandler("optRememberBranch", [this] { optRememberBranchClick(); });
    c.setHandler("optBackToBranch", [this] { optBackToBranchClick(); });
    c.setHandler("optFontSizeUp", [this] { optFontSize(true); });
    c.setHandler("optFontSizeDown", [this] { optFontSize(false); });
    c.setHandler("optSplitterLeft", [this] { optSplitter(false); });
    c.setHandler("optSplitterRight", [this] { optSplitter(true); });
    c.setHandler("optPlayAllSel", [this] { spbPlayAllSelectedClick(); });
    c.setHandler("optBackColor", [this] { optBackColorClick(); });
    c.setHandler("optPgDown", [this] { optPgDownClick(); });
    c.setHandler("optAutoScroll", [this] { optAutoScrollClick(); });
    // Speed Up lowers the position, which lengthens the interval, and stops at 1; Slow Down raises
    // it and stops at 40. Setting the slider emits valueChanged, which resets the timer's
    // interval.
    c.setHandler("optScrollTimeUp", [this] { tbScrollTime_->setValue(reading::speedUpStep(tbScrollTime_->value())); });
    c.setHandler("optScrollTimeDn", [this] { tbScrollTime_->setValue(reading::slowDownStep(tbScrollTime_->value())); });
    c.setHandler("optPopMenu", [this] { optPopMenuClick(); });
    c.setHandler("optBookmarks", [this] { spbBMClick(); });
    c.setHandler("optPrint", [this] { spbPrintClick(); });
    c.setHandler("optViewSelected", [this] { optViewSelectedClick(); });
    c.setHandler("optReadMode", [this] { optReadModeClick(); });
    c.setHandler("optFindCont", [this] { spbFindClick(false); });
    c.setHandler("optFindDescr", [this] { spbFindClick(true); });
    c.setHandler("optContentsFont", [this] {
        if (const auto f = prompter().chooseFont(tx(texts::ContentsFontTitle), h_.tree->font())) {
            h_.tree->setFont(*f);
            h_.selected->setFont(*f);
            h_.settings->setContentsFont(*f);
        }
    });
    // Checked states start from the settings; bookmarksOn and tabsShown read them back from the
    // actions.
    c.setChecked("optBookmarks", h_.settings->boolean(K::Bookmarks));
    c.setChecked("optViewSelected", h_.settings->boolean(K::ViewSelected));

    // The other commands of this group serve only their keys and buttons
    // (their actions belong to the window).
    if (QMenu* m = menuNamed(h_.window, "optDescriptions"))
        c.addToMenu(m, {nullptr, "optBookmarks", "optAutoScroll", "optBackColor"});
    if (QMenu* m = menuNamed(h_.window, "optView"))
        c.addToMenu(m, {nullptr, "optViewSelected", "optReadMode"});
    c.addToMenu(h_.descriptionMenu, {nullptr, "optReadMode", "optAutoScroll", "optBackColor"});
    // A tool bar of any other class gets no separator and no buttons.
    if (auto* bar = qobject_cast<QToolBar*>(h_.toolBar)) {
        bar->addSeparator();
        for (const char* n : {"optBookmarks", "optPlayAllSel", "optPrint"})
            c.addButton(bar, n);
    }
}

FindWindow* ReadingCommands::findWindow() const { return find_; }

bool ReadingCommands::bookmarksOn() const { return (*h_.commands)["optBookmarks"]->isChecked(); }
bool ReadingCommands::tabsShown() const { return (*h_.commands)["optViewSelected"]->isChecked(); }

// ---------------------------------------------------------------- full screen

void ReadingCommands::optReadModeClick() { setFullScreen((*h_.commands)["optReadMode"]->isChecked()); }

void ReadingCommands::setFullScreen(bool on)
{
    const BusyCursor busy;
    // The caret is kept across the change of layout and put back afterward.
    const int caret = h_.description->textCursor().position();
    CommandRegistry& c = *h_.commands;
    c.setChecked("optReadMode", on);
    // Each view command is checked as the opposite of full screen, so leaving full screen shows
    // all four parts again.
    for (const char* view : {"optViewMainMenu", "optViewMainPanel", "optViewStatusBar", "optTreeView"})
        c.setChecked(view, !on);
    h_.window->menuBar()->setVisible(!on);
    h_.toolBar->setVisible(!on);
    h_.window->statusBar()->setVisible(!on);
    // No border in full screen; leaving it keeps the window maximized.
    h_.window->setWindowFlag(Qt::FramelessWindowHint, on);
    h_.window->showMaximized();
    if (h_.refresh)
        h_.refresh();
    QTextCursor cursor = h_.description->textCursor();
    // characterCount includes the final paragraph separator, so characterCount() − 1 is the last
    // valid caret position.
    cursor.setPosition(std::min(caret, h_.description->document()->characterCount() - 1));
    h_.description->setTextCursor(cursor);
}

void ReadingCommands::applyFullScreenAtStart()
{
    const Settings& s = *h_.settings;
    // Full screen applies at start only when all four parts are switched off in the settings.
    if (!s.boolean(K::ViewMainPanel) && !s.boolean(K::ViewStatusBar) && !s.boolean(K::TreeView)
        && !s.boolean(K::ViewMainMenu))
        setFullScreen(true);
}

// ---------------------------------------------------------------- scrolling, font, colour, splitter

void ReadingCommands::optAutoScrollClick()
{
    // The command is checkable: its checked state after the click decides whether scrolling starts
    // or stops.
    const bool on = (*h_.commands)["optAutoScroll"]->isChecked();
    pnlScrollTime_->setVisible(on);
    if (on) {
        // For example, the slider at 30 gives 4100 − 3000 = 1100 ms per line.
        timer1_.setInterval(reading::scrollInterval(tbScrollTime_->value()));
        timer1_.start();
        // The slider takes focus only when the status bar holding it is visible, which it is not
        // in full screen.
        if (h_.window->statusBar()->isVisible())
            tbScrollTime_->setFocus();
    } else {
        timer1_.stop();
    }
}

void ReadingCommands::optPgDownClick()
{
    h_.description->setFocus();
    // A Page Down key event is sent, so the editor pages just as it would for the real key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(h_.description, &press);
}

void ReadingCommands::optFontSize(bool up)
{
    QFont f = h_.tree->font();
    const int size = f.pointSize();
    const int next = up ? reading::fontSizeUp(size) : reading::fontSizeDown(size);
    // The size stays at the limits: 24 and above cannot grow, and 8 and below cannot shrink, e.g.
    // fontSizeUp(24) is 24 while 23 becomes 24. A font sized in pixels has a pointSize of −1 and
    // is left alone.
    if (next == size || size <= 0)
        return;
    f.setPointSize(next);
    // Unlike optContentsFont, this step is not written to the settings.
    h_.tree->setFont(f);
    h_.selected->setFont(f);
}

void ReadingCommands::optBackColorClick()
{
    const auto colour = prompter().chooseColour(tx(texts::BackgroundColourTitle), h_.description->shownBackground());
    if (!colour)
        return;
    // Both the editor and the panel around it take the colour. The panel needs autoFillBackground
    // to paint its palette's Window colour.
    h_.description->setOwnBackground(*colour);
    QPalette p = h_.descriptionPanel->palette();
    p.setColor(QPalette::Window, *colour);
    h_.descriptionPanel->setPalette(p);
    h_.descriptionPanel->setAutoFillBackground(true);
    h_.settings->setColour(K::ColorOpWin, *colour);
}

void ReadingCommands::optSplitter(bool right)
{
    if (!h_.contentsPanel->isVisible())
        return;
    QList<int> sizes = h_.splitter->sizes();
    if (sizes.size() < 2)
        return;
    // Moves 5 pixels at a time. Left narrows only while the contents are wider than 5; right
    // widens only while the description is at least as wide as the contents. For example, 300|500
    // becomes 305|495, but 500|300 does not change.
    if (!right && sizes[0] > 5) {
        sizes[0] -= 5;
        sizes[1] += 5;
    } else if (right && sizes[1] >= sizes[0]) {
        sizes[0] += 5;
        sizes[1] -= 5;
    } else {
        return;
    }
    h_.splitter->setSizes(sizes);
}

void ReadingCommands::optPopMenuClick()
{
    // The commands' states are updated first, so the menu shows them as they are now. The menu
    // opens at the panel's top-left corner.
    h_.commands->update();
    h_.descriptionMenu->popup(h_.descriptionPanel->mapToGlobal(QPoint(0, 0)));
}

// ---------------------------------------------------------------- bookmarks

void ReadingCommands::spbBMClick()
{
    const bool on = bookmarksOn();
    // The setting follows the button. Turning it on moves at once to the shown record's bookmark.
    h_.settings->setBoolean(K::Bookmarks, on);
    if (on)
        recordArrived();
}

void ReadingCommands::recordLeaving()
{
    ViewerSession& s = *h_.session;
    // Nothing is stored for a closed branch, because its description is not shown.
    if (!s.isOpen() || !bookmarksOn() || s.document().currentClosed())
        return;
    try {
        s.marks().setBookmark(s.document().current(), h_.description->textCursor().position());
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
}

void ReadingCommands::recordArrived()
{
    ViewerSession& s = *h_.session;
    if (!s.isOpen() || !bookmarksOn() || s.document().currentClosed())
        return;
    const int at = s.marks().bookmark(s.document().current());
    // A record kept in the catalogue moves only to a bookmark it has; one
    // kept in the configuration file goes to its entry (0 when none).
    if (at <= 0 && !s.marks().keptInConfigFile())
        return;
    QTextCursor c = h_.description->textCursor();
    // Clamped, so a stored position beyond the end of a shorter text lands on the last caret
    // position.
    c.setPosition(std::clamp(at, 0, h_.description->document()->characterCount() - 1));
    h_.description->setTextCursor(c);
    h_.description->ensureCursorVisible();
}

// ---------------------------------------------------------------- the selection list

void ReadingCommands::catalogueOpened() { fillSelectedList(-1); }

void ReadingCommands::fillSelectedList(int selectRow)
{
    // fillingList_ holds back trSelChange while items are cleared and added.
    fillingList_ = true;
    h_.selected->clear();
    if (h_.session->isOpen())
        for (const ReadingMarks::Entry& e : h_.session->marks().entries()) {
            auto* item = new QTreeWidgetItem(h_.selected, QStringList{e.caption});
            // UserRole holds the ItemID, which trSelChange uses to select the branch; UserRole + 1
            // holds the cID.
            item->setData(0, Qt::UserRole, e.itemId);
            item->setData(0, Qt::UserRole + 1, e.cid);
        }
    // A row of −1, or one out of range, leaves no current item.
    if (selectRow >= 0 && selectRow < h_.selected->topLevelItemCount())
        h_.selected->setCurrentItem(h_.selected->topLevelItem(selectRow));
    fillingList_ = false;
}

void ReadingCommands::bbAddClick()
{
    ViewerSession& s = *h_.session;
    if (!s.isOpen() || !s.document().current())
        return;
    try {
        // add gives the row of the entry, which the refilled list makes current.
        const int row = s.marks().add(s.document().current());
        fillSelectedList(row);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
    // The commands' states are updated whether or not the add succeeded.
    h_.commands->update();
}

bool ReadingCommands::confirmed() const
{
    return prompter().ask(tx(texts::SureQuestion), Buttons::OkCancel, Answer::Ok) == Answer::Ok;
}

void ReadingCommands::bbDelClick()
{
    if (!confirmed())
        return;
    const int row = h_.selected->currentItem() ? h_.selected->indexOfTopLevelItem(h_.selected->currentItem()) : -1;
    try {
        // The row to make current is min(row, count − 2), using the count from before the refill.
        // Removing the last of 5 entries (row 4) selects row 3; any other row keeps its index.
        if (h_.session->marks().removeAt(row))
            fillSelectedList(std::min(row, h_.selected->topLevelItemCount() - 2));
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
}

void ReadingCommands::bbClearClick()
{
    if (!confirmed())
        return;
    try {
        h_.session->marks().clear();
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
    // The list is refilled even when clear threw, so it shows whatever the marks hold now, and the
    // Contents tab is brought forward.
    fillSelectedList(-1);
    h_.tabs->setCurrentIndex(0);
}

void ReadingCommands::trSelChange()
{
    QTreeWidgetItem* item = h_.selected->currentItem();
    ViewerSession& s = *h_.session;
    if (!item || !s.isOpen())
        return;
    CatalogueDocument& doc = s.document();
    const qint32 itemId = item->data(0, Qt::UserRole).toInt();
    const int index = doc.tree().findByItemId(itemId);
    const TreeNode* node = doc.tree().nodeAt(index);
    // A branch closed, or inside a closed one, shows no description.
    const bool blocked = !node || (node->protection & ProtectedView) || doc.tree().IsInsideClosedBranch(index);
    if (blocked) {
        // The description and the password box both hide, so nothing of the closed branch is
        // shown.
        h_.description->hide();
        h_.passwordBox->hide();
        h_.window->statusBar()->showMessage(tx(texts::ParentProtected));
        return;
    }
    h_.window->statusBar()->clearMessage();
    // The branch is selected by the ItemID kept in the item.
    doc.selectItemId(itemId);
    if (h_.refresh)
        h_.refresh();
}

void ReadingCommands::pcContChange()
{
    // Tab 1 is Selected. With entries but no current one, the first entry is made current, and
    // currentItemChanged runs trSelChange; otherwise the current entry is shown directly.
    if (h_.tabs->currentIndex() == 1) {
        if (h_.selected->topLevelItemCount() > 0 && !h_.selected->currentItem())
            h_.selected->setCurrentItem(h_.selected->topLevelItem(0));
        else
            trSelChange();
        h_.selected->setFocus();
    } else {
        // Back on Contents, the tree's current node is shown again in place of the list's entry.
        h_.window->statusBar()->clearMessage();
        if (TreeNode* n = h_.tree->currentNode())
            h_.session->document().select(n);
        if (h_.refresh)
            h_.refresh();
    }
}

void ReadingCommands::optChgTabClick()
{
    // Only when the tabs are shown; index 0 and index 1 swap.
    if (tabsShown())
        h_.tabs->setCurrentIndex(1 - h_.tabs->currentIndex());
}

void ReadingCommands::optViewSelectedClick()
{
    const bool on = tabsShown();
    // Contents is made current whether the tab bar is being shown or hidden.
    h_.tabs->setCurrentIndex(0);
    h_.tabs->tabBar()->setVisible(on);
}

// ---------------------------------------------------------------- files of branches

QString ReadingCommands::linkAwareText() const
{
    // The description's text with each link's target written before its
    // text, in double quotes, as the description's hyperlink fields keep it.
    QString out;
    for (QTextBlock b = h_.description->document()->begin(); b.isValid(); b = b.next()) {
        // The output gets a newline after every block, so fileTarget's end of line falls at a
        // block's end. For example, a link to a.mp3 with the text Song gives "a.mp3"Song.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QString href = f.charFormat().anchorHref();
            if (!href.isEmpty())
                out += u'"' + href + u'"';
            out += f.text();
        }
        out += u'\n';
    }
    return out;
}

void ReadingCommands::openBranchFile()
{
    ViewerSession& s = *h_.session;
    if (!s.isOpen() || s.document().currentClosed())
        return;
    // Relative targets are completed with the folder of the catalogue file.
    const QString folder = QFileInfo(s.document().path()).absolutePath();
    // AnyDot: any target that begins with "." counts as relative.
    const auto target = reading::fileTarget(linkAwareText(), folder, reading::RelativeTarget::AnyDot);
    if (target)
        openWithDesktop(QUrl::fromLocalFile(*target));
}

void ReadingCommands::spbPlayAllSelectedClick()
{
    ViewerSession& s = *h_.session;
    if (!s.isOpen() || s.marks().entries().empty())
        return;
    const QString folder = QFileInfo(s.document().path()).absolutePath();
    QStringList targets;
    const auto entries = s.marks().entries();
    for (int row = 0; row < int(entries.size()); ++row) {
        // Each entry is shown in turn so its description is loaded, then its link target is read
        // from the text shown.
        h_.selected->setCurrentItem(h_.selected->topLevelItem(row));
        s.document().selectItemId(entries[size_t(row)].itemId);
        const auto target = reading::fileTarget(linkAwareText(), folder, reading::RelativeTarget::DotSeparator);
        // One entry without a target, or a closed one, stops the whole play: no playlist is
        // written.
        if (!target || s.document().currentClosed())
            return;
        targets << *target;
    }
    // The playlist goes into the private working folder, never beside the
    // catalogue; the desktop's player for playlists opens it.
    try {
        playlist_ = setFilePath(workingFolder(), QStringLiteral("Temp"), QStringLiteral(".m3u"));
        // Written atomically. A StoreError from naming or writing is reported, and nothing is
        // opened.
        fileops::writeAtomic(playlist_, reading::playlistText(targets));
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
        return;
    }
    openWithDesktop(QUrl::fromLocalFile(playlist_));
}

// ---------------------------------------------------------------- branches to return to

void ReadingCommands::optRememberBranchClick()
{
    const CatalogueDocument& d = h_.session->document();
    // Only with more than one node in the tree and a current branch; otherwise the ItemID
    // remembered before stays.
    if (d.isOpen() && d.tree().count() > 1 && d.current())
        remembered_ = d.current()->itemId;
}

void ReadingCommands::optBackToBranchClick()
{
    CatalogueDocument& d = h_.session->document();
    // The tree follows only when the document could select the remembered ItemID.
    if (d.isOpen() && d.selectItemId(remembered_))
        h_.tree->setCurrentNode(d.current());
}

// ---------------------------------------------------------------- printing

void ReadingCommands::spbPrintClick()
{
    if (!h_.session->isOpen() || h_.session->document().currentClosed())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString());
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer here: the description becomes a PDF file.
        FileRequest request;
        request.kind = FileRequest::Kind::Save;
        request.title = tx(texts::PrintToPdfTitle);
        request.start = QDir::homePath();
        request.filters = QStringList{QStringLiteral("PDF (*.pdf)")};
        const auto choice = prompter().chooseFile(request);
        if (!choice)
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // ".pdf" is added unless the chosen name already ends with it, in any letter case.
        printer.setOutputFileName(choice->path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                                      ? choice->path
                                      : choice->path + QStringLiteral(".pdf"));
    } else {
        QPrintDialog dialog(&printer, h_.window);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The description's document is printed with its own formatting, to a printer or to the PDF
    // file.
    h_.description->document()->print(&printer);
}

// ---------------------------------------------------------------- review only

void ReadingCommands::collapseSelection()
{
    // Text of a review-only catalogue cannot be selected for copying; a hit
    // of the search is still shown selected.
    if (searchSelects_ || !h_.session->isOpen() || !h_.session->document().reviewOnly())
        return;
    QTextCursor c = h_.description->textCursor();
    if (!c.hasSelection())
        return;
    c.clearSelection();
    h_.description->setTextCursor(c);
}

bool ReadingCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Space pages the description down from the tree, the list and the
    // description (the password field keeps its blanks).
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Space pages only without modifiers, and only while the find window is hidden. With the
        // window up, the key reaches the watched widget as usual.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && !(find_ && find_->isVisible())) {
            (*h_.commands)["optPgDown"]->trigger();
            return true;
        }
        // Return in the description repeats the description search while the find window is open
        // in that mode.
        if (key->key() == Qt::Key_Return && watched == h_.description && find_ && find_->isVisible()
            && find_->descriptionsMode()) {
            fdFindTxtFind();
            return true;
        }
    }
    // Focus entering the description closes a contents search. The focus a hit's selection gives
    // the description is exempt, through searchSelects_.
    if (event->type() == QEvent::FocusIn && watched == h_.description && find_ && find_->isVisible()
        && !find_->descriptionsMode() && !searchSelects_)
        find_->close();
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- searches

void ReadingCommands::spbFindClick(bool descriptions)
{
    ViewerSession& s = *h_.session;
    if (!s.isOpen() || !s.document().hasBranches())
        return;
    // Searches run with the Contents tab current.
    h_.tabs->setCurrentIndex(0);
    // The find window is made once and kept. On closing, focus goes back to the description after
    // a description search, else to the tree.
    if (!find_) {
        find_ = new FindWindow(h_.window);
        find_->setObjectName(QStringLiteral("fdFindTxt"));
        connect(find_, &FindWindow::findNextRequested, this, &ReadingCommands::fdFindTxtFind);
        connect(find_, &FindWindow::closed, this, [this] {
            if (find_ && find_->descriptionsMode() && h_.description->isVisible())
                h_.description->setFocus();
            else if (h_.contentsPanel->isVisible())
                h_.tree->setFocus();
        });
    }
    // Closed first, so the mode and text are set before it shows again.
    find_->close();
    find_->setDescriptionsMode(descriptions);
    CatalogueDocument& doc = s.document();
    if (descriptions) {
        // A selection in the description becomes the search text.
        if (h_.description->textCursor().hasSelection())
            find_->setText(h_.description->textCursor().selectedText());
        searched_ = find_->text();
        restartDescriptions();
    } else {
        searched_ = find_->text();
        // The name walk restarts from the current branch's absolute index, or from −1 with none.
        nameSearch_.restart(doc.tree(), doc.current() ? doc.tree().absoluteIndex(doc.current()) : -1);
    }
    find_->show();
    find_->raise();
    find_->activateWindow();
}

void ReadingCommands::restartDescriptions()
{
    const CatalogueDocument& doc = h_.session->document();
    // Starts from the current branch's absolute index (0 without one) and from the caret.
    descriptionSearch_.restart(doc.current() ? doc.tree().absoluteIndex(doc.current()) : 0,
                               h_.description->textCursor().position());
    // options_ keeps the case and word settings the walk began with; direction is not kept.
    options_ = {find_->matchCase(), find_->wholeWord(), false};
}

void ReadingCommands::fdFindTxtFind()
{
    // Find next pressed again while a walk lets events run: that walk goes on.
    if (!find_ || find_->text().isEmpty() || !h_.session->isOpen() || walking_)
        return;
    // The rollback resets walking_ on every way out, including the early returns of both searches.
    const QScopedValueRollback<bool> walking(walking_, true);
    if (find_->descriptionsMode())
        findInDescriptions();
    else
        findInContents();
}

void ReadingCommands::findInContents()
{
    CatalogueDocument& doc = h_.session->document();
    // A changed text restarts from the current branch; the same text goes on after the last hit.
    if (find_->text() != searched_) {
        searched_ = find_->text();
        nameSearch_.restart(doc.tree(), doc.current() ? doc.tree().absoluteIndex(doc.current()) : -1);
    }
    // Not found in a whole lap: the window closes without a message.
    const std::optional<int> hit = nameSearch_.findNext(doc.tree(), searched_);
    if (!hit) {
        find_->close();
        return;
    }
    // The document and the tree are both moved to the hit.
    doc.select(doc.tree().nodeAt(*hit));
    h_.tree->setCurrentNode(doc.current());
    if (h_.refresh)
        h_.refresh();
}

void ReadingCommands::findInDescriptions()
{
    // A change of text, case or whole word restarts the walk. The direction is not among these, so
    // Up and Down can swap between steps without a restart.
    if (find_->text() != searched_ || find_->matchCase() != options_.matchCase
        || find_->wholeWord() != options_.wholeWord) {
        searched_ = find_->text();
        restartDescriptions();
    }
    CatalogueDocument& doc = h_.session->document();
    DescriptionEdit* edit = h_.description;
    const MatchOptions options{find_->matchCase(), find_->wholeWord(), find_->upward()};
    // The shown description as shown; the others from their stored text.
    const DescriptionTextFn textOf = [&doc, edit](const TreeNode* node) -> QString {
        if (node == doc.current())
            return edit->document()->toPlainText();
        const auto rec = doc.recordOf(node);
        // Other branches are searched in their stored RTF converted to plain text; a node without
        // a record gives empty text.
        return rec ? rtfToPlainText(doc.catalog().Table->opis(rec->cID)) : QString();
    };
    // Another branch chosen since the last step: the walk goes on from it.
    if (doc.current() && doc.tree().absoluteIndex(doc.current()) != descriptionSearch_.currentIndex())
        descriptionSearch_.moveTo(doc.tree().absoluteIndex(doc.current()), edit->textCursor().position());
    // Every few branches: the branch about to be searched in the status bar,
    // and the window's events, so that closing the find window ends the
    // walk (as does the catalogue closing or changing meanwhile).  A walk
    // that long hides the description first; a quick hit never blanks it.
    const QPointer<FindWindow> window = find_;
    // The node count at start; a different count later means the tree changed, and the walk stops.
    const int count = doc.tree().count();
    int walked = 0;
    std::optional<HiddenWhileWalking> hidden;
    const CancelFn cancelled = [&] {
        // Runs only every 64th step, e.g. steps 64 and 128. A hit within the first 63 steps never
        // hides the description or lets events run.
        if (++walked % 64 == 0) {
            if (!hidden)
                hidden.emplace(QList<QWidget*>{edit});
            h_.window->statusBar()->showMessage(u' ' + doc.tree().nodeAt(descriptionSearch_.currentIndex())->text);
            QApplication::processEvents();
        }
        // True cancels: the find window deleted or hidden, the catalogue closed, or the tree's
        // node count changed.
        return !window || !window->isVisible() || !h_.session->isOpen() || doc.tree().count() != count;
    };
    SearchHit hit;
    DescriptionSearch::Outcome outcome;
    {
        const BusyCursor busy;
        outcome = descriptionSearch_.findNext(doc.tree(), textOf, searched_, options, &hit, cancelled,
                                              doc.searchCandidates(searched_));
    }
    // The description is shown again before any message or selection.
    hidden.reset();
    // Focus returns to the description unless a hit is about to select text in it.
    if (outcome != DescriptionSearch::Outcome::Found && h_.session->isOpen() && edit->isVisible())
        edit->setFocus();
    if (outcome == DescriptionSearch::Outcome::Cancelled)
        return;
    if (outcome == DescriptionSearch::Outcome::NotFound) {
        QApplication::beep();
        // ValueNotFound, then the quoted text, then ValueNotFoundEnd, as one information message
        // after a beep.
        prompter().message(tx(texts::ValueNotFound) + QStringLiteral(" \"") + searched_ + QStringLiteral("\" ")
                               + tx(texts::ValueNotFoundEnd),
                           Severity::Information);
        return;
    }
    TreeNode* node = doc.tree().nodeAt(hit.nodeIndex);
    h_.window->statusBar()->showMessage(u' ' + node->text);
    qsizetype at = hit.offset;
    if (node != doc.current()) {
        // The stored text and the description's rendering of it may place
        // the hit differently: the description shows the same occurrence.
        const int occurrence = occurrenceOf(textOf(node), searched_, hit.offset, options);
        doc.select(node);
        h_.tree->setCurrentNode(node);
        // The occurrence was counted in the stored text before selecting. The same numbered
        // occurrence is found in the text now shown, so the third match in one is the third match
        // in the other.
        at = nthOccurrence(edit->document()->toPlainText(), searched_, occurrence, options);
    }
    // A negative offset, where the occurrence is not found in the shown text, leaves the selection
    // as it was.
    if (at < 0)
        return;
    // While searchSelects_ is set, collapseSelection and the FocusIn rule do not undo this
    // selection.
    searchSelects_ = true;
    QTextCursor c(edit->document());
    c.setPosition(int(at));
    c.setPosition(int(at + searched_.size()), QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
    edit->setFocus();
    searchSelects_ = false;
    // The next step starts one past the hit going down and at the hit going up, so the same hit is
    // not found twice.
    descriptionSearch_.setPosition(options.backward ? at : at + 1);
    if (h_.refresh)
        h_.refresh();
}

} // namespace folian
