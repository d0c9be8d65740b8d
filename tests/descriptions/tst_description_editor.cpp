// The description editor driven through its real widgets, found by name.
#include "descriptions/DescriptionCodec.h"
#include "descriptions/DescriptionFormats.h"
#include "descriptions/EmbeddedFile.h"
#include "descriptions/DescriptionRecord.h"
#include "descriptions/DescriptionRules.h"
#include "descriptions/RtfFormat.h"
#include "descriptions/RtfTextEdits.h"
#include "descriptions/widgets/CharFormatCommands.h"
#include "descriptions/widgets/DescriptionBar.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionRuler.h"
#include "descriptions/widgets/DescriptionTools.h"
#include "descriptions/widgets/ParagraphCommands.h"
#include "descriptions/widgets/RecordCommands.h"
#include "descriptions/widgets/ViewCommands.h"
#include "descriptions/widgets/StripeButton.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QQueue>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace folian;

namespace {

// Stored bytes of a description built with a cursor.
QByteArray describe(const std::function<void(QTextCursor&)>& build)
{
    // Builds the description in a throwaway document and returns it in the stored byte form, which
    // tests put straight into a record.
    QTextDocument doc;
    QTextCursor c(&doc);
    build(c);
    return descr::saveDescription(doc);
}

// Puts the whole text in a single run. The default of 12 points is the size the font-size checks
// below expect on untouched text.
QByteArray plainDescription(const QString& text, double points = 12)
{
    return describe([&](QTextCursor& c) {
        QTextCharFormat f;
        f.setFontPointSize(points);
        c.insertText(text, f);
    });
}

// A QTextCursor reports the format of the character before it, so moving to pos + 1 gives the
// format of the character at pos.
QTextCharFormat formatAt(QTextEdit* e, int pos)
{
    QTextCursor c(e->document());
    c.setPosition(pos + 1);
    return c.charFormat();
}

} // namespace

// Each test gets a fresh window, editors and records from init(), and all state is dropped in
// cleanup(). Panel 1 shows records_ and panel 2 shows records2_.
class TestDescriptionEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void editorsCarryNamesAndTags();
    void loadsOnRecordMoveAndWritesOnlyEdits();
    void boldOnWordAtCaret();
    void boldOnOneCharacterSelection();
    void toolbarFollowsCaret();
    void fontSizeZeroIgnored();
    void fontSizeApplies();
    void fontNameAndDialog();
    void underlineStyles();
    void superAndSubscript();
    void hiddenText();
    void colourButtonsAndStripes();
    void formatTransfer();
    void alignmentAndLists();
    void spacingThirteenPointRule();
    void rulerDragSetsIndents();
    void rightMarkerAtTheRightFromTheStart();
    void zoomStepsSurviveRecordChange();
    void zoomStoresUnscaledSizes();
    void wordWrapBothItems();
    void rtfTxtSwitchKeepsEdits();
    void backgroundSetTwice();
    void backgroundDeleteWithoutColourAsksNothing();
    void backgroundDelete();
    void bookmarksStoreZero();
    void bookmarksMoveCaretOnArrival();
    void clearBookmarks();
    void charsetRepairCurrentOnly();
    void charsetRepairAll();
    void undoRedoEnablement();
    void selectionDependentCommands();
    void clipboardBasics();
    void copyBetweenPanelsKeepsEverything();
    void insertImageAndIcon();
    void insertObject();
    void reviewOnlyRefusals();
    void editProtectedIsReadOnly();
    void panelCheck();
    void focusKeepsLinkButtonsPerPanel();
    void restoreToolbarWidths();
    void hideFormattingBar();
    void formattedDescriptionShown();
    void listsKeepTheirStart();

private:
    // Commands are looked up in the registry by object name. button and widget stop the run with
    // qFatal when a name is missing, instead of failing later on a null pointer.
    QAction* action(const char* name) const { return (*commands_)[name]; }
    QToolButton* button(const char* name) const
    {
        auto* b = window_->findChild<QToolButton*>(QString::fromLatin1(name));
        if (!b)
            qFatal("no button %s", name);
        return b;
    }
    template <class T>
    T* widget(const char* name) const
    {
        auto* w = window_->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    // With anchorLen > 0, the anchor stays at pos and the cursor moves to pos + anchorLen, giving
    // a forward selection.
    void setCaret(int pos, int anchorLen = 0)
    {
        QTextCursor c = edit_->textCursor();
        c.setPosition(pos);
        if (anchorLen)
            c.setPosition(pos + anchorLen, QTextCursor::KeepAnchor);
        edit_->setTextCursor(c);
    }

    // The registry, tools, both editors and both record stores are created with window_ as parent,
    // so deleting window_ in cleanup frees them. The prompter is owned separately, and the
    // settings folder is kept for the whole test object.
    QWidget* window_ = nullptr;
    QTemporaryDir settingsDir_;
    std::unique_ptr<Settings> settings_;
    CommandRegistry* commands_ = nullptr;
    DescriptionTools* tools_ = nullptr;
    DescriptionEdit* edit_ = nullptr;
    DescriptionEdit* edit2_ = nullptr;
    MemoryDescriptionRecords* records_ = nullptr;
    MemoryDescriptionRecords* records2_ = nullptr;
    test::ScriptedPrompter* prompter_ = nullptr;
};

// Panel 1 gets three records ("hello world", "second branch text", "third") and panel 2 gets one.
// The editors are created with tags 1 and 2 and bound to their stores before the window is shown.
void TestDescriptionEditor::init()
{
    prompter_ = new test::ScriptedPrompter;
    window_ = new QWidget;
    window_->resize(900, 700);
    auto* layout = new QVBoxLayout(window_);
    settings_ = std::make_unique<Settings>(Settings::Locations::inFolder(settingsDir_.path()));
    commands_ = new CommandRegistry(window_);
    tools_ = new DescriptionTools(window_, *commands_, *settings_);
    layout->addWidget(tools_->bar());
    layout->addWidget(tools_->ruler());
    edit_ = tools_->createEditor(1, window_);
    edit2_ = tools_->createEditor(2, window_);
    layout->addWidget(edit_);
    layout->addWidget(edit2_);
    records_ = new MemoryDescriptionRecords(window_);
    records_->records = {{plainDescription(QStringLiteral("hello world"))},
                         {plainDescription(QStringLiteral("second branch text"))},
                         {plainDescription(QStringLiteral("third"))}};
    records2_ = new MemoryDescriptionRecords(window_);
    records2_->records = {{plainDescription(QStringLiteral("other catalogue"))}};
    edit_->bind(records_);
    edit2_->bind(records2_);
    window_->show();
    QApplication::setActiveWindow(window_); // focus moves at once, no window manager awaited
    edit_->setFocus();
    QApplication::processEvents();
    // The counter is cleared after loading, so each test sees only the modified marks it caused
    // itself.
    records_->modifiedMarks = 0;
}

// Deleting the window also frees its child objects. The prompter is deleted last, after nothing
// can call it.
void TestDescriptionEditor::cleanup()
{
    delete window_;
    window_ = nullptr;
    delete prompter_;
    prompter_ = nullptr;
}

