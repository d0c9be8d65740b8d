// Lending, overdue returns, disk scanning, new from text and contents
// export driven through the editor's commands and widgets by name: the
// fields follow the branch, copy / paste / clear, the overdue marks and the
// events window, the scanning dialog writing one undoable listing.
#include "EditorWindow.h"
#include "support/StoreFixture.h"
#include "common/Clock.h"
#include "editor/widgets/LendingPanel.h"
#include "tree/CatalogueDocument.h"
#include "tree/Lending.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

using namespace folian;

namespace {

// Indexes of the branches of test::threeLevels().
enum { Books, Novels, WarAndPeace, Ulysses, Poetry, Sonnets, Diary, Y2026, Records, Vinyl, Overdue };

} // namespace

// Tests lending and neighbouring editor commands on the catalogue in document 1 of a window from
// test::EditorWindow, addressing branches by the enum's indexes into the tree. setLending writes
// the fields and fieldsOf reads them back from the store, while the widgets are found by object
// name. runDialog drives modal windows: it queues the checks on a zero-delay timer before
// triggering the action, because the trigger returns only once the dialog closes.
class TestLending : public QObject, public test::EditorWindow {
    Q_OBJECT

    CatalogueDocument& main() const { return win_->document(1); }
    TreeNode* node(int i) const { return main().tree().nodeAt(i); }
    void select(int i) { trCat()->setCurrentNode(node(i)); }
    LendingFields fieldsOf(int i) const { return lendingOf(*main().recordOf(node(i))); }
    LendingPanel* panel() const { return win_->findChild<LendingPanel*>("pnlVozvr"); }
    QLineEdit* note() const { return win_->findChild<QLineEdit*>("dbeKomuUKogo"); }
    // Runs a modal dialog the action opens; drive acts on it, then it is closed.
    void runDialog(const char* action, const char* dialog, const std::function<void(QDialog*)>& drive)
    {
        bool ran = false;
        // The zero-delay timer fires inside the dialog's own event loop, so activeModalWidget is
        // the dialog the action just opened.
        QTimer::singleShot(0, this, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(d && d->objectName() == QLatin1String(dialog));
            drive(d);
            ran = true;
            // The dialog's own OK button may already have closed it; a dialog still open is
            // rejected so the trigger can return.
            if (d->isVisible())
                d->reject();
        });
        act(action)->trigger();
        // If the action opened no modal dialog, trigger returns before the timer fires and ran is
        // still false here.
        QVERIFY(ran);
    }

