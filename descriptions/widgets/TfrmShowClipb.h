#pragma once
// The clipboard window: page 0 shows what the system clipboard holds, pages
// 1 to 5 the additional clipboards.  Non-modal; its menu "Operations" holds
// the registry's Clear current, Clear all and Paste from N.
#include <QWidget>

class QLabel;
class QMenuBar;
class QTabWidget;
class QTextBrowser;
class QTextEdit;

namespace folian {

class CommandRegistry;
namespace descr {
class AdditionalClipboards;
}

class TfrmShowClipb : public QWidget {
    Q_OBJECT
public:
    TfrmShowClipb(descr::AdditionalClipboards& clipboards, CommandRegistry& commands, QWidget* parent = nullptr);

    // The page shown: 0 the system clipboard, 1..5 the additional ones.
    int currentPage() const;
    void setCurrentPage(int page);
    // Shows the system clipboard's content again.
    void refreshSystemPage();

private:
    QTabWidget* pcClpb_;
    QTextBrowser* clbV_;
    QTextEdit* rre_[5];
};

} // namespace folian
