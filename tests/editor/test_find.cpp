// Finding in the editor, driven through its actions and the find window by
// object name: a selected word as the search text, Find next walking the
// branches, closed branches skipped, the not-found message, Enter as Find
// next, the branch-name search, Search & replace as one undo step, and the
// walk's display: editors hidden, the branch named, clicks moving the search.
#include "EditorWindow.h"
#include "descriptions/widgets/ReplaceWindow.h"
#include "editor/widgets/FindCommands.h"
#include "common/widgets/FindWindow.h"
#include "tree/CatalogueDocument.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace folian;

class TestFind : public QObject, public test::EditorWindow {
    Q_OBJECT

    CatalogueDocument& main() const { return win_->document(1); }
    DescriptionEdit* editor() const { return win_->findChild<DescriptionEdit*>("dbrOp"); }
    FindWindow* findWindow() const { return win_->findCommands()->findWindow(); }
    QString current() const { return main().current() ? main().current()->text : QString(); }
    void select(int i) { trCat()->setCurrentNode(main().tree().nodeAt(i)); }
    void findNext() { QTest::mouseClick(findWindow()->findChild<QPushButton*>("bbFindNext"), Qt::LeftButton); }
    QString selected() const { return editor()->textCursor().selectedText(); }
    int selectionStart() const { return editor()->textCursor().selectionStart(); }

    QString statusText() const { return win_->findChild<QLabel*>("lblStatus")->text(); }
    // A left click into a description at the character position.
    static void clickAt(DescriptionEdit* e, int position)
    {
        QTextCursor c(e->document());
        c.setPosition(position);
        QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, e->cursorRect(c).center());
        QCOMPARE(e->textCursor().position(), position);
    }
    // count branches "Shelf N" at the top level, all described "nothing"
    // but the one at `at`.
    static std::vector<test::BranchSpec> rows(int count, int at, const QString& text)
    {
        std::vector<test::BranchSpec> b;
        for (int i = 0; i < count; ++i)
            b.push_back({0, QStringLiteral("Shelf %1").arg(i), -1, 0, i == at ? text : QStringLiteral("nothing")});
        return b;
    }

    static std::vector<test::BranchSpec> shelves()
    {
        return {{0, "Kitchen", -1, 0, "pots and a red kettle"},
                {0, "Attic", -1, ProtectedView, "the old kettle"},
                {1, "Box", -1, 0, "kettle in the box"},
                {0, "Garage", -1, 0, "tools, Kettle parts, kettle lid"},
                {0, "Garden", -1, 0, "roses"}};
    }

