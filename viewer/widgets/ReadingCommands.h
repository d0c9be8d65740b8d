#pragma once
// The viewer's reading aids as one command group: full screen, auto scroll
// with its speed bar, page down, the contents font steps, the background
// colour, the splitter steps, the description's context-menu key,
// bookmarks, the selection list and its tab, opening a branch's file and
// playing the selection, remembering a branch, printing, the two searches
// and the review-only restriction on selecting text.
//
// The main window hands over its parts (ReadingHost); the commands live in
// the window's registry like all others (readingCommands()).
#include "common/widgets/CommandRegistry.h"
#include "tree/CatalogueSearch.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <span>

class QMainWindow;
class QMenu;
class QPushButton;
class QSlider;
class QSplitter;
class QTabWidget;
class QTreeWidget;

namespace folian {

class CatalogTree;
class DescriptionEdit;
class FindWindow;
class PasswordBox;
class Settings;
class TreeNode;
class ViewerSession;

std::span<const CommandSpec> readingCommands();

struct ReadingHost {
    QMainWindow* window = nullptr;
    CommandRegistry* commands = nullptr;
    Settings* settings = nullptr;
    ViewerSession* session = nullptr;
    CatalogTree* tree = nullptr;
    DescriptionEdit* description = nullptr;
    QTabWidget* tabs = nullptr;      // pcCont
    QTreeWidget* selected = nullptr; // trSel
    QSplitter* splitter = nullptr;   // Splitter1
    QWidget* contentsPanel = nullptr;    // pnlCat
    QWidget* descriptionPanel = nullptr; // pnlOp
    QWidget* toolBar = nullptr;          // cbMainPanel
    PasswordBox* passwordBox = nullptr;
    QWidget* scopeBox = nullptr;         // cbColExp
    QMenu* descriptionMenu = nullptr;    // popEdit
    // The window's view follows the catalogue state (panels, password box, commands).
    std::function<void()> refresh;
};

class ReadingCommands : public QObject {
    Q_OBJECT
public:
    explicit ReadingCommands(const ReadingHost& host);
    ~ReadingCommands() override;

    // A catalogue was opened (or failed to): the selection list is shown again.
    void catalogueOpened();
    // Start-up: with the menus, the tool bar, the status bar and the contents
    // all hidden the window starts in full screen.
    void applyFullScreenAtStart();
    // Closing: the bookmark button and the tabs decide what is kept.
    bool bookmarksOn() const;
    bool tabsShown() const;

    // The parts, for tests.
    QSlider* speedBar() const { return tbScrollTime_; }
    QTimer& scrollTimer() { return timer1_; }
    FindWindow* findWindow() const;
    qint32 rememberedBranch() const { return remembered_; }
    // Where "Play all selected" wrote its playlist (empty before).
    QString playlistPath() const { return playlist_; }

    // Handlers named as the commands.
    void optReadModeClick();
    void optAutoScrollClick();
    void optPgDownClick();
    void optFontSize(bool up);
    void optBackColorClick();
    void optSplitter(bool right);
    void optPopMenuClick();
    void spbBMClick();
    void bbAddClick();
    void bbDelClick();
    void bbClearClick();
    void optChgTabClick();
    void optViewSelectedClick();
    void openBranchFile();
    void spbPlayAllSelectedClick();
    void optRememberBranchClick();
    void optBackToBranchClick();
    void spbPrintClick();
    void spbFindClick(bool descriptions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void buildCommands();
    void setFullScreen(bool on);
    void fillSelectedList(int selectRow);
    void pcContChange();
    void trSelChange();
    void recordLeaving();
    void recordArrived();
    void collapseSelection();
    QString linkAwareText() const;
    void fdFindTxtFind();
    void findInContents();
    void findInDescriptions();
    void restartDescriptions();
    bool confirmed() const;

    ReadingHost h_;
    QTimer timer1_;
    QWidget* pnlScrollTime_ = nullptr;
    QSlider* tbScrollTime_ = nullptr;
    QPushButton* bbToSel_ = nullptr;
    QPointer<FindWindow> find_;
    DescriptionSearch descriptionSearch_;
    NameSearch nameSearch_;
    QString searched_;
    MatchOptions options_;
    qint32 remembered_ = 0;
    QString playlist_;
    bool fillingList_ = false;
    bool searchSelects_ = false;
    bool walking_ = false; // a Find next step is running
};

} // namespace folian
