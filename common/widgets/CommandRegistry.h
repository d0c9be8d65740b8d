#pragma once
// Every command of a program is one QAction in one registry: the main menu,
// the context menus and the tool bars show that same action, so its enabled
// and checked state, caption and shortcut cannot drift apart.  A command is
// known by all the names its places carry (menu item, context-menu item,
// tool button), so any of them finds it.
//
// Enabling is computed in one place: the program's state function says which
// facts hold now (a catalogue is open, the branch is not closed, text is
// selected, ...), and every command is enabled exactly when the facts it
// needs hold.  Widgets that are no actions (the font box, the spacing spins)
// are bound to facts the same way.
#include <QObject>
#include <QPointer>
#include <QAnyStringView>
#include <QString>

#include <functional>
#include <span>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace folian {

// What commands can need.  Facts hold for the active panel and its
// description unless they say otherwise.
enum class Fact {
    CatalogueOpen,      // a catalogue is open
    MainOpen,           // a catalogue is open in the main panel
    Editable,           // ... and it is not review only
    HasBranches,        // its tree has branches (the command switch)
    BranchOpen,         // a branch is current and not closed (the context-menu state)
    SeveralBranches,    // more than one branch (the last one is never deleted)
    Unsaved,            // something to save
    SecondOpen,         // a catalogue is open in the second panel
    HasRecentFiles,     // the recent-files list is not empty
    TutorialExists,     // the tutorial catalogue was found
    PreviousBranch,     // the previous branch can be shown again
    Minimised,          // the window is minimised to the tray
    RecordShown,        // a description is shown
    DescriptionsEditable, // descriptions of the shown catalogue may change
    CanEditText,        // the shown description may be edited
    CanFormat,          // ... and it is shown as formatted text
    TextSelected,       // at least one character is selected
    CanUndo,
    CanRedo,
    HasBackground,      // the description has an individual background colour
    AttachmentAtCaret,  // an embedded file is next to the caret
    BranchUnlocked,     // a branch is current and has no active password
    BranchLifted,       // the current branch's password is lifted
    PasswordsLifted,    // a password of the active catalogue was lifted
    BranchCopied,       // the local branch clipboard holds a branch
    LinkBack,           // the active panel's link history can go back
    LinkForward,        // ... and forward
    BranchHasChildren,  // the current branch has children and is not closed
    Later,              // never holds: the command arrives with a later stage
    Count_
};

// A set of facts.
class Facts {
public:
    constexpr Facts() = default;
    constexpr Facts(Fact f) : bits_(quint64(1) << int(f)) {}
    constexpr Facts operator|(Facts o) const { return Facts(bits_ | o.bits_); }
    constexpr bool contains(Facts o) const { return (bits_ & o.bits_) == o.bits_; }
    constexpr bool operator==(const Facts&) const = default;
    void set(Fact f, bool on)
    {
        const quint64 bit = quint64(1) << int(f);
        bits_ = on ? bits_ | bit : bits_ & ~bit;
    }

private:
    constexpr explicit Facts(quint64 bits) : bits_(bits) {}
    quint64 bits_ = 0;
};
constexpr Facts operator|(Fact a, Fact b) { return Facts(a) | Facts(b); }

struct CommandSpec {
    const char* name;       // the action's object name: the main-menu item, or the
                            // one place the command has
    const char* popupName;  // its context-menu item, or nullptr
    const char* buttonName; // its tool button, or nullptr
    const char* caption;    // built-in caption (keyed "Commands"/name); nullptr: set at run time
    const char* hint;       // built-in hint, the tool tip (keyed "Hints"/name)
    const char* shortcut;   // portable key text, or nullptr
    const char* icon;       // freedesktop icon name, or nullptr
    Facts needs;            // enabled exactly when these hold
    bool checkable = false;
    bool textButton = false; // its tool button shows the caption, not the icon
};

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    // Shortcuts work anywhere in `window`, which carries every action.
    explicit CommandRegistry(QWidget* window);
    ~CommandRegistry() override;

    // Registers commands; their captions, hints and icons are set at once.
    void add(std::span<const CommandSpec> specs);

    // The command known by this name (any of its places), or nullptr.
    QAction* action(QAnyStringView name) const;
    // The command that must exist.
    QAction* operator[](const char* name) const;
    QList<QAction*> actions() const;
    const CommandSpec* spec(const QAction* a) const;

    // What the command does; every command that can be enabled has one.
    void setHandler(const char* name, std::function<void()> handler);
    bool hasHandler(const QAction* a) const;

    // A tool button for the command, named as the command's button.
    QToolButton* button(const char* name, QWidget* parent);
    // The command's tool button added to a bar.
    QToolButton* addButton(QToolBar* bar, const char* name);
    // Commands in a menu; nullptr adds a separator.
    void addToMenu(QMenu* menu, std::initializer_list<const char*> names);

    // A widget enabled exactly when `needs` hold.
    void bindWidget(QWidget* widget, Facts needs);

    // The state function and the update that applies it to every command.
    void setStateSource(std::function<Facts()> source);
    bool hasStateSource() const { return bool(source_); }
    void update();
    Facts facts() const { return facts_; }
    // Whether a command would be enabled with these facts.
    bool enabledWith(const QAction* a, Facts facts) const;

    // Checks or unchecks without running the handler.
    void setChecked(const char* name, bool on);

    // Captions and hints again from the interface texts.
    void retranslate();

    // "key: name, name" for every key that more than one command carries.
    QStringList shortcutConflicts() const;

Q_SIGNALS:
    void updated();

private:
    struct Entry {
        CommandSpec spec;
        QAction* action;
        std::function<void()> handler;
    };
    Entry* entry(const QAction* a);
    const Entry* entry(const QAction* a) const;

    QWidget* window_;
    std::vector<Entry> entries_;
    std::vector<std::pair<QPointer<QWidget>, Facts>> widgets_;
    std::function<Facts()> source_;
    Facts facts_;
    bool updating_ = false;
};

// Uses the desktop's icon theme for command pictures, with the Breeze theme
// where it has no picture (or there is no desktop theme).  Call before
// commands are registered.
void useDesktopIcons();

} // namespace folian
