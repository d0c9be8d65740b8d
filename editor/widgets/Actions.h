#pragma once
// Every command of the editor's main window in one registry.  A command has
// one QAction per place it appears (main menu item, context-menu item, tool
// button); they share their enabled and checked state, and a tool button
// carries the button's own object name.
#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>

class QToolBar;

namespace folian {

enum class Cmd {
    // Catalogue
    New, NewFromFile, Open, ClearFilesList, DelObsolete, OpenTutorial, Save, SaveAs, SaveAsRO, CloseCatalog,
    CloseNoSave, DelCatalog, Optimize, CloseSecondCat, Setup, Exit,
    // Contents
    InsBefore, InsAfter, AddChild, DelCat, RenameCat, MakeAutoChildren, PrevBranch, ExpandAll, ExpandNode,
    CollapseAll, CollapseNode, SortAll, SortNode, Pswrd, RestPswrd, RestAllPswrd, FindNode, ContExport,
    ContentsFont, TreeView, Half, CopyNode, PasteNode, SetLevelBadge, Prosr, Scan,
    // Description (hosted editor)
    FindDescr, ExportNote, ImportNote, Print,
    // View
    ViewMainPanel, ViewStatusBar,
    // Help and tray
    About, MainWindow, TrayAbout, TrayExit,
    Count_
};

struct CommandInfo {
    Cmd id;
    const char* menuName;   // main-menu item (or the action itself when no menu item)
    const char* popupName;  // context-menu item, or nullptr
    const char* buttonName; // tool button, or nullptr
    const char* caption;
    const char* hint;
    const char* shortcut;   // portable text, or nullptr
    bool checkable;
};

class Actions : public QObject {
    Q_OBJECT
public:
    explicit Actions(QObject* parent);

    static const CommandInfo& info(Cmd c);

    // The main action (menu item or the button's action).
    QAction* action(Cmd c) const { return main_.value(c); }
    // The context-menu item (nullptr when the command has none).
    QAction* popup(Cmd c) const { return popup_.value(c); }
    QList<QAction*> all(Cmd c) const;

    void setEnabled(Cmd c, bool on);
    bool isEnabled(Cmd c) const;
    void setChecked(Cmd c, bool on);
    bool isChecked(Cmd c) const;

    // Adds the command's tool button to a bar, named as the button.
    QAction* addButton(QToolBar* bar, Cmd c);

    // Every registered action, for lookups by object name.
    QList<QAction*> everyAction() const;
    QAction* byName(const QString& objectName) const;

Q_SIGNALS:
    // Emitted for every trigger; `source` is the QAction that fired (menu,
    // context menu or button), so handlers can tell senders apart.
    void triggered(folian::Cmd c, QAction* source);

private:
    QHash<Cmd, QAction*> main_, popup_;
};

} // namespace folian
