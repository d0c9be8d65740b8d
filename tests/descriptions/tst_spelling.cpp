// Spelling: the words looked at, the dictionaries (English, Russian, German
// from Debian's hunspell packages), the personal word list, the marks while
// typing and the word-by-word check.
#include "descriptions/PersonalWordList.h"
#include "descriptions/SpellChecker.h"
#include "descriptions/SpellDictionaries.h"
#include "descriptions/SpellingMarks.h"
#include "descriptions/SpellingSession.h"
#include "descriptions/SpellingWords.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using namespace folian::spelling;

// Lets QList<Word> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Word>)

namespace {

// Only this folder is searched; initTestCase fails, naming the packages, when any of the three
// dictionaries is missing.
const QStringList kSystemFolders = {QStringLiteral("/usr/share/hunspell")};

// Builds expected words from (position, text) pairs. The length is taken from the UTF-16 text, so
// Cyrillic words count characters, not UTF-8 bytes.
QList<Word> words(std::initializer_list<std::pair<int, const char*>> list)
{
    QList<Word> out;
    for (const auto& [pos, text] : list) {
        const QString t = QString::fromUtf8(text);
        out.append({pos, int(t.size()), t});
    }
    return out;
}

// The ranges marked misspelled in a document, as "position:length".
QStringList marks(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (SpellingMarks::isMarkedMisspelled(r.format))
                out << QStringLiteral("%1:%2").arg(b.position() + r.start).arg(r.length);
    return out;
}

} // namespace

class TestSpelling : public QObject {
    Q_OBJECT
private:
    QTemporaryDir tmp_;
    // Found once in initTestCase and shared by every checker the tests create.
    QList<Dictionary> installed_;

    // A checker of American English (with an optional personal list).
    std::unique_ptr<SpellChecker> english(PersonalWordList* personal = nullptr) const
    {
        auto checker = std::make_unique<SpellChecker>(installed_, personal);
        checker->setLanguage(QStringLiteral("en_US"));
        return checker;
    }

    QString listPath(const char* name) const { return tmp_.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void initTestCase()
    {
        // Standard locations go to Qt's test folders, so nothing here touches the user's own
        // files.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(tmp_.isValid());
        installed_ = findDictionaries(kSystemFolders);
        for (const char* lang : {"en_US", "ru_RU", "de_DE"})
            QVERIFY2(dictionaryFor(installed_, QString::fromLatin1(lang)),
                     qPrintable(QStringLiteral("install hunspell-en-us, hunspell-ru and hunspell-de-de (%1)")
                                    .arg(QString::fromLatin1(lang))));
    }

    void wordsOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Word>>("expected");
        QTest::newRow("plain") << QStringLiteral("This is a mispelled word.")
                               << words({{0, "This"}, {5, "is"}, {10, "mispelled"}, {20, "word"}});
        // The address and the e-mail add no words, and positions stay those of the full text: "or"
        // at 28, "now" at 43.
        QTest::newRow("addresses") << QStringLiteral("See http://example.com/page or me@host.org now")
                                   << words({{0, "See"}, {28, "or"}, {43, "now"}});
        // Link schemes and Unix and Windows paths are skipped whole, not split into words.
        QTest::newRow("links and paths") << QStringLiteral("gopher:(12;Label) wais:123 /home/x C:\\dir ok")
                                         << words({{42, "ok"}});
        // All-capital words, words with digits and single letters are not checked.
        QTest::newRow("digits, capitals, one letter")
            << QStringLiteral("NASA and R2D2 and x") << words({{5, "and"}, {14, "and"}});
        // The typographic apostrophe comes back as a straight one, and quotes around a word are
        // not part of it: "quoted" starts at 7.
        QTest::newRow("apostrophes") << QStringLiteral("don\u2019t 'quoted'")
                                     << words({{0, "don't"}, {7, "quoted"}});
        // A hyphen splits the word: "known" starts at 5.
        QTest::newRow("hyphen") << QStringLiteral("well-known") << words({{0, "well"}, {5, "known"}});
        QTest::newRow("cyrillic") << QStringLiteral("Привет, мир!") << words({{0, "Привет"}, {8, "мир"}});
        // A dot inside a word marks a file name or abbreviation, which is skipped.
        QTest::newRow("file names and abbreviations") << QStringLiteral("file.txt e.g.") << QList<Word>();
    }

