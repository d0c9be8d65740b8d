// The text tools' logic: sorting and joining lines, case conversion,
// matching brackets and the date/time texts.
#include "descriptions/DocumentTextTools.h"
#include "descriptions/TextTools.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <QTest>

using namespace folian::descr;

// Qt Test runs each private slot as one test function, and a slot named X_data fills the table of
// rows that QFETCH reads in slot X, which then runs once per row.
class TstTextTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sortLines_data();
    void sortLines();
    void sortKeepsEqualLinesInOrder();
    void joinLines_data();
    void joinLines();
    void caseConversion();
    void brackets_data();
    void brackets();
    void dateTimeTexts();
    void documentToolsKeepFormatting();
};

// Bold runs of doc as their texts.
static QStringList boldRuns(const QTextDocument& doc)
{
    // Each fragment is a stretch of text with one char format, so the list gives one entry per
    // bold stretch, in document order across all blocks.
    QStringList runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontWeight() == QFont::Bold)
                runs << it.fragment().text();
    return runs;
}

// The whole-document forms the command line applies to a description:
// each piece keeps its formatting, even where case conversion changes
// lengths.
void TstTextTools::documentToolsKeepFormatting()
{
    // Two blocks: a bold word with ß followed by plain " pear", then "Apple". Sorting must swap
    // the blocks, and upper-casing turns ß into SS, one character into two, which moves every
    // later position by one.
    const auto build = [](QTextDocument& doc) {
        QTextCursor c(&doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("stra\u00DFe"), bold);
        c.insertText(QStringLiteral(" pear"), QTextCharFormat());
        c.insertBlock();
        c.insertText(QStringLiteral("Apple"));
    };
    // The German locale drives both the collation used for sorting and the case mapping.
    const QLocale de(QLocale::German, QLocale::Germany);
    QTextDocument sorted;
    build(sorted);
    // The document form sorts whole blocks and, unlike sortLinesText, adds no final break.
    const DocRange s = sortLinesInDocument(sorted, wholeDocument(sorted), de);
    QCOMPARE(sorted.toPlainText(), QStringLiteral("Apple\nstra\u00DFe pear"));
    // characterCount() includes the last paragraph separator, so characterCount() - 1 is the end
    // of the text; the returned range has to reach it.
    QCOMPARE(s.to, sorted.characterCount() - 1);
    QCOMPARE(boldRuns(sorted), QStringList{QStringLiteral("stra\u00DFe")});

    QTextDocument upper;
    build(upper);
    // Upper case makes the text one character longer: "straße" (6) becomes "STRASSE" (7).
    const DocRange u = convertCaseInDocument(upper, wholeDocument(upper), LetterCase::Upper, de);
    QCOMPARE(upper.toPlainText(), QStringLiteral("STRASSE PEAR\nAPPLE"));
    QCOMPARE(u.to, upper.characterCount() - 1);
    // The bold format must stretch over all seven letters, not just the first six.
    QCOMPARE(boldRuns(upper), QStringList{QStringLiteral("STRASSE")});

    QTextDocument joined;
    build(joined);
    // The single block break becomes one space, and the pieces keep their formats on both sides of
    // it.
    joinLinesInDocument(joined, wholeDocument(joined));
    QCOMPARE(joined.toPlainText(), QStringLiteral("stra\u00DFe pear Apple"));
    QCOMPARE(boldRuns(joined), QStringList{QStringLiteral("stra\u00DFe")});
}

void TstTextTools::sortLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sorted");
    // Every result ends in a line feed, whatever break the input used (LF, CR LF or U+2029). A
    // trailing break does not start an extra empty line, but an empty line in the middle is kept
    // and sorts first.
    QTest::newRow("three lines get a final break") << "c\nb\na" << "a\nb\nc\n";
    QTest::newRow("a final break starts no line") << "b\na\n" << "a\nb\n";
    QTest::newRow("paragraph separators") << u"pear\u2029Apple\u2029fig"_qs << "Apple\nfig\npear\n";
    QTest::newRow("CR LF") << "2\r\n1\r\n" << "1\n2\n";
    QTest::newRow("duplicates are kept") << "x\ny\nx" << "x\nx\ny\n";
    QTest::newRow("empty lines first") << "b\n\na" << "\na\nb\n";
    QTest::newRow("one line") << "only" << "only\n";
}

void TstTextTools::sortLines()
{
    QFETCH(QString, text);
    QFETCH(QString, sorted);
    // With the English locale the order ignores case, so "Apple" comes before "fig" and "pear".
    QCOMPARE(sortLinesText(text, QLocale(QLocale::English)), sorted);
}