private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void findNextWalksTheDescriptionsAndSkipsClosedBranches()
    {
        open(fresh(shelves()));
        select(0);
        // The selected word becomes the search text.
        QTextCursor c = editor()->textCursor();
        c.setPosition(15);
        c.setPosition(21, QTextCursor::KeepAnchor);
        editor()->setTextCursor(c);
        QCOMPARE(c.selectedText(), QString("kettle"));
        act("optFindNote")->trigger();
        QVERIFY(findWindow()->isVisible());
        QCOMPARE(findWindow()->findChild<QLineEdit*>("edFindText")->text(), QString("kettle"));
        QVERIFY(findWindow()->findChild<QCheckBox*>("cbMatchCase")->isVisible());
        // The search starts at the caret (the end of the selection), so the
        // next hit is in Garage: Attic is closed and Box lies inside it.
        findNext();
        QCOMPARE(current(), QString("Garage"));
        QCOMPARE(selected(), QString("Kettle"));
        QCOMPARE(selectionStart(), 7);
        findNext();
        QCOMPARE(selectionStart(), 21);
        // Wrapping at the end: the start text before the caret comes last.
        findNext();
        QCOMPARE(current(), QString("Kitchen"));
        QCOMPARE(selectionStart(), 15);
        // Match case restarts the search from the caret.
        findWindow()->findChild<QCheckBox*>("cbMatchCase")->setChecked(true);
        findNext();
        QCOMPARE(current(), QString("Garage"));
        QCOMPARE(selectionStart(), 21);
        QCOMPARE(prompts_->messages, QStringList());
        // Enter in the description while the window shows is Find next.
        QTest::keyClick(editor(), Qt::Key_Return);
        QCOMPARE(current(), QString("Kitchen"));
        QCOMPARE(selectionStart(), 15);
        QVERIFY(!editor()->toPlainText().contains(u'\n'));
    }

    void aTextFoundNowhereGivesTheMessage()
    {
        open(fresh(shelves()));
        select(4);
        act("optFindNote")->trigger();
        findWindow()->findChild<QLineEdit*>("edFindText")->setText("in the box");
        findNext();
        QCOMPARE(current(), QString("Garden"));
        QCOMPARE(prompts_->messages, QStringList{"\"in the box\" was not found."});
    }

    void findBranchSearchesNamesOnly()
    {
        open(fresh(shelves()));
        select(0);
        act("optFindNode")->trigger();
        QVERIFY(findWindow()->isVisible());
        QVERIFY(!findWindow()->findChild<QCheckBox*>("cbMatchCase")->isVisible());
        QVERIFY(!findWindow()->findChild<QGroupBox*>("gbDirection")->isVisible());
        findWindow()->findChild<QLineEdit*>("edFindText")->setText("GAR");
        findNext();
        QCOMPARE(current(), QString("Garage"));
        findNext();
        QCOMPARE(current(), QString("Garden"));
        findNext();
        QCOMPARE(current(), QString("Garage"));
        // Nothing anywhere: the window closes without a word.
        findWindow()->findChild<QLineEdit*>("edFindText")->setText("Cellar");
        findNext();
        QVERIFY(!findWindow()->isVisible());
        QCOMPARE(prompts_->messages, QStringList());
    }

    // A walk over many branches hides the editors and names the branch it
    // is at in the status bar; the hit shows them again, its branch named.
    void aLongWalkHidesTheEditorsAndNamesTheBranch()
    {
        open(fresh(rows(100, 99, "needle")));
        select(0);
        act("optFindNote")->trigger();
        findWindow()->findChild<QLineEdit*>("edFindText")->setText("needle");
        bool editorShown = true;
        QString status, afterSecondPress;
        QTimer::singleShot(0, this, [&] {
            editorShown = editor()->isVisible();
            status = statusText();
            // Find next pressed again meanwhile: the running walk goes on.
            findNext();
            afterSecondPress = current();
        });
        findNext();
        QVERIFY(!editorShown);
        QCOMPARE(status, QString(" Shelf 31"));
        QCOMPARE(afterSecondPress, QString("Shelf 0"));
        QCOMPARE(current(), QString("Shelf 99"));
        QVERIFY(editor()->isVisible());
        QCOMPARE(selected(), QString("needle"));
        QCOMPARE(statusText(), QString(" Shelf 99"));
    }

    void closingTheWindowEndsALongWalk()
    {
        open(fresh(rows(100, 99, "needle")));
        select(0);
        act("optFindNote")->trigger();
        findWindow()->findChild<QLineEdit*>("edFindText")->setText("nowhere");
        QTimer::singleShot(0, this, [this] { findWindow()->close(); });
        findNext();
        QCOMPARE(current(), QString("Shelf 0"));
        QVERIFY(editor()->isVisible());
        QCOMPARE(prompts_->messages, QStringList());
    }

    // A click into the description moves the search position; another
    // branch chosen in the tree is searched from its caret.
    void aClickOrAnotherBranchMovesTheSearch()
    {
        open(fresh(shelves()));
        select(3);
        act("optFindNote")->trigger();
        findWindow()->findChild<QLineEdit*>("edFindText")->setText("kettle");
        findNext();
        QCOMPARE(current(), QString("Garage"));
        QCOMPARE(selectionStart(), 7);
        clickAt(editor(), int(editor()->toPlainText().size()));
        findNext();
        QCOMPARE(current(), QString("Kitchen"));
        QCOMPARE(selectionStart(), 15);
        select(3);
        findNext();
        QCOMPARE(current(), QString("Garage"));
        QCOMPARE(selectionStart(), 7);
    }

    // A click into the other catalogue's description makes it the one
    // searched, from the click on.
    void aClickIntoTheOtherPanelSearchesItsCatalogue()
    {
        open(fresh(shelves()));
        win_->OpenSecondCatalog(fresh({{0, "Shed", -1, 0, "a kettle, an old kettle"}, {0, "Loft", -1, 0, "kettle"}}));
        QVERIFY(win_->secondPanelOpen());
        select(3);
        win_->setActivePanel(2);
        act("optFindNote")->trigger();
        QVERIFY(findWindow() && findWindow()->isVisible());
        findWindow()->findChild<QLineEdit*>("edFindText")->setText("kettle");
        clickAt(editor(), 10);
        findNext();
        QCOMPARE(current(), QString("Garage"));
        QCOMPARE(selectionStart(), 21);
        QCOMPARE(win_->document(2).current()->text, QString("Shed"));
        QVERIFY(!win_->description(2)->textCursor().hasSelection());
    }

    void replaceAllIsOneUndoStep()
    {
        open(fresh(shelves()));
        select(3);
        QVERIFY(act("optFindRepl")->isEnabled());
        act("optFindRepl")->trigger();
        ReplaceWindow* w = win_->findCommands()->replaceWindow();
        QVERIFY(w && w->isVisible());
        w->findChild<QLineEdit*>("edFind")->setText("kettle");
        w->findChild<QLineEdit*>("edReplace")->setText("kettle pot");
        QCOMPARE(w->replaceAll(), 2);
        QCOMPARE(editor()->toPlainText(), QString("tools, kettle pot parts, kettle pot lid"));
        QVERIFY(act("optSave")->isEnabled());
        editor()->undo();
        QCOMPARE(editor()->toPlainText(), QString("tools, Kettle parts, kettle lid"));
        // Match case and Replace: only the exact match changes.
        w->findChild<QCheckBox*>("cbMatchCase")->setChecked(true);
        w->findChild<QLineEdit*>("edFind")->setText("Kettle");
        QTextCursor c = editor()->textCursor();
        c.setPosition(0);
        editor()->setTextCursor(c);
        QVERIFY(w->findNext());
        QVERIFY(!w->replace());
        QCOMPARE(editor()->toPlainText(), QString("tools, kettle pot parts, kettle lid"));
    }

    void replaceIsRefusedInAReviewOnlyCatalogue()
    {
        const QString path = fresh(shelves());
        test::setHeader(path, "6", "4", true);
        open(path);
        select(0);
        QVERIFY(act("optFindNote")->isEnabled());
        QVERIFY(!act("optFindRepl")->isEnabled());
        win_->findCommands()->spbFindReplClick();
        QVERIFY(!win_->findCommands()->replaceWindow());
    }
};

QTEST_MAIN(TestFind)
#include "test_find.moc"
