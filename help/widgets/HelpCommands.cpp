/*
 * Registers the five help commands with the registry and binds their handlers. The topic commands
 * go through showTopic, which makes the help window on first use, and the two web commands open
 * their pages in the desktop. The window is given keyGroups as its key source, which walks the
 * menu bar anew each time the keyboard page loads and puts the registry's remaining actions in one
 * last group.
 */
#include "help/widgets/HelpCommands.h"

#include "common/widgets/CommandRegistry.h"
#include "help/WebPages.h"
#include "help/WhatsNew.h"
#include "common/widgets/DesktopOpener.h"
#include "help/widgets/HelpTexts.h"
#include "help/widgets/HelpWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace folian {
namespace {

// clang-format off
const CommandSpec kHelpCommands[] = {
    {"optHelpCont", nullptr, nullptr, "&Contents...", "Contents of the help", "F1", "help-contents", {}},
    {"optKeybHelp", nullptr, nullptr, "&Keyboard commands...", "The keys of the commands", nullptr, "input-keyboard", {}},
    {"optWhatsNew", nullptr, nullptr, "&What's new...", "What is new in this version", nullptr, "help-about", {}},
    {"optNewVersions", nullptr, nullptr, "New &versions on the web...", "The web page of new versions", nullptr, "internet-web-browser", {}},
    {"optCatalogsWeb", nullptr, nullptr, "Ready-made c&atalogues on the web...", "The web page of ready-made catalogues", nullptr, "internet-web-browser", {}},
};
// clang-format on

// The actions of a menu and its sub-menus, in menu order.
void collect(const QMenu* menu, QList<QAction*>& out)
{
    // Separators are skipped and sub-menus are flattened into the same list, so a sub-menu's
    // actions count under its top menu.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            collect(a->menu(), out);
        else
            out << a;
    }
}

} // namespace

HelpCommands::HelpCommands(CommandRegistry& commands, QWidget* window, QMenuBar* menus, help::Book book)
    : QObject(window), commands_(commands), owner_(window), menus_(menus), book_(book)
{
    commands_.add(kHelpCommands);
    commands_.setHandler("optHelpCont", [this] { showTopic(help::kContents); });
    commands_.setHandler("optKeybHelp", [this] { showTopic(help::kKeyboardCommands); });
    commands_.setHandler("optWhatsNew", [this] { showTopic(help::kWhatsNew); });
    commands_.setHandler("optNewVersions", [] { openWithDesktop(help::newVersionsPage()); });
    commands_.setHandler("optCatalogsWeb", [] { openWithDesktop(help::cataloguesPage()); });
}

HelpCommands::~HelpCommands() = default;

void HelpCommands::fillHelpMenu(QMenu* helpMenu) const
{
    // The viewer's Help menu leaves out what's new.
    if (book_ == help::Book::Editor)
        commands_.addToMenu(helpMenu, {"optHelpCont", "optKeybHelp", "optWhatsNew", nullptr, "optNewVersions",
                                       "optCatalogsWeb", nullptr});
    else
        commands_.addToMenu(helpMenu, {"optHelpCont", "optKeybHelp", nullptr, "optNewVersions", "optCatalogsWeb",
                                       nullptr});
}

void HelpCommands::showTopic(int topic)
{
    // window_ is a QPointer, so a window that was destroyed reads as null and a new one, owned by
    // owner_, is made.
    if (!window_) {
        window_ = new HelpWindow(book_, owner_);
        window_->setKeyGroups([this] { return keyGroups(); });
    }
    window_->showTopic(topic);
}

bool HelpCommands::showWhatsNewIfUpgraded(const QString& storedVersion, const QString& programVersion)
{
    // Returns whether the what's-new topic was shown.
    if (!help::whatsNewDue(storedVersion, programVersion))
        return false;
    showTopic(help::kWhatsNew);
    return true;
}

QList<help::KeyGroup> HelpCommands::keyGroups() const
{
    QList<help::KeyGroup> groups;
    QSet<QAction*> listed;
    if (menus_) {
        for (QAction* top : menus_->actions()) {
            // Top-level items without a menu form no group.
            if (!top->menu())
                continue;
            // The title keeps its "&"; keyboardTablesHtml strips it when writing the page.
            help::KeyGroup g{top->text(), {}};
            collect(top->menu(), g.actions);
            for (QAction* a : g.actions)
                listed.insert(a);
            groups << g;
        }
    }
    // Commands reached by their keys alone.
    help::KeyGroup other{tx(texts::HelpOtherCommands), {}};
    // Registry actions found in no menu go to the last group, which is added even when empty;
    // keyboardTablesHtml leaves out groups without keys.
    for (QAction* a : commands_.actions())
        if (!listed.contains(a))
            other.actions << a;
    groups << other;
    return groups;
}

} // namespace folian