void TstTextTools::sortKeepsEqualLinesInOrder()
{
    // b, A, a: A and a (equal ignoring case) come before b, in their order.
    const QStringList lines = {"b", "A", "a"};
    // The result lists original indices in sorted order: 1 ("A"), 2 ("a"), 0 ("b"). Equal keys
    // keep their input order.
    QCOMPARE(sortedLineOrder(lines, QLocale(QLocale::English)), (std::vector<int>{1, 2, 0}));
    QCOMPARE(sortLinesText(u"b\nA\na", QLocale(QLocale::English)), QStringLiteral("A\na\nb\n"));
    // Locale order, not code order: the German umlaut sorts with its vowel.
    QCOMPARE(sortLinesText(u"Zebra\n\u00C4pfel\nApfel", QLocale(QLocale::German)),
             u"Apfel\n\u00C4pfel\nZebra\n"_qs);
}

void TstTextTools::joinLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joined");
    // Each break, with CR LF counted as one, becomes exactly one space, so an empty line between
    // two lines gives two spaces.
    QTest::newRow("LF") << "one\ntwo\nthree" << "one two three";
    QTest::newRow("CR LF is one break") << "one\r\ntwo" << "one two";
    QTest::newRow("paragraph separator") << u"a\u2029b"_qs << "a b";
    QTest::newRow("empty line gives two blanks") << "a\n\nb" << "a  b";
    QTest::newRow("no break") << "plain" << "plain";
}

void TstTextTools::joinLines()
{
    QFETCH(QString, text);
    QFETCH(QString, joined);
    QCOMPARE(joinLinesText(text), joined);
}

void TstTextTools::caseConversion()
{
    // Case depends on the locale: German upper case turns ß into SS, and Turkish upper case turns
    // i into the dotted capital U+0130 instead of I.
    QCOMPARE(convertCase(u"Straße ok", LetterCase::Upper, QLocale(QLocale::German)), u"STRASSE OK"_qs);
    QCOMPARE(convertCase(u"\u0418\u0432\u0430\u043D", LetterCase::Lower, QLocale(QLocale::Russian)),
             u"\u0438\u0432\u0430\u043D"_qs);
    QCOMPARE(convertCase(u"istanbul", LetterCase::Upper, QLocale(QLocale::Turkish)), u"\u0130STANBUL"_qs);
}

void TstTextTools::brackets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    // With no selection the character after the caret is examined; with one, it is the last
    // selected character. So "x[y]" with anchor 0 and caret 2 examines '[' at 1 and finds 3. An
    // opening bracket scans forward and a closing one scans back, and only its own kind counts.
    QTest::addColumn<int>("match"); // -1: none
    QTest::newRow("caret before the outer parenthesis") << "(a(b)c)" << 0 << 0 << 6;
    QTest::newRow("caret before a letter") << "(a(b)c)" << 1 << 1 << -1;
    QTest::newRow("inner pair") << "(a(b)c)" << 2 << 2 << 4;
    QTest::newRow("closing scans back") << "(a(b)c)" << 6 << 6 << 0;
    QTest::newRow("selection examines its last character") << "x[y]" << 0 << 2 << 3;
    QTest::newRow("selection backwards too") << "x[y]" << 4 << 3 << 1;
    QTest::newRow("across lines") << "{\nline\n}" << 0 << 0 << 7;
    QTest::newRow("quotes count like any text") << "(\")\")" << 0 << 0 << 2;
    QTest::newRow("angle brackets") << "<<>>" << 0 << 0 << 3;
    QTest::newRow("other kinds do not nest") << "([)]" << 0 << 0 << 2;
    QTest::newRow("no partner") << "((a)" << 0 << 0 << -1;
    QTest::newRow("caret at the end") << "()" << 2 << 2 << -1;
    QTest::newRow("empty text") << "" << 0 << 0 << -1;
}

void TstTextTools::brackets()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, match);
    // value_or(-1) maps "no match" onto the column's -1.
    QCOMPARE(matchingBracket(text, anchor, caret).value_or(-1), match);
}

void TstTextTools::dateTimeTexts()
{
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4));
    const QLocale de(QLocale::German, QLocale::Germany);
    // Every text has one space on each side, and the German form pads day, month, hour, minute and
    // second to two digits and uses a two-digit year.
    QCOMPARE(dateTimeInsertText(when, DateTimeChoice::Date, de), QStringLiteral(" 07.03.26 "));
    QCOMPARE(dateTimeInsertText(when, DateTimeChoice::Time, de), QStringLiteral(" 09:05:04 "));
    QCOMPARE(dateTimeInsertText(when, DateTimeChoice::DateTime, de), QStringLiteral(" 07.03.26 09:05:04 "));
}

QTEST_GUILESS_MAIN(TstTextTools)
#include "tst_texttools.moc"
