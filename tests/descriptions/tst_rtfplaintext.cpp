// Plain-text extraction from RTF bytes and plain text written as RTF.
#include "descriptions/RtfPlainText.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace folian;

// Each slot calls the free functions isRtf, rtfToPlainText and plainTextToRtf on its own input;
// nothing is shared between slots, so they may run in any order.
class TestRtfPlainText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void extractsBasics_data();
    void extractsBasics();
    void detectsRtf();
    void nonRtfIsDecodedAsText();
    void roundTripsPlainText_data();
    void roundTripsPlainText();
    void escapesSpecialCharacters();
    void survivesHostileInput_data();
    void survivesHostileInput();
};

void TestRtfPlainText::extractsBasics_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // Each row pairs raw RTF bytes with the exact text expected; groups such as the bold one add
    // no characters, and a final \par leaves no trailing line break.
    QTest::newRow("simple") << QByteArray("{\\rtf1\\ansi Hello {\\b world}\\par}") << QString("Hello world");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 a\\par b\\par}") << QString("a\nb");
    QTest::newRow("line") << QByteArray("{\\rtf1 a\\line b}") << QString("a\nb");
    QTest::newRow("hex 1252") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80}") << QString::fromUtf8("café €");
    QTest::newRow("unicode uc1") << QByteArray("{\\rtf1\\uc1 \\u1046?x}") << QString::fromUtf8("Жx");
    QTest::newRow("unicode negative") << QByteArray("{\\rtf1\\u-3913?}") << QString(QChar(0xF0B7));
    // -10179 and -9047 give 0xD83D and 0xDCA9, a surrogate pair that must come out joined into one
    // character.
    QTest::newRow("surrogates") << QByteArray("{\\rtf1\\uc1\\u-10179?\\u-9047?}") << QString::fromUtf8("💩");
    QTest::newRow("uc2 hex fallback") << QByteArray("{\\rtf1\\uc2\\u12354\\'82\\'a0x}") << QString::fromUtf8("あx");
    QTest::newRow("uc scoped") << QByteArray("{\\rtf1{\\uc2 \\u1046ab}\\u1046cd}") << QString::fromUtf8("ЖЖd");
    QTest::newRow("fallback stops at brace") << QByteArray("{\\rtf1\\uc3\\u1046{x}y}") << QString::fromUtf8("Жxy");
    // Hex bytes follow the code page of the current font's \fcharset, so the same kind of escape
    // decodes as Cyrillic under \f1 and as Latin under \f0.
    QTest::newRow("fcharset 204") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f1 \\'cf\\'f0\\f0 \\'e9}")
                                  << QString::fromUtf8("Пр") + QString::fromUtf8("é");
    QTest::newRow("ansicpg fallback") << QByteArray("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 A;}}\\f0 \\'9e}") << QString::fromUtf8("ž");
    QTest::newRow("shift-jis") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 \\'82\\'a0}") << QString::fromUtf8("あ");
    QTest::newRow("specials") << QByteArray("{\\rtf1 a\\tab b\\emdash c\\~d\\_e\\ldblquote f\\rdblquote}")
                              << QString::fromUtf8("a\tb—c\u00a0d\u2011e“f”");
    QTest::newRow("escaped") << QByteArray("{\\rtf1 \\{x\\}\\\\}") << QString("{x}\\");
    QTest::newRow("ignorable") << QByteArray("{\\rtf1{\\*\\unknown junk}{\\info{\\title T}}ok}") << QString("ok");
    QTest::newRow("listtext label") << QByteArray("{\\rtf1{\\fonttbl{\\f3\\fcharset2 Symbol;}}{\\listtext\\f3\\'b7\\tab}item\\par}") << QString::fromUtf8("•\titem");
    QTest::newRow("pntext label") << QByteArray("{\\rtf1{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}item\\par}") << QString("1.\titem");
    QTest::newRow("field") << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"http://x\"}}{\\fldrslt{\\ul here}}}.}") << QString("see here.");
    // The three bytes after \bin are raw data, so the braces among them must not open or close a
    // group.
    QTest::newRow("bin in skipped") << QByteArray("{\\rtf1{\\*\\x\\bin3 }{\\}ok}") << QString("ok");
    QTest::newRow("picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47}b}") << QString("ab");
    // Cells of a row are joined by tabs, and the row ends in one line break.
    QTest::newRow("table") << QByteArray("{\\rtf1\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row after\\par}") << QString("a\tb\nafter");
    QTest::newRow("hidden kept") << QByteArray("{\\rtf1 a{\\v b}c}") << QString("abc");
    QTest::newRow("trailing garbage") << QByteArray("{\\rtf1 a}junk") << QString("a");
    QTest::newRow("background group") << QByteArray("{\\rtf1 a{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}}}}}") << QString("a");
    // In a Symbol (\fcharset2) font, bytes map to symbol characters, plain letters included; 0xFF
    // has no mapping and comes out as U+F0FF.
    QTest::newRow("symbol font") << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\f1 a\\'61\\'b7\\'e5 p\\'ff}")
                                 << QString::fromUtf8("αα•∑ π\uf0ff");
    QTest::newRow("upr") << QByteArray("{\\rtf1{\\upr{ansi}{\\*\\ud{uni}}}}") << QString("uni");
}

