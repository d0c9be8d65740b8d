#pragma once
// Finding in the editor: the find window in its two modes (optFindNote:
// the descriptions of the active catalogue, branch by branch from the caret;
// optFindNode: the branch names of its tree), Find next from the window or
// from Enter in a description while the window shows, and Search & replace
// inside the current description (optFindRepl).  The walks themselves are
// DescriptionSearch and NameSearch; this group feeds them the texts, shows
// their hits and says when nothing was found.
#include "common/widgets/FindWindow.h"
#include "descriptions/widgets/ReplaceWindow.h"
#include "tree/CatalogueSearch.h"

#include <QObject>
#include <QPointer>

namespace folian {

class CataloguePanel;
class DescriptionContext;
class EditorHost;

class FindCommands : public QObject {
    Q_OBJECT
public:
    FindCommands(EditorHost& host, DescriptionContext& context, QWidget* window, QObject* parent);

    // Handlers.
    void spbFindClick(bool descriptions);
    void fdFindTxtFind();
    void spbFindReplClick();

    FindWindow* findWindow() const { return find_; }
    ReplaceWindow* replaceWindow() const { return replace_; }
    bool findShowing() const;

private:
    void editorClicked(int panel);
    void restartDescriptions();
    void findInDescriptions();
    void findInNames();
    void applyTransparency(QWidget* w);

    EditorHost& host_;
    DescriptionContext& ctx_;
    QWidget* window_;
    QPointer<FindWindow> find_;
    QPointer<ReplaceWindow> replace_;
    DescriptionSearch descriptions_;
    NameSearch names_;
    int searched_ = 1;        // the panel searched
    QString remembered_;      // the text of the running search
    MatchOptions options_;    // the options of the running search
    bool walking_ = false;    // a Find next step is running
};

} // namespace folian