// Checks object names, the "Tag" property each editor carries, the default shown background, every
// toolbar and button by name, the spin-box limits, and that each panel loaded its own first
// record.
void TestDescriptionEditor::editorsCarryNamesAndTags()
{
    QCOMPARE(edit_->objectName(), QStringLiteral("dbrOp"));
    QCOMPARE(edit2_->objectName(), QStringLiteral("dbrOp2"));
    QCOMPARE(edit_->property("Tag").toInt(), 1);
    QCOMPARE(edit2_->property("Tag").toInt(), 2);
    QCOMPARE(edit_->shownBackground(), QColor(255, 242, 230));
    QVERIFY(widget<DescriptionBar>("cbarDescr"));
    QVERIFY(widget<DescriptionRuler>("pnlRuler"));
    for (const char* tb : {"tbFontStyles", "tbAlign", "tbBullets", "tbClipBrd", "tbInsert", "tbImpExp", "tbBM",
                           "tbFont", "tbColor", "tbRtfTxt", "tbLines", "tbInd", "tbUndoRedo", "tbLinesOp",
                           "tbCalc", "tbCheck"})
        QVERIFY2(widget<QToolBar>(tb), tb);
    for (const char* b : {"spbBold", "spbItalic", "spbUnderline", "spbUlStylesNew", "spbFontColor",
                          "spbChoiseFontColor", "spbBackColor", "spbChoiseBackColor", "spbCopyColor", "spbBullets",
                          "spbNumering", "spbLeftAlign", "spbCenterAlign", "spbRightAlign", "spbSuperScript",
                          "spbSubScript", "spbRTF", "spbTXT", "spbBM", "spbCut", "spbCopy", "spbPaste", "spbUndo",
                          "spbRedo"})
        QVERIFY2(button(b), b);
    QCOMPARE(widget<QSpinBox>("udFontSize")->minimum(), 1);
    QCOMPARE(widget<QSpinBox>("seLineSpacing")->maximum(), 99);
    QCOMPARE(edit_->toPlainText(), QStringLiteral("hello world"));
    QCOMPARE(edit2_->toPlainText(), QStringLiteral("other catalogue"));
}

// An unedited record is not rewritten when leaving it. An edited one is written on leaving, and
// undo history starts empty for each branch.
void TestDescriptionEditor::loadsOnRecordMoveAndWritesOnlyEdits()
{
    const QByteArray original = records_->records[0].opis;
    records_->moveTo(1);
    QCOMPARE(edit_->toPlainText(), QStringLiteral("second branch text"));
    QCOMPARE(records_->records[0].opis, original);  // not edited: not rewritten
    QVERIFY(!edit_->document()->isModified());
    setCaret(0);
    QTest::keyClicks(edit_, "new ");
    QVERIFY(records_->modifiedMarks > 0);
    records_->moveTo(2);
    QTextDocument check;
    descr::loadDescription(check, records_->records[1].opis);
    QCOMPARE(check.toPlainText(), QStringLiteral("new second branch text"));
    QVERIFY(!edit_->document()->isUndoAvailable());  // fresh history per branch
    // The description shown before is freed once the new one is on screen.
    QPointer<QTextDocument> shown = edit_->document();
    records_->moveTo(0);
    // The old document is deleted through deferred delete, so the posted delete events must be
    // delivered before the QPointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shown.isNull());
}

// With only a caret inside "hello", bold goes to the whole word, characters 0 to 4, and not to the
// space or "world".
void TestDescriptionEditor::boldOnWordAtCaret()
{
    setCaret(2);  // inside "hello"
    button("spbBold")->click();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(formatAt(edit_, i).fontWeight(), int(QFont::Bold));
    for (int i = 5; i < 11; ++i)
        QVERIFY(formatAt(edit_, i).fontWeight() < QFont::Bold);
    QVERIFY(records_->modifiedMarks > 0);
    QVERIFY(action("optBold")->isChecked());
}

// A one-character selection limits bold to that character, and the rest of the word stays
// unchanged.
void TestDescriptionEditor::boldOnOneCharacterSelection()
{
    setCaret(7, 1);  // the "o" of "world"
    button("spbBold")->click();
    QCOMPARE(formatAt(edit_, 7).fontWeight(), int(QFont::Bold));
    QVERIFY(formatAt(edit_, 6).fontWeight() < QFont::Bold);
    QVERIFY(formatAt(edit_, 8).fontWeight() < QFont::Bold);
}

// The toolbar reflects the format at the caret: italic, 20 points and superscript inside the
// formatted word, and the defaults at 9. The syncing flag must be off again once the update is
// done.
void TestDescriptionEditor::toolbarFollowsCaret()
{
    setCaret(0, 5);
    QTextCharFormat f;
    f.setFontItalic(true);
    f.setFontPointSize(20);
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    edit_->textCursor().mergeCharFormat(f);
    setCaret(2);
    QVERIFY(action("optItalic")->isChecked());
    QCOMPARE(widget<QSpinBox>("udFontSize")->value(), 20);
    QVERIFY(action("spbSuperScript")->isChecked());
    setCaret(9);
    QVERIFY(!action("optItalic")->isChecked());
    QCOMPARE(widget<QSpinBox>("udFontSize")->value(), 12);
    QVERIFY(!action("spbSuperScript")->isChecked());
    QVERIFY(!tools_->context()->syncingToolbar());
}

// 0 typed into the spin box, and direct calls with 0 or a negative size, change no format and mark
// nothing modified.
void TestDescriptionEditor::fontSizeZeroIgnored()
{
    setCaret(2);
    auto* size = widget<QSpinBox>("udFontSize");
    records_->modifiedMarks = 0;
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, "0");
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(formatAt(edit_, 2).fontPointSize(), 12.0);
    QCOMPARE(records_->modifiedMarks, 0);
    // Even a direct call with 0 or less changes nothing.
    tools_->charFormat()->udFontSizeChange(0);
    tools_->charFormat()->udFontSizeChange(-4);
    QCOMPARE(formatAt(edit_, 2).fontPointSize(), 12.0);
    QCOMPARE(records_->modifiedMarks, 0);
}

// A size entered with only a caret applies to the word at the caret ("hello"), so position 8 in
// "world" keeps 12.
void TestDescriptionEditor::fontSizeApplies()
{
    setCaret(2);
    auto* size = widget<QSpinBox>("udFontSize");
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, "18");
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(formatAt(edit_, 0).fontPointSize(), 18.0);
    QCOMPARE(formatAt(edit_, 8).fontPointSize(), 12.0);
}

// The queued font comes back from the dialog and sets family, size and italic. The second trigger,
// with no font queued, is the cancelled case.
void TestDescriptionEditor::fontNameAndDialog()
{
    setCaret(2);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(15);
    font.setItalic(true);
    prompter_->fonts.enqueue(font);
    action("optChangeFont")->trigger();
    const QTextCharFormat f = formatAt(edit_, 1);
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    QCOMPARE(f.fontPointSize(), 15.0);
    QVERIFY(f.fontItalic());
    // Cancelled dialog changes nothing.
    setCaret(8);
    action("optChangeFont")->trigger();
    QCOMPARE(formatAt(edit_, 8).fontPointSize(), 12.0);
}

// The underline menu entries carry their kind in "Tag": 8 for the wavy entry and 9 for
// poptBoldsolid. underlineKind reads that number back from the format.
void TestDescriptionEditor::underlineStyles()
{
    setCaret(2);
    auto* menu = widget<QMenu>("pumULStyle");
    QAction* wave = nullptr;
    QAction* thick = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->property("Tag").toInt() == 8)
            wave = a;
        if (a->objectName() == QLatin1String("poptBoldsolid"))
            thick = a;
    }
    QVERIFY(wave && thick);
    QCOMPARE(thick->property("Tag").toInt(), 9);
    wave->trigger();
    QCOMPARE(formatAt(edit_, 1).underlineStyle(), QTextCharFormat::WaveUnderline);
    QCOMPARE(underlineKind(formatAt(edit_, 1)), 8);
    thick->trigger();
    QCOMPARE(underlineKind(formatAt(edit_, 1)), 9);
    // Underline off clears every kind.
    setCaret(2);
    QVERIFY(action("optUnderline")->isChecked());
    button("spbUnderline")->click();
    QCOMPARE(underlineKind(formatAt(edit_, 1)), 0);
}

