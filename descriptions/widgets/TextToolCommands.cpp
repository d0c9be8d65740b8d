/*
 * Registers the description editor's text tools in the context's command registry, binds each
 * command name to a handler, and places the commands in menus, the context menu and toolbars. Most
 * handlers first pick an editor: selectionEditor for selection tools, focusedEditor or a fixed
 * panel for inserts. They then change the document through a QTextCursor or a descr helper,
 * reselect or place the caret, and call markModified. Inserts go through insertPlain, which also
 * puts the inserted text on the system clipboard. remembered_ carries the last date/time choice
 * from the menu items to the tool button.
 */
#include "descriptions/widgets/TextToolCommands.h"

#include "common/Clock.h"
#include "common/widgets/CommandRegistry.h"
#include "common/Prompter.h"
#include "descriptions/Calculator.h"
#include "descriptions/DescriptionClipboard.h"
#include "descriptions/DocumentTextTools.h"
#include "descriptions/widgets/DescriptionBar.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionTexts.h"
#include "descriptions/widgets/TextToolTexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTextCursor>

namespace folian {
namespace {

using F = Fact;

// clang-format off
const CommandSpec kCommands[] = {
    {"optLinesSort", "poptLinesSort", "spbLinesSort", "Sort lines", "Sort the selected lines", "Ctrl+Shift+S", "view-sort-ascending", F::CanEditText | F::TextSelected},
    {"optLinesJoin", "poptLinesJoin", "spbLinesJoin", "Join lines", "Join the selected lines", "Ctrl+Shift+J", "format-join-node", F::CanEditText | F::TextSelected},
    {"ToUpper", nullptr, nullptr, "To upper case", "To upper case (TXT view)", "Ctrl+Shift+F3", nullptr, F::CanEditText | F::TextSelected},
    {"ToLower", nullptr, nullptr, "To lower case", "To lower case (TXT view)", "Ctrl+Shift+F4", nullptr, F::CanEditText | F::TextSelected},
    {"optMatchBrackets", "poptMatchBrackets", "spbMatchBrackets", "Match brackets", "Find the matching bracket", "Ctrl+M", "format-text-code", F::RecordShown},
    {"optToSmb", "poptToSymbol", nullptr, "Convert to \"Symbol\"", "Show the selection in the Symbol font", "Ctrl+Shift+Q", nullptr, F::CanFormat | F::TextSelected},
    {"optInsDateTime", "poptInsDateTime", nullptr, "Date and time", "Insert the current date and time", "Ctrl+Alt+D", "view-calendar-day", F::CanEditText},
    {"optInsDate", "poptInsDate", nullptr, "Date", "Insert the current date", "Shift+Alt+D", "view-calendar", F::CanEditText},
    {"optInsTime", "poptInsTime", nullptr, "Time", "Insert the current time", "Shift+Alt+T", "clock", F::CanEditText},
    {"spbInsCurrDT", nullptr, nullptr, "Insert current date/time", "Insert the current date/time into the main description", nullptr, "view-calendar-day", F::Editable},
    {"optInsRR", "N50", nullptr, "\u00AE", "Insert the registered sign", "Ctrl+Alt+R", nullptr, F::CanEditText},
    {"optInsCR", "N51", nullptr, "\u00A9", "Insert the copyright sign", "Ctrl+Alt+C", nullptr, F::CanEditText},
    {"optInsTM", "N52", nullptr, "\u2122", "Insert the trade mark sign", "Ctrl+Alt+T", nullptr, F::CanEditText},
    {"optIns3P", "N53", nullptr, "\u2026", "Insert an ellipsis", "Ctrl+Alt+P", nullptr, F::CanEditText},
    {"optAddResult", "poptAddResult", "spbCalcAdd", "Add result to expression", "Calculate the selected expression and add the result", "Alt+=", "accessories-calculator", F::CanEditText | F::TextSelected},
    {"spbInsTable", nullptr, nullptr, "Insert table from pattern...", "Insert a table from an RTF pattern file", nullptr, "insert-table", F::CanFormat},
    {"optReplExpr", "poptReplExpr", "spbCalcRepl", "Replace expression by result", "Calculate the selected expression and replace it by the result", "Ctrl+Alt+=", "accessories-calculator", F::CanEditText | F::TextSelected},
};
// clang-format on

// A cursor selecting from..to.
QTextCursor rangeCursor(QTextDocument* doc, int from, int to)
{
    // The position is set, then moved with KeepAnchor, which leaves the anchor at from and the
    // position at to; a from greater than to gives a backward selection.
    QTextCursor c(doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
}

} // namespace

TextToolCommands::TextToolCommands(DescriptionContext* ctx)
    : QObject(ctx)
    , ctx_(ctx)
{
    CommandRegistry& c = ctx_->commands();
    // The table is added first because every setHandler call and c[] lookup below names one of its
    // commands.
    c.add(kCommands);
    c.setHandler("optLinesSort", [this] { optLinesSortClick(); });
    c.setHandler("optLinesJoin", [this] { optLinesJoinClick(); });
    c.setHandler("ToUpper", [this] { toCaseClick(descr::LetterCase::Upper); });
    c.setHandler("ToLower", [this] { toCaseClick(descr::LetterCase::Lower); });
    c.setHandler("optMatchBrackets", [this] { spbMatchBracketsClick(); });
    c.setHandler("optToSmb", [this] { optToSmbClick(); });
    c.setHandler("optInsDateTime", [this] { optInsDateTimeClick(descr::DateTimeChoice::DateTime); });
    c.setHandler("optInsDate", [this] { optInsDateTimeClick(descr::DateTimeChoice::Date); });
    c.setHandler("optInsTime", [this] { optInsDateTimeClick(descr::DateTimeChoice::Time); });
    c.setHandler("spbInsCurrDT", [this] { spbInsCurrDTClick(); });
    c.setHandler("optInsRR", [this] { insertSpecialClick(QChar(descr::kRegistered)); });
    c.setHandler("optInsCR", [this] { insertSpecialClick(QChar(descr::kCopyright)); });
    c.setHandler("optInsTM", [this] { insertSpecialClick(QChar(descr::kTrademark)); });
    c.setHandler("optIns3P", [this] { insertSpecialClick(QChar(descr::kEllipsis)); });
    c.setHandler("spbInsTable", [this] { spbInsTableClick(); });
    c.setHandler("optAddResult", [this] { calculatorClick(true); });
    c.setHandler("optReplExpr", [this] { calculatorClick(false); });
    // Upper and lower case are reached by their shortcuts alone.
    c["ToUpper"]->setVisible(false);
    c["ToLower"]->setVisible(false);
}

void TextToolCommands::fillMenu(QMenu* menu) const
{
    CommandRegistry& c = ctx_->commands();
    // sub creates a sub-menu with the given object name and translated title, and fills it with
    // the listed registry commands.
    auto sub = [&](const char* name, const Text& title, std::initializer_list<const char*> items) {
        QMenu* m = menu->addMenu(tx(title));
        m->setObjectName(QString::fromLatin1(name));
        c.addToMenu(m, items);
    };
    sub("optLines", texts::LinesMenu, {"optLinesSort", "optLinesJoin"});
    sub("optInsert", texts::InsertMenu, {"optInsDateTime", "optInsDate", "optInsTime", nullptr, "optInsRR", "optInsCR",
                                    "optInsTM", "optIns3P", nullptr, "spbInsTable"});
    sub("optCalc", texts::CalculatorMenu, {"optAddResult", "optReplExpr"});
    c.addToMenu(menu, {"optMatchBrackets", "optToSmb", "ToUpper", "ToLower"});
}

void TextToolCommands::fillContextMenu(QMenu* menu) const
{
    // Only the selection tools and bracket matching appear here; the insert commands do not.
    ctx_->commands().addToMenu(menu, {nullptr, "optLinesSort", "optLinesJoin", "optMatchBrackets", "optToSmb",
                                      "optAddResult", "optReplExpr"});
}

void TextToolCommands::addButtons(DescriptionBar* bar) const
{
    CommandRegistry& c = ctx_->commands();
    // Each button goes on the toolbar that addToolbar returns for the given name: the three line
    // tools on tbLinesOp, the two calculator commands on tbCalc.
    for (const char* n : {"optLinesSort", "optLinesJoin", "optMatchBrackets"})
        c.addButton(bar->addToolbar(QStringLiteral("tbLinesOp")), n);
    for (const char* n : {"optAddResult", "optReplExpr"})
        c.addButton(bar->addToolbar(QStringLiteral("tbCalc")), n);
    // The date/time button inserts the remembered choice; its arrow opens
    // the choices (pmInsertDT).
    c.addButton(bar->addToolbar(QStringLiteral("tbInsert")), "spbInsTable");
    QToolButton* dt = c.addButton(bar->addToolbar(QStringLiteral("tbInsert")), "spbInsCurrDT");
    // The menu is a child of the button, so Qt deletes it with the button.
    auto* choices = new QMenu(dt);
    choices->setObjectName(QStringLiteral("pmInsertDT"));
    // These are the same registry commands as in the Insert sub-menu, so picking one here runs
    // optInsDateTimeClick and updates the remembered choice.
    c.addToMenu(choices, {"optInsDateTime", "optInsDate", "optInsTime"});
    dt->setMenu(choices);
    dt->setPopupMode(QToolButton::MenuButtonPopup);
}

DescriptionEdit* TextToolCommands::selectionEditor() const
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e || !e->editingAllowed() || !e->textCursor().hasSelection())
        return nullptr;
    return e;
}

