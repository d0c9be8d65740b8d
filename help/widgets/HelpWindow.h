#pragma once
// The help window of both programs: the book's pages in a text browser
// with Back, Forward, Contents and a find box.  One window per program,
// opened at a topic by F1, the Help menu and dialogs' help buttons; closing
// only hides it.  Links to other pages of the book stay in the window;
// web and mail addresses open in the desktop's programs.
#include "help/HelpTopics.h"
#include "help/KeyboardCommands.h"

#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QTextBrowser;

namespace folian {

class HelpBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(help::Book book, QWidget* parent = nullptr);
    ~HelpWindow() override;

    help::Book book() const { return book_; }

    // Shows the window at a topic number (the contents for an unknown one)
    // and brings it to the front.
    void showTopic(int topic);

    // The program's keys for the keyboard-commands page; asked each time
    // that page is shown, so it lists the keys as they are set then.
    void setKeyGroups(std::function<QList<help::KeyGroup>()> source);

    QTextBrowser* browser() const;
    // The page shown (with its anchor).
    QUrl currentUrl() const;

private:
    void follow(const QUrl& link);
    void findNext();
    void pageChanged();

    help::Book book_;
    HelpBrowser* browser_;
    QAction* back_;
    QAction* forward_;
    QAction* contents_;
    QLineEdit* find_;
};

} // namespace folian
