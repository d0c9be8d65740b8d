// The text tools, the calculator commands and the additional clipboards
// driven through the real editor, its commands and windows, found by name.
#include "common/Clock.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/DescriptionCodec.h"
#include "descriptions/AdditionalClipboards.h"
#include "descriptions/DescriptionRecord.h"
#include "descriptions/widgets/ClipboardCommands.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionTools.h"
#include "descriptions/widgets/TextToolCommands.h"
#include "descriptions/widgets/TfrmShowClipb.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextTable>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

using namespace folian;

namespace {

// Builds a throwaway document through the callback and returns it serialised by
// descr::saveDescription, the bytes a record's opis holds.
QByteArray describe(const std::function<void(QTextCursor&)>& build)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    build(c);
    return descr::saveDescription(doc);
}

// A description made of one unformatted run of text.
QByteArray plain(const QString& text)
{
    return describe([&](QTextCursor& c) { c.insertText(text); });
}

// QTextCursor::charFormat gives the format of the character before the cursor, so moving to pos +
// 1 reads the character at pos; formatAt(e, 4) reads index 4.
QTextCharFormat formatAt(QTextEdit* e, int pos)
{
    QTextCursor c(e->document());
    c.setPosition(pos + 1);
    return c.charFormat();
}

// Walks every fragment of every block and stops at the first fragment whose format is an image.
bool hasImage(QTextDocument* doc)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return true;
    return false;
}

} // namespace

class TestTextToolsGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void commandsHaveTheirPlaces();
    void enablingFollowsSelectionAndAccess();
    void sortFormattedLinesKeepsFormatting();
    void sortTxtViewAddsFinalBreak();
    void joinLinesKeepsFormatting();
    void caseOnlyInTxtView();
    void matchBrackets_data();
    void matchBrackets();
    void convertToSymbol();
    void calculator_data();
    void calculator();
    void calculatorRefusedWhereEditingIs_data();
    void calculatorRefusedWhereEditingIs();
    void dateTimeGoesToTheFocusedEditor();
    void specialCharacters();
    void tableFromPattern();
    void clipboardRoundTripKeepsFormatting();
    void clipboardPicture();
    void emptyClipboardPastesNothing();
    void copyWithoutSelectionTakesSystemClipboard();
    void clipboardWindow();
    void storageTakesEveryFormatAndRefusesTooMuch();

private:
    // Looks up a command by its object name in the registry.
    QAction* action(const char* name) const { return (*commands_)[name]; }
    // Replaces record 0's description and reloads, so the editor shows the new text; the focus
    // matters because several commands act on the focused editor.
    void load(DescriptionEdit* e, MemoryDescriptionRecords* r, const QByteArray& rtf)
    {
        r->records[0].opis = rtf;
        r->reload();
        e->setFocus();
    }
    // Defaults to the main editor; update() afterwards recomputes which commands are enabled,
    // which the tests read right away.
    void select(int from, int to, DescriptionEdit* e = nullptr)
    {
        e = e ? e : edit_;
        QTextCursor c(e->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        commands_->update();
    }

    // Parent of every widget and object below; deleting it in cleanup removes the whole set.
    QWidget* window_ = nullptr;
    // Lives for the whole run, while settings_ is rebuilt in each init.
    QTemporaryDir settingsDir_;
    std::unique_ptr<Settings> settings_;
    CommandRegistry* commands_ = nullptr;
    DescriptionTools* tools_ = nullptr;
    DescriptionEdit* edit_ = nullptr;
    DescriptionEdit* edit2_ = nullptr;
    MemoryDescriptionRecords* records_ = nullptr;
    MemoryDescriptionRecords* records2_ = nullptr;
};

