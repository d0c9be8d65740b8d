#pragma once
// The description editor's text tools and calculator: sort and join lines,
// upper/lower case, match brackets, convert to Symbol, insert date/time and
// special characters, add the result to an expression or replace the
// expression by it.  Text is moved as document fragments in memory; the
// system clipboard ends holding what the tool inserted, as users expect.
#include "descriptions/TextTools.h"

#include <QObject>

class QMenu;

namespace folian {

class DescriptionBar;
class DescriptionContext;
class DescriptionEdit;

class TextToolCommands : public QObject {
    Q_OBJECT
public:
    // Registers the commands in the context's registry and handles them.
    explicit TextToolCommands(DescriptionContext* ctx);

    // The tools' sub-menus "Lines", "Insert" and "Calculator" in a menu.
    void fillMenu(QMenu* menu) const;
    // The tools that act on the selection, in the editor's context menu.
    void fillContextMenu(QMenu* menu) const;
    // The tool bar tbTools of the formatting bar.
    void addButtons(DescriptionBar* bar) const;

    void optLinesSortClick();
    void optLinesJoinClick();
    void toCaseClick(descr::LetterCase to);
    void spbMatchBracketsClick();
    void optToSmbClick();
    // The menu items: into whichever editor has the focus (main first).
    void optInsDateTimeClick(descr::DateTimeChoice choice);
    // The tool button: always into the main panel's editor, the remembered choice.
    void spbInsCurrDTClick();
    descr::DateTimeChoice rememberedDateTime() const { return remembered_; }
    void insertSpecialClick(QChar c);
    void calculatorClick(bool addResult);
    void spbInsTableClick();
    // Pattern files are read whole; larger ones are refused.
    static constexpr qint64 kMaxPatternBytes = 16 * 1024 * 1024;

private:
    // The editor an insert goes to: main editor if focused, else the second one.
    DescriptionEdit* focusedEditor() const;
    // The active editor when it may be edited and has a selection.
    DescriptionEdit* selectionEditor() const;
    void insertPlain(DescriptionEdit* e, const QString& text);
    void sortFormattedLines(DescriptionEdit* e);

    DescriptionContext* ctx_;
    descr::DateTimeChoice remembered_ = descr::DateTimeChoice::DateTime;
};

} // namespace folian