// Superscript and subscript exclude each other. Clicking subscript while it is on returns the text
// to normal alignment.
void TestDescriptionEditor::superAndSubscript()
{
    setCaret(2);
    button("spbSuperScript")->click();
    QCOMPARE(formatAt(edit_, 1).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    button("spbSubScript")->click();
    QVERIFY(!action("spbSuperScript")->isChecked());
    QCOMPARE(formatAt(edit_, 1).verticalAlignment(), QTextCharFormat::AlignSubScript);
    button("spbSubScript")->click();
    QCOMPARE(formatAt(edit_, 1).verticalAlignment(), QTextCharFormat::AlignNormal);
}

// With the caret at 8, hidden applies to the word "world". Hidden text is marked with exactly one
// extra selection, and it goes away when the text is shown again.
void TestDescriptionEditor::hiddenText()
{
    setCaret(8);
    QAction* hidden = action("optHidden");
    QCOMPARE(hidden->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    hidden->trigger();
    QVERIFY(formatAt(edit_, 7).boolProperty(descr::HiddenTextProperty));
    QVERIFY(!formatAt(edit_, 2).boolProperty(descr::HiddenTextProperty));
    QCOMPARE(edit_->extraSelections().size(), 1);
    hidden->trigger();
    QVERIFY(!formatAt(edit_, 7).boolProperty(descr::HiddenTextProperty));
    QCOMPARE(edit_->extraSelections().size(), 0);
}

// The stripe buttons start black and white. Choosing a colour updates the stripe, the picture's
// pixel (1,18) and the text at the caret.
void TestDescriptionEditor::colourButtonsAndStripes()
{
    auto* fontColor = widget<StripeButton>("spbFontColor");
    auto* backColor = widget<StripeButton>("spbBackColor");
    QCOMPARE(fontColor->currentColor(), QColor(Qt::black));
    QCOMPARE(backColor->currentColor(), QColor(Qt::white));
    setCaret(2);
    prompter_->colours.enqueue(QColor(200, 0, 0));
    button("spbChoiseFontColor")->click();
    // The colour dialog opens preset with the stripe's current colour.
    QCOMPARE(prompter_->colourPresets.last(), QColor(Qt::black));
    QCOMPARE(fontColor->currentColor(), QColor(200, 0, 0));
    QCOMPARE(fontColor->picture().pixelColor(1, 18), QColor(200, 0, 0));
    QCOMPARE(formatAt(edit_, 1).foreground().color(), QColor(200, 0, 0));
    // Applying with the plain button uses the stripe colour.
    setCaret(8);
    fontColor->click();
    QCOMPARE(formatAt(edit_, 8).foreground().color(), QColor(200, 0, 0));
    // Gray text colour exchanges the gray picture for the silver one.
    QCOMPARE(fontColor->glyphColor(), descr::fromColorRef(descr::kGray));
    prompter_->colours.enqueue(descr::fromColorRef(descr::kGray));
    action("spbChoiseFontColor")->trigger();
    QCOMPARE(fontColor->glyphColor(), descr::fromColorRef(descr::kSilver));
    QCOMPARE(fontColor->currentColor(), descr::fromColorRef(descr::kGray));
    prompter_->colours.enqueue(descr::fromColorRef(descr::kSilver));
    action("spbChoiseFontColor")->trigger();
    QCOMPARE(fontColor->glyphColor(), descr::fromColorRef(descr::kGray));
    // Background colour, with the fuchsia/blue exchange.
    prompter_->colours.enqueue(descr::fromColorRef(descr::kFuchsia));
    action("spbChoiseBackColor")->trigger();
    QCOMPARE(backColor->glyphColor(), descr::fromColorRef(descr::kBlue));
    QCOMPARE(formatAt(edit_, 8).background().color(), descr::fromColorRef(descr::kFuchsia));
    QCOMPARE(backColor->currentColor(), descr::fromColorRef(descr::kFuchsia));
}

// The format button is armed with "hello" selected and shows a pointing-hand cursor. The mouse
// click then lands inside "world", and that word's format goes onto the held selection, which
// remains selected afterwards. The mode ends after one click, with the I-beam cursor back.
void TestDescriptionEditor::formatTransfer()
{
    // Format "world" bold and red, then transfer it onto "hello".
    setCaret(6, 5);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setForeground(QColor(0, 128, 0));
    f.setFontPointSize(16);
    edit_->textCursor().mergeCharFormat(f);
    setCaret(0, 5);
    button("spbCopyColor")->click();
    QVERIFY(action("spbCopyColor")->isChecked());
    QCOMPARE(edit_->viewport()->cursor().shape(), Qt::PointingHandCursor);
    records_->modifiedMarks = 0;
    // The click point is the screen rectangle of a cursor at position 8, inside "world".
    const QRect r = edit_->cursorRect([&] {
        QTextCursor c(edit_->document());
        c.setPosition(8);
        return c;
    }());
    QTest::mouseClick(edit_->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(!action("spbCopyColor")->isChecked());
    QCOMPARE(formatAt(edit_, 1).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(edit_, 1).foreground().color(), QColor(0, 128, 0));
    QCOMPARE(formatAt(edit_, 1).fontPointSize(), 16.0);
    QCOMPARE(edit_->textCursor().selectedText(), QStringLiteral("hello"));
    QVERIFY(records_->modifiedMarks > 0);
    QCOMPARE(edit_->viewport()->cursor().shape(), Qt::IBeamCursor);
}

// The alignment buttons act as one exclusive group, and so do numbering and bullets. Clicking
// bullets while the item is already bulleted removes the list.
void TestDescriptionEditor::alignmentAndLists()
{
    setCaret(2);
    button("spbCenterAlign")->click();
    QCOMPARE(edit_->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(action("spbCenterAlign")->isChecked());
    QVERIFY(!action("spbLeftAlign")->isChecked());
    button("spbRightAlign")->click();
    QCOMPARE(edit_->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    button("spbNumering")->click();
    QVERIFY(edit_->textCursor().currentList());
    QCOMPARE(edit_->textCursor().currentList()->format().style(), QTextListFormat::ListDecimal);
    QVERIFY(!action("spbBullets")->isChecked());
    button("spbBullets")->click();
    QCOMPARE(edit_->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
    QVERIFY(!action("spbNumering")->isChecked());
    button("spbBullets")->click();
    QVERIFY(!edit_->textCursor().currentList());
}

// The line spacing spin shows the minimum line height in points minus 13. So 13 points reads as 0,
// 20 points reads as 7, and setting 5 stores at least 18 points. Setting 0 returns to single
// spacing.
void TestDescriptionEditor::spacingThirteenPointRule()
{
    records_->records[0].opis = describe([](QTextCursor& c) {
        QTextBlockFormat b;
        b.setLineHeight(descr::pointsToPixels(13), QTextBlockFormat::MinimumHeight);
        b.setTopMargin(descr::pointsToPixels(6));
        c.setBlockFormat(b);
        c.insertText(QStringLiteral("thirteen"));
        b.setLineHeight(descr::pointsToPixels(20), QTextBlockFormat::MinimumHeight);
        c.insertBlock(b);
        c.insertText(QStringLiteral("twenty"));
    });
    // reload shows the replaced bytes of the current record. The clicks put the caret in place by
    // mouse, the way a user would.
    records_->reload();
    auto* before = widget<QSpinBox>("seSpaceBefore");
    auto* line = widget<QSpinBox>("seLineSpacing");
    setCaret(2);
    QTest::mouseClick(edit_->viewport(), Qt::LeftButton, {}, edit_->cursorRect().center());
    QCOMPARE(line->value(), 0);
    QCOMPARE(before->value(), 6);
    setCaret(11);
    QTest::mouseClick(edit_->viewport(), Qt::LeftButton, {}, edit_->cursorRect().center());
    QCOMPARE(edit_->textCursor().block().text(), QStringLiteral("twenty"));
    QCOMPARE(line->value(), 7);
    // Spin 0 returns the paragraph to single spacing.
    line->setValue(0);
    QCOMPARE(edit_->textCursor().blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight));
    // Spin 5 gives at least 18 points.
    line->setValue(5);
    QCOMPARE(edit_->textCursor().blockFormat().lineHeightType(), int(QTextBlockFormat::MinimumHeight));
    QCOMPARE(edit_->textCursor().blockFormat().lineHeight(), descr::pointsToPixels(18));
    before->setValue(10);
    QCOMPARE(edit_->textCursor().blockFormat().topMargin(), descr::pointsToPixels(10));
}

// At 96 pixels per inch, the 48-pixel drag equals 36 points. The drag moves the left indent, and
// the first line keeps offset 0 relative to it.
void TestDescriptionEditor::rulerDragSetsIndents()
{
    auto* ruler = widget<DescriptionRuler>("pnlRuler");
    QWidget* left = widget<QWidget>("LeftInd");
    QWidget* first = widget<QWidget>("FirstInd");
    setCaret(2);
    const int origin = ruler->originX();
    // Before the drag, the first-line marker is centred on the ruler's origin.
    QCOMPARE(first->x() + first->width() / 2, origin);
    // Drag the left marker 48 pixels (36 points) to the right.
    const QPoint start(left->width() / 2, left->height() / 2);
    QTest::mousePress(left, Qt::LeftButton, {}, start);
    QVERIFY(ruler->dragging());
    QVERIFY(ruler->guideLine() && ruler->guideLine()->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(48, 0)), left->mapToGlobal(QPointF(start + QPoint(48, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(left, &move);
    // The marker has already moved with the drag. Subtracting how far it moved from its starting x
    // keeps the release at the same screen point as the last move.
    QTest::mouseRelease(left, Qt::LeftButton, {}, start + QPoint(48 - (left->x() - (origin - left->width() / 2)), 0));
    QVERIFY(!ruler->dragging());
    QVERIFY(!ruler->guideLine()->isVisible());
    const auto in = ParagraphCommands::indentsOf(edit_->textCursor().blockFormat());
    QCOMPARE(in.firstLine, 0);
    QCOMPARE(in.leftOffset, 36);
    // The markers follow the paragraph again.
    QCOMPARE(left->x() + left->width() / 2, origin + 48);
    QVERIFY(records_->modifiedMarks > 0);
}

// The right-indent marker sits at the right edge of the text from the first
// showing on, and follows the editor's width and zoom.
void TestDescriptionEditor::rightMarkerAtTheRightFromTheStart()
{
    // The right marker is centred on origin plus format width within a pixel, both before and
    // after a resize. One zoom step scales that width by 68/64.
    DescriptionRuler* ruler = tools_->ruler();
    QWidget* right = ruler->marker(descr::RulerMarker::RightInd);
    auto centre = [&] { return right->x() + right->width() / 2; };
    QVERIFY(centre() > ruler->width() * 3 / 4);
    QVERIFY(qAbs(centre() - (ruler->originX() + ruler->formatWidth())) <= 1);
    window_->resize(700, 700);
    QApplication::processEvents();
    QVERIFY(qAbs(centre() - (ruler->originX() + ruler->formatWidth())) <= 1);
    action("optZoomIn")->trigger();
    QVERIFY(qAbs(centre() - (ruler->originX() + ruler->formatWidth() * 68.0 / 64)) <= 1);
}

// The height the first line of the shown description takes on screen.
static qreal firstLineHeight(QTextEdit* e)
{
    // Events are processed first, so the layout has caught up with the latest zoom or record
    // change before the height is read.
    QApplication::processEvents();
    return e->document()->documentLayout()->blockBoundingRect(e->document()->begin()).height();
}

void TestDescriptionEditor::zoomStepsSurviveRecordChange()
{
    // Zoom 64 means real size, and each step is 4. Three steps in give 76, and the shown height
    // must scale by about 76/64, within 8 percent.
    const qreal real = firstLineHeight(edit_);
    for (int i = 0; i < 3; ++i)
        action("optZoomIn")->trigger();
    QCOMPARE(edit_->zoom(), 76);
    // Shown larger; the text keeps its stored size.
    QVERIFY(qAbs(firstLineHeight(edit_) / real - 76.0 / 64) < 0.08);
    QCOMPARE(formatAt(edit_, 1).fontPointSize(), 12.0);
    QCOMPARE(widget<QSpinBox>("udFontSize")->value(), 12);
    // The zoom level stays with the panel across record changes, so panel 2 stays at 64.
    // optNotZoom returns to 64, and one step out from there gives 60.
    records_->moveTo(1);
    QCOMPARE(edit_->zoom(), 76);
    QVERIFY(qAbs(firstLineHeight(edit_) / real - 76.0 / 64) < 0.08);
    QCOMPARE(edit2_->zoom(), 64);  // per panel
    action("optNotZoom")->trigger();
    QCOMPARE(edit_->zoom(), 64);
    QCOMPARE(firstLineHeight(edit_), real);
    action("optZoomOut")->trigger();
    QCOMPARE(edit_->zoom(), 60);
    QVERIFY(!edit_->document()->isModified());  // zoom is no edit
    QCOMPARE(action("optZoomIn")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_W));
}

// Zooming changes nothing of the text: sizes set while zoomed are stored as
// set, the undo history stays, and pasted plain text takes the size of the
// text it goes into.
void TestDescriptionEditor::zoomStoresUnscaledSizes()
{
    // Two steps in give 72. A size set at this zoom is stored as typed (20 points), not divided by
    // the zoom.
    action("optZoomIn")->trigger();
    action("optZoomIn")->trigger();
    setCaret(2);
    auto* size = widget<QSpinBox>("udFontSize");
    size->setValue(20);
    QCOMPARE(formatAt(edit_, 1).fontPointSize(), 20.0);
    QVERIFY(edit_->document()->isUndoAvailable());
    // Zooming again must not clear the undo stack. Undo then redo returns the text to 20 points.
    action("optZoomIn")->trigger();
    QVERIFY(edit_->document()->isUndoAvailable()); // zooming kept the history
    action("poptUndo")->trigger();
    QCOMPARE(formatAt(edit_, 1).fontPointSize(), 12.0);
    action("poptRedo")->trigger();
    // Plain text pasted at 76/64 into 11-point text stays 11-point.
    setCaret(edit_->document()->characterCount() - 1);
    QTextCharFormat eleven;
    eleven.setFontPointSize(11);
    edit_->textCursor().insertText(QStringLiteral(" tail"), eleven);
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("pasted"));
    QApplication::clipboard()->setMimeData(mime);
    edit_->setFocus();
    action("optPaste")->trigger();
    QCOMPARE(formatAt(edit_, edit_->toPlainText().indexOf(QStringLiteral("pasted"))).fontPointSize(), 11.0);
    // Leaving the record stores it. Reloaded, the first word holds 20 points, "world" 12 and the
    // pasted text 11.
    records_->moveTo(1);
    QTextDocument stored;
    descr::loadDescription(stored, records_->records[0].opis);
    QTextCursor c(&stored);
    c.setPosition(1);
    QVERIFY(qAbs(c.charFormat().fontPointSize() - 20) < 0.01);
    c.setPosition(8);
    QVERIFY(qAbs(c.charFormat().fontPointSize() - 12) < 0.01);
    QVERIFY(stored.toPlainText().endsWith(QStringLiteral(" tailpasted")));
    c.setPosition(stored.toPlainText().indexOf(QStringLiteral("pasted")) + 1);
    QVERIFY(qAbs(c.charFormat().fontPointSize() - 11) < 0.01);
}

// The menu and popup word-wrap actions stay in step, and the mode applies to both editors at once.
void TestDescriptionEditor::wordWrapBothItems()
{
    QAction* wrap = action("optWordWrap");
    QAction* pwrap = action("poptWordWrap");
    QVERIFY(wrap->isChecked() && pwrap->isChecked());
    wrap->trigger();
    QVERIFY(!wrap->isChecked() && !pwrap->isChecked());
    QCOMPARE(edit_->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(edit2_->lineWrapMode(), QTextEdit::NoWrap);
    pwrap->trigger();
    QVERIFY(wrap->isChecked());
    QCOMPARE(edit_->lineWrapMode(), QTextEdit::WidgetWidth);
}

// Switching to TXT first writes the pending edit; viewSwitchFlushes counts these writes. It then
// shows the stored RTF source as plain text.
void TestDescriptionEditor::rtfTxtSwitchKeepsEdits()
{
    setCaret(0);
    QTest::keyClicks(edit_, "typed ");
    button("spbTXT")->click();
    QVERIFY(edit_->isTxtView());
    QCOMPARE(records_->viewSwitchFlushes, 1);
    // The source of the edited description is shown, not its text.
    QCOMPARE(edit_->toPlainText(), descr::sourceText(records_->records[0].opis));
    QVERIFY(edit_->toPlainText().contains(QStringLiteral("typed hello world")));
    // Fixed width by measure: some monospaced fonts do not declare it.
    const QFontMetricsF metrics(edit_->document()->defaultFont());
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
    QVERIFY(!tools_->context()->canFormat());  // no formatting of the source
    // Edit the source: the word is replaced in place.
    QTextCursor found = edit_->document()->find(QStringLiteral("typed"));
    QVERIFY(!found.isNull());
    found.insertText(QStringLiteral("changed"));
    button("spbRTF")->click();
    QVERIFY(!edit_->isTxtView());
    QCOMPARE(records_->viewSwitchFlushes, 2);
    QCOMPARE(edit_->toPlainText(), QStringLiteral("changed hello world"));
    QCOMPARE(formatAt(edit_, 1).fontPointSize(), 12.0);
    QCOMPARE(edit_->document()->defaultFont().family(), QStringLiteral("Arial"));
}

// The colour dialog is preset with the editor's own colour the first time and with the stored
// colour the second time. Setting a colour twice leaves exactly one background group in the stored
// RTF.
void TestDescriptionEditor::backgroundSetTwice()
{
    QVERIFY(!action("optDelIndBackColor")->isEnabled());
    prompter_->colours.enqueue(QColor(10, 20, 30));
    action("optBackDescrColor")->trigger();
    QCOMPARE(prompter_->colourPresets.last(), QColor(255, 242, 230));  // the editor's own colour
    prompter_->colours.enqueue(QColor(40, 50, 60));
    action("optBackDescrColor")->trigger();
    QCOMPARE(prompter_->colourPresets.last(), QColor(10, 20, 30));  // the stored one
    const QByteArray opis = records_->records[0].opis;
    QCOMPARE(opis.count("{\\*\\background{"), 1);
    QCOMPARE(*rtfedit::individualBackground(opis), descr::toColorRef(QColor(40, 50, 60)));
    QCOMPARE(edit_->shownBackground(), QColor(40, 50, 60));
    QCOMPARE(edit_->viewport()->palette().color(QPalette::Base), QColor(40, 50, 60));
    QVERIFY(action("optDelIndBackColor")->isEnabled());
    QVERIFY(action("poptDelIndBackColor")->isEnabled());
    QVERIFY(records_->modifiedMarks > 0);
    // Moving away and back keeps the command state in step with the branch.
    records_->moveTo(1);
    QVERIFY(!action("optDelIndBackColor")->isEnabled());
    QCOMPARE(edit_->shownBackground(), QColor(255, 242, 230));
    records_->moveTo(0);
    QVERIFY(action("optDelIndBackColor")->isEnabled());
    QCOMPARE(edit_->shownBackground(), QColor(40, 50, 60));
}

// Even when forced enabled, deleting without a stored colour asks no question and leaves the bytes
// unchanged.
void TestDescriptionEditor::backgroundDeleteWithoutColourAsksNothing()
{
    const QByteArray before = records_->records[0].opis;
    action("optDelIndBackColor")->setEnabled(true);
    action("optDelIndBackColor")->trigger();
    QVERIFY(prompter_->questions.isEmpty());
    QCOMPARE(records_->records[0].opis, before);
}

// Answering No keeps the colour. Answering Yes returns the stored bytes exactly to what they were
// before the colour was added.
void TestDescriptionEditor::backgroundDelete()
{
    const QByteArray before = records_->records[0].opis;
    records_->records[0].opis = *rtfedit::setIndividualBackground(before, 255);
    records_->reload();
    QVERIFY(action("optDelIndBackColor")->isEnabled());
    prompter_->answers.enqueue(Answer::No);
    action("optDelIndBackColor")->trigger();
    QCOMPARE(prompter_->questions.size(), 1);
    QVERIFY(rtfedit::hasIndividualBackground(records_->records[0].opis));
    prompter_->answers.enqueue(Answer::Yes);
    action("optDelIndBackColor")->trigger();
    QCOMPARE(records_->records[0].opis, before);
    QVERIFY(!action("optDelIndBackColor")->isEnabled());
    QCOMPARE(edit_->shownBackground(), QColor(255, 242, 230));
}

// Switching bookmarks on moves the caret to the record's stored position. Leaving a record stores
// the caret, so caret 0 stores 0. On arrival, 0 leaves the caret at 0.
void TestDescriptionEditor::bookmarksStoreZero()
{
    records_->records[0].bm = 7;
    button("spbBM")->click();
    QVERIFY(action("spbBM")->isChecked());
    QVERIFY(action("optBMOnOff")->isChecked());
    QVERIFY(action("poptBMOnOff")->isChecked());
    QCOMPARE(edit_->textCursor().position(), 7);  // switching on goes to BM
    setCaret(0);
    records_->moveTo(1);
    QCOMPARE(records_->records[0].bm, 0);
    setCaret(4);
    records_->moveTo(0);
    QCOMPARE(records_->records[1].bm, 4);
    QCOMPARE(edit_->textCursor().position(), 0);  // 0 reads as no bookmark
    records_->moveTo(1);
    QCOMPARE(edit_->textCursor().position(), 4);
    // Off: nothing is stored.
    action("optBMOnOff")->trigger();
    QVERIFY(!action("spbBM")->isChecked());
    setCaret(9);
    records_->moveTo(0);
    QCOMPARE(records_->records[1].bm, 4);
}

// The popup action switches bookmarks on as well. A stored 400 in "third" is clamped to the text
// end, 5.
void TestDescriptionEditor::bookmarksMoveCaretOnArrival()
{
    records_->records[1].bm = 6;
    records_->records[2].bm = 400;  // beyond the text: clamped
    action("poptBMOnOff")->trigger();
    QVERIFY(action("spbBM")->isChecked());
    records_->moveTo(1);
    QCOMPARE(edit_->textCursor().position(), 6);
    records_->moveTo(2);
    QCOMPARE(edit_->textCursor().position(), 5);
    // While the catalogue is still opening nothing is stored.
    records_->openingCompleteMark = false;
    setCaret(1);
    records_->moveTo(0);
    QCOMPARE(records_->records[2].bm, 400);
}

// Clearing asks first: No keeps every 5, and Yes sets all three to 0 without changing the current
// record.
void TestDescriptionEditor::clearBookmarks()
{
    for (auto& r : records_->records)
        r.bm = 5;
    records_->moveTo(1);
    prompter_->answers.enqueue(Answer::No);
    action("optClearBM")->trigger();
    QCOMPARE(records_->records[0].bm, 5);
    prompter_->answers.enqueue(Answer::Yes);
    action("optClearBM")->trigger();
    for (const auto& r : records_->records)
        QCOMPARE(r.bm, 0);
    QCOMPARE(records_->current(), 1);
    QCOMPARE(prompter_->questions.size(), 2);
}

// Text typed in the Cyrillic code page under a Western font declaration.
static const QByteArray kGarbled = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}";

// The plain text of stored bytes, trimmed so the final paragraph break does not count.
static QString storedText(const QByteArray& rtf)
{
    QTextDocument doc;
    descr::loadDescription(doc, rtf);
    return doc.toPlainText().trimmed();
}

// poptDelCurrZuk (Tag 2) repairs only the shown record, as an undoable edit. A record without a
// charset is still posted, unchanged.
void TestDescriptionEditor::charsetRepairCurrentOnly()
{
    records_->records[0].opis = kGarbled;
    records_->records[1].opis = kGarbled;
    records_->records[2].opis = "{\\rtf1 no charset}";
    records_->moveTo(0);
    QCOMPARE(edit_->toPlainText(), QString::fromUtf8("Ïðèâåò"));
    action("poptDelCurrZuk")->trigger();
    QCOMPARE(edit_->toPlainText(), QString::fromUtf8("Привет"));
    QCOMPARE(storedText(records_->records[0].opis), QString::fromUtf8("Привет"));
    QCOMPARE(records_->records[1].opis, kGarbled);
    QVERIFY(records_->modifiedMarks > 0);
    QCOMPARE(action("poptDelCurrZuk")->property("Tag").toInt(), 2);
    action("poptUndo")->trigger(); // an edit like any other
    QCOMPARE(edit_->toPlainText(), QString::fromUtf8("Ïðèâåò"));
    // A description without Western text is posted unchanged.
    records_->moveTo(2);
    const int posts = records_->records[2].posts;
    action("poptDelCurrZuk")->trigger();
    QCOMPARE(records_->records[2].opis, QByteArray("{\\rtf1 no charset}"));
    QCOMPARE(records_->records[2].posts, posts + 1);
}

// A description this program wrote keeps non-ASCII text as \uN; the repair
// still reads it as Cyrillic.
void TestDescriptionEditor::charsetRepairAll()
{
    // The edit makes this program rewrite record 0 in its own form. poptDelZuk (Tag 1) then
    // repairs every record, including that one, leaves ASCII text alone and keeps the current
    // record.
    records_->records[0].opis = kGarbled;
    records_->moveTo(0);
    setCaret(6);
    QTest::keyClicks(edit_, "!");
    records_->moveTo(1);
    QVERIFY(records_->records[0].opis.contains("\\u207")); // what this program writes
    records_->records[2].opis = kGarbled;
    action("poptDelZuk")->trigger();
    QCOMPARE(storedText(records_->records[0].opis), QString::fromUtf8("Привет!"));
    QCOMPARE(storedText(records_->records[2].opis), QString::fromUtf8("Привет"));
    QCOMPARE(storedText(records_->records[1].opis), QStringLiteral("second branch text"));
    QCOMPARE(records_->current(), 1);
    QCOMPARE(action("poptDelZuk")->property("Tag").toInt(), 1);
}

// Undo and redo enable themselves from the document's history, on both the actions and the toolbar
// button.
void TestDescriptionEditor::undoRedoEnablement()
{
    QVERIFY(!action("poptUndo")->isEnabled());
    QVERIFY(!action("poptRedo")->isEnabled());
    setCaret(0);
    QTest::keyClicks(edit_, "ab");
    QVERIFY(action("poptUndo")->isEnabled());
    QVERIFY(button("spbUndo")->isEnabled());
    action("poptUndo")->trigger();
    QVERIFY(action("poptRedo")->isEnabled());
    QCOMPARE(edit_->toPlainText(), QStringLiteral("hello world"));
    action("poptRedo")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("abhello world"));
    QCOMPARE(action("poptRedo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
}

// Cut and copy are enabled only while there is a selection.
void TestDescriptionEditor::selectionDependentCommands()
{
    setCaret(2);
    QVERIFY(!action("optCut")->isEnabled());
    QVERIFY(!action("optCopy")->isEnabled());
    QVERIFY(!button("spbCut")->isEnabled());
    setCaret(2, 3);
    QVERIFY(action("optCut")->isEnabled());
    QVERIFY(action("optCopy")->isEnabled());
    QVERIFY(button("spbCut")->isEnabled());
}

// Copy, cut, paste, copy-all (which leaves no selection) and select-all on panel 1.
void TestDescriptionEditor::clipboardBasics()
{
    setCaret(0, 5);
    action("optCopy")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));
    setCaret(6, 5);
    action("optCut")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("hello "));
    edit_->setFocus();
    setCaret(0);
    action("optPaste")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("worldhello "));
    action("optCopyAll")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("worldhello "));
    QVERIFY(!edit_->textCursor().hasSelection());
    action("poptSelectAll")->trigger();
    QCOMPARE(edit_->textCursor().selectedText(), QStringLiteral("worldhello "));
    // Paste only into the focused editor, and not while the find dialog shows.
    bool findShowing = true;
    tools_->context()->setFindDialogShowing([&] { return findShowing; });
    setCaret(0);
    action("optPaste")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("worldhello "));
    // Enter in the editor is swallowed while the find dialog shows.
    QTest::keyClick(edit_, Qt::Key_Return);
    QCOMPARE(edit_->document()->blockCount(), 1);
    findShowing = false;
    QTest::keyClick(edit_, Qt::Key_Return);
    QCOMPARE(edit_->document()->blockCount(), 2);
}

// Copying carries RTF: pictures, inserted files and hidden text reach the
// other panel (at its zoom), and RTF from a word processor pastes formatted.
void TestDescriptionEditor::copyBetweenPanelsKeepsEverything()
{
    // The image is inserted at 0 and the file object at 1, so "hello" starts at 2 and "world" at 2
    // + 6. The copy is made at zoom 68.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("pic.png"));
    QImage img(12, 8, QImage::Format_RGB32);
    img.fill(Qt::green);
    QVERIFY(img.save(png));
    const QString obj = dir.filePath(QStringLiteral("data.bin"));
    QFile f(obj);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("attached");
    f.close();
    setCaret(0);
    prompter_->queueFile(png);
    action("optInsImage")->trigger();
    prompter_->queueFile(obj);
    action("optInsObj")->trigger();
    setCaret(2 + 6, 5);  // "world" hidden
    action("optHidden")->trigger();
    action("optZoomIn")->trigger();
    edit_->selectAll();
    action("optCopy")->trigger();
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));

    edit2_->setFocus();
    QCOMPARE(tools_->context()->activePanel(), 2);
    QTextCursor c2 = edit2_->textCursor();
    c2.movePosition(QTextCursor::End);
    edit2_->setTextCursor(c2);
    action("optPaste")->trigger();
    // The paste lands after the 15 characters of "other catalogue", so the picture is at base, the
    // file at base + 1, "hello" from base + 2 and the hidden "world" from base + 8.
    const int base = QStringLiteral("other catalogue").size();
    const QTextCharFormat picture = formatAt(edit2_, base);
    QVERIFY(picture.isImageFormat());
    const QVariant res = edit2_->document()->resource(QTextDocument::ImageResource,
                                                      QUrl(picture.toImageFormat().name()));
    QCOMPARE(QImage::fromData(res.toByteArray()).size(), QSize(12, 8));  // the stored picture bytes
    const auto file = descr::embeddedFileOf(formatAt(edit2_, base + 1));
    QVERIFY(file);
    QCOMPARE(file->data, QByteArray("attached"));
    QVERIFY(formatAt(edit2_, base + 2 + 6).boolProperty(descr::HiddenTextProperty));
    // Copied at 68/64, pasted at real size: the stored size comes back.
    QCOMPARE(formatAt(edit2_, base + 3).fontPointSize(), 12.0);

    // Formatted RTF from elsewhere.
    auto* mime = new QMimeData;
    // \fs20 is in half-points (10 points). Pasting over a full selection replaces the text with
    // "plain bold", and only "bold" is bold.
    mime->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain {\\b bold}}"));
    QApplication::clipboard()->setMimeData(mime);
    edit2_->selectAll();
    action("optPaste")->trigger();
    QCOMPARE(edit2_->toPlainText(), QStringLiteral("plain bold"));
    QVERIFY(formatAt(edit2_, 7).fontWeight() >= QFont::Bold);
    QVERIFY(formatAt(edit2_, 1).fontWeight() < QFont::Bold);
}

