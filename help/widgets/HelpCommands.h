#pragma once
// The Help menu's commands, for either program: the help's contents (F1),
// the keyboard commands, what's new, and the maker's two web pages (new
// versions, ready-made catalogues) opened in the desktop's browser.  The
// help window is made on first use; its keyboard page lists the keys of the
// program's menus as they are set when it is shown.
#include "help/HelpTopics.h"
#include "help/KeyboardCommands.h"
#include "help/widgets/HelpWindow.h"

#include <QObject>
#include <QPointer>

class QMenu;
class QMenuBar;
class QWidget;

namespace folian {

class CommandRegistry;

class HelpCommands : public QObject {
    Q_OBJECT
public:
    // window carries the registry's actions and the menu bar the keyboard
    // page reads.
    HelpCommands(CommandRegistry& commands, QWidget* window, QMenuBar* menus, help::Book book);
    ~HelpCommands() override;

    // The help items of a Help menu (the About item is the program's).
    void fillHelpMenu(QMenu* help) const;

    // Opens the help window at a topic.
    void showTopic(int topic);
    HelpWindow* helpWindow() const { return window_; }

    // At start: opens what's new when the program's version differs from the
    // one that last ran (the setting UEVers), a first run excepted.
    bool showWhatsNewIfUpgraded(const QString& storedVersion, const QString& programVersion);

private:
    QList<help::KeyGroup> keyGroups() const;

    CommandRegistry& commands_;
    QWidget* owner_;
    QPointer<QMenuBar> menus_;
    help::Book book_;
    QPointer<HelpWindow> window_;
};

} // namespace folian
