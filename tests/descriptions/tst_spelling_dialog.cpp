// The spelling dialog driven by its buttons: words changed, ignored and
// added, the selection checked alone, the language switched, and nothing
// changed without editing rights.
#include "descriptions/PersonalWordList.h"
#include "descriptions/SpellChecker.h"
#include "descriptions/widgets/SpellingDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace folian;
using namespace folian::spelling;

namespace {

// findChild returns null when no child carries the name, so every caller depends on the dialog
// giving its buttons exactly these object names.
QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); }
// The context label holds rich text: the current word is wrapped in bold and a coloured span, so
// callers look for ">word<" rather than the bare word.
QString shown(QWidget* w) { return w->findChild<QLabel*>(QStringLiteral("lblSpellContext"))->text(); }
// The replacement field; choosing a suggestion in the list fills it, and Change uses whatever it
// holds.
QString changeTo(QWidget* w) { return w->findChild<QLineEdit*>(QStringLiteral("edChangeTo"))->text(); }

} // namespace

class TestSpellingDialog : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    // Filled once in initTestCase and shared by every checker that english() builds.
    QList<Dictionary> installed_;

    // A checker of American English (with an optional personal list).
    std::unique_ptr<SpellChecker> english(PersonalWordList* personal = nullptr) const
    {
        auto checker = std::make_unique<SpellChecker>(installed_, personal);
        // The language is set after construction; en_US must be among installed_, which
        // initTestCase checks before any test runs.
        checker->setLanguage(QStringLiteral("en_US"));
        return checker;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test-only locations, so nothing the dialog or checker
        // writes lands in the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        // Only the system hunspell folder is searched; without an en_US dictionary the whole run
        // stops here.
        installed_ = findDictionaries({QStringLiteral("/usr/share/hunspell")});
        QVERIFY(dictionaryFor(installed_, QStringLiteral("en_US")));
    }

    void changesIgnoresAndAdds()
    {
        // The list file lives in the temporary folder and starts empty, which the final comparison
        // of list.words() depends on.
        PersonalWordList list(tmp_.filePath(QStringLiteral("words.txt")));
        const auto checker = english(&list);
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("Teh cat saw a zorbish and teh dog. Folian rocks."));
        // The last argument grants editing rights; withoutEditingRightsOnlyShows passes false to
        // check the opposite.
        SpellingDialog d(checker.get(), &edit, true);
        d.show();
        // On show the dialog stops at the first unknown word and displays the whole text with that
        // word highlighted.
        QCOMPARE(shown(&d), QStringLiteral("<b><span style=\"color:#c01010\">Teh</span></b> cat saw a zorbish and teh "
                                           "dog. Folian rocks."));
        QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("Teh"));  // shown in the description too
        auto* list_ = d.findChild<QListWidget*>(QStringLiteral("lbSuggestions"));
        const auto the = list_->findItems(QStringLiteral("The"), Qt::MatchExactly);
        QCOMPARE(the.size(), 1);
        // Picking "The" copies it into the replacement field, which Change then uses.
        list_->setCurrentItem(the.first());
        QCOMPARE(changeTo(&d), QStringLiteral("The"));
        // Change replaces only this occurrence and moves on; "cat" and "saw" pass, so the next
        // stop is zorbish.
        button(&d, "btnChange")->click();
        QVERIFY(shown(&d).contains(QStringLiteral(">zorbish<")));
        button(&d, "btnIgnoreAll")->click();
        // The lower-case teh is still unknown because a plain Change touched only the first
        // occurrence.
        QVERIFY(shown(&d).contains(QStringLiteral(">teh<")));
        d.findChild<QLineEdit*>(QStringLiteral("edChangeTo"))->setText(QStringLiteral("the"));
        button(&d, "btnChange")->click();
        QVERIFY(shown(&d).contains(QStringLiteral(">Folian<")));
        // Add Word stores Folian in the personal list; "rocks" is known, so the check ends here.
        button(&d, "btnAddWord")->click();
        QVERIFY(d.finished());
        QCOMPARE(shown(&d), QStringLiteral("The spelling check is complete."));
        QVERIFY(!button(&d, "btnChange")->isEnabled());
        QCOMPARE(edit.toPlainText(), QStringLiteral("The cat saw a zorbish and the dog. Folian rocks."));
        // Only the two Change clicks count; Ignore All and Add Word leave the text alone.
        QCOMPARE(d.changes(), 2);
        QCOMPARE(list.words(), QStringList{QStringLiteral("Folian")});
        // Each change is one undo step of the description.
        edit.undo();
        // One undo reverts only the second change, so "The" at the start stays.
        QCOMPARE(edit.toPlainText(), QStringLiteral("The cat saw a zorbish and teh dog. Folian rocks."));
    }

    void checksOnlyTheSelection()
    {
        const auto checker = english();
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("wrongone here, wrongtwo there, wrongthree"));
        QTextCursor c = edit.textCursor();
        // Positions 15 to 30 cover "wrongtwo there,", so wrongone and wrongthree lie outside the
        // selection.
        c.setPosition(15);
        c.setPosition(30, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
        SpellingDialog d(checker.get(), &edit, true);
        QVERIFY(shown(&d).contains(QStringLiteral(">wrongtwo<")));
        d.findChild<QLineEdit*>(QStringLiteral("edChangeTo"))->setText(QStringLiteral("wrong number two"));
        // Change All inside the selection replaces only wrongtwo, after which nothing unknown is
        // left in the selection.
        button(&d, "btnChangeAll")->click();
        QVERIFY(d.finished());
        QCOMPARE(edit.toPlainText(), QStringLiteral("wrongone here, wrong number two there, wrongthree"));
    }

    void switchingTheLanguageChecksAgain()
    {
        const auto checker = english();
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("Die Straße ist lang"));
        SpellingDialog d(checker.get(), &edit, true);
        QVERIFY(!d.finished());
        QSignalSpy chosen(&d, &SpellingDialog::languageChosen);
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("cbSpellLanguage"));
        // findData returns -1 when no entry carries de_DE, so a German dictionary must be
        // installed as well.
        const int german = combo->findData(QStringLiteral("de_DE"));
        QVERIFY(german >= 0);
        combo->setCurrentIndex(german);
        // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the test
        // emits it by hand.
        Q_EMIT combo->activated(german);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("de_DE"));
        // The new locale code leaves the dialog only through languageChosen, and the dialog then
        // reports itself finished.
        QVERIFY(d.finished());
    }

    void withoutEditingRightsOnlyShows()
    {
        const auto checker = english();
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("Teh end"));
        edit.setReadOnly(true);
        // A read-only editor and no editing rights: words are still found and shown, but nothing
        // may change.
        SpellingDialog d(checker.get(), &edit, false);
        QVERIFY(shown(&d).contains(QStringLiteral(">Teh<")));
        QVERIFY(!button(&d, "btnChange")->isEnabled());
        QVERIFY(!button(&d, "btnChangeAll")->isEnabled());
        QVERIFY(button(&d, "btnIgnore")->isEnabled());
        // Ignore still steps on; "Teh" is the only unknown word, so one click ends the check with
        // the text untouched.
        button(&d, "btnIgnore")->click();
        QVERIFY(d.finished());
        QCOMPARE(edit.toPlainText(), QStringLiteral("Teh end"));
    }
};

QTEST_MAIN(TestSpellingDialog)
#include "tst_spelling_dialog.moc"