void TestTextToolsGui::init()
{
    // Every test starts with the same default locale; dateTimeGoesToTheFocusedEditor switches it,
    // and cleanup resets it to C.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    window_ = new QWidget;
    window_->resize(900, 700);
    auto* layout = new QVBoxLayout(window_);
    settings_ = std::make_unique<Settings>(Settings::Locations::inFolder(settingsDir_.path()));
    // Registry, tools and records are all created with window_ as parent, so cleanup's single
    // delete removes them.
    commands_ = new CommandRegistry(window_);
    tools_ = new DescriptionTools(window_, *commands_, *settings_);
    layout->addWidget(tools_->bar());
    edit_ = tools_->createEditor(1, window_);
    // Two editors from the same tools object: commands act on one or the other depending on focus
    // and the active panel.
    edit2_ = tools_->createEditor(2, window_);
    layout->addWidget(edit_);
    layout->addWidget(edit2_);
    records_ = new MemoryDescriptionRecords(window_);
    // Record 0, "hello world", is shown first; the protection tests move to record 1.
    records_->records = {{plain(QStringLiteral("hello world"))}, {plain(QStringLiteral("second"))}};
    records2_ = new MemoryDescriptionRecords(window_);
    records2_->records = {{plain(QStringLiteral("other"))}};
    edit_->bind(records_);
    edit2_->bind(records2_);
    window_->show();
    // The window must be active and the editor focused before commands run, since several choose
    // their target by focus; processEvents lets showing and focusing take effect.
    QApplication::setActiveWindow(window_);
    edit_->setFocus();
    QApplication::processEvents();
    // The system clipboard is emptied so nothing from an earlier test is seen.
    QApplication::clipboard()->clear();
}

void TestTextToolsGui::cleanup()
{
    delete window_;
    window_ = nullptr;
    // Also undoes the German locale set in the date test.
    QLocale::setDefault(QLocale::c());
}

void TestTextToolsGui::commandsHaveTheirPlaces()
{
    const std::pair<const char*, const char*> shortcuts[] = {
        {"optLinesSort", "Ctrl+Shift+S"}, {"optLinesJoin", "Ctrl+Shift+J"}, {"ToUpper", "Ctrl+Shift+F3"},
        {"ToLower", "Ctrl+Shift+F4"},     {"optMatchBrackets", "Ctrl+M"},   {"optToSmb", "Ctrl+Shift+Q"},
        {"optInsDateTime", "Ctrl+Alt+D"}, {"optInsDate", "Shift+Alt+D"},    {"optInsTime", "Shift+Alt+T"},
        {"optInsRR", "Ctrl+Alt+R"},       {"optInsCR", "Ctrl+Alt+C"},       {"optInsTM", "Ctrl+Alt+T"},
        {"optIns3P", "Ctrl+Alt+P"},       {"optAddResult", "Alt+="},        {"optReplExpr", "Ctrl+Alt+="},
        {"optCopyTo1", "Shift+F1"},       {"optCopyTo5", "Shift+F5"},       {"optPasteFrom1", "Ctrl+F1"},
        {"optPasteFrom5", "Ctrl+F5"},
    };
    // Each command must carry exactly its listed key sequence.
    for (const auto& [name, key] : shortcuts)
        QCOMPARE(action(name)->shortcut(), QKeySequence::fromString(QString::fromLatin1(key)));
    // No key may belong to two commands; on failure the conflicts are listed.
    QVERIFY2(commands_->shortcutConflicts().isEmpty(), qPrintable(commands_->shortcutConflicts().join("; ")));
    // Popup names find the same command.
    QCOMPARE(commands_->action("poptLinesSort"), action("optLinesSort"));
    QCOMPARE(commands_->action("poptToSymbol"), action("optToSmb"));
    QCOMPARE(commands_->action("N50"), action("optInsRR"));
    QCOMPARE(commands_->action("poptPasteFrom4"), action("optPasteFrom4"));
    for (const char* b : {"spbLinesSort", "spbLinesJoin", "spbMatchBrackets", "spbCalcAdd", "spbCalcRepl",
                          "spbInsCurrDT", "spbInsTable", "spbShowClpb"})
        QVERIFY2(window_->findChild<QToolButton*>(QString::fromLatin1(b)), b);
    QVERIFY(window_->findChild<QMenu*>("pmInsertDT"));
    // ToUpper starts hidden; caseOnlyInTxtView shows it changes text only in the text view.
    QVERIFY(!action("ToUpper")->isVisible());
    // The menu text of optInsRR is the registered sign itself.
    QCOMPARE(action("optInsRR")->text(), QStringLiteral("\u00AE"));
    // Every command with a spec must have a handler.
    for (QAction* a : commands_->actions())
        QVERIFY2(commands_->hasHandler(a) || !commands_->spec(a), qPrintable(a->objectName()));
}

