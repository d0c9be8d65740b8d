/*
 * Registers every editor command from one table whose rows follow the Cmd enum order, so a row is
 * found by its enum value. For each row the constructor makes a main action with the row's
 * shortcut. Rows with a popup name also get a context-menu action without a shortcut. Every action
 * emits triggered with its command and itself as the source. setEnabled and setChecked set both
 * actions of a command, and checkable pairs also mirror each other through toggled. A tool button
 * reuses the main action and takes the button's object name. byName searches the actions by object
 * name.
 */
#include "Actions.h"

#include <QToolBar>
#include <QToolButton>

#include <array>

namespace folian {
namespace {

// clang-format off
const std::array<CommandInfo, size_t(Cmd::Count_)> kCommands = {{
    {Cmd::New, "optNew", nullptr, "spbNew", "&New", "New catalogue", "Ctrl+N", false},
    {Cmd::NewFromFile, "optNewFromFile", nullptr, "spbNewFromFile", "From file...", "New catalogue from text file", "Ctrl+Shift+N", false},
    {Cmd::Open, "optOpen", nullptr, "spbOpen", "&Open...", "Open catalogue", "Ctrl+O", false},
    {Cmd::ClearFilesList, "optClearFilesList", nullptr, nullptr, "Clear list...", "Clear the list of recent catalogues", nullptr, false},
    {Cmd::DelObsolete, "optDelObsolete", nullptr, nullptr, "Delete obsolete", "Remove catalogues that no longer exist from the list", nullptr, false},
    {Cmd::OpenTutorial, "optOpenTutorial", nullptr, nullptr, "Tutorial...", "Open the tutorial catalogue", nullptr, false},
    {Cmd::Save, "optSave", nullptr, "spbSave", "&Save", "Save catalogue", "Ctrl+S", false},
    {Cmd::SaveAs, "optSaveAs", nullptr, nullptr, "Save &as...", "Save catalogue under another name", nullptr, false},
    {Cmd::SaveAsRO, "optSaveAsRO", nullptr, nullptr, "Save as \"review only\"...", "Save a copy that can only be read", nullptr, false},
    {Cmd::CloseCatalog, "optCloseCatalog", nullptr, nullptr, "&Close", "Close catalogue", nullptr, false},
    {Cmd::CloseNoSave, "optCloseNoSave", nullptr, "spbCloseNoSave", "Cancel all changes", "Cancel all changes since the last save", nullptr, false},
    {Cmd::DelCatalog, "optDelCatalog", nullptr, nullptr, "&Delete...", "Delete a catalogue", nullptr, false},
    {Cmd::Optimize, "optOptimize", nullptr, "spbOptimize", "Optimi&ze", "Optimize catalogue", nullptr, false},
    {Cmd::CloseSecondCat, "spbCloseSecondCat", nullptr, nullptr, "Close", "Close the second catalogue", nullptr, false},
    {Cmd::Setup, "optSetup", nullptr, "spbSetup", "Se&tup...", "Setup", nullptr, false},
    {Cmd::Exit, "optExit", nullptr, nullptr, "E&xit", "Exit", "Alt+X", false},

    {Cmd::InsBefore, "optInsBefore", "poptInsBefore", "spbInsBefore", "&Insert before", "Insert before", "Ctrl+Alt+B", false},
    {Cmd::InsAfter, "optInsAfter", "poptInsAfter", "spbInsAfter", "&Add to end", "Add to end", "Ctrl+Alt+L", false},
    {Cmd::AddChild, "optAddChild", "poptAddChild", "spbAddChild", "A&dd child", "Add child", "Alt+Ins", false},
    {Cmd::DelCat, "optDelCat", "poptDelCat", "spbDelCat", "D&elete", "Delete branch", "Alt+Del", false},
    {Cmd::RenameCat, "optRenameCat", "poptRenameCat", nullptr, "&Rename", "Rename branch", "F2", false},
    {Cmd::MakeAutoChildren, "optMakeAutoChildren", nullptr, nullptr, "MakeAutoChildren", "Children from the selected lines", "Ctrl+Alt+Shift+A", false},
    {Cmd::PrevBranch, "optPrevBranch", "poptPrevBranch", "spbPrevBranch", "Prev&ious branch", "Previous branch (Ctrl+G)", "Ctrl+G", false},
    {Cmd::ExpandAll, "optExpandAll", "poptExpandAll", nullptr, "All", "Expand all", nullptr, false},
    {Cmd::ExpandNode, "optExpandNode", "poptExpandNode", "spbExpand", "Selected branch", "Expand branch (F4)", nullptr, false},
    {Cmd::CollapseAll, "optCollapseAll", "poptCollapseAll", nullptr, "All", "Collapse all", nullptr, false},
    {Cmd::CollapseNode, "optCollapseNode", "poptCollapseNode", "spbCollapse", "Selected branch", "Collapse branch (F5)", nullptr, false},
    {Cmd::SortAll, "optSortAll", "poptSortAll", nullptr, "All", "Sort all", nullptr, false},
    {Cmd::SortNode, "optSortNode", "poptSortNode", "spbSort", "Selected branch", "Sort branch (F6)", nullptr, false},
    {Cmd::Pswrd, "optPswrd", "poptPswrd", "spbPswrd", "Close branch...", "Close branch with a password", nullptr, false},
    {Cmd::RestPswrd, "optRestPswrd", "poptRestPswrd", "spbRestPswrd", "Restore password", "Restore the password of the branch", nullptr, false},
    {Cmd::RestAllPswrd, "optRestAllPswrd", "poptRestAllPswrd", "spbRestAllPswrd", "Restore all passwords", "Restore all passwords", nullptr, false},
    {Cmd::FindNode, "optFindNode", "poptFindNode", "spbFind", "&Find branch...", "Find branch", nullptr, false},
    {Cmd::ContExport, "optContExport", "poptContExport", nullptr, "Export contents...", "Export the contents as text", nullptr, false},
    {Cmd::ContentsFont, "optContentsFont", "poptContentsFont", "spbFont", "&Font...", "Contents font", nullptr, false},
    {Cmd::TreeView, "optTreeView", "poptTreeView", "spbTreeView", "Con&tents panel", "Contents View/Hide (Alt+H)", "Alt+H", true},
    {Cmd::Half, "spbHalf", nullptr, nullptr, "50/50", "Both catalogues half and half", nullptr, false},
    {Cmd::CopyNode, "optCopyNode", "poptCopyNode", "spbCopyNode", "Copy branch", "Copy branch", nullptr, false},
    {Cmd::PasteNode, "optPasteNode", "poptPasteNode", "spbPasteNode", "Paste branch", "Paste branch", nullptr, false},
    {Cmd::SetLevelBadge, "optSetLevelBadge", nullptr, "spbSetLevelBadge", "Set badge for the level", "Set current badge for all level", nullptr, false},
    {Cmd::Prosr, "optProsr", "poptProsr", "spbProsr", "Overdue returns", "Overdue returns (F11)", nullptr, true},
    {Cmd::Scan, "optScan", nullptr, "spbScan", "Disk scanning...", "Folder listing into the description", nullptr, false},

    {Cmd::FindDescr, "optFindNote", "poptFindOpis", "spbFindDescr", "Find in descriptions...", "Find in descriptions", "Ctrl+F", false},
    {Cmd::ExportNote, "optExportNote", "poptExportNote", "spbExportToRTF", "Export description...", "Export description", nullptr, false},
    {Cmd::ImportNote, "optImportNote", "poptImportNote", "spbImportNote", "Import description...", "Import description", nullptr, false},
    {Cmd::Print, "optPrintNote", "poptPrint", "spbPrint", "&Print...", "Print description", "Ctrl+P", false},

    {Cmd::ViewMainPanel, "optViewMainPanel", nullptr, nullptr, "&Main panel", "Main tool bar", nullptr, true},
    {Cmd::ViewStatusBar, "optViewStatusBar", nullptr, nullptr, "&Status panel", "Status bar", nullptr, true},

    {Cmd::About, "optAbout", nullptr, nullptr, "&About...", "About Folian", nullptr, false},
    {Cmd::MainWindow, "poptMainWindow", nullptr, nullptr, "Show FoliAn", "Show the main window", nullptr, false},
    {Cmd::TrayAbout, "poptAbout", nullptr, nullptr, "About...", "About Folian", nullptr, false},
    {Cmd::TrayExit, "poptExit", nullptr, nullptr, "Exit", "Exit", nullptr, false},
}};
// clang-format on

QAction* makeAction(QObject* parent, const CommandInfo& ci, const char* name, bool withShortcut)
{
    // Captions and hints are read as UTF-8, object names and shortcuts as Latin-1.
    auto* a = new QAction(QString::fromUtf8(ci.caption), parent);
    a->setObjectName(QString::fromLatin1(name));
    // The hint serves both as the status-bar text and as the tooltip.
    a->setStatusTip(QString::fromUtf8(ci.hint));
    a->setToolTip(QString::fromUtf8(ci.hint));
    a->setCheckable(ci.checkable);
    // Only the main action gets the shortcut, so one key sequence is never bound to two actions.
    // The text is in portable form, such as "Ctrl+Shift+N".
    if (withShortcut && ci.shortcut)
        a->setShortcut(QKeySequence(QString::fromLatin1(ci.shortcut)));
    return a;
}

} // namespace

// This indexing relies on row i having id i: Cmd::Open is 2, so it reads kCommands[2]. The
// constructor asserts that layout.
const CommandInfo& Actions::info(Cmd c) { return kCommands[size_t(c)]; }

Actions::Actions(QObject* parent) : QObject(parent)
{
    for (const CommandInfo& ci : kCommands) {
        // The assert catches a row placed out of enum order, but only in builds where Q_ASSERT is
        // active.
        Q_ASSERT(size_t(ci.id) == size_t(&ci - kCommands.data()));
        // Rows without a menu item use the action's own name as menuName, such as
        // "spbCloseSecondCat".
        QAction* m = makeAction(this, ci, ci.menuName, true);
        main_.insert(ci.id, m);
        // The lambda captures the id and the action, so handlers learn both the command and which
        // action fired it.
        connect(m, &QAction::triggered, this, [this, id = ci.id, m] { Q_EMIT triggered(id, m); });
        if (ci.popupName) {
            QAction* p = makeAction(this, ci, ci.popupName, false);
            // The context-menu text drops '&', so "&Insert before" appears as "Insert before",
            // with no mnemonic.
            p->setText(QString::fromUtf8(ci.caption).remove(u'&'));
            popup_.insert(ci.id, p);
            connect(p, &QAction::triggered, this, [this, id = ci.id, p] { Q_EMIT triggered(id, p); });
            // Each action sets the other's check state. The exchange stops after one round,
            // because QAction emits toggled only when its state actually changes.
            if (ci.checkable) {
                connect(m, &QAction::toggled, p, &QAction::setChecked);
                connect(p, &QAction::toggled, m, &QAction::setChecked);
            }
        }
    }
}

// The main action comes first, then the context-menu action if there is one.
QList<QAction*> Actions::all(Cmd c) const
{
    QList<QAction*> out{main_.value(c)};
    if (QAction* p = popup_.value(c))
        out << p;
    return out;
}

void Actions::setEnabled(Cmd c, bool on)
{
    for (QAction* a : all(c))
        a->setEnabled(on);
}

// Only the main action is read; setEnabled always sets both, so they agree.
bool Actions::isEnabled(Cmd c) const { return main_.value(c)->isEnabled(); }

void Actions::setChecked(Cmd c, bool on)
{
    for (QAction* a : all(c)) {
        // The blocker keeps a programmatic check from emitting toggled. That stops the mirror
        // connections and any outside handlers, and every action is set directly instead.
        const QSignalBlocker block(a);
        a->setChecked(on);
    }
}

bool Actions::isChecked(Cmd c) const { return main_.value(c)->isChecked(); }

QAction* Actions::addButton(QToolBar* bar, Cmd c)
{
    // The button shares the main action, so it follows that action's enabled and checked state and
    // fires triggered with the main action as source.
    QAction* a = main_.value(c);
    bar->addAction(a);
    // The bar may create no widget for the action, so the button is renamed only when one exists.
    if (QWidget* w = bar->widgetForAction(a)) {
        const CommandInfo& ci = info(c);
        // A command without a button name, such as ClearFilesList, names its button after the menu
        // item ("optClearFilesList").
        w->setObjectName(QString::fromLatin1(ci.buttonName ? ci.buttonName : ci.menuName));
    }
    return a;
}

QList<QAction*> Actions::everyAction() const
{
    // All main actions come first, then all context-menu actions. Within each group the order
    // follows the hash, not the table.
    QList<QAction*> out = main_.values();
    out += popup_.values();
    return out;
}

// The search is linear and returns the first action with that name, or nullptr when none matches.
// Tool buttons' own names are set on their widgets, not on actions, so those names are found only
// where they are an action's name, such as "spbHalf".
QAction* Actions::byName(const QString& objectName) const
{
    for (QAction* a : everyAction())
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

} // namespace folian
