// Rearranging branches in the editor through its actions and menus: copy and
// paste within and across panels (with descriptions, badges and protection),
// dropping a dragged branch, sorting, expanding and collapsing.
#include "EditorWindow.h"
#include "editor/widgets/ArrangeCommands.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTreeModel.h"

#include <QComboBox>
#include <QMenu>
#include <QApplication>
#include <QTest>

using namespace folian;
using K = Settings::Key;

namespace {

// Indexes of the branches of test::threeLevels().
enum { Books, Novels, WarAndPeace, Ulysses, Poetry, Sonnets, Diary, Y2026, Records, Vinyl, Overdue };

// Flattens a tree to text, one line per branch in `nodes()` order: one tab per level, then
// caption, '=', and protection, e.g. "\tc=0\n" for a second-level "c" that is not protected.
QString shape(const CatalogueTree& t)
{
    QString out;
    for (const TreeNode* n : t.nodes())
        out += QString(n->level(), u'\t') + n->text + u'=' + QString::number(n->protection) + u'\n';
    return out;
}

} // namespace

// Tests the arranging commands on a real editor window; the EditorWindow base provides `win_`,
// `settings_`, `prompts_`, `open`, `fresh` and `act`, and is set up again for each test.
class TestArrange : public QObject, public test::EditorWindow {
    Q_OBJECT

    CatalogueDocument& doc(int panel = 1) const { return win_->document(panel); }
    // A branch by its flat index (see the enum) in the tree of the given panel.
    TreeNode* node(int i, int panel = 1) const { return doc(panel).tree().nodeAt(i); }
    ArrangeCommands& arrange() const { return *win_->arrangeCommands(); }
    QAction* menuItem(QMenu* menu, const char* name) const { return menu->findChild<QAction*>(name); }
    // Asks the tree view itself, through the model index of the branch.
    bool expanded(CatalogTree* tree, const TreeNode* n) const
    {
        return tree->isExpanded(tree->catalogueModel()->indexOf(n));
    }