    void wordsOfText()
    {
        QFETCH(QString, text);
        QFETCH(QList<Word>, expected);
        QCOMPARE(wordsToCheck(text), expected);
    }

    void wordsOfDocumentRange()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("First line here\nsecond line there"));
        // From the middle of "line" (first paragraph) into "line" of the second.
        const QList<Word> got = wordsToCheck(doc, 8, 25);
        QCOMPARE(got, words({{6, "line"}, {11, "here"}, {16, "second"}, {23, "line"}}));
    }

    void dictionaryChoice_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "ru_RU" << "en_US" << "ru_RU";
        QTest::newRow("language only") << "de" << "en_US" << "de_DE";
        // Case and a hyphen do not matter: "en-us" finds en_US.
        QTest::newRow("other spelling") << "en-us" << "ru_RU" << "en_US";
        // An unknown wish falls back to the system locale, with its ".UTF-8" suffix dropped.
        QTest::newRow("unknown: system") << "xx_YY" << "ru_RU.UTF-8" << "ru_RU";
        // de_AT has no dictionary of its own, so its language alone picks de_DE.
        QTest::newRow("none: system") << "" << "de_AT" << "de_DE";
        // With no dictionary for the system locale, English is the last resort.
        QTest::newRow("none, no system dictionary: English") << "" << "fr_FR" << "en_US";
    }

    void dictionaryChoice()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, systemLocale);
        QFETCH(QString, expected);
        SpellChecker checker(installed_);
        // Every case here finds a dictionary, so setLanguage must report success.
        QVERIFY(checker.setLanguage(wanted, systemLocale));
        QCOMPARE(checker.language(), expected);
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("right");
        QTest::newRow("en right") << "en_US" << "misspelled" << true;
        QTest::newRow("en wrong") << "en_US" << "mispelled" << false;
        QTest::newRow("en capitalised") << "en_US" << "Window" << true;
        QTest::newRow("en apostrophe") << "en_US" << "don't" << true;
        QTest::newRow("ru right") << "ru_RU" << "молоко" << true;
        QTest::newRow("ru wrong") << "ru_RU" << "малако" << false;
        QTest::newRow("de right") << "de_DE" << "Straße" << true;
        QTest::newRow("de wrong") << "de_DE" << "Strasse" << false;
        // A word of the other script goes to a dictionary of its own script.
        QTest::newRow("latin in ru: right") << "ru_RU" << "house" << true;
        QTest::newRow("latin in ru: wrong") << "ru_RU" << "hoose" << false;
        QTest::newRow("cyrillic in en: wrong") << "en_US" << "малако" << false;
        // A script with no installed dictionary goes unchecked, so its words count as right.
        QTest::newRow("greek, no dictionary") << "en_US" << "λόγος" << true;
    }

    void verdicts()
    {
        QFETCH(QString, language);
        QFETCH(QString, word);
        QFETCH(bool, right);
        SpellChecker checker(installed_);
        QVERIFY(checker.setLanguage(language));
        QCOMPARE(checker.isCorrect(word), right);
        QCOMPARE(checker.isCorrect(word), right);  // cached the same
    }

    void suggestions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en_US" << "mispelled" << "misspelled";
        QTest::newRow("ru") << "ru_RU" << "карова" << "корова";
        QTest::newRow("de") << "de_DE" << "Strasse" << "Straße";
    }

    void suggestions()
    {
        QFETCH(QString, language);
        QFETCH(QString, word);
        QFETCH(QString, expected);
        SpellChecker checker(installed_);
        QVERIFY(checker.setLanguage(language));
        const QStringList got = checker.suggestions(word, 8);
        // Only membership is checked, so the order of suggestions is left to the dictionaries.
        QVERIFY2(got.contains(expected), qPrintable(got.join(u',')));
        QVERIFY(got.size() <= 8);
    }

    void withoutDictionariesEveryWordIsRight()
    {
        SpellChecker checker(QList<Dictionary>{});
        // Without any dictionary, setLanguage fails and every word passes with no suggestions,
        // instead of every word being marked.
        QVERIFY(!checker.setLanguage(QStringLiteral("en_US")));
        QVERIFY(!checker.hasDictionary());
        QVERIFY(checker.isCorrect(QStringLiteral("mispelled")));
        QVERIFY(checker.suggestions(QStringLiteral("mispelled")).isEmpty());
    }

    void missingDictionaryFilesAreNoDictionary()
    {
        const Dictionary gone{QStringLiteral("en_US"), tmp_.filePath(QStringLiteral("none.aff")),
                              tmp_.filePath(QStringLiteral("none.dic"))};
        // Dictionary files that are named but missing count as no dictionary, with the same
        // lenient result.
        SpellChecker checker({gone});
        QVERIFY(!checker.setLanguage(QStringLiteral("en_US")));
        QVERIFY(checker.isCorrect(QStringLiteral("mispelled")));
    }

    void personalWordsAreHonoured()
    {
        const QString path = listPath("personal1.txt");
        {
            PersonalWordList list(path);
            QVERIFY(list.load());
            SpellChecker checker(installed_, &list);
            QVERIFY(checker.setLanguage(QStringLiteral("en_US")));
            QVERIFY(!checker.isCorrect(QStringLiteral("folian")));
            QSignalSpy changed(&checker, &SpellChecker::changed);
            QVERIFY(checker.addToPersonal(QStringLiteral("folian")));
            // Adding emits changed once, so whoever shows marks can redo them.
            QCOMPARE(changed.count(), 1);
            QVERIFY(checker.isCorrect(QStringLiteral("folian")));
            QVERIFY(checker.isCorrect(QStringLiteral("Folian")));  // at a sentence start
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The word is stored as added, one word per line.
        QCOMPARE(f.readAll(), QByteArray("folian\n"));

        // The next session reads it back, in every language.
        PersonalWordList list(path);
        QVERIFY(list.load());
        SpellChecker checker(installed_, &list);
        QVERIFY(checker.setLanguage(QStringLiteral("de_DE")));
        // Personal words apply whatever language is chosen, and they are offered as suggestions
        // too.
        QVERIFY(checker.isCorrect(QStringLiteral("folian")));
        QVERIFY(checker.suggestions(QStringLiteral("folain")).contains(QStringLiteral("folian")));

        // Removing it makes it wrong again, and a dictionary word added and
        // removed stays right.
        QVERIFY(checker.removeFromPersonal(QStringLiteral("folian")));
        QVERIFY(!checker.isCorrect(QStringLiteral("folian")));
        QVERIFY(checker.addToPersonal(QStringLiteral("Straße")));
        QVERIFY(checker.removeFromPersonal(QStringLiteral("Straße")));
        // Removing a word takes away only the personal list's acceptance, not the dictionary's.
        QVERIFY(checker.isCorrect(QStringLiteral("Straße")));
    }

    void twoListsOnOneFileKeepBothWords()
    {
        const QString path = listPath("personal2.txt");
        PersonalWordList first(path), second(path);
        QVERIFY(first.load() && second.load());
        QVERIFY(first.add(QStringLiteral("Quuxly")));
        QVERIFY(second.add(QStringLiteral("Zorbish")));
        // The third list sees both words in the order they were added, so the second add kept the
        // first list's word in the file.
        PersonalWordList third(path);
        QVERIFY(third.load());
        QCOMPARE(third.words(), (QStringList{QStringLiteral("Quuxly"), QStringLiteral("Zorbish")}));
    }

    void unacceptableWordsAreRefused_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("blank") << QStringLiteral("  ");
        QTest::newRow("line break") << QStringLiteral("a\nb");
        // 101 characters is over the length limit.
        QTest::newRow("too long") << QString(101, u'x');
        QTest::newRow("spaces around") << QStringLiteral(" word");
    }

    void unacceptableWordsAreRefused()
    {
        QFETCH(QString, word);
        PersonalWordList list(listPath("refused.txt"));
        QVERIFY(!list.add(word));
        // A refused word writes nothing; the file is not even created.
        QVERIFY(!QFile::exists(list.path()));
    }

    void anOverlongListIsNeverWrittenBack()
    {
        // Writing back only what could be read would lose the rest.
        const QString path = listPath("huge.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray line("wordwordword\n");
        // 13-byte lines are written 1000 at a time until the file holds more than kMaxFileBytes,
        // so load cannot read it all.
        for (qint64 n = 0; n * line.size() <= PersonalWordList::kMaxFileBytes; n += 1000)
            f.write(line.repeated(1000));
        f.close();
        const qint64 size = QFileInfo(path).size();
        PersonalWordList list(path);
        QVERIFY(!list.load());
        // The add is refused because writing back would drop the unread part. The word still
        // counts for this session, and the file keeps its size.
        QVERIFY(!list.add(QStringLiteral("another")));
        QVERIFY(!list.errorString().isEmpty());
        QVERIFY(list.contains(QStringLiteral("another")));  // for this session
        QCOMPARE(QFileInfo(path).size(), size);
    }

    void marksWhileTyping()
    {
        const auto checker = english();
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("This is a mispelled word\nsecnd line"));
        doc.documentLayout();  // a shown document has one; edits are reported only then
        doc.setModified(false);
        QSignalSpy edits(&doc, &QTextDocument::contentsChange);
        SpellingMarks highlighter(checker.get());
        highlighter.setDocument(&doc);
        // "mispelled" covers 10 to 18; "secnd" starts the second block at 25 (24 characters plus
        // the break).
        QCOMPARE(marks(doc), (QStringList{QStringLiteral("10:9"), QStringLiteral("25:5")}));
        // Marks are no edit: not modified, nothing to undo, no text change.
        QVERIFY(!doc.isModified());
        QVERIFY(!doc.isUndoAvailable());
        for (const QList<QVariant>& e : edits)
            QVERIFY2(e.at(1).toInt() == 0 && e.at(2).toInt() == 0, "a mark was reported as an edit");

        // Typing the fix removes the mark of that word.
        QTextCursor c(&doc);
        c.setPosition(28);
        // Inserting "o" at 28, between "c" and "n", makes "secnd" into "second".
        c.insertText(QStringLiteral("o"));
        QCOMPARE(marks(doc), QStringList{QStringLiteral("10:9")});

        // A word added to the personal list loses its mark at once.
        checker->ignore(QStringLiteral("mispelled"));
        QVERIFY(marks(doc).isEmpty());

        // Paragraphs pasted at once are all marked; undo takes their marks.
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral(" wrongg\nfine text\nmore wronggg"));
        // The leading space puts "wrongg" at 37, and "wronggg" sits at 59 in the third new
        // paragraph; "fine text" has no mark.
        QCOMPARE(marks(doc), (QStringList{QStringLiteral("37:6"), QStringLiteral("59:7")}));
        doc.undo();
        // The paste is undone in one step, so its marks go with it, and redo brings both back.
        QVERIFY(marks(doc).isEmpty());
        doc.redo();
        QCOMPARE(marks(doc).size(), 2);
        highlighter.setActive(false);
        // Switching the marks off removes every mark.
        QVERIFY(marks(doc).isEmpty());
    }

    void misspelledWordUnderTheCaret()
    {
        const auto checker = english();
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("A good\nmispelled word"));
        QCOMPARE(misspelledWordAt(doc, *checker, 3), std::nullopt);  // "good"
        // 12 lies inside "mispelled", which starts at 7 after "A good" and the break.
        const auto w = misspelledWordAt(doc, *checker, 12);
        QVERIFY(w);
        QCOMPARE(w->text, QStringLiteral("mispelled"));
        QCOMPARE(w->position, 7);
        QCOMPARE(misspelledWordAt(doc, *checker, 16), w);  // at its end
    }

    void sessionChangesWordsKeepingTheirFormat()
    {
        const auto checker = english();
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("Teh cat sat on teh mat.\nTeh end."));
        QTextCursor bold(&doc);
        bold.setPosition(0);
        bold.setPosition(3, QTextCursor::KeepAnchor);
        QTextCharFormat b;
        b.setFontWeight(QFont::Bold);
        // Only the opening "Teh" is bold.
        bold.mergeCharFormat(b);

        SpellingSession s(&doc, checker.get());
        QVERIFY(s.next());
        QCOMPARE(s.word(), QStringLiteral("Teh"));
        QCOMPARE(s.wordCursor().selectedText(), QStringLiteral("Teh"));
        QVERIFY(s.suggestions(15).contains(QStringLiteral("The")));
        // changeAll covers later occurrences with the same case only, so the lower-case "teh" at
        // 15 stops the session next.
        s.changeAll(QStringLiteral("The"));
        QVERIFY(s.atWord());
        QCOMPARE(s.word(), QStringLiteral("teh"));
        s.change(QStringLiteral("the"));
        QVERIFY(!s.atWord());  // the last "Teh" went with change all
        QCOMPARE(doc.toPlainText(), QStringLiteral("The cat sat on the mat.\nThe end."));
        // Three changes: the two capital "Teh" and the lower-case "teh".
        QCOMPARE(s.changes(), 3);

        QTextCursor first(&doc);
        first.setPosition(1);
        // charFormat reads the character before the position: at 1 that is the "T", whose
        // replacement kept the bold; at 16 it is the plain "t" of "the".
        QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
        QTextCursor second(&doc);
        second.setPosition(16);
        QCOMPARE(second.charFormat().fontWeight(), int(QFont::Normal));

        // Each change is one undo step.
        doc.undo();
        // Undo restores only the final "Teh", not "the", so change-all replaced that occurrence
        // last, when the session reached it after the "teh" change.
        QCOMPARE(doc.toPlainText(), QStringLiteral("The cat sat on the mat.\nTeh end."));
    }

    void sessionKeepsToTheSelection()
    {
        const auto checker = english();
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("wrongone here, wrongtwo longerword wrongthree"));
        // The range starts inside "wrongtwo" and ends inside "wrongthree"'s
        // predecessor: the first word is taken whole, "wrongthree" left out.
        SpellingSession s(&doc, checker.get(), 18, 30);
        QVERIFY(s.next());
        QCOMPARE(s.word(), QStringLiteral("wrongtwo"));
        // A longer replacement moves the end of the range with the text.
        s.change(QStringLiteral("wrong two and more"));
        QVERIFY(s.atWord());
        QCOMPARE(s.word(), QStringLiteral("longerword"));
        // The range holds no further misspelled word after "longerword", so the session ends.
        s.ignoreOnce();
        QVERIFY(!s.atWord());
        QVERIFY(!s.next());
    }

    void sessionIgnoresAndAdds()
    {
        PersonalWordList list(listPath("personal3.txt"));
        const auto checker = english(&list);
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("zzword qqword zzword qqword"));
        SpellingSession s(&doc, checker.get());
        QVERIFY(s.next());
        QCOMPARE(s.word(), QStringLiteral("zzword"));
        // ignoreAll passes the later "zzword" too, and the session moves on to "qqword".
        s.ignoreAll();
        QCOMPARE(s.word(), QStringLiteral("qqword"));
        // Adding to the personal list also passes the second "qqword", which ends the session; the
        // text stays unchanged.
        QVERIFY(s.addToPersonal());
        QVERIFY(!s.atWord());
        QCOMPARE(list.words(), QStringList{QStringLiteral("qqword")});
        QCOMPARE(doc.toPlainText(), QStringLiteral("zzword qqword zzword qqword"));
    }
};

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