DescriptionEdit* TextToolCommands::focusedEditor() const
{
    // Panel 1 is tried before panel 2; when neither has the focus the result is null, and
    // insertPlain then inserts nothing.
    for (int panel : {1, 2}) {
        DescriptionEdit* e = ctx_->editor(panel);
        if (e && e->hasFocus())
            return e;
    }
    return nullptr;
}

void TextToolCommands::insertPlain(DescriptionEdit* e, const QString& text)
{
    // Does nothing for a null or non-editable editor. insertText replaces any selection with the
    // text, and the clipboard is set before the insertion.
    if (!e || !e->editingAllowed())
        return;
    QApplication::clipboard()->setText(text);
    e->textCursor().insertText(text);
    ctx_->markModified(e);
}

void TextToolCommands::optLinesSortClick()
{
    DescriptionEdit* e = selectionEditor();
    if (!e)
        return;
    // In the TXT view the selected plain text is sorted as a string and written over the
    // selection, leaving the caret after it with nothing selected. The formatted view goes through
    // sortFormattedLines to keep character formats.
    if (e->isTxtView()) {
        QTextCursor c = e->textCursor();
        c.insertText(descr::sortLinesText(c.selectedText(), QLocale()));
        e->setTextCursor(c);
    } else {
        sortFormattedLines(e);
    }
    ctx_->markModified(e);
}