void TestTextToolsGui::enablingFollowsSelectionAndAccess()
{
    // With no selection, sorting and the calculator are off, while bracket matching and pasting
    // stay on.
    select(0, 0);
    QVERIFY(!action("optLinesSort")->isEnabled());
    QVERIFY(!action("optAddResult")->isEnabled());
    QVERIFY(action("optMatchBrackets")->isEnabled());
    QVERIFY(action("optPasteFrom1")->isEnabled());
    select(0, 5);
    QVERIFY(action("optLinesSort")->isEnabled());
    QVERIFY(action("optAddResult")->isEnabled());
    QVERIFY(action("optToSmb")->isEnabled());
    // Record 1 is edit-protected; there every command that changes text turns off, but bracket
    // matching, which only moves the selection, stays on.
    records_->records[1].editProtected = true;
    records_->moveTo(1);
    select(0, 3);
    QVERIFY(!action("optAddResult")->isEnabled());
    QVERIFY(!action("optLinesJoin")->isEnabled());
    QVERIFY(!action("optPasteFrom1")->isEnabled());
    QVERIFY(action("optMatchBrackets")->isEnabled());
}

void TestTextToolsGui::sortFormattedLinesKeepsFormatting()
{
    load(edit_, records_, describe([](QTextCursor& c) {
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             c.insertText(QStringLiteral("b"), bold);
             c.insertBlock();
             c.insertText(QStringLiteral("A"), QTextCharFormat());
             c.insertBlock();
             c.insertText(QStringLiteral("a"));
             c.insertBlock();
             c.insertText(QStringLiteral("end"));
         }));
    // The text is "b\nA\na\nend": b at 0, A at 2, a at 4, breaks at 1, 3 and 5, so 0 to 6 covers
    // three lines and the break after a.
    select(0, 6); // b, A, a and the break after a
    action("optLinesSort")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("A\na\nb\nend"));
    // Bold travels with b, which lands at index 4 after sorting.
    QCOMPARE(formatAt(edit_, 4).fontWeight(), int(QFont::Bold));
    QVERIFY(formatAt(edit_, 0).fontWeight() < QFont::Bold);
    // The record side is told that the description changed.
    QVERIFY(records_->modifiedMarks > 0);
    // The sorted lines are also put on the system clipboard, without the final break.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A\na\nb"));
}

void TestTextToolsGui::sortTxtViewAddsFinalBreak()
{
    // In the text view the editor shows the description's source, so the lines are appended as raw
    // text.
    edit_->setTxtView(true);
    QTextCursor c(edit_->document());
    c.movePosition(QTextCursor::End);
    const int from = c.position();
    c.insertText(QStringLiteral("\nc\nb\na"));
    // from + 1 to from + 6 selects "c\nb\na"; the last line has no break, and sorting adds one.
    select(from + 1, from + 6);
    action("optLinesSort")->trigger();
    QVERIFY(edit_->toPlainText().endsWith(QStringLiteral("\na\nb\nc\n")));
}