    // Activates the window before focusing, because a widget only takes focus inside the active
    // window; the copy and paste tests switch panels with this.
    void focus(QWidget* w)
    {
        QApplication::setActiveWindow(win_.get());
        w->setFocus();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set up once for the whole case; `init` and `cleanup` run around each test.
        setUpCase();
        // Sorting follows the user's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void crossPanelPasteCarriesDescriptionsBadgesAndProtection()
    {
        // Drop mode 4 pastes at once, with no menu: the copy becomes the target's first child.
        settings_->setInteger(K::DropNodeMode, 4);
        open(fresh());
        open(fresh(), 2);
        // A lifted branch of the second catalogue is copied with its sub-branches.
        focus(trCat2());
        trCat2()->setCurrentNode(node(Diary, 2));
        // The password of Diary is lifted in the second panel, so it can be copied although it is
        // protected.
        doc(2).liftPasswords("pw");
        trCat2()->setCurrentNode(node(Books, 2));
        // Copying Books records panel 2 as the source; the Diary copy that follows replaces it on
        // the clipboard.
        act("optCopyNode")->trigger();
        QVERIFY(!arrange().clipboard().isEmpty());
        QCOMPARE(arrange().clipboard().sourcePanel, 2);
        trCat2()->setCurrentNode(node(Diary, 2));
        act("optCopyNode")->trigger();
        focus(trCat());
        trCat()->setCurrentNode(node(Vinyl));
        QVERIFY(act("optPasteNode")->isEnabled());
        act("optPasteNode")->trigger();
        // The paste lands as Vinyl's first child and brings Diary's sub-branch "2026" along.
        const TreeNode* copy = node(Vinyl)->child(0);
        QCOMPARE(copy->text, QString("Diary"));
        QCOMPARE(copy->child(0)->text, QString("2026"));
        QCOMPARE(copy->protection, 0); // lifted: open until the save
        // The copy keeps the password hash, badge 45 and description of the source record.
        const BranchRecord r = *doc().catalog().Table->findByItemId(copy->itemId);
        QVERIFY(BranchPassword::verify("pw", r.sp));
        QCOMPARE(r.ImageInd, qint16(45));
        QCOMPARE(doc().catalog().Table->opis(r.cID).contains("Secret"), true);
        QVERIFY(doc().hasUnsavedChanges());
        // The source is untouched; the save closes the copy again.
        QCOMPARE(doc(2).tree().count(), 11);
        act("optSave")->trigger();
        QCOMPARE(node(Vinyl)->child(0)->protection, int(ProtectedView));
    }

    void pasteWithoutFullDuplicationCopiesNamesAndBadges()
    {
        // Mode 1 pastes before the target; with full duplication off only names and badges are
        // copied.
        settings_->setInteger(K::DropNodeMode, 1);
        settings_->setBoolean(K::FullDuplicate, false);
        open(fresh());
        trCat()->setCurrentNode(node(Records));
        act("optCopyNode")->trigger();
        // Records has a password, so copying it leaves the clipboard empty; the popup menu's copy
        // command is used instead.
        QVERIFY(arrange().clipboard().isEmpty()); // a branch with a password is not copied
        trCat()->setCurrentNode(node(Novels));
        act("poptCopyNode")->trigger();
        trCat()->setCurrentNode(node(Books));
        act("poptPasteNode")->trigger();
        // Pasted before Books, the copy of Novels becomes the first top-level branch.
        QCOMPARE(node(0)->text, QString("Novels"));
        const BranchRecord r = *doc().catalog().Table->findByItemId(node(0)->itemId);
        QCOMPARE(r.ImageInd, qint16(11));
        // Badge 11 is kept, but the description is not copied, and the copied Ulysses is
        // unprotected.
        QVERIFY(doc().catalog().Table->opis(r.cID).isEmpty());
        QCOMPARE(node(0)->child(1)->text, QString("Ulysses"));
        QCOMPARE(node(0)->child(1)->protection, 0);
    }

    void pasteMenuWhenTheModeAsks()
    {
        // In the fixture's drop mode the paste asks through a menu instead of pasting at once.
        open(fresh());
        trCat()->setCurrentNode(node(Vinyl));
        act("optCopyNode")->trigger();
        trCat()->setCurrentNode(node(Books));
        act("optPasteNode")->trigger();
        QVERIFY(arrange().pasteMenu()->isVisible());
        menuItem(arrange().pasteMenu(), "poptCopyChildBeg")->trigger();
        arrange().pasteMenu()->hide();
        QCOMPARE(node(Books)->child(0)->text, QString("Vinyl"));
        // Pasting as first child also expands the target.
        QVERIFY(expanded(trCat(), node(Books)));
    }

    void drops_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("menuItem"); // "" = the mode applies at once
        QTest::addColumn<QString>("top");      // captions of the top level after
        QTest::addColumn<QString>("booksChildren");
        QTest::newRow("before") << 1 << int(Records) << int(Books) << "" << "Records Books Diary" << "Novels Poetry";
        QTest::newRow("level end") << 2 << int(Books) << int(Records) << "" << "Diary Records Books" << "Novels Poetry";
        QTest::newRow("first child") << 3 << int(Records) << int(Books) << "" << "Books Diary" << "Records Novels Poetry";
        QTest::newRow("onto its own child") << 4 << int(Books) << int(Novels) << "" << "Books Diary Records" << "Novels Poetry";
        QTest::newRow("menu: last child") << 0 << int(Records) << int(Books) << "pumDragAddChild" << "Books Diary"
                                         << "Novels Poetry Records";
        QTest::newRow("menu: cancel") << 0 << int(Records) << int(Books) << "pumDragCancel" << "Books Diary Records"
                                      << "Novels Poetry";
        // A closed target shows the menu whatever the mode; only before and
        // level end are offered.
        QTest::newRow("closed target") << 4 << int(Records) << int(Diary) << "pumDragInsert" << "Books Records Diary"
                                       << "Novels Poetry";
    }
    void drops()
    {
        QFETCH(int, mode);
        QFETCH(int, dragged);
        QFETCH(int, target);
        QFETCH(QString, menuItem);
        QFETCH(QString, top);
        QFETCH(QString, booksChildren);
        settings_->setInteger(K::DropNodeMode, mode);
        open(fresh());
        // Books is held by pointer before the drop, since flat indexes shift when branches move.
        TreeNode* books = node(Books);
        // Ends a drag directly, as the tree would: panel 1, dragged branch, target, and the global
        // point where a menu would appear.
        arrange().trCatEndDrag(1, node(dragged), node(target), trCat()->mapToGlobal(QPoint(5, 5)));
        if (!menuItem.isEmpty()) {
            QMenu* menu = arrange().dropMenu();
            QVERIFY(menu->isVisible());
            if (QTest::currentDataTag() == QLatin1String("closed target"))
                QVERIFY(!menu->findChild<QAction*>("pumDragAddChild")->isEnabled());
            menu->findChild<QAction*>(menuItem.toLatin1().constData())->trigger();
            menu->hide();
        }
        QStringList names;
        for (const auto& c : doc().tree().root()->children())
            names << c->text;
        QCOMPARE(names.join(u' '), top);
        names.clear();
        for (const auto& c : books->children())
            names << c->text;
        QCOMPARE(names.join(u' '), booksChildren);
    }