void TestRtfPlainText::extractsBasics()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(rtfToPlainText(rtf), text);
}

void TestRtfPlainText::detectsRtf()
{
    QVERIFY(isRtf("{\\rtf1 x}"));
    // A UTF-8 byte order mark and white space may come before {\rtf, but other text may not.
    QVERIFY(isRtf("\xEF\xBB\xBF  \r\n{\\rtf1 x}"));
    QVERIFY(!isRtf("plain {\\rtf1"));
    QVERIFY(!isRtf(""));
}

void TestRtfPlainText::nonRtfIsDecodedAsText()
{
    QCOMPARE(rtfToPlainText(QString::fromUtf8("Grüße\nline").toUtf8()), QString::fromUtf8("Grüße\nline"));
    // Bytes that are not valid UTF-8 still come out as text: the lone byte 0xE9 gives é.
    QCOMPARE(rtfToPlainText(QByteArray("caf\xe9")), QString::fromUtf8("café"));
}

void TestRtfPlainText::roundTripsPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one line") << QString("hello");
    QTest::newRow("lines") << QString("a\nb\n\nc");
    QTest::newRow("trailing newline") << QString("a\n");
    // A digit right after a line break must not be read as a parameter of the control word the
    // writer emits for that break.
    QTest::newRow("digits after newline") << QString("a\n5 b");
    QTest::newRow("specials") << QString("{x} \\ y\tz");
    QTest::newRow("unicode") << QString::fromUtf8("Жук — 💩 ü\u00a0 \uffff");
}

void TestRtfPlainText::roundTripsPlainText()
{
    QFETCH(QString, text);
    const QByteArray rtf = plainTextToRtf(text);
    QVERIFY(isRtf(rtf));
    // Every byte of the written RTF is 7-bit, so each non-ASCII character, supplementary ones
    // included, has to be escaped.
    for (char c : rtf)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
    QCOMPARE(rtfToPlainText(rtf), text);
}

void TestRtfPlainText::escapesSpecialCharacters()
{
    const QByteArray rtf = plainTextToRtf(QString::fromUtf8("a{b}\\c\r\nd"));
    // Braces and backslashes are escaped, and the CR LF pair becomes one \par rather than two.
    QVERIFY(rtf.contains("a\\{b\\}\\\\c\\par"));
    QCOMPARE(rtfToPlainText(rtf), QString("a{b}\\c\nd"));
}

// Deep nesting, unbalanced braces, truncated control words, \bin past the
// end, characters that are no text.
void TestRtfPlainText::survivesHostileInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("deep, flattened past the cap")
        << "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "y}" << QString("xy");
    QTest::newRow("511 deep") << "{\\rtf1 " + QByteArray(510, '{') + "{\\b x}" + QByteArray(510, '}') + "y}" << QString("xy");
    QTest::newRow("unbalanced") << QByteArray("{\\rtf1 a}}}}b") << QString("a");
    QTest::newRow("truncated word") << QByteArray("{\\rtf1 a\\") << QString("a");
    // \bin names far more bytes than remain; reading stops at the end of the data.
    QTest::newRow("bin past end") << QByteArray("{\\rtf1 a\\bin999999") << QString("a");
    QTest::newRow("huge \\u, bad hex") << QByteArray("{\\rtf1 a\\u99999999999999999999 b\\'zz}") << QString("azz");
    QTest::newRow("long word") << "{\\rtf1 \\" + QByteArray(1000, 'a') + " x}" << QString("x");
    QTest::newRow("\\u0") << QByteArray("{\\rtf1 a\\u0 ?b}") << QString("ab");
    QTest::newRow("zero byte") << QByteArray("{\\rtf1 a\\'00b}") << QString("ab");
    QTest::newRow("\\u out of range") << QByteArray("{\\rtf1 a\\u-70000 ?b\\u70000 ?c}") << QString("abc");
    QTest::newRow("hex split by a line end") << QByteArray("{\\rtf1\\ansi caf\\'e\r\n9!}") << QString::fromUtf8("café!");
}

void TestRtfPlainText::survivesHostileInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(rtfToPlainText(rtf), text);
}

QTEST_GUILESS_MAIN(TestRtfPlainText)
#include "tst_rtfplaintext.moc"