// The PNG keeps its 30x20 size. The 16x16 icon has transparent areas, which are drawn on white
// while the red diagonal stays.
void TestDescriptionEditor::insertImageAndIcon()
{
    QTemporaryDir dir;
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString png = dir.filePath(QStringLiteral("pic.png"));
    QVERIFY(img.save(png));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int i = 0; i < 16; ++i)
        icon.setPixelColor(i, i, Qt::red);
    const QString ico = dir.filePath(QStringLiteral("mark.ICO"));
    QVERIFY(icon.save(ico, "ICO"));
    setCaret(5);
    prompter_->queueFile(png);
    action("optInsImage")->trigger();
    QTextCharFormat f = formatAt(edit_, 5);
    QVERIFY(f.isImageFormat());
    QImage shown = edit_->document()->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).value<QImage>();
    QCOMPARE(shown.size(), QSize(30, 20));
    setCaret(0);
    prompter_->queueFile(ico);
    action("optInsImage")->trigger();
    f = formatAt(edit_, 0);
    QVERIFY(f.isImageFormat());
    shown = edit_->document()->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).value<QImage>();
    QCOMPARE(shown.size(), QSize(16, 16));
    QCOMPARE(shown.pixelColor(15, 0), QColor(Qt::white));  // drawn on white
    QCOMPARE(shown.pixelColor(3, 3), QColor(Qt::red));
    // An unreadable picture is reported and changes nothing.
    const QString text = edit_->toPlainText();
    // Inserting a missing file gives one message and leaves the text unchanged.
    prompter_->queueFile(dir.filePath(QStringLiteral("missing.png")));
    action("optInsImage")->trigger();
    QCOMPARE(prompter_->messages.size(), 1);
    QCOMPARE(edit_->toPlainText(), text);
}

