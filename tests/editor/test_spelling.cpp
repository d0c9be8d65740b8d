// Spelling in the editor, through its commands and menus: the marks follow
// the setting, a suggestion from the context menu replaces the word, a word
// added there goes to the personal list, and the spelling dialog (F7)
// changes words only where editing is allowed.
#include "EditorWindow.h"
#include "common/Settings.h"
#include "descriptions/PersonalWordList.h"
#include "descriptions/SpellingMarks.h"
#include "descriptions/widgets/DescriptionTools.h"
#include "tree/CatalogueDocument.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

using namespace folian;
using K = Settings::Key;

namespace {

// These values match the order of kBranches and are passed to select as node indexes.
enum { Notes, Locked };

// The second branch is marked ProtectedEdit, so its description is read-only, and its text starts
// with a misspelled word.
const std::vector<test::BranchSpec> kBranches = {
    {0, QStringLiteral("Notes"), -1, 0, QStringLiteral("This is a mispelled word")},
    {0, QStringLiteral("Locked"), -1, ProtectedEdit, QStringLiteral("Teh locked text")},
};

// "position:length" of every spelling mark of a document.
QStringList marks(const QTextDocument* doc)
{
    QStringList out;
    // A format range's start is relative to its block, so the block's position is added.
    // "mispelled" starts after the 10 characters of "This is a " and is 9 long, giving "10:9".
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (spelling::SpellingMarks::isMarkedMisspelled(r.format))
                out << QStringLiteral("%1:%2").arg(b.position() + r.start).arg(r.length);
    return out;
}

QAction* item(QMenu* menu, const QString& name)
{
    // Only the menu's own actions are searched, not submenus. The result is the first match, or
    // nullptr when there is none.
    for (QAction* a : menu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

} // namespace

class TestSpelling : public QObject, public test::EditorWindow {
    Q_OBJECT

    DescriptionEdit* dbrOp() const { return win_->description(1); }
    // The same menu object is reused for each request and gets new items every time.
    QMenu* popEdit() const { return win_->descriptionTools()->contextMenu(); }
    void openNotes()
    {
        open(fresh(kBranches));
        QCOMPARE(dbrOp()->toPlainText(), QStringLiteral("This is a mispelled word"));
    }
    // Changing the tree's current node changes which branch dbrOp shows.
    void select(int i) { trCat()->setCurrentNode(win_->document(1).tree().nodeAt(i)); }
    // The context menu as a right click on the character at position opens it.
    QMenu* contextMenuAt(int position)
    {
        QTextCursor c(dbrOp()->document());
        c.setPosition(position);
        // Emitting the signal directly does what a right click would, at the centre of that
        // character's caret rectangle, without any mouse events.
        Q_EMIT dbrOp()->customContextMenuRequested(dbrOp()->cursorRect(c).center());
        return popEdit();
    }
    // Runs the spelling dialog; `drive` acts on it while it is open.
    void runSpellingDialog(const std::function<void(QWidget*)>& drive)
    {
        bool ran = false;
        // The dialog is modal, so the trigger below blocks until the timer's lambda closes it. ran
        // is set only after drive has returned.
        QTimer::singleShot(0, this, [&] {
            QWidget* d = QApplication::activeModalWidget();
            QVERIFY(d && d->objectName() == QLatin1String("frmSpelling"));
            drive(d);
            ran = true;
            d->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        });
        act("optSpelling")->trigger();
        QVERIFY(ran);
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpCase();
        // The personal word list is removed before the run and after every test, so a word added
        // in one test never carries over into another.
        QFile::remove(spelling::PersonalWordList::defaultPath());
    }
    void init()
    {
        setUp();
        // Every test starts in en_US, so the language that languageChosenInTheDialogIsKept stores
        // does not last beyond that test.
        settings_->setString(K::SpellLanguage, QStringLiteral("en_US"));
    }
    void cleanup()
    {
        tearDown();
        QFile::remove(spelling::PersonalWordList::defaultPath());
    }

    void marksFollowTheSetting()
    {
        openNotes();
        QCOMPARE(marks(dbrOp()->document()), QStringList{QStringLiteral("10:9")});
        // Marking misspelled words leaves the document unmodified, so Save stays disabled.
        QVERIFY(!dbrOp()->document()->isModified());
        QVERIFY(!act("optSave")->isEnabled());

        QAction* asYouType = act("optSpellAsYouType");
        QVERIFY(asYouType->isChecked());
        asYouType->trigger();
        QVERIFY(marks(dbrOp()->document()).isEmpty());
        QCOMPARE(settings_->boolean(K::SpellAsYouType), false);
        // Another branch shown, and back: still none.
        select(Locked);
        // After the Notes branch is shown again, it stays unmarked while the setting is off.
        select(Notes);
        QVERIFY(marks(dbrOp()->document()).isEmpty());
        asYouType->trigger();
        QCOMPARE(marks(dbrOp()->document()), QStringList{QStringLiteral("10:9")});
        QCOMPARE(settings_->boolean(K::SpellAsYouType), true);

        // The RTF source view is not marked.
        act("spbTXT")->trigger();
        QVERIFY(marks(dbrOp()->document()).isEmpty());
    }

    void suggestionFromTheContextMenuReplacesTheWord()
    {
        openNotes();
        // Position 12 lies inside "mispelled".
        QMenu* menu = contextMenuAt(12);
        QAction* first = item(menu, QStringLiteral("poptSuggestion1"));
        QVERIFY(first);
        QAction* right = nullptr;
        // The loop walks poptSuggestion1, 2 and so on until a name is missing, and keeps the item
        // whose text is "misspelled".
        for (int i = 1; QAction* a = item(menu, QStringLiteral("poptSuggestion%1").arg(i)); ++i)
            if (a->text() == QLatin1String("misspelled"))
                right = a;
        QVERIFY(right && right->isEnabled());
        QVERIFY(item(menu, QStringLiteral("poptIgnoreWord")) && item(menu, QStringLiteral("poptAddWord")));
        // The menu is hidden before the item is triggered.
        menu->hide();
        right->trigger();
        QCOMPARE(dbrOp()->toPlainText(), QStringLiteral("This is a misspelled word"));
        // The replacement removes the mark and modifies the document, which enables Save.
        QVERIFY(marks(dbrOp()->document()).isEmpty());
        QVERIFY(act("optSave")->isEnabled());

        // A right click on a right word adds nothing, and the items of the
        // last time are gone.
        menu = contextMenuAt(1);
        menu->hide();
        QVERIFY(!item(menu, QStringLiteral("poptSuggestion1")));
        QVERIFY(!item(menu, QStringLiteral("poptAddWord")));
    }

    void wordAddedFromTheContextMenuGoesToThePersonalList()
    {
        openNotes();
        QMenu* menu = contextMenuAt(12);
        menu->hide();
        item(menu, QStringLiteral("poptAddWord"))->trigger();
        QVERIFY(marks(dbrOp()->document()).isEmpty());
        QFile f(spelling::PersonalWordList::defaultPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds just the added word followed by a newline, because the file was removed
        // before the test.
        QCOMPARE(f.readAll(), QByteArray("mispelled\n"));
        QVERIFY(!act("optSave")->isEnabled());  // the description is as it was
    }

    void spellingDialogChangesTheDescription()
    {
        openNotes();
        QCOMPARE(act("optSpelling")->shortcut(), QKeySequence(Qt::Key_F7));
        runSpellingDialog([](QWidget* d) {
            // In the context label the word under check appears between markup, hence the > and <
            // around it.
            QVERIFY(d->findChild<QLabel*>(QStringLiteral("lblSpellContext"))->text().contains(QStringLiteral(">mispelled<")));
            d->findChild<QLineEdit*>(QStringLiteral("edChangeTo"))->setText(QStringLiteral("misspelled"));
            d->findChild<QPushButton*>(QStringLiteral("btnChange"))->click();
            // Once the only misspelled word has been changed, the label shows that the check is
            // complete.
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lblSpellContext"))->text(),
                     QStringLiteral("The spelling check is complete."));
        });
        QCOMPARE(dbrOp()->toPlainText(), QStringLiteral("This is a misspelled word"));
        QVERIFY(act("optSave")->isEnabled());
    }

    void spellingDialogOnAnEditProtectedBranchOnlyShows()
    {
        openNotes();
        select(Locked);
        QCOMPARE(dbrOp()->toPlainText(), QStringLiteral("Teh locked text"));
        QVERIFY(dbrOp()->isReadOnly());
        runSpellingDialog([](QWidget* d) {
            QVERIFY(d->findChild<QLabel*>(QStringLiteral("lblSpellContext"))->text().contains(QStringLiteral(">Teh<")));
            // On a read-only description Change is disabled while Ignore still works. The text is
            // left as it was and Save stays disabled.
            QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("btnChange"))->isEnabled());
            QVERIFY(d->findChild<QPushButton*>(QStringLiteral("btnIgnore"))->isEnabled());
        });
        QCOMPARE(dbrOp()->toPlainText(), QStringLiteral("Teh locked text"));
        QVERIFY(!act("optSave")->isEnabled());
    }

    void languageChosenInTheDialogIsKept()
    {
        openNotes();
        runSpellingDialog([](QWidget* d) {
            auto* combo = d->findChild<QComboBox*>(QStringLiteral("cbSpellLanguage"));
            // Languages are found by their code stored as item data.
            const int german = combo->findData(QStringLiteral("de_DE"));
            QVERIFY(german >= 0);
            combo->setCurrentIndex(german);
            // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a
            // user's choice would emit it.
            Q_EMIT combo->activated(german);
        });
        QCOMPARE(settings_->string(K::SpellLanguage), QStringLiteral("de_DE"));
    }
};

QTEST_MAIN(TestSpelling)
#include "test_spelling.moc"
