// The branch commands driven through their actions and keys: insert before,
// add to end, add child, delete with its password and confirmation, rename,
// children from selected lines, the enabled states, the panel check and the
// keyboard of trees and description editors.
#include "EditorWindow.h"
#include "editor/widgets/BranchCommands.h"
#include "tree/CatalogueTreeModel.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CataloguePanel.h"
#include "tree/BranchPassword.h"
#include "support/EventTurns.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using namespace folian;
using K = Settings::Key;

namespace {

// Indexes of the branches of test::threeLevels().
enum { Books, Novels, WarAndPeace, Ulysses, Poetry, Sonnets, Diary, Y2026, Records, Vinyl, Overdue };

// Returns the captions of the parent's direct children in tree order, so a whole sibling list can
// be checked in one comparison; a childless node gives an empty list.
QStringList names(const TreeNode* parent)
{
    QStringList out;
    for (const auto& c : parent->children())
        out << c->text;
    return out;
}

} // namespace

// Every helper works on document 1, the first panel of the editor window set up by
// test::EditorWindow. Nodes are reached by their index in the tree, which shifts when branches are
// added or deleted, so tests that delete look nodes up by ItemID instead.
class TestBranchCommands : public QObject, public test::EditorWindow {
    Q_OBJECT

    CatalogueDocument& main() const { return win_->document(1); }
    TreeNode* node(int i) const { return main().tree().nodeAt(i); }
    void select(int i) { trCat()->setCurrentNode(node(i)); }
    // Dereferences the result of findByItemId without a check, so call it only for a node whose
    // record exists. It returns a copy, so later edits do not show in a record already fetched.
    BranchRecord record(const TreeNode* n) const { return *main().catalog().Table->findByItemId(n->itemId); }
    // Reads only the action's enabled state and never triggers it.
    bool enabled(const char* name) const { return act(name)->isEnabled(); }

private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Each row gives the action, the index of the selected branch, the caption of the parent the
    // new branch must land under, and the captions of all its siblings afterwards. For example,
    // "menu before" selects Poetry under Books, so the new branch lands between Novels and Poetry.
    // "child first" makes it the first child of Books. "popup child" on Sonnets, which has no
    // children, gives a one-item list.
    void insertCommands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("parent");   // "" = top level
        QTest::addColumn<QStringList>("siblings");
        const QString nb = "New branch";
        QTest::newRow("menu before") << "optInsBefore" << int(Poetry) << "Books" << QStringList{"Novels", nb, "Poetry"};
        QTest::newRow("popup before") << "poptInsBefore" << int(Novels) << "Books" << QStringList{nb, "Novels", "Poetry"};
        QTest::newRow("menu end") << "optInsAfter" << int(WarAndPeace) << "Novels"
                                  << QStringList{"War and Peace", "Ulysses", nb};
        // Diary is a top-level branch, so the parent is empty and the new branch is added after
        // Records, the last top-level branch.
        QTest::newRow("popup end") << "poptInsAfter" << int(Diary) << ""
                                   << QStringList{"Books", "Diary", "Records", nb};
        QTest::newRow("child first") << "optAddChild" << int(Books) << "Books" << QStringList{nb, "Novels", "Poetry"};
        QTest::newRow("popup child") << "poptAddChild" << int(Sonnets) << "Sonnets" << QStringList{nb};
    }
    void insertCommands()
    {
        QFETCH(QString, action);
        QFETCH(int, selected);
        QFETCH(QString, parent);
        QFETCH(QStringList, siblings);
        open(fresh());
        // A fixed quick badge of 33 gives a known value to check in both the record's ImageInd and
        // the node's imageIndex.
        win_->branchCommands()->setQuickBadge([] { return 33; });
        select(selected);
        // The catalogue's RecordCount before the insert is the ItemID the new branch must get. The
        // table's own count is read separately because both must grow by one.
        const int counter = main().catalog().RecordCount;
        const int records = main().catalog().Table->recordCount();
        // This is the precondition for the unsaved-changes check below, which would prove nothing
        // if the fresh catalogue already had changes.
        QVERIFY(!main().hasUnsavedChanges());
        act(qPrintable(action))->trigger();

        TreeNode* n = main().current();
        QVERIFY(n);
        QCOMPARE(n->text, QString("New branch"));
        // A top-level node has the tree root as its parent, and the root is mapped to an empty
        // string to match the empty parent in the data rows.
        QCOMPARE(n->parent() == main().tree().root() ? QString() : n->parent()->text, parent);
        QCOMPARE(names(n->parent()), siblings);
        QVERIFY(trCat()->isEditing());
        // its record: the next ItemID, its line as NN, the quick badge
        QCOMPARE(n->itemId, counter);
        QCOMPARE(main().catalog().RecordCount, counter + 1);
        QCOMPARE(main().catalog().Table->recordCount(), records + 1);
        const BranchRecord r = record(n);
        // The record's NN must equal what CatalogueTree::nnOf computes for the node's place in the
        // tree.
        QCOMPARE(r.NN, CatalogueTree::nnOf(n));
        QCOMPARE(int(r.ImageInd), 33);
        QCOMPARE(n->imageIndex, 33);
        QCOMPARE(n->protection, 0);
        QVERIFY(main().catalog().changed(ChangeFlag::ChangedTree));
        QVERIFY(main().hasUnsavedChanges());
        QVERIFY(win_->description(1)->toPlainText().isEmpty());
    }

    // The default font settings are written before the catalogue opens, and a new branch's
    // description must start in that family, size, weight and colour. With no quick badge set,
    // both the record and the node get -1.
    void newBranchGetsNoBadgeWithoutQuickBadgeAndTheDefaultFont()
    {
        settings_->setString(K::DefaultFontName, "Courier New");
        settings_->setInteger(K::DefaultFontSize, 14);
        settings_->setString(K::DefaultFontStyle, "B");
        settings_->setColour(K::DefaultFontColor, QColor(0, 0, 128));
        open(fresh());
        act("optInsAfter")->trigger();
        endRename();
        TreeNode* n = main().current();
        QCOMPARE(int(record(n).ImageInd), -1);
        QCOMPARE(n->imageIndex, -1);
        const QTextCharFormat f = win_->description(1)->currentCharFormat();
        QCOMPARE(f.fontFamilies().toStringList().value(0), QString("Courier New"));
        QCOMPARE(qRound(f.fontPointSize()), 14);
        QCOMPARE(f.fontWeight(), int(QFont::Bold));
        QCOMPARE(f.foreground().color(), QColor(0, 0, 128));
        // typing goes on in that font and reaches the record
        QTest::keyClicks(win_->description(1), "Hello");
        // Selecting another branch is what stores the typed text in n's record. The stored
        // description, read back as UTF-8, must then hold both the font name and the typed word.
        select(Books);
        const QString opis = QString::fromUtf8(main().catalog().Table->opis(record(n).cID));
        QVERIFY(opis.contains("Courier New"));
        QVERIFY(opis.contains("Hello"));
    }

    // A catalogue with no branches allows only insert-before, from the menu and from the popup,
    // and its description is read-only. The first insert gets ItemID 0 and enables add-to-end and
    // add-child. Delete stays off because a single branch cannot be deleted, and the description
    // is only checked as writable after the rename has ended.
    void emptyCatalogue()
    {
        open(test::makeCatalogue(cats(), "empty", {}));
        QVERIFY(main().isOpen());
        QVERIFY(enabled("optInsBefore"));
        QVERIFY(enabled("poptInsBefore"));
        for (const char* n : {"optInsAfter", "optAddChild", "optDelCat", "optRenameCat", "optMakeAutoChildren"})
            QVERIFY2(!enabled(n), n);
        QVERIFY(win_->description(1)->isReadOnly());
        act("optInsBefore")->trigger();
        QCOMPARE(main().tree().count(), 1);
        QCOMPARE(main().catalog().Table->recordCount(), 1);
        QCOMPARE(main().current()->itemId, 0);
        // the switch is on; the only branch cannot be deleted
        QVERIFY(enabled("optInsAfter"));
        QVERIFY(enabled("optAddChild"));
        QVERIFY(!enabled("optDelCat"));
        endRename();
        QVERIFY(!win_->description(1)->isReadOnly());
    }

    // There are two reasons for refusal. The row named "review only" rewrites the catalogue's
    // header through test::setHeader before opening. The "closed branch" row selects Diary, which
    // is view-protected, and in that row insert-before and add-to-end are still allowed, since
    // they are not listed.
    void refusals_data()
    {
        QTest::addColumn<bool>("reviewOnly");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("review only") << true << int(Books)
                                     << QStringList{"optInsBefore", "optInsAfter", "optAddChild", "optDelCat",
                                                    "optRenameCat", "optMakeAutoChildren"};
        QTest::newRow("closed branch") << false << int(Diary)
                                       << QStringList{"optAddChild", "optDelCat", "optRenameCat",
                                                      "optMakeAutoChildren"};
    }
    // Refused commands are disabled, and their handlers change nothing when
    // called all the same.
    void refusals()
    {
        QFETCH(bool, reviewOnly);
        QFETCH(int, selected);
        QFETCH(QStringList, actions);
        const QString path = fresh();
        if (reviewOnly)
            test::setHeader(path, "6", "4", true);
        open(path);
        select(selected);
        BranchCommands* b = win_->branchCommands();
        for (const QString& action : actions) {
            QVERIFY2(!act(qPrintable(action))->isEnabled(), qPrintable(action));
            // A Yes answer and a password are queued before each handler call, so a handler that
            // wrongly went ahead would not stop at an empty queue. The checks that no question and
            // no password prompt happened then prove that it refused.
            prompts_->answers.enqueue(Answer::Yes);
            prompts_->passwords.enqueue(QString("pw"));
            if (action == "optInsBefore" || action == "optInsAfter")
                b->spbInsBeforeClick(act(qPrintable(action)));
            else if (action == "optAddChild")
                b->spbAddChildClick();
            else if (action == "optDelCat")
                b->spbDelCatClick();
            else if (action == "optRenameCat")
                b->optRenameCatClick();
            else {
                // The auto-children handler takes its input from the selected description lines,
                // so the whole description is selected to give it something to work on.
                win_->description(1)->selectAll();
                b->optMakeAutoChildrenClick();
            }
            // Eleven is the branch count of the fresh catalogue, matching the eleven indexes of
            // the enum above.
            QCOMPARE(main().tree().count(), 11);
            QCOMPARE(main().catalog().Table->recordCount(), 11);
            QVERIFY(!trCat()->isEditing());
            QVERIFY(!main().hasUnsavedChanges());
            QVERIFY(prompts_->questions.isEmpty());
            QVERIFY(prompts_->passwordPrompts.isEmpty());
        }
        // Answers that no handler used are still queued, and are dropped so they cannot reach the
        // teardown.
        prompts_->answers.clear();
    }

    // Answering No leaves all eleven branches and no unsaved change. Yes, given through the popup
    // action, removes Novels with War and Peace and Ulysses: 11 − 3 = 8 branches and 8 records,
    // with ItemIDs 1 to 3 gone and Books left with only Poetry.
    void deleteAsksAndDeletesTheSubtree()
    {
        open(fresh());
        select(Novels);
        QVERIFY(enabled("optDelCat"));
        prompts_->answers.enqueue(Answer::No);
        act("optDelCat")->trigger();
        QCOMPARE(prompts_->questions.size(), 1);
        // The question quotes the caption, then two "\n\r" pairs, then the question itself.
        QCOMPARE(prompts_->questions[0], QString("\"Novels\"\n\r\n\rDelete this branch with all its sub-branches?"));
        QCOMPARE(main().tree().count(), 11);
        QVERIFY(!main().hasUnsavedChanges());

        prompts_->answers.enqueue(Answer::Yes);
        act("poptDelCat")->trigger();
        QCOMPARE(main().tree().count(), 8);
        QCOMPARE(main().catalog().Table->recordCount(), 8);
        for (int id : {1, 2, 3})
            QVERIFY(!main().catalog().Table->findByItemId(id));
        QCOMPARE(names(main().tree().nodeAt(0)), QStringList{"Poetry"});
        QVERIFY(main().catalog().changed(ChangeFlag::ChangedTree));
        // a neighbour is selected and shown
        QVERIFY(main().current());
        // The catalogue's CurrentBranch must follow the newly selected neighbour's ItemID.
        QCOMPARE(main().catalog().CurrentBranch, main().current()->itemId);
        QVERIFY(prompts_->messages.isEmpty());
    }

    // A null QVariant stands for a cancelled password prompt and is turned into std::nullopt
    // below. An empty string and a wrong password are separate rows, and neither may delete.
    void deleteProtected_data()
    {
        QTest::addColumn<QVariant>("password"); // null = cancelled
        QTest::addColumn<bool>("deleted");
        QTest::newRow("cancelled") << QVariant() << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
        QTest::newRow("wrong") << QVariant(QString("nope")) << false;
        QTest::newRow("right") << QVariant(QString("pw")) << true;
    }
    // Records carries ProtectedDelete, so the password is asked exactly once. Only the right
    // password leads on to the confirmation, which then removes Records with Vinyl and Overdue (11
    // → 8). The same password also clears the protection of Ulysses (edit) and Diary (view). After
    // it, Diary's record has an empty p and an sp that verifies "pw"; otherwise p is non-empty and
    // sp does not verify.
    void deleteProtected()
    {
        QFETCH(QVariant, password);
        QFETCH(bool, deleted);
        open(fresh());
        select(Records);
        QCOMPARE(main().current()->protection, int(ProtectedDelete));
        prompts_->passwords.enqueue(password.isNull() ? std::nullopt : std::optional<QString>(password.toString()));
        prompts_->answers.enqueue(Answer::Yes);
        act("optDelCat")->trigger();
        QCOMPARE(prompts_->passwordPrompts.size(), 1);
        QVERIFY(prompts_->messages.isEmpty());
        QCOMPARE(prompts_->questions.size(), deleted ? 1 : 0);
        QCOMPARE(main().tree().count(), deleted ? 8 : 11);
        // the right password opens every branch closed with it
        const int ulysses = main().tree().findByItemId(3), diary = main().tree().findByItemId(6);
        QCOMPARE(main().tree().nodeAt(ulysses)->protection, deleted ? 0 : int(ProtectedEdit));
        QCOMPARE(main().tree().nodeAt(diary)->protection, deleted ? 0 : int(ProtectedView));
        const BranchRecord r = record(main().tree().nodeAt(diary));
        QCOMPARE(r.p.isEmpty(), deleted);
        QCOMPARE(BranchPassword::verify("pw", r.sp), deleted);
    }

    // With one branch, delete is disabled, and calling the handler directly still asks nothing and
    // removes nothing.
    void lastBranchIsNeverDeleted()
    {
        open(test::makeCatalogue(cats(), "one", {{0, "Only", -1, 0, {}}}));
        QVERIFY(!enabled("optDelCat"));
        win_->branchCommands()->spbDelCatClick();
        QVERIFY(prompts_->questions.isEmpty());
        QCOMPARE(main().tree().count(), 1);
    }

    void deletingEverythingSwitchesTheCommandsOff()
    {
        // The delete acts on the branch the catalogue opens at, and afterwards no branch and no
        // record remain.
        open(fresh({{0, "All", -1, 0, "top"}, {1, "A", -1, 0, {}}, {1, "B", -1, 0, {}}}));
        prompts_->answers.enqueue(Answer::Yes);
        act("optDelCat")->trigger();
        QVERIFY(!main().hasBranches());
        QCOMPARE(main().catalog().Table->recordCount(), 0);
        // With no branches, only insert-before stays on, the font command goes off with the
        // others, and the description is emptied and made read-only.
        QVERIFY(enabled("optInsBefore"));
        for (const char* n : {"optInsAfter", "optAddChild", "optDelCat", "optRenameCat", "optContentsFont"})
            QVERIFY2(!enabled(n), n);
        QVERIFY(win_->description(1)->isReadOnly());
        QVERIFY(win_->description(1)->toPlainText().isEmpty());
        // and back: the first branch turns them on
        win_->findChild<QToolButton*>("spbInsBefore")->click();
        QCOMPARE(main().tree().count(), 1);
        QVERIFY(enabled("optInsAfter"));
    }

    // Emitting aboutToShow makes the popup recompute its states. For Diary, a closed branch, the
    // add-child, delete and rename actions are off, in both the popup and the main menu; for
    // Poetry they are on. Both insert actions stay on in both cases.
    void contextMenuState()
    {
        open(fresh());
        for (int closed : {0, 1}) {
            select(closed ? Diary : Poetry);
            Q_EMIT win_->contextMenu()->aboutToShow();
            for (const char* n : {"poptAddChild", "poptDelCat", "poptRenameCat", "optAddChild", "optDelCat"})
                QVERIFY2(enabled(n) == !closed, n);
            QVERIFY(enabled("poptInsBefore"));
            QVERIFY(enabled("poptInsAfter"));
        }
    }

    // The typed caption "  Verse " is stored trimmed as "Verse", and the record's NN becomes a tab
    // followed by the caption.
    void renameStartsInPlaceEditing()
    {
        open(fresh());
        select(Poetry);
        act("poptRenameCat")->trigger();
        QVERIFY(trCat()->isEditing());
        auto* editor = trCat()->findChild<QLineEdit*>();
        editor->setText("  Verse ");
        QTest::keyClick(editor, Qt::Key_Return);
        // Event turns are run after Return, so any effects the key sends through the event loop
        // are in place before the checks.
        test::runEventTurns();
        QCOMPARE(node(Poetry)->text, QString("Verse"));
        QCOMPARE(record(node(Poetry)).NN, QString("\tVerse"));
    }

    // The message quotes the typed name with each control character written as \x and two hex
    // digits, and names the control character found: \x1b for escape and \x09 for TAB.
    void renameRefusesControlCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("escape") << "Verse\x1b[31m" << "The name \"Verse\\x1b[31m\" holds the control character \\x1b; "
                                                     "a branch name cannot hold control characters.";
        QTest::newRow("TAB") << "Ver\tse" << "The name \"Ver\\x09se\" holds the control character \\x09; "
                                             "a branch name cannot hold control characters.";
    }
    // A refused rename shows one message, keeps the old caption and leaves save disabled, so
    // nothing is marked changed.
    void renameRefusesControlCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        open(fresh());
        select(Poetry);
        const QString before = node(Poetry)->text;
        act("poptRenameCat")->trigger();
        auto* editor = trCat()->findChild<QLineEdit*>();
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        test::runEventTurns();
        QCOMPARE(prompts_->messages, QStringList{message});
        QCOMPARE(node(Poetry)->text, before);
        QVERIFY(!act("optSave")->isEnabled());
    }

    // With panel 1 active but the focus taken from both its tree and its description, each command
    // shows one message and changes nothing, even with Yes queued. Once panel 2 is made active,
    // add-child acts there, and the second catalogue grows from 2 branches to 3 while panel 1
    // keeps its eleven.
    void panelCheckStopsCommandsMeantForTheOtherPanel()
    {
        open(fresh());
        win_->OpenSecondCatalog(fresh({{0, "Second", -1, 0, {}}, {0, "Two", -1, 0, {}}}));
        QVERIFY(win_->secondPanelOpen());
        win_->setActivePanel(1);
        trCat()->clearFocus();
        win_->description(1)->clearFocus();
        select(Poetry);
        for (const char* a : {"optAddChild", "optDelCat"}) {
            prompts_->messages.clear();
            prompts_->answers.enqueue(Answer::Yes);
            act(a)->trigger();
            QCOMPARE(prompts_->messages.size(), 1);
            QCOMPARE(main().tree().count(), 11);
        }
        prompts_->answers.clear();
        // panel 2 active: the commands act on it
        win_->setActivePanel(2);
        prompts_->messages.clear();
        act("optAddChild")->trigger();
        QVERIFY(prompts_->messages.isEmpty());
        QCOMPARE(win_->document(2).tree().count(), 3);
        QCOMPARE(main().tree().count(), 11);
    }

    // Delete pressed in the focused tree runs branch deletion, including its confirmation; Vinyl
    // goes and Records keeps only Overdue.
    void deleteKeyInTheTree()
    {
        open(fresh());
        select(Vinyl);
        trCat()->setFocus();
        prompts_->answers.enqueue(Answer::Yes);
        QTest::keyClick(trCat(), Qt::Key_Delete);
        QCOMPARE(prompts_->questions.size(), 1);
        QCOMPARE(names(node(Records)), QStringList{"Overdue"});
    }

    void deleteKeyInTheDescription_data()
    {
        QTest::addColumn<bool>("reviewOnly");
        QTest::newRow("editable") << false;
        QTest::newRow("review only") << true;
    }
    // Delete pressed in the description edits the text rather than the tree: an editable catalogue
    // gets an unsaved change, a review-only one gets none, and in both the branch count stays
    // eleven.
    void deleteKeyInTheDescription()
    {
        QFETCH(bool, reviewOnly);
        const QString path = fresh();
        if (reviewOnly)
            test::setHeader(path, "6", "4", true);
        open(path);
        QTest::keyClick(win_->description(1), Qt::Key_Delete);
        QCOMPARE(main().hasUnsavedChanges(), !reviewOnly);
        QCOMPARE(main().tree().count(), 11);
    }

    // Ulysses is edit-protected, so its description is read-only. Shift alone asks nothing. Down
    // with the prompt cancelled still moves the selection to Poetry and keeps the protection. End
    // pressed in the description with "pw" lifts the protection on Ulysses, and on Diary too, and
    // makes the description writable.
    void editProtectedBranchAsksForThePasswordOnKeys()
    {
        open(fresh());
        select(Ulysses);
        QVERIFY(win_->description(1)->isReadOnly());
        // Shift alone: no question
        QTest::keyClick(trCat(), Qt::Key_Shift, Qt::ShiftModifier);
        QVERIFY(prompts_->passwordPrompts.isEmpty());
        // cancelled: the key still moves the selection
        prompts_->passwords.enqueue(std::nullopt);
        QTest::keyClick(trCat(), Qt::Key_Down);
        QCOMPARE(prompts_->passwordPrompts.size(), 1);
        QCOMPARE(main().current(), node(Poetry));
        QCOMPARE(node(Ulysses)->protection, int(ProtectedEdit));
        // the right password lifts it; the description becomes writable
        select(Ulysses);
        prompts_->passwords.enqueue(QString("pw"));
        win_->description(1)->setFocus();
        QTest::keyClick(win_->description(1), Qt::Key_End);
        QCOMPARE(prompts_->passwordPrompts.size(), 2);
        QCOMPARE(node(Ulysses)->protection, 0);
        QCOMPARE(node(Diary)->protection, 0);
        QVERIFY(!win_->description(1)->isReadOnly());
    }

    // The description holds "first bold", "  second  " and "third", with "bold" set in bold, and
    // the whole text is selected. With the prefix "x " each line becomes a new child after "Old
    // child": leading spaces are kept and trailing ones dropped, giving "x   second". The last new
    // child becomes current.
    void childrenFromSelectedLines()
    {
        open(fresh({{0, "Parent", -1, 0, {}}, {1, "Old child", -1, 0, {}}}));
        select(0);
        QTextEdit* dbrOp = win_->description(1);
        dbrOp->clear();
        QTextCursor c = dbrOp->textCursor();
        c.insertText("first ");
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText("bold", bold);
        // The final newline leaves an empty last line, which adds no child: only three records are
        // added.
        c.insertText("\n  second  \nthird\n", QTextCharFormat());
        dbrOp->selectAll();
        prompts_->texts.enqueue(QString("x "));
        const int before = main().catalog().Table->recordCount();
        act("optMakeAutoChildren")->trigger();
        QCOMPARE(prompts_->textPrompts.size(), 1);
        QVERIFY(prompts_->textPrompts[0].startsWith("Input prefix string"));
        TreeNode* parent = node(0);
        QCOMPARE(names(parent), (QStringList{"Old child", "x first bold", "x   second", "x third"}));
        QCOMPARE(main().catalog().Table->recordCount(), before + 3);
        QCOMPARE(main().current(), parent->child(3));
        for (int i = 1; i <= 3; ++i) {
            TreeNode* child = parent->child(i);
            const BranchRecord r = record(child);
            QCOMPARE(int(r.ImageInd), -1);
            QVERIFY(r.hasBadge);
            // Each new child has ImageInd −1 but a stored badge, so its image index lies past the
            // built-in ones.
            QVERIFY(child->imageIndex >= 81); // after the built-in badges
            QCOMPARE(r.NN, "\t" + child->text);
        }
        // The first child's stored description keeps the bold run as RTF (\b) and holds only its
        // own line. Afterwards the clipboard and the editor hold "third".
        const QString first = QString::fromUtf8(main().catalog().Table->opis(record(parent->child(1)).cID));
        QVERIFY(first.contains("bold"));
        QVERIFY(first.contains("\\b"));
        QVERIFY(!first.contains("third"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("third"));
        QCOMPARE(dbrOp->toPlainText().trimmed(), QString("third"));
        QVERIFY(main().catalog().changed(ChangeFlag::ChangedTree));
    }
};

QTEST_MAIN(TestBranchCommands)
#include "test_branchcommands.moc"