// The file name holds quotes and spaces, and the payload holds braces, a backslash, a NUL and
// 0xFF. Its length is given as 14 so the embedded NUL is kept.
void TestDescriptionEditor::insertObject()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes \"v2\".bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray payload("\x01\x02payload{\\}\x00\xff", 14);
    file.write(payload);
    file.close();
    setCaret(5);
    prompter_->queueFile(path);
    action("optInsObj")->trigger();
    QVERIFY(records_->modifiedMarks > 0);
    // Text typed right after the object is plain and does not extend it.
    QTest::keyClicks(edit_, "x");  // typed after the object: plain text
    QVERIFY(!descr::embeddedFileOf(formatAt(edit_, 6)));
    // Selecting across the object leaves it as it is.
    setCaret(4);
    QTest::keyClick(edit_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(edit_->textCursor().hasSelection());
    QVERIFY(descr::embeddedFileOf(formatAt(edit_, 5)));
    QVERIFY(formatAt(edit_, 5).isImageFormat());
    // The file survives storing and reloading the description.
    records_->moveTo(1);
    records_->moveTo(0);
    QCOMPARE(edit_->toPlainText(), QStringLiteral("hello") + QChar::ObjectReplacementCharacter + "x world");
    const QTextCharFormat f = formatAt(edit_, 5);
    QVERIFY(f.isImageFormat());
    const auto embedded = descr::embeddedFileOf(f);
    QVERIFY(embedded);
    QCOMPARE(embedded->name, QStringLiteral("notes \"v2\".bin"));
    QCOMPARE(embedded->data, payload);
    QVERIFY(!descr::embeddedFileOf(formatAt(edit_, 6)));
    // It can be saved out again from beside the caret.
    QAction* save = action("poptSaveObj");
    setCaret(0);
    QVERIFY(!save->isEnabled());
    setCaret(6);
    QVERIFY(save->isEnabled());
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    prompter_->queueFile(out);
    save->trigger();
    QCOMPARE(prompter_->fileRequests.last().start, QStringLiteral("notes \"v2\".bin"));
    QFile back(out);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), payload);
}