private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void fieldsFollowTheBranch()
    {
        open(fresh());
        // Only the second date of the triple is what the panel's control shows.
        QVERIFY(setLending(main(), node(WarAndPeace), {"Ann", QDate(2026, 3, 1), QDate(2026, 3, 10)}));
        select(WarAndPeace);
        QCOMPARE(note()->text(), QString("Ann"));
        QCOMPARE(panel()->control()->value(), QDate(2026, 3, 10));
        // Books has no lending, so selecting it empties both the note and the control.
        select(Books);
        QCOMPARE(note()->text(), QString());
        QCOMPARE(panel()->control()->value(), QDate());
        QVERIFY(!note()->isReadOnly());

        // Typing a note writes it when the field is left.
        note()->setFocus();
        note()->setText("Bob");
        // setText leaves the field unmodified, and the value is written only on editingFinished,
        // so the test sets the flag and emits the signal itself, as typing and then leaving the
        // field would.
        note()->setModified(true);
        Q_EMIT note()->editingFinished();
        QCOMPARE(fieldsOf(Books).note, QString("Bob"));
        QVERIFY(act("optSave")->isEnabled());
        // The control writes as soon as its value changes, with no separate step to finish the
        // edit.
        panel()->control()->setValue(QDate(2026, 5, 1));
        QCOMPARE(fieldsOf(Books).control, QDate(2026, 5, 1));

        select(Ulysses); // protected from editing
        QVERIFY(note()->isReadOnly());
        select(Diary); // closed
        QVERIFY(!panel()->isEnabled());
        QVERIFY(!act("spbPasteV")->isEnabled());
    }

    void copyPasteClear()
    {
        open(fresh());
        select(Sonnets);
        act("spbPasteV")->trigger(); // before any copy: empty fields
        // LendingFields{} is the empty value: pasting before any copy writes it over Sonnets.
        QCOMPARE(fieldsOf(Sonnets), LendingFields{});
        QVERIFY(setLending(main(), node(WarAndPeace), {"Ann", QDate(2026, 3, 1), QDate(2026, 3, 10)}));
        select(WarAndPeace);
        act("spbCopyV")->trigger();
        select(Sonnets);
        act("spbPasteV")->trigger();
        QCOMPARE(fieldsOf(Sonnets), (LendingFields{"Ann", QDate(2026, 3, 1), QDate(2026, 3, 10)}));
        QCOMPARE(note()->text(), QString("Ann"));
        QVERIFY(win_->findChild<QToolButton*>("bbClear"));
        // Clearing empties both the stored fields and the note shown in the field.
        act("bbClear")->trigger();
        QCOMPARE(fieldsOf(Sonnets), LendingFields{});
        QCOMPARE(note()->text(), QString());
    }

    // F11: overdue branches outside closed ones get the mark, the events
    // window lists every note with due rows coloured; off gives the badges
    // back.
    void overdueDisplay()
    {
        // The clock is fixed at midnight, so a return date of that day counts as due and one on
        // the day after does not.
        FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        open(fresh());
        QVERIFY(setLending(main(), node(WarAndPeace), {"Ann", {}, QDate(2026, 3, 10)}));
        QVERIFY(setLending(main(), node(Sonnets), {"Bob", {}, QDate(2026, 3, 11)}));
        QVERIFY(setLending(main(), node(Vinyl), {"Cy", {}, {}}));
        QVERIFY(setLending(main(), node(Y2026), {"Dee", {}, QDate(2026, 1, 1)}));
        // In tree order the rows are War and Peace, Sonnets, 2026 and Vinyl; the note with no
        // return date is coloured as due too, and only Sonnets, due the day after the clock, is
        // not.
        runDialog("optProsr", "frmCtrlEvents", [&](QDialog* d) {
            auto* grid = d->findChild<QTableWidget*>("dbgEvents");
            QCOMPARE(d->windowTitle(), QString("Events"));
            QCOMPARE(grid->rowCount(), 4);
            QStringList rows;
            // A due row is recognised by its first cell's background matching the ColorBackFields
            // setting.
            const QColor due = settings_->colour(Settings::Key::ColorBackFields);
            for (int r = 0; r < grid->rowCount(); ++r)
                rows << grid->item(r, 0)->text() + ":" + grid->item(r, 3)->text() + ":"
                            + (grid->item(r, 0)->background().color() == due ? "due" : "-");
            QCOMPARE(rows.join(' '), QString("War and Peace:Ann:due Sonnets:Bob:- 2026:Dee:due Vinyl:Cy:due"));
            // Synchronous moving: a branch inside a closed one is not shown.
            d->findChild<QCheckBox*>("cbSynchMoving")->setChecked(true);
            // With synchronous moving on, Next makes the branch of the next row current in the
            // tree.
            d->findChild<QToolButton*>("nbNext")->click();
            QCOMPARE(main().current(), node(Sonnets));
            const int before = int(prompts_->messages.size());
            // The next row is a branch inside a closed one, so Next shows one message and leaves
            // Sonnets current.
            d->findChild<QToolButton*>("nbNext")->click();
            QCOMPARE(int(prompts_->messages.size()), before + 1);
            QCOMPARE(main().current(), node(Sonnets));
        });
        // The action stays checked after its window closes; each marked branch shows the expected
        // icon index, and turning the action off gives War and Peace its index of 21 back.
        QVERIFY(act("optProsr")->isChecked());
        QCOMPARE(node(WarAndPeace)->imageIndex, 0);
        QCOMPARE(node(Sonnets)->imageIndex, 41);
        QCOMPARE(node(Y2026)->imageIndex, 51);
        QCOMPARE(node(Vinyl)->imageIndex, 71);
        act("optProsr")->trigger();
        QVERIFY(!act("optProsr")->isChecked());
        QCOMPARE(node(WarAndPeace)->imageIndex, 21);
    }

    void noNotesNoWindow()
    {
        open(fresh());
        act("optProsr")->trigger(); // no modal window: the trigger returns
        QVERIFY(act("optProsr")->isChecked());
        QVERIFY(!QApplication::activeModalWidget());
        // A second trigger turns the display off again.
        act("optProsr")->trigger();
    }

    void clearEvent()
    {
        open(fresh());
        // One due branch, one protected from editing and one with no date give three rows.
        QVERIFY(setLending(main(), node(WarAndPeace), {"Ann", {}, QDate(2020, 1, 1)}));
        QVERIFY(setLending(main(), node(Ulysses), {"Eve", {}, {}}));
        QVERIFY(setLending(main(), node(Vinyl), {"Cy", {}, {}}));
        runDialog("optProsr", "frmCtrlEvents", [&](QDialog* d) {
            auto* grid = d->findChild<QTableWidget*>("dbgEvents");
            grid->setCurrentCell(0, 0);
            prompts_->answers.enqueue(Answer::Yes);
            d->findChild<QPushButton*>("bbClearEvent")->click();
            // Answering yes on the first row clears that branch, leaving two rows with Ulysses
            // first.
            QCOMPARE(grid->rowCount(), 2);
            QCOMPARE(grid->item(0, 0)->text(), QString("Ulysses"));
            // A branch protected from editing keeps its fields.
            prompts_->answers.enqueue(Answer::Yes);
            d->findChild<QPushButton*>("bbClearEvent")->click();
            QCOMPARE(grid->rowCount(), 2);
            grid->setCurrentCell(1, 0);
            // On the second row, answering no keeps its fields and its row.
            prompts_->answers.enqueue(Answer::No);
            d->findChild<QPushButton*>("bbClearEvent")->click();
            QCOMPARE(grid->rowCount(), 2);
        });
        // Once the window is closed, only War and Peace has lost its fields in the store.
        QCOMPARE(fieldsOf(WarAndPeace), LendingFields{});
        QCOMPARE(fieldsOf(Ulysses).note, QString("Eve"));
        QCOMPARE(fieldsOf(Vinyl).note, QString("Cy"));
        act("optProsr")->trigger();
    }

    void contentsExport()
    {
        const QString cat = fresh();
        open(cat);
        const QString out = dir_.filePath("contents.txt");
        prompts_->queueFile(out);
        act("optContExport")->trigger();
        // The suggested file sits in the catalogue folder and is named after the catalogue's base
        // name plus " contents.txt".
        QCOMPARE(prompts_->fileRequests.last().start, QDir(cats()).filePath(QFileInfo(cat).baseName() + " contents.txt"));
        // Each branch gets its own line, with one tab per level and CRLF line ends; only the first
        // 30 bytes are compared.
        QCOMPARE(test::readAll(out).left(30), QByteArray("Books\r\n\tNovels\r\n\t\tWar and Peac"));
        // Never over the catalogue's own files.
        const QByteArray tree = test::readAll(cat.chopped(4) + ".txt");
        // chopped(4) drops the last four characters of the catalogue path, so the target is the
        // catalogue's own name ending in .txt.
        prompts_->queueFile(cat.chopped(4) + ".txt");
        act("optContExport")->trigger();
        // Choosing that file gives one message, and the file keeps its bytes exactly.
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(test::readAll(cat.chopped(4) + ".txt"), tree);
    }

    void newFromFile()
    {
        const QString text = dir_.filePath("import.txt");
        // Lines starting with # open branches, one # per level, and the text under ##B becomes B's
        // description; the expected shape keeps only A, B and C, so the intro line, ###X and #D
        // give no branch of their own.
        test::writeAll(text, "intro\r\n#A\r\n##B\r\ntext of B\r\n#C\r\n###X\r\n#D\r\n");
        prompts_->queueFile(text);
        prompts_->answers.enqueue(Answer::No); // not encrypted
        act("optNewFromFile")->trigger();
        QVERIFY(main().isNew());
        QStringList shape;
        for (const TreeNode* n : main().tree().nodes())
            shape << QString::number(n->level()) + n->text;
        QCOMPARE(shape.join(' '), QString("0A 1B 0C"));
        // The new catalogue opens on its first branch, unsaved, so Save is enabled.
        QCOMPARE(main().current(), node(0));
        QVERIFY(act("optSave")->isEnabled());
        select(1);
        QCOMPARE(win_->description(1)->toPlainText(), QString("text of B"));
    }

    void diskScanning()
    {
        // The root is typed with a trailing slash, but the listing's first line shows it without
        // one.
        const QString root = QDir(dir_.filePath("scan")).absolutePath();
        QDir().mkpath(root + "/sub");
        test::writeAll(root + "/a.txt", "x");
        test::writeAll(root + "/sub/b.doc", "x");
        open(fresh());
        select(Sonnets);
        DescriptionEdit* edit = win_->description(1);
        QVERIFY(act("optScan")->isEnabled());
        runDialog("optScan", "frmImportFolders", [&](QDialog* d) {
            // The mask field is enabled only after folders and files are chosen, and in that mode
            // the hide-extensions box is disabled.
            QVERIFY(!d->findChild<QLineEdit*>("edtMask")->isEnabled());
            d->findChild<QRadioButton*>("rbFoldersFiles")->setChecked(true);
            QVERIFY(d->findChild<QLineEdit*>("edtMask")->isEnabled());
            QVERIFY(!d->findChild<QCheckBox*>("cbHideExt")->isEnabled());
            d->findChild<QLineEdit*>("DirEdit")->setText(root + "/");
            d->findChild<QPushButton*>("bbOK")->click();
        });
        // Files are indented four spaces under their folder, and a subfolder is shown with a
        // leading slash; each level deeper adds four more spaces.
        QCOMPARE(edit->toPlainText(), QString(root + "\n    a.txt\n    /sub\n        b.doc"));
        const QTextBlock first = edit->document()->firstBlock();
        // The first line is bold, checked on either the block format or its first fragment; the
        // line after it has normal weight.
        QVERIFY(first.charFormat().fontWeight() >= QFont::Bold || first.begin().fragment().charFormat().fontWeight() >= QFont::Bold);
        QCOMPARE(first.next().begin().fragment().charFormat().fontWeight(), int(QFont::Normal));
        QVERIFY(act("optSave")->isEnabled());
        // One step of undo takes the whole listing back.
        edit->undo();
        QCOMPARE(edit->toPlainText(), QString());

        // Not on a branch protected from editing.
        select(Ulysses);
        QVERIFY(!act("optScan")->isEnabled());
    }
};

QTEST_MAIN(TestLending)
#include "test_lending.moc"