void TestTextToolsGui::joinLinesKeepsFormatting()
{
    load(edit_, records_, describe([](QTextCursor& c) {
             QTextCharFormat italic;
             italic.setFontItalic(true);
             c.insertText(QStringLiteral("one"));
             c.insertBlock();
             c.insertText(QStringLiteral("two"), italic);
             c.insertBlock();
             c.insertText(QStringLiteral("three"), QTextCharFormat());
         }));
    // "one\ntwo\nthree" is 13 characters, so the whole text is selected.
    select(0, 13);
    action("optLinesJoin")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("one two three"));
    // Index 5 is inside "two", which keeps its italics; index 9 is inside "three", which does not.
    QVERIFY(formatAt(edit_, 5).fontItalic());
    QVERIFY(!formatAt(edit_, 9).fontItalic());
    QCOMPARE(edit_->textCursor().selectedText(), QStringLiteral("one two three"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one two three"));
}

void TestTextToolsGui::caseOnlyInTxtView()
{
    select(0, 5);
    // In the rich view ToUpper changes nothing.
    action("ToUpper")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("hello world"));
    edit_->setTxtView(true);
    const QString source = edit_->toPlainText();
    // In the text view the source has markup before "hello", so its position is above 0.
    const int at = int(source.indexOf(QStringLiteral("hello")));
    QVERIFY(at > 0);
    select(at, at + 5);
    action("ToUpper")->trigger();
    // Only the five selected letters change; " world" stays lower case.
    QCOMPARE(edit_->toPlainText().mid(at, 11), QStringLiteral("HELLO world"));
    QCOMPARE(edit_->textCursor().selectedText(), QStringLiteral("HELLO"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("HELLO"));
    // The selection survives the first change, so ToLower acts on the same five letters.
    action("ToLower")->trigger();
    QCOMPARE(edit_->textCursor().selectedText(), QStringLiteral("hello"));
}

void TestTextToolsGui::matchBrackets_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("selFrom");
    QTest::addColumn<int>("selTo");
    // In "(a(b)c)" a caret before the first '(' selects its partner ')' at 6 to 7; a caret before
    // a letter leaves the selection as it was; with 3 to 5 selected, the ')' at 4 is matched to
    // the '(' at 2.
    QTest::newRow("before the first parenthesis") << 0 << 0 << 6 << 7;
    QTest::newRow("before a letter: nothing") << 1 << 1 << 1 << 1;
    QTest::newRow("selected closing one") << 3 << 5 << 2 << 3;
}

void TestTextToolsGui::matchBrackets()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, selFrom);
    QFETCH(int, selTo);
    load(edit_, records_, plain(QStringLiteral("(a(b)c)")));
    select(from, to);
    action("optMatchBrackets")->trigger();
    QCOMPARE(edit_->textCursor().selectionStart(), selFrom);
    QCOMPARE(edit_->textCursor().selectionEnd(), selTo);
}

void TestTextToolsGui::convertToSymbol()
{
    select(0, 5);
    action("optToSmb")->trigger();
    // Index 2 lies in the selected "hello" and gets the Symbol font; index 7 lies in "world" and
    // does not.
    QCOMPARE(formatAt(edit_, 2).fontFamilies().toStringList().value(0), QStringLiteral("Symbol"));
    QVERIFY(formatAt(edit_, 7).fontFamilies().toStringList().value(0) != QStringLiteral("Symbol"));
}

void TestTextToolsGui::calculator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectTo");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");
    // optAddResult appends "=" and the result; optReplExpr puts the result in place of the
    // expression.
    QTest::newRow("add") << "2+3*4" << 5 << "optAddResult" << "2+3*4=14";
    QTest::newRow("replace") << "2+3*4" << 5 << "optReplExpr" << "14";
    // All 11 characters, blanks included, are selected; the result keeps only the trimmed
    // expression.
    QTest::newRow("blanks trimmed") << "  10 mod 3 " << 11 << "optAddResult" << "10 mod 3=1";
    // An expression the calculator rejects is replaced by the word Error.
    QTest::newRow("error word") << "2*7 mod 3" << 9 << "optReplExpr" << "Error";
    // The selection 0 to 6 includes the break after "2^0.5", and that break survives the
    // replacement.
    QTest::newRow("paragraph break kept") << "2^0.5\nnext" << 6 << "optReplExpr" << "1.4142135623731\nnext";
    // Rows whose text starts with "x " select from 2, so only "6/4" is replaced.
    QTest::newRow("part of a line") << "x 6/4 y" << 5 << "optReplExpr" << "1.5 y";
}

void TestTextToolsGui::calculator()
{
    QFETCH(QString, text);
    QFETCH(int, selectTo);
    QFETCH(QString, command);
    QFETCH(QString, after);
    load(edit_, records_, plain(text));
    select(text.startsWith(QStringLiteral("x ")) ? 2 : 0, selectTo);
    action(command.toLatin1().constData())->trigger();
    QCOMPARE(edit_->toPlainText(), text.startsWith(QStringLiteral("x ")) ? QStringLiteral("x ") + after : after);
    QVERIFY(records_->modifiedMarks > 0);
}