// Each line keeps its character formatting; the sorted text stays selected
// and is put on the clipboard.
void TextToolCommands::sortFormattedLines(DescriptionEdit* e)
{
    const QTextCursor sel = e->textCursor();
    const descr::DocRange r =
        descr::sortLinesInDocument(*e->document(), {sel.selectionStart(), sel.selectionEnd()}, QLocale());
    // The document was rewritten, so the selection is rebuilt from the range that
    // sortLinesInDocument returns rather than from the old cursor.
    e->setTextCursor(rangeCursor(e->document(), r.from, r.to));
    e->copy();
}

void TextToolCommands::optLinesJoinClick()
{
    DescriptionEdit* e = selectionEditor();
    if (!e)
        return;
    const QTextCursor sel = e->textCursor();
    // As with sorting formatted lines, the joined range is selected and copied, so the clipboard
    // holds the joined text.
    const descr::DocRange r = descr::joinLinesInDocument(*e->document(), {sel.selectionStart(), sel.selectionEnd()});
    e->setTextCursor(rangeCursor(e->document(), r.from, r.to));
    e->copy();
    ctx_->markModified(e);
}

void TextToolCommands::toCaseClick(descr::LetterCase to)
{
    DescriptionEdit* e = selectionEditor();
    // Only the TXT view is converted; in the formatted view the command does nothing.
    if (!e || !e->isTxtView())
        return;
    QTextCursor c = e->textCursor();
    // from is read before insertText because afterwards the cursor has no selection and sits at
    // the end of the new text. Example: "abc" selected at 10..13 becomes "ABC", c.position() is
    // 13, and 10..13 is selected again. If conversion changes the length, the end still follows
    // the cursor.
    const int from = c.selectionStart();
    const QString converted = descr::convertCase(c.selectedText(), to, QLocale());
    QApplication::clipboard()->setText(converted);
    c.insertText(converted);
    e->setTextCursor(rangeCursor(e->document(), from, c.position()));
    ctx_->markModified(e);
}

void TextToolCommands::spbMatchBracketsClick()
{
    // Uses the active editor whether or not it may be edited, since nothing is changed; a loaded
    // record is required.
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e || !e->hasRecord())
        return;
    const QTextCursor c = e->textCursor();
    // toRawText keeps each block separator as one character, so an index in it is also a cursor
    // position. matchingBracket gets both ends of the selection and yields no value when there is
    // no match.
    const auto match = descr::matchingBracket(e->document()->toRawText(), c.anchor(), c.position());
    if (!match)
        return;
    // Selects just the matching bracket character, from *match to *match + 1, and scrolls it into
    // view.
    e->setTextCursor(rangeCursor(e->document(), *match, *match + 1));
    e->ensureCursorVisible();
}

