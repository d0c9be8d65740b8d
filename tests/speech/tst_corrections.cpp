// Pronunciation corrections: collecting words, rewriting the description
// by scope, dictionary files and the engine's word list.
#include "speech/Corrections.h"
#include "speech/DictionaryFile.h"
#include "speech/Lexicon.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace folian::speech;

namespace {

// An unreadable file yields an empty array, so the comparison that uses it fails instead of
// stopping the test.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failing QVERIFY here returns only from this helper, so the calling test goes on and fails at
// its own checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestCorrections : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void collectingTakesTheWordWithoutBlanks()
    {
        TCorrArr list;
        // The two leading blanks are trimmed and the position moves past them: 10 + 2 = 12; the
        // entry starts as word=word with the scope OnlyThisEntry.
        QVERIFY(list.collect(QStringLiteral("  word "), 10));
        // Text made only of blanks is rejected and adds no entry.
        QVERIFY(!list.collect(QStringLiteral("   "), 3));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).text, QStringLiteral("word=word"));
        QCOMPARE(list.at(0).position, 12);
        QCOMPARE(list.at(0).scope, CorrScope::OnlyThisEntry);
    }

    void sameWordTwiceGivesTwoEntriesSortedByPlace()
    {
        TCorrArr list;
        list.collect(QStringLiteral("tomato"), 30);
        // The same word collected twice stays as two entries, and sortByPosition turns the order
        // 30, 4 into 4, 30.
        list.collect(QStringLiteral("tomato"), 4);
        list.sortByPosition();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).position, 4);
        QCOMPARE(list.at(1).position, 30);
    }

    void applyKeepsTheWordAndTrimsTheReading()
    {
        TCorrArr list;
        list.collect(QStringLiteral("Worcester"), 0);
        // The reading is trimmed and replaces the part after '=', while word() keeps the collected
        // word.
        list.applyReading(0, QStringLiteral("  Wooster "));
        QCOMPARE(list.at(0).text, QStringLiteral("Worcester=Wooster"));
        QCOMPARE(list.at(0).word(), QStringLiteral("Worcester"));
        QCOMPARE(list.at(0).reading(), QStringLiteral("Wooster"));
    }

    void rewriting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("reading");
        // Scope 0 rewrites only the collected occurrence and scope 1 rewrites all of them,
        // matching the row names; the value is cast to CorrScope in rewriting().
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("expected");
        // Position 8 is the second "gif", so only that one changes.
        QTest::newRow("only this entry of three")
            << "gif and gif and gif" << 8 << "gif" << "jif" << 0 << "gif and jif and gif";
        QTest::newRow("all entries ignoring case")
            << "colour, Colour and COLOUR." << 0 << "colour" << "color" << 1 << "color, color and color.";
        // "can" contains "an" but stays as it is, because only whole words are rewritten.
        QTest::newRow("all entries, whole words only")
            << "an and can an" << 0 << "an" << "ann" << 1 << "ann and can ann";
        QTest::newRow("reading equal to the word")
            << "same same" << 0 << "same" << "same" << 1 << "same same";
        // Nothing at position 0 matches "gif", so the text is left unchanged.
        QTest::newRow("the word moved away")
            << "other text" << 0 << "gif" << "jif" << 0 << "other text";
    }
    void rewriting()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, word);
        QFETCH(QString, reading);
        QFETCH(int, scope);
        QFETCH(QString, expected);
        QTextDocument doc(text);
        TCorrArr list;
        list.collect(word, position);
        list.applyReading(0, reading);
        list.setScope(0, CorrScope(scope));
        makeAllChanges(doc, list.entries());
        QCOMPARE(doc.toPlainText(), expected);
    }

    // Both entries have scope 0; rewriting the one at 6 before the one at 0 keeps 6 valid, whereas
    // turning "ab" into the four-letter "xyz1" first would move the second "ab" to 8.
    void scopeZeroEntriesGoFromTheEnd()
    {
        QTextDocument doc(QStringLiteral("ab cd ab"));
        TCorrArr list;
        list.collect(QStringLiteral("ab"), 0);
        list.collect(QStringLiteral("ab"), 6);
        list.applyReading(0, QStringLiteral("xyz1"));
        list.applyReading(1, QStringLiteral("xyz2"));
        QCOMPARE(makeAllChanges(doc, list.entries()), 2);
        QCOMPARE(doc.toPlainText(), QStringLiteral("xyz1 cd xyz2"));
    }

    // "colour" is bold at 6..11; after the rewrite, "color" covers 6..10, so position 8 reads the
    // bold character at 7, and position 14 reads the plain 'n' at 13.
    void rewritingKeepsTheFormatting()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("plain "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("colour"), bold);
        c.insertText(QStringLiteral(" end"), QTextCharFormat());
        TCorrArr list;
        list.collect(QStringLiteral("colour"), 6);
        list.applyReading(0, QStringLiteral("color"));
        list.setScope(0, CorrScope::AllEntries);
        makeAllChanges(doc, list.entries());
        QCOMPARE(doc.toPlainText(), QStringLiteral("plain color end"));
        QTextCursor at(&doc);
        at.setPosition(8);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
        at.setPosition(14);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Normal));
    }

    void dictionaryLinesAreAppended()
    {
        QTemporaryDir dir;
        // A name without a suffix gets ".dic", while an existing suffix such as ".txt" is kept.
        const QString path = withDictionarySuffix(dir.filePath(QStringLiteral("words")));
        QCOMPARE(path, dir.filePath(QStringLiteral("words.dic")));
        QCOMPARE(withDictionarySuffix(QStringLiteral("a/b.txt")), QStringLiteral("a/b.txt"));
        // An empty result means no error; each call appends one line ending in CRLF.
        QVERIFY(appendDictionaryLine(path, QStringLiteral("colour=color")).isEmpty());
        QCOMPARE(fileBytes(path), QByteArray("colour=color\r\n"));
        QVERIFY(appendDictionaryLine(path, QStringLiteral("gif=jif")).isEmpty());
        QCOMPARE(fileBytes(path), QByteArray("colour=color\r\ngif=jif\r\n"));
    }

    void malformedDictionaryLinesAreSkipped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mixed.dic"));
        // The six skipped lines are: the one with no '=', the empty word, the word with a blank,
        // the control byte, the invalid UTF-8, and the 2000-letter word. The UTF-8 byte order mark
        // is dropped, the blank line is not counted, " ok = okay " is trimmed with LF accepted,
        // "a=b=c" splits at the first '=', and the last line needs no line end.
        writeFile(path, QByteArray("\xEF\xBB\xBFgood=gud\r\n"
                                   "no equals sign\r\n"
                                   "=empty word\r\n"
                                   "two words=x\r\n"
                                   "bad\x01=x\r\n"
                                   "\r\n"
                                   "  ok = okay \n"
                                   "broken\xFF\xFE=x\r\n"
                                   "a=b=c\r\n"
                                   + QByteArray(2000, 'w') + "=long\r\n"
                                   "last=line"));
        const DictionaryContents c = readDictionary(path);
        QVERIFY(c.error.isEmpty());
        QCOMPARE(c.pairs, (QList<WordReading>{{"good", "gud"}, {"ok", "okay"}, {"a", "b=c"}, {"last", "line"}}));
        QCOMPARE(c.skippedLines, 6);
    }

    void oversizedOrMissingDictionaryIsAnError()
    {
        QTemporaryDir dir;
        QVERIFY(!readDictionary(dir.filePath(QStringLiteral("none.dic"))).error.isEmpty());
        const QString big = dir.filePath(QStringLiteral("big.dic"));
        writeFile(big, QByteArray(100, 'x'));
        // A 50-byte limit against a 100-byte file gives an error and no pairs.
        const DictionaryContents c = readDictionary(big, 50);
        QVERIFY(!c.error.isEmpty());
        QVERIFY(c.pairs.isEmpty());
    }

    void lexiconReplacesWholeWordsIgnoringCase()
    {
        Lexicon lex;
        // "colour" appears twice, so only two pairs remain.
        lex.setPairs({{"colour", "color"}, {"Nguyen", "win"}, {"colour", "kuller"}});
        QCOMPARE(lex.pairs().size(), 2); // the later pair for a word wins
        // "colours" stays because it is not the whole word, and the replacement keeps no case:
        // "Colour" becomes "kuller".
        QCOMPARE(lex.apply(QStringLiteral("Colour, colours and NGUYEN's colour.")),
                 QStringLiteral("kuller, colours and NGUYEN's kuller."));
        QCOMPARE(lex.apply(QStringLiteral("Mr Nguyen.")), QStringLiteral("Mr win."));
    }

    void lexiconFileRoundTrips()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("engine.dic"));
        Lexicon a;
        a.setPairs({{"Żółw", "zhoof"}, {"gif", "jif"}});
        QVERIFY(a.save(path).isEmpty());
        // Saved as UTF-8 without a byte order mark, one CRLF-terminated line per pair, in the
        // order given.
        QCOMPARE(fileBytes(path), QByteArray("\xC5\xBB\xC3\xB3\xC5\x82w=zhoof\r\ngif=jif\r\n"));
        Lexicon b;
        QCOMPARE(b.load(path).skippedLines, 0);
        QCOMPARE(b.pairs(), a.pairs());
    }
};

QTEST_GUILESS_MAIN(TestCorrections)
#include "tst_corrections.moc"