// In review-only mode, every editing and formatting command is refused. No dialog opens, no
// question is asked even with Yes queued, nothing is written and nothing is marked modified. Zoom
// still steps to 68.
void TestDescriptionEditor::reviewOnlyRefusals()
{
    records_->reviewOnlyMark = true;
    records_->reload();
    QVERIFY(edit_->isReadOnly());
    const QByteArray before = records_->records[0].opis;
    setCaret(2);
    button("spbBold")->click();
    button("spbCenterAlign")->click();
    button("spbBullets")->click();
    widget<QSpinBox>("udFontSize")->setValue(30);
    widget<QSpinBox>("seLineSpacing")->setValue(9);
    action("optHidden")->trigger();
    for (QAction* a : widget<QMenu>("pumULStyle")->actions())
        a->trigger();
    QVERIFY(formatAt(edit_, 1).fontWeight() < QFont::Bold);
    QCOMPARE(formatAt(edit_, 1).fontPointSize(), 12.0);
    QVERIFY(!edit_->textCursor().currentList());
    QCOMPARE(formatAt(edit_, 1).underlineStyle(), QTextCharFormat::NoUnderline);
    QTest::keyClicks(edit_, "xyz");
    QCOMPARE(edit_->toPlainText(), QStringLiteral("hello world"));
    action("optBackDescrColor")->trigger();
    action("optInsImage")->trigger();
    action("optInsObj")->trigger();
    action("spbChoiseFontColor")->trigger();
    QCOMPARE(prompter_->prompts(), 0);  // no dialog even opens
    setCaret(0, 5);
    action("optCut")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("hello world"));
    prompter_->answers.enqueue(Answer::Yes);
    action("optClearBM")->trigger();
    action("poptDelZuk")->trigger();
    QVERIFY(prompter_->questions.isEmpty());
    records_->moveTo(1);
    QCOMPARE(records_->records[0].opis, before);
    QCOMPARE(records_->modifiedMarks, 0);
    // Viewing commands still work.
    action("optZoomIn")->trigger();
    QCOMPARE(edit_->zoom(), 68);
}