void TextToolCommands::optToSmbClick()
{
    DescriptionEdit* e = selectionEditor();
    // Character formats exist only outside the TXT view, so in the TXT view the command is
    // skipped.
    if (!e || e->isTxtView())
        return;
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Symbol")});
    // mergeCharFormat sets only the font family on the selection and keeps its other character
    // properties.
    e->textCursor().mergeCharFormat(f);
    ctx_->markModified(e);
}

void TextToolCommands::optInsDateTimeClick(descr::DateTimeChoice choice)
{
    remembered_ = choice;
    static const char* const items[] = {"optInsDateTime", "optInsDate", "optInsTime"};
    CommandRegistry& c = ctx_->commands();
    // items is indexed by the enum's int value, so its order must match the values of
    // descr::DateTimeChoice. The tool button then shows the icon of the last choice.
    c["spbInsCurrDT"]->setIcon(c[items[int(choice)]]->icon());
    // Through insertPlain the inserted text also lands on the clipboard; with no focused editor
    // nothing is inserted, but the choice is still remembered.
    insertPlain(focusedEditor(), descr::dateTimeInsertText(now(), choice, QLocale()));
}

void TextToolCommands::spbInsCurrDTClick()
{
    // Always uses the main panel's editor and the last choice made from the menu items, whichever
    // editor has the focus.
    insertPlain(ctx_->editor(1), descr::dateTimeInsertText(now(), remembered_, QLocale()));
}

void TextToolCommands::insertSpecialClick(QChar c)
{
    DescriptionEdit* e = ctx_->editor(1);
    // If the main editor lacks the focus, the second one is used whether or not it is focused;
    // insertPlain skips a missing or non-editable editor.
    if (!e || !e->hasFocus())
        e = ctx_->editor(2);
    insertPlain(e, QString(c));
}

// Any RTF file serves as a pattern: its whole content (a table with its
// formatting, typically) is inserted at the caret of the active editor.
void TextToolCommands::spbInsTableClick()
{
    // Both checks come before the file dialog, so nothing is asked when the panel state or
    // formatting rights forbid the insert.
    if (!ctx_->panelCheck() || !ctx_->canFormat())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    FileRequest request;
    request.title = tx(texts::TablePatternTitle);
    request.filters = {tx(texts::RtfFiles)};
    const auto chosen = prompter().chooseFile(request);
    if (!chosen)
        return;
    const QString path = chosen->path;
    const QFileInfo fi(path);
    // The size is checked before the file is opened. The message gives the limit in MiB: 16 for
    // the 16 * 1024 * 1024 byte limit.
    if (fi.size() > kMaxPatternBytes) {
        prompter().message(tx(texts::ObjectTooLarge).arg(fi.fileName()).arg(kMaxPatternBytes / (1024 * 1024)),
                           Severity::Warning);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter().message(tx(texts::CannotRead).arg(path, file.errorString()), Severity::Warning);
        return;
    }
    QTextCursor c = e->textCursor();
    // The read is capped at the same limit, so a file that grew after the size check is still
    // bounded. On false, an information message reports an empty pattern and nothing is marked
    // modified.
    if (!descr::insertRtf(c, file.read(kMaxPatternBytes))) {
        prompter().message(tx(texts::EmptyPattern).arg(fi.fileName()), Severity::Information);
        return;
    }
    // The cursor, as insertRtf left it, becomes the editor's cursor.
    e->setTextCursor(c);
    ctx_->markModified(e);
}

void TextToolCommands::calculatorClick(bool addResult)
{
    DescriptionEdit* e = selectionEditor();
    if (!e)
        return;
    QTextCursor c = e->textCursor();
    const auto command = addResult ? descr::CalcCommand::AddResult : descr::CalcCommand::ReplaceExpression;
    // The locale's decimal point is passed so the expression is read with it, for example a comma;
    // r.text then replaces the whole selection.
    const descr::CalcReplacement r =
        descr::calculatorReplacement(c.selectedText(), command, QLocale().decimalPoint());
    c.insertText(r.text);
    e->setTextCursor(c);
    ctx_->markModified(e);
}

} // namespace folian