void TestTextToolsGui::calculatorRefusedWhereEditingIs_data()
{
    QTest::addColumn<bool>("reviewOnly");
    QTest::newRow("review only") << true;
    QTest::newRow("edit protected") << false;
}

void TestTextToolsGui::calculatorRefusedWhereEditingIs()
{
    QFETCH(bool, reviewOnly);
    // Record 1 holds "1+1" and is made unwritable in one of two ways: a review-only mark or edit
    // protection.
    records_->records[1].opis = plain(QStringLiteral("1+1"));
    if (reviewOnly)
        records_->reviewOnlyMark = true;
    else
        records_->records[1].editProtected = true;
    records_->moveTo(1);
    select(0, 3);
    // Even a handler called past the disabled command changes nothing.
    tools_->textTools()->calculatorClick(true);
    tools_->textTools()->optLinesSortClick();
    tools_->textTools()->optLinesJoinClick();
    tools_->textTools()->insertSpecialClick(QChar(descr::kEllipsis));
    QCOMPARE(edit_->toPlainText(), QStringLiteral("1+1"));
}

void TestTextToolsGui::dateTimeGoesToTheFocusedEditor()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // While clock exists, inserted dates and times come from its fixed moment, as the expected
    // text shows.
    FixedClock clock(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    select(0, 0, edit2_);
    edit2_->setFocus();
    action("optInsDate")->trigger();
    // The date goes to the focused second editor with a blank on each side, and the same text goes
    // to the system clipboard.
    QCOMPARE(edit2_->toPlainText(), QStringLiteral(" 07.03.26 other"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(" 07.03.26 "));
    // The button inserts the remembered choice into the main editor.
    select(0, 0);
    // (The button needs an editable main catalogue, a fact of the program's.)
    tools_->textTools()->spbInsCurrDTClick();
    // The button ignores focus, inserts into the main editor, and uses the kind chosen last from
    // the menu, here Date.
    QCOMPARE(edit_->toPlainText(), QStringLiteral(" 07.03.26 hello world"));
    QCOMPARE(tools_->textTools()->rememberedDateTime(), descr::DateTimeChoice::Date);
    select(0, 0);
    edit_->setFocus();
    action("optInsTime")->trigger();
    // Each insertion is padded with blanks, so two blanks separate the time and the date.
    QCOMPARE(edit_->toPlainText(), QStringLiteral(" 09:05:04  07.03.26 hello world"));
    // Nothing has the focus: the menu item pastes nowhere.
    window_->setFocus();
    action("optInsDateTime")->trigger();
    // With no editor focused the menu command inserts nothing.
    QCOMPARE(edit_->toPlainText(), QStringLiteral(" 09:05:04  07.03.26 hello world"));
}

void TestTextToolsGui::specialCharacters()
{
    select(5, 5);
    edit_->setFocus();
    action("optInsTM")->trigger();
    // The trademark sign lands at the caret, index 5.
    QCOMPARE(edit_->toPlainText(), u"hello\u2122 world"_qs);
    // Without focus on the main editor they go to the second one.
    select(0, 0, edit2_);
    window_->setFocus();
    action("optInsCR")->trigger();
    // Unlike the date commands, special characters with no focused main editor go to the second
    // editor.
    QCOMPARE(edit2_->toPlainText(), u"\u00A9other"_qs);
}

// A pattern's table arrives at the caret with its cells and formatting; an
// empty pattern changes nothing and says so; cancelling changes nothing.
void TestTextToolsGui::tableFromPattern()
{
    QTemporaryDir dir;
    const QString pattern = dir.filePath(QStringLiteral("two-by-two.rtf"));
    const QString empty = dir.filePath(QStringLiteral("empty.rtf"));
    QFile f(pattern);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A two-by-two table whose first cell is bold; the second file holds no table at all.
    f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx2000\\cellx4000 {\\b A1}\\cell B1\\cell\\row"
            "\\trowd\\cellx2000\\cellx4000 A2\\cell B2\\cell\\row}");
    f.close();
    QFile e(empty);
    QVERIFY(e.open(QIODevice::WriteOnly));
    e.write("{\\rtf1\\ansi}");
    e.close();

    // Answers file and message dialogs from a queue and records every request.
    test::ScriptedPrompter prompts;
    select(5, 5);
    QVERIFY(action("spbInsTable")->isEnabled());
    prompts.queueCancel();
    action("spbInsTable")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("hello world"));
    // The file dialog offers only RTF files.
    QCOMPARE(prompts.fileRequests.last().filters, QStringList{QStringLiteral("Rich text format (*.rtf)")});

    prompts.queueFile(empty);
    action("spbInsTable")->trigger();
    // An empty pattern shows one message and leaves both text and record untouched.
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(edit_->toPlainText(), QStringLiteral("hello world"));
    QCOMPARE(records_->modifiedMarks, 0);

    prompts.queueFile(pattern);
    action("spbInsTable")->trigger();
    QTextTable* table = nullptr;
    // The table is found by scanning blocks until one sits inside a table.
    for (QTextBlock b = edit_->document()->begin(); b.isValid() && !table; b = b.next())
        table = QTextCursor(b).currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    const QTextCursor a1 = table->cellAt(0, 0).firstCursorPosition();
    QCOMPARE(a1.block().text(), QStringLiteral("A1"));
    QCOMPARE(formatAt(edit_, a1.position()).fontWeight(), int(QFont::Bold));
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("B2"));
    // The table is inserted at the caret, so "hello" stays before it and " world" after it.
    QVERIFY(edit_->toPlainText().startsWith(QStringLiteral("hello")));
    QVERIFY(edit_->toPlainText().endsWith(QStringLiteral(" world")));
    QVERIFY(records_->modifiedMarks > 0);

    // Review only: the command is off.
    records_->records[1].editProtected = true;
    records_->moveTo(1);
    // update() is needed after moving to the protected record so the enabled state is recomputed.
    commands_->update();
    QVERIFY(!action("spbInsTable")->isEnabled());
}