// A protected record is read-only for cut and bold alike. A click removes the selection. The next
// record can be edited again.
void TestDescriptionEditor::editProtectedIsReadOnly()
{
    records_->records[1].editProtected = true;
    records_->moveTo(1);
    QVERIFY(edit_->isReadOnly());
    QVERIFY(!edit_->editingAllowed());
    setCaret(0, 6);
    action("optCut")->trigger();
    QCOMPARE(edit_->toPlainText(), QStringLiteral("second branch text"));
    button("spbBold")->click();
    QVERIFY(formatAt(edit_, 1).fontWeight() < QFont::Bold);
    // A left click in a read-only editor cancels the selection.
    QTest::mouseClick(edit_->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!edit_->textCursor().hasSelection());
    records_->moveTo(0);
    QVERIFY(!edit_->isReadOnly());
}

// With focus outside both editors, the check passes while only one catalogue is open. With two
// open it fails with a message until an editor takes focus. Once panel 2 is active, it passes even
// after focus leaves.
void TestDescriptionEditor::panelCheck()
{
    DescriptionContext* ctx = tools_->context();
    bool secondOpen = false;
    ctx->setSecondCatalogueOpen([&] { return secondOpen; });
    auto* elsewhere = new QLineEdit(window_);
    elsewhere->show();
    elsewhere->setFocus();
    QApplication::processEvents();
    QVERIFY(ctx->panelCheck());  // one catalogue: passes
    secondOpen = true;
    QVERIFY(!ctx->panelCheck());
    QCOMPARE(prompter_->messages.size(), 1);
    edit_->setFocus();
    QApplication::processEvents();
    QVERIFY(ctx->panelCheck());
    edit2_->setFocus();
    QApplication::processEvents();
    QCOMPARE(ctx->activePanel(), 2);
    elsewhere->setFocus();
    QApplication::processEvents();
    QVERIFY(ctx->panelCheck());  // panel 2 is active
    // Commands guarded by the check do nothing when it fails.
    ctx->setActivePanel(1);
    prompter_->colours.enqueue(Qt::red);
    action("optBackDescrColor")->trigger();
    QVERIFY(prompter_->colourPresets.isEmpty()); // no dialog opened
    QCOMPARE(prompter_->messages.size(), 2);
}