    void sortAllOrdersTwoLevels()
    {
        // Top level b, B, a holds z and c under b, and q, p under z. Sort all orders two levels
        // only: the top becomes a, b, B (b before B in this locale), b's children become c, z, and
        // q, p keep their order.
        open(fresh({{0, "b", -1, 0, {}}, {1, "z", -1, 0, {}}, {2, "q", -1, 0, {}}, {2, "p", -1, 0, {}},
                    {1, "c", -1, 0, {}}, {0, "B", -1, 0, {}}, {0, "a", -1, 0, {}}}));
        QVERIFY(!doc().hasUnsavedChanges());
        trCat()->setCurrentNode(node(1));
        // One queued Ok answers the single confirmation the sort asks.
        prompts_->answers.enqueue(Answer::Ok);
        act("optSortAll")->trigger();
        QCOMPARE(prompts_->questions.size(), 1);
        // The combo box reads index 1 after sorting all and 0 after sorting one branch.
        QCOMPARE(win_->findChild<QComboBox*>("cbColExp")->currentIndex(), 1);
        QCOMPARE(shape(doc().tree()), QString("a=0\nb=0\n\tc=0\n\tz=0\n\t\tq=0\n\t\tp=0\nB=0\n"));
        // A sort is a change the next save keeps.
        QVERIFY(doc().hasUnsavedChanges());
        // The selection stays on z, which was node 1 before the sort.
        QCOMPARE(doc().current()->text, QString("z"));
        // Sort branch: one level below the selected branch; Cancel sorts nothing.
        prompts_->answers.enqueue(Answer::Cancel);
        act("optSortNode")->trigger();
        QCOMPARE(shape(doc().tree()).contains("\t\tq=0\n\t\tp=0\n"), true);
        prompts_->answers.enqueue(Answer::Ok);
        act("optSortNode")->trigger();
        QCOMPARE(shape(doc().tree()), QString("a=0\nb=0\n\tc=0\n\tz=0\n\t\tp=0\n\t\tq=0\nB=0\n"));
        QCOMPARE(win_->findChild<QComboBox*>("cbColExp")->currentIndex(), 0);
    }

    void expandAllNeverOpensAClosedBranch()
    {
        open(fresh());
        trCat()->setCurrentNode(node(Books));
        // Expanding all from Books opens Books, Novels and Records, but never the closed Diary.
        act("optExpandAll")->trigger();
        QVERIFY(expanded(trCat(), node(Books)));
        QVERIFY(expanded(trCat(), node(Novels)));
        QVERIFY(expanded(trCat(), node(Records)));
        QVERIFY(!expanded(trCat(), node(Diary)));
        act("optCollapseAll")->trigger();
        QVERIFY(!expanded(trCat(), node(Books)));
        // Expand branch: the selected one with its sub-branches.
        act("optExpandNode")->trigger();
        QVERIFY(expanded(trCat(), node(Novels)));
        QVERIFY(!expanded(trCat(), node(Records)));
        // While a closed branch is selected, the commands that would show or
        // change its inside are off.
        trCat()->setCurrentNode(node(Diary));
        // Each name is passed as the failure message, so the command left enabled is named.
        for (const char* name : {"optExpandAll", "optExpandNode", "optSortNode", "optCopyNode", "optPasteNode"})
            QVERIFY2(!act(name)->isEnabled(), name);
        QVERIFY(act("optCollapseAll")->isEnabled());
    }
};

// Creates the application and runs each private slot as a test, data-driven ones once per row.
QTEST_MAIN(TestArrange)
#include "test_arrange.moc"
