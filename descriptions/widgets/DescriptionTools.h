#pragma once
// Everything the main window embeds for descriptions: the two editors'
// shared context, the formatting bar with its command groups, the ruler,
// the editor context menu popEdit and the items of the menu optDescript.
//
// Embedding:
//   auto* tools = new DescriptionTools(mainWindow, commands, settings);
//   auto* dbrOp = tools->createEditor(1, descriptionPanel);   // and dbrOp2
//   dbrOp->bind(&panel1Record);                               // DescriptionRecord
//   layout->addWidget(tools->bar()); layout->addWidget(tools->ruler());
//   tools->fillDescriptionMenu(optDescript);
//   tools->context()->setTree(1, trCat); ...setSecondCatalogueOpen(...)
#include "descriptions/widgets/DescriptionBar.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionRuler.h"

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace folian {

class CharFormatCommands;
class ClipboardCommands;
class ColorCommands;
class CommandRegistry;
class Settings;
class DescriptionContext;
class EditCommands;
class ParagraphCommands;
class RecordCommands;
class SpellingCommands;
class TextToolCommands;
class ViewCommands;

class Facts;

class DescriptionTools : public QObject {
    Q_OBJECT
public:
    // host parents the bar, the ruler and the menus; the description
    // commands join `commands` (which the host's window carries).  Unless the
    // program has its own, the registry's state function becomes the one of
    // the description commands alone.
    DescriptionTools(QWidget* host, CommandRegistry& commands, Settings& settings);
    ~DescriptionTools() override;

    // Creates the editor of a panel (dbrOp for 1, dbrOp2 for 2) and wires it.
    DescriptionEdit* createEditor(int panel, QWidget* parent);
    // Wires an editor made elsewhere.
    void addEditor(DescriptionEdit* editor);

    DescriptionContext* context() const { return ctx_; }
    DescriptionBar* bar() const { return bar_; }
    DescriptionRuler* ruler() const { return ruler_; }
    QMenu* contextMenu() const { return popEdit_; }

    CharFormatCommands* charFormat() const { return chars_; }
    ColorCommands* colors() const { return colors_; }
    ParagraphCommands* paragraphs() const { return paras_; }
    ViewCommands* view() const { return view_; }
    RecordCommands* records() const { return records_; }
    EditCommands* edit() const { return edit_; }
    SpellingCommands* spelling() const { return spelling_; }
    TextToolCommands* textTools() const { return textTools_; }
    ClipboardCommands* clipboards() const { return clipboards_; }

    // Adds the description commands to the main menu optDescript.
    void fillDescriptionMenu(QMenu* optDescript) const;

    // dbrOpSelectionChange: copies the active editor's state into the bar.
    void syncToolbar();
    // The facts of the description commands (for the program's state function).
    void addFacts(Facts& facts) const;

private:
    void buildBar();
    void buildContextMenu();
    void editorClicked(DescriptionEdit* e, Qt::KeyboardModifiers mods);

    QWidget* host_;
    DescriptionContext* ctx_;
    DescriptionBar* bar_;
    DescriptionRuler* ruler_;
    QMenu* popEdit_ = nullptr;
    CharFormatCommands* chars_;
    ColorCommands* colors_;
    ParagraphCommands* paras_;
    ViewCommands* view_;
    RecordCommands* records_;
    EditCommands* edit_;
    SpellingCommands* spelling_;
    TextToolCommands* textTools_;
    ClipboardCommands* clipboards_;
};

} // namespace folian