// Each panel keeps its own back/forward enabled state. Leaving a panel saves the actions' state,
// and entering one restores the saved state. setTree makes panel 1's tree count as panel 1 and
// gives it Tag 1.
void TestDescriptionEditor::focusKeepsLinkButtonsPerPanel()
{
    QAction back, forward;
    DescriptionContext* ctx = tools_->context();
    ctx->setHistoryActions(&back, &forward);
    QList<int> entered;
    connect(ctx, &DescriptionContext::panelEntered, this, [&](int p) { entered << p; });
    auto* tree = new QLineEdit(window_);
    tree->show();
    ctx->setTree(1, tree);
    edit_->setFocus();
    QApplication::processEvents();
    back.setEnabled(true);
    forward.setEnabled(false);
    edit2_->setFocus();  // panel 1 saves (true, false); panel 2 restores its own
    QApplication::processEvents();
    QCOMPARE(ctx->activePanel(), 2);
    QVERIFY(!back.isEnabled());
    QVERIFY(!forward.isEnabled());
    forward.setEnabled(true);
    tree->setFocus();  // the tree of panel 1
    QApplication::processEvents();
    QCOMPARE(ctx->activePanel(), 1);
    QVERIFY(back.isEnabled());
    QVERIFY(!forward.isEnabled());
    // Panel 2's saved state kept forward on, as it was when focus left it.
    QCOMPARE(records2_->linkButtonsState().forward, true);
    QVERIFY(entered.contains(1) && entered.contains(2));
    QCOMPARE(tree->property("Tag").toInt(), 1);
}

// A click at the bar's bottom-right corner restores the widths. Each toolbar's minimum width must
// equal the larger of its default and its size hint.
void TestDescriptionEditor::restoreToolbarWidths()
{
    auto* bar = widget<DescriptionBar>("cbarDescr");
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 2, bar->height() - 2));
    for (const auto& [name, width] : descr::defaultToolbarWidths()) {
        QToolBar* tb = bar->toolbar(name);
        QVERIFY(tb->width() >= width || tb->isHidden());
        QCOMPARE(tb->minimumWidth(), std::max(width, tb->sizeHint().width()));
    }
}

// Hiding hides both the bar and the ruler and calls the hook with false. Triggering again shows
// them and calls the hook with true.
void TestDescriptionEditor::hideFormattingBar()
{
    bool hookState = true;
    tools_->view()->setBarVisibilityHook([&](bool on) { hookState = on; });
    action("optHideTBNote")->trigger();
    QVERIFY(!widget<QWidget>("cbarDescr")->isVisible());
    QVERIFY(!widget<QWidget>("pnlRuler")->isVisible());
    QVERIFY(!hookState);
    action("optHideTBNote")->trigger();
    QVERIFY(widget<QWidget>("cbarDescr")->isVisible());
    QVERIFY(hookState);
}

// A description with every kind of content a word processor writes: lists,
// a table, colours, a link and a picture.  With FOLIAN_SCREENSHOT set to a
// file name, the editor showing it is saved there, to be compared by eye
// with what a word processor shows for the same file.
void TestDescriptionEditor::formattedDescriptionShown()
{
    QFile file(QStringLiteral(FOLIAN_SOURCE_DIR "/tests/descriptions/data/formatted_description.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    records_->records[0].opis = file.readAll();
    records_->reload();
    QTextDocument* doc = edit_->document();
    QVERIFY(edit_->toPlainText().startsWith(QStringLiteral("Shelf 4: travel books")));
    // Each list spans several blocks, so only distinct lists are counted through the seen set.
    // Tables are counted among the root frame's direct child frames only.
    int lists = 0, tables = 0, images = 0, links = 0;
    QSet<QTextList*> seen;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.textList() && !seen.contains(b.textList())) {
            seen.insert(b.textList());
            ++lists;
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            images += it.fragment().charFormat().isImageFormat();
            links += it.fragment().charFormat().isAnchor();
        }
    }
    for (QTextFrame* f : doc->rootFrame()->childFrames())
        tables += qobject_cast<QTextTable*>(f) != nullptr;
    QCOMPARE(lists, 2);
    QCOMPARE(tables, 1);
    QCOMPARE(images, 1);
    QVERIFY(links >= 1);
    // Without the environment variable the test ends here. With it, panel 2 is hidden and the
    // window is resized before the grab.
    const QString target = qEnvironmentVariable("FOLIAN_SCREENSHOT");
    if (target.isEmpty())
        return;
    edit2_->hide();
    window_->resize(820, 900);
    QApplication::processEvents();
    QVERIFY(window_->grab().save(target));
}

// A numbered list that starts at 3 is shown and written as 3., 4., not as
// 1., 2.: the editor draws the labels the text layout cannot count, and the
// written labels count from the list's start.
void TestDescriptionEditor::listsKeepTheirStart()
{
    // The item labels are computed from the list's start, 3, and the layout's own label is
    // switched off through ListStyleUndefined on the block.
    QFile f(QStringLiteral(FOLIAN_SOURCE_DIR "/tests/descriptions/rtf/lists-new.rtf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    records_->records[1].opis = f.readAll();
    records_->moveTo(1);
    QTextBlock three = edit_->document()->begin();
    while (three.isValid() && three.text() != QStringLiteral("three"))
        three = three.next();
    QVERIFY(three.isValid());
    QCOMPARE(listLabel(three), QStringLiteral("3."));
    QCOMPARE(listLabel(three.next()), QStringLiteral("4."));
    // The layout's own "1." is switched off for these items.
    QCOMPARE(three.blockFormat().intProperty(QTextFormat::ListStyle), int(QTextListFormat::ListStyleUndefined));
    QCOMPARE(three.textList()->format().style(), QTextListFormat::ListDecimal);
    // Written back after an edit: the labels readers without lists show.
    QTextCursor c(three);
    c.movePosition(QTextCursor::EndOfBlock);
    edit_->setTextCursor(c);
    QTest::keyClicks(edit_, "!");
    records_->moveTo(0);
    const QByteArray stored = records_->records[1].opis;
    QVERIFY2(stored.contains("3.\\tab}"), stored.constData());
    QVERIFY2(stored.contains("4.\\tab}"), stored.constData());
    QVERIFY(!stored.contains("1.\\tab}"));
    QVERIFY(stored.contains("\\levelstartat3"));
}

QTEST_MAIN(TestDescriptionEditor)
#include "tst_description_editor.moc"