void TestTextToolsGui::clipboardRoundTripKeepsFormatting()
{
    load(edit_, records_, describe([](QTextCursor& c) {
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             c.insertText(QStringLiteral("bold"), bold);
             c.insertText(QStringLiteral(" plain"), QTextCharFormat());
         }));
    select(0, 4);
    // Copying to board 3 also puts the text on the system clipboard.
    action("optCopyTo3")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bold"));
    // The system clipboard is overwritten so that a paste showing "bold" can only come from board
    // 3.
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    select(10, 10);
    action("optPasteFrom3")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("bold plainbold"));
    // The pasted "bold" starts at 10, so index 11 is inside it and must be bold.
    QCOMPARE(formatAt(edit_, 11).fontWeight(), int(QFont::Bold));
    // The system clipboard keeps what was pasted.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bold"));
    // The context-menu item is the same command.
    commands_->action("poptPasteFrom3")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("bold plainboldbold"));
}

void TestTextToolsGui::clipboardPicture()
{
    QImage img(8, 6, QImage::Format_ARGB32);
    // The image is stored as a document resource named "pic", inserted at position 0, and selected
    // as the one character 0 to 1.
    img.fill(Qt::red);
    QTextCursor c(edit_->document());
    edit_->document()->addResource(QTextDocument::ImageResource, QUrl("pic"), img);
    QTextImageFormat f;
    f.setName("pic");
    c.insertImage(f);
    select(0, 1);
    action("optCopyTo1")->trigger();
    QVERIFY(hasImage(tools_->clipboards()->clipboards().document(1)));
    edit2_->setFocus();
    // Focus and the active panel together send the paste to the second editor.
    tools_->context()->setActivePanel(2);
    select(0, 0, edit2_);
    action("optPasteFrom1")->trigger();
    QVERIFY(hasImage(edit2_->document()));
    // Qt represents the image with the object replacement character U+FFFC in plain text.
    QCOMPARE(edit2_->toPlainText(), u"\uFFFCother"_qs);
}

void TestTextToolsGui::emptyClipboardPastesNothing()
{
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    select(0, 0);
    // Board 2 is empty: the paste inserts nothing and leaves the system clipboard alone.
    action("optPasteFrom2")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("hello world"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

void TestTextToolsGui::copyWithoutSelectionTakesSystemClipboard()
{
    QApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    select(3, 3);
    // Without a selection, copying takes the system clipboard's content into board 3.
    action("optCopyTo3")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("from elsewhere"));
    QCOMPARE(tools_->clipboards()->clipboards().document(3)->toPlainText(), QStringLiteral("from elsewhere"));
}

void TestTextToolsGui::clipboardWindow()
{
    select(0, 5);
    action("optCopyTo2")->trigger();
    action("optShowClpb")->trigger();
    auto* w = tools_->clipboards()->window();
    QVERIFY(w->isVisible());
    QCOMPARE(w->objectName(), QStringLiteral("TfrmShowClipb"));
    auto* pages = w->findChild<QTabWidget*>("pcClpb");
    // Page 0 shows the system clipboard and pages 1 to 5 the boards, labelled by number.
    QCOMPARE(pages->count(), 6);
    QCOMPARE(pages->tabText(1), QStringLiteral("1"));
    // rre2 shows board 2, and clbV shows the system clipboard, which received "hello" from the
    // copy.
    QCOMPARE(w->findChild<QTextEdit*>("rre2")->toPlainText(), QStringLiteral("hello"));
    QCOMPARE(w->findChild<QTextBrowser*>("clbV")->toPlainText(), QStringLiteral("hello"));
    // Clear current on page 2 empties clipboard 2 only.
    action("optCopyTo4")->trigger();
    w->setCurrentPage(2);
    action("optClearCurr")->trigger();
    QVERIFY(tools_->clipboards()->clipboards().isEmpty(2));
    QVERIFY(!tools_->clipboards()->clipboards().isEmpty(4));
    // Clearing a board leaves the system clipboard untouched.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));
    // Page 0: the system clipboard.
    w->setCurrentPage(0);
    // On page 0, Clear current empties only the system clipboard.
    action("optClearCurr")->trigger();
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    QVERIFY(!tools_->clipboards()->clipboards().isEmpty(4));
    action("optCopyTo1")->trigger();
    // Clear all empties all five boards and the system clipboard.
    action("optClearAll")->trigger();
    for (int n = 1; n <= 5; ++n)
        QVERIFY(tools_->clipboards()->clipboards().isEmpty(n));
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    // Shown again on the page last shown.
    w->setCurrentPage(3);
    w->hide();
    // The window reopens on the page shown last before hiding.
    action("optShowClpb")->trigger();
    QCOMPARE(w->currentPage(), 3);
}

void TestTextToolsGui::storageTakesEveryFormatAndRefusesTooMuch()
{
    // The store is used on its own, with no editor or window.
    descr::AdditionalClipboards boards;
    QMimeData html;
    html.setHtml(QStringLiteral("<b>strong</b> words"));
    QVERIFY(boards.store(1, html));
    QCOMPARE(boards.document(1)->toPlainText(), QStringLiteral("strong words"));
    // content() turns the stored document back into mime data carrying both RTF and plain text.
    const auto back = boards.content(1);
    QVERIFY(back->hasFormat(QStringLiteral("text/rtf")));
    QCOMPARE(back->text(), QStringLiteral("strong words"));
    QMimeData picture;
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // Image data is stored as an image inside the board's document.
    picture.setImageData(img);
    QVERIFY(boards.store(2, picture));
    QVERIFY(hasImage(boards.document(2)));
    QVERIFY(!boards.isEmpty(2));
    // Outside input beyond the bound is refused and leaves the clipboard empty.
    QMimeData huge;
    // One byte beyond kMaxBytes: board 1, which held the HTML, ends up empty and content() returns
    // null.
    huge.setData(QStringLiteral("text/plain"), QByteArray(descr::AdditionalClipboards::kMaxBytes + 1, 'x'));
    QVERIFY(!boards.store(1, huge));
    QVERIFY(boards.isEmpty(1));
    QVERIFY(!boards.content(1));
    // Broken RTF falls back to the plain text.
    QMimeData broken;
    // RTF that cannot be read gives way to the plain text stored next to it.
    broken.setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1 {{{"));
    broken.setText(QStringLiteral("plain fallback"));
    QVERIFY(boards.store(3, broken));
    QCOMPARE(boards.document(3)->toPlainText(), QStringLiteral("plain fallback"));
}

QTEST_MAIN(TestTextToolsGui)
#include "tst_text_tools_gui.moc"
