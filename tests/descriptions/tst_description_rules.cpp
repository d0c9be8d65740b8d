// Rules of the description editor that need no widgets.
#include "descriptions/DescriptionRecord.h"
#include "descriptions/DescriptionRules.h"
#include "descriptions/CharsetRepair.h"
#include "descriptions/RtfFormat.h"
#include "descriptions/RtfTextEdits.h"
#include "descriptions/DescriptionCodec.h"
#include "descriptions/EmbeddedFile.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstring>

using namespace folian;

// Each slot declared here is defined below, and a _data slot fills the rows for the slot of the
// same name.
class TestDescriptionRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineSpacingSpin_data();
    void lineSpacingSpin();
    void lineSpacingFromSpin();
    void units();
    void zoomSteps();
    void zoomRefusesOutsideRange();
    void rulerMarkers();
    void rulerDropFirstKeepsLeftMarker();
    void rulerDropClamps();
    void rulerTicks();
    void bookmarkLeave_data();
    void bookmarkLeave();
    void bookmarkArrival();
    void colorRef();
    void backgroundLiteralLengths();
    void backgroundSetInsertsBeforeLastBrace();
    void backgroundSetTwiceKeepsOneGroup();
    void backgroundSetWithoutBraceDoesNothing();
    void backgroundIgnoresForeignFillColor();
    void backgroundRemove();
    void backgroundRemoveWithoutGroup();
    void charsetRepair();
    void toolbarWidths();
    void sourceTextRoundTrip();
    void memoryRecordsRestoreOnThrow();
    void embeddedFileInstruction_data();
    void embeddedFileInstruction();
};

// Up to 13 pt reads as 0 on the spin. Above that the rows fit points − 13, so 20 pt gives 7, and
// 500 pt is held at 99.
void TestDescriptionRules::lineSpacingSpin_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("spin");
    QTest::newRow("single") << 0.0 << 0;
    QTest::newRow("12") << 12.0 << 0;
    QTest::newRow("13") << 13.0 << 0;
    QTest::newRow("14") << 14.0 << 1;
    QTest::newRow("20") << 20.0 << 7;
    QTest::newRow("huge") << 500.0 << 99;
}

void TestDescriptionRules::lineSpacingSpin()
{
    QFETCH(double, points);
    QFETCH(int, spin);
    QCOMPARE(descr::lineSpacingSpinValue(points), spin);
}

// Zero and negative spins mean single spacing. 7 gives 20 points, the inverse of the spin rows.
void TestDescriptionRules::lineSpacingFromSpin()
{
    QVERIFY(descr::lineSpacingFromSpin(0).single);
    QVERIFY(descr::lineSpacingFromSpin(-3).single);
    const auto s = descr::lineSpacingFromSpin(7);
    QVERIFY(!s.single);
    QCOMPARE(s.points, 20);
}

// Points to pixels uses a factor of 4/3: 12 pt is 16 px, and 17 px is 12.75 pt, which rounds to
// 13.
void TestDescriptionRules::units()
{
    QCOMPARE(descr::pointsToPixels(12), 16.0);
    QCOMPARE(descr::pixelsToPoints(16), 12);
    QCOMPARE(descr::pixelsToPoints(17), 13);  // 12.75 rounds up
    QCOMPARE(descr::pixelsToPoints(0), 0);
}

// Three zoomIn steps from kZoomDenominator end at 76, and one zoomOut goes back to 72, so each
// step here is 4.
void TestDescriptionRules::zoomSteps()
{
    int z = descr::kZoomDenominator;
    for (int i = 0; i < 3; ++i)
        z = descr::zoomIn(z);
    QCOMPARE(z, 76);
    QCOMPARE(descr::zoomOut(z), 72);
}

// A step that would leave the accepted range of 1 to 4096 returns the value unchanged. 4 cannot go
// down a step to 0, and 4096 cannot go higher.
void TestDescriptionRules::zoomRefusesOutsideRange()
{
    QCOMPARE(descr::zoomOut(4), 4);   // 0/64 would be refused
    QCOMPARE(descr::zoomIn(4096), 4096);
    QVERIFY(!descr::zoomAccepted(0));
    QVERIFY(descr::zoomAccepted(1));
    QVERIFY(descr::zoomAccepted(4096));
    QVERIFY(!descr::zoomAccepted(4097));
}

// Indents hold the first line, the other lines' offset from it, and the right indent, in points.
// At 4/3 px per pt on a 400 px ruler, 30 pt puts the first marker at 40; 30 − 15 = 15 pt puts the
// left marker at 20; and 12 pt from the right edge gives 400 − 16 = 384.
void TestDescriptionRules::rulerMarkers()
{
    descr::Indents in{30, -15, 12};
    const auto c = descr::markerCentres(in, 400);
    QCOMPARE(c.firstInd, 40.0);
    QCOMPARE(c.leftInd, 20.0);
    QCOMPARE(c.rightInd, 384.0);
    // Dropping the right marker at 360 px leaves 40 px to the edge, which is 30 pt. Dropping the
    // left marker at 80 px (60 pt) keeps the first line and stores the offset from it.
    const auto right = descr::dropMarker(in, descr::RulerMarker::RightInd, 360, 400);
    QCOMPARE(right.right, 30);
    const auto left = descr::dropMarker(in, descr::RulerMarker::LeftInd, 80, 400);
    QCOMPARE(left.firstLine, 30);
    QCOMPARE(left.leftOffset, 30);  // 60 points - 30
}

// 16 px is 12 pt for the first line, and the offset becomes 24 so that first line plus offset
// stays at 36.
void TestDescriptionRules::rulerDropFirstKeepsLeftMarker()
{
    descr::Indents in{0, 36, 0};  // hanging: other lines at 36 pt
    const auto out = descr::dropMarker(in, descr::RulerMarker::FirstInd, 16, 400);
    QCOMPARE(out.firstLine, 12);
    QCOMPARE(out.firstLine + out.leftOffset, 36);  // left marker stays where it was
}

// A first line dropped left of the ruler becomes 0. A left marker at 0 px gives offset −20, so the
// other lines start at 0. A right marker past the 400 px width gives 0. clampMarkerLeft keeps the
// position between 0 and 300 − 9 = 291.
void TestDescriptionRules::rulerDropClamps()
{
    descr::Indents in{20, 0, 0};
    const auto first = descr::dropMarker(in, descr::RulerMarker::FirstInd, -30, 400);
    QCOMPARE(first.firstLine, 0);
    const auto left = descr::dropMarker(in, descr::RulerMarker::LeftInd, 0, 400);
    QCOMPARE(left.leftOffset, -20);  // not below -first line
    const auto right = descr::dropMarker(in, descr::RulerMarker::RightInd, 500, 400);
    QCOMPARE(right.right, 0);
    QCOMPARE(descr::clampMarkerLeft(-5, 300, 9), 0);
    QCOMPARE(descr::clampMarkerLeft(295, 300, 9), 291);
}

// Only the length and the first two tab-and-bar pairs are checked.
void TestDescriptionRules::rulerTicks()
{
    const QString t = descr::rulerTicks();
    QCOMPARE(t.size(), 200);
    QCOMPARE(t.left(4), QStringLiteral("\t|\t|"));
}

void TestDescriptionRules::bookmarkLeave_data()
{
    // A bookmark is stored only when the feature is on, its button is visible, the table is not
    // empty and loading is complete. Even then it is stored only if the caret moved from the
    // stored value; a caret at 0 is still stored.
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("expected");  // -1: nothing stored
    QTest::newRow("off") << false << true << false << true << 5 << 9 << -1;
    QTest::newRow("stores") << true << true << false << true << 5 << 9 << 9;
    QTest::newRow("same") << true << true << false << true << 9 << 9 << -1;
    QTest::newRow("caret 0 stores 0") << true << true << false << true << 7 << 0 << 0;
    QTest::newRow("hidden button") << true << false << false << true << 5 << 9 << -1;
    QTest::newRow("empty table") << true << true << true << true << 5 << 9 << -1;
    QTest::newRow("opening") << true << true << false << false << 5 << 9 << -1;
}

void TestDescriptionRules::bookmarkLeave()
{
    QFETCH(bool, on);
    QFETCH(bool, visible);
    QFETCH(bool, empty);
    QFETCH(bool, complete);
    QFETCH(int, stored);
    QFETCH(int, caret);
    QFETCH(int, expected);
    descr::BookmarkLeaveState s{on, visible, empty, complete, stored, caret};
    const auto v = descr::bookmarkToStoreOnLeave(s);
    // An empty result maps to −1, the table's mark for nothing stored.
    QCOMPARE(v.has_value() ? *v : -1, expected);
}

void TestDescriptionRules::bookmarkArrival()
{
    // A caret is given only when the feature is on and the bookmark is not 0.
    QVERIFY(!descr::caretOnArrival(true, 0));   // 0 reads as no bookmark
    QVERIFY(!descr::caretOnArrival(false, 12));
    QCOMPARE(*descr::caretOnArrival(true, 12), 12);
}

void TestDescriptionRules::colorRef()
{
    // A colour reference packs red in the low byte and blue in the high byte: 230·65536 + 242·256
    // + 255 = 15135487. 16711680 has only the blue byte set.
    QCOMPARE(descr::toColorRef(QColor(255, 242, 230)), quint32(15135487));
    QCOMPARE(descr::fromColorRef(16711680), QColor(0, 0, 255));
    QCOMPARE(descr::toColorRef(descr::fromColorRef(12345678)), quint32(12345678));
}

// The stored form of the individual background colour, as descriptions
// written before hold it.
static const QByteArray kStoredStart = "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillType}{\\sv 0}}{\\sp{\\sn fillColor}{\\sv ";
static const QByteArray kStoredEnd = "}}{\\sp{\\sn fillFocus}{\\sv 0}}{\\sp{\\sn fillBlip}{\\sv {\\pict\\wmetafile0}}}}}}";

// Pins the lengths of both literals and checks that the editor's constants match them byte for
// byte, so stored descriptions keep being found.
void TestDescriptionRules::backgroundLiteralLengths()
{
    QCOMPARE(kStoredStart.size(), 80);
    QCOMPARE(kStoredEnd.size(), 75);
    QCOMPARE(QByteArray(rtfedit::kGroupStart), kStoredStart);
    QCOMPARE(QByteArray(rtfedit::kGroupEnd), kStoredEnd);
    QCOMPARE(QByteArray(rtfedit::kFillColorKey), QByteArray("{\\sp{\\sn fillColor}{\\sv "));
}

// kSample's last byte is the closing brace that the background group goes before.
static const QByteArray kSample = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs22 Hello\\par\n}";

// The colour is written in decimal between the two literals, just before the final brace, and
// reads back as the same number.
void TestDescriptionRules::backgroundSetInsertsBeforeLastBrace()
{
    const auto out = rtfedit::setIndividualBackground(kSample, 255);
    QVERIFY(out);
    const QByteArray expected = kSample.left(kSample.size() - 1) + kStoredStart + "255" + kStoredEnd + "}";
    QCOMPARE(*out, expected);
    QVERIFY(rtfedit::hasIndividualBackground(*out));
    QCOMPARE(*rtfedit::individualBackground(*out), quint32(255));
    QVERIFY(!rtfedit::hasIndividualBackground(kSample));
}

// A second set replaces the first group instead of adding another, and removal gives back kSample
// exactly.
void TestDescriptionRules::backgroundSetTwiceKeepsOneGroup()
{
    const auto once = rtfedit::setIndividualBackground(kSample, 255);
    const auto twice = rtfedit::setIndividualBackground(*once, 65280);
    QCOMPARE(twice->count("{\\*\\background{"), 1);
    QCOMPARE(twice->count("{\\sp{\\sn fillColor}{\\sv "), 1);
    QCOMPARE(*rtfedit::individualBackground(*twice), quint32(65280));
    const auto removed = rtfedit::removeIndividualBackground(*twice);
    QCOMPARE(*removed, kSample);
}

// Input without a brace, including empty input, gives no result.
void TestDescriptionRules::backgroundSetWithoutBraceDoesNothing()
{
    QVERIFY(!rtfedit::setIndividualBackground("plain text", 1));
    QVERIFY(!rtfedit::setIndividualBackground(QByteArray(), 1));
}

void TestDescriptionRules::backgroundIgnoresForeignFillColor()
{
    // A drawing's fill colour in the text is not the description background.
    QByteArray rtf = "{\\rtf1{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 42}}}} text}";
    // Only a fillColor inside the \*\background group counts. This one is neither found nor
    // changed when a background is set.
    QVERIFY(!rtfedit::hasIndividualBackground(rtf));
    const auto out = rtfedit::setIndividualBackground(rtf, 7);
    QVERIFY(out->contains("{\\sv 42}"));
    QCOMPARE(*rtfedit::individualBackground(*out), quint32(7));
}

void TestDescriptionRules::backgroundRemove()
{
    const auto with = rtfedit::setIndividualBackground(kSample, 99);
    const auto without = rtfedit::removeIndividualBackground(*with);
    QVERIFY(without);
    QCOMPARE(*without, kSample);
}

void TestDescriptionRules::backgroundRemoveWithoutGroup()
{
    // Removal gives no result when there is no group.
    QVERIFY(!rtfedit::removeIndividualBackground(kSample));
    // An unterminated group is left alone.
    QVERIFY(!rtfedit::removeIndividualBackground("{\\rtf1 {\\*\\background{ x}"));
}

void TestDescriptionRules::charsetRepair()
{
    // westernAsCyrillic reads Western letters as Cyrillic and leaves text without them as it is.
    // Digits and punctuation pass through unchanged.
    QCOMPARE(descr::westernAsCyrillic(QString::fromUtf8("Ïðèâåò, ìèð! 2024")), QString::fromUtf8("Привет, мир! 2024"));
    QCOMPARE(descr::westernAsCyrillic(QString::fromUtf8("Привет")), QString::fromUtf8("Привет")); // no Western letters
    QCOMPARE(descr::westernAsCyrillic(QStringLiteral("plain")), QStringLiteral("plain"));

    // Runs declaring charset 0 or no charset are repaired, and the run declaring 161 is not. The
    // count of 8 is the letters changed, four in each repaired word.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat western;
    western.setProperty(RtfProperty::CharFontCharset, 0);
    QTextCharFormat greek;
    greek.setProperty(RtfProperty::CharFontCharset, 161);
    c.insertText(QString::fromUtf8("Ìàìà "), western);
    c.insertText(QString::fromUtf8("Ìàìà "), greek);  // declared otherwise: left alone
    c.insertText(QString::fromUtf8("ìûëà"), QTextCharFormat()); // declared nothing: Western
    QCOMPARE(descr::repairGarbledText(doc), 8);
    QCOMPARE(doc.toPlainText(), QString::fromUtf8("Мама Ìàìà мыла"));
    QTextCursor at(&doc);
    // A cursor at 1 reports the format of the first character, which must now declare charset 204.
    at.setPosition(1);
    QCOMPARE(at.charFormat().intProperty(RtfProperty::CharFontCharset), 204);
    // Running again finds nothing to repair, and one undo restores every repaired run at once.
    QCOMPARE(descr::repairGarbledText(doc), 0); // nothing left to repair
    doc.undo();
    QCOMPARE(doc.toPlainText(), QString::fromUtf8("Ìàìà Ìàìà ìûëà")); // one undo step
}

void TestDescriptionRules::toolbarWidths()
{
    // Sixteen name-and-width pairs are expected, starting with tbFontStyles at 70 and ending with
    // tbCheck.
    const auto& w = descr::defaultToolbarWidths();
    QCOMPARE(w.size(), 16);
    QCOMPARE(w.first().first, QStringLiteral("tbFontStyles"));
    QCOMPARE(w.first().second, 70);
    QCOMPARE(w.last().first, QStringLiteral("tbCheck"));
}

void TestDescriptionRules::sourceTextRoundTrip()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    QCOMPARE(descr::sourceBytes(descr::sourceText(bytes)), bytes);
    QCOMPARE(descr::sourceBytes(QStringLiteral("\u0416")), QByteArray("\\u1046?"));
    QCOMPARE(descr::sourceBytes(QStringLiteral("\uF0B7")), QByteArray("\\u-3913?"));
}

void TestDescriptionRules::memoryRecordsRestoreOnThrow()
{
    // forEachRecord visits from record 0, where the first visit sets bookmark 5. The throw on the
    // second visit must still leave record 1 current, as before the loop, while the bookmark set
    // earlier stays.
    MemoryDescriptionRecords r;
    r.records = {{"a"}, {"b"}, {"c"}};
    r.moveTo(1);
    int visited = 0;
    try {
        r.forEachRecord([&] {
            if (++visited == 2)
                throw std::runtime_error("boom");
            r.setBookmark(5);
        });
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(r.current(), 1);
    QCOMPARE(r.opis(), QByteArray("b"));
    QCOMPARE(r.records[0].bm, 5);
}

// Creates main. The slots defined after it are declared in the class, so their place in the file
// does not matter.
QTEST_MAIN(TestDescriptionRules)
void TestDescriptionRules::embeddedFileInstruction_data()
{
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    // The made row round-trips a name with quotes and a non-ASCII letter, plus data with a zero
    // byte, which is why the array is given an explicit length of 3.
    const QString made = descr::embeddedFileInstruction({QStringLiteral("a \"b\" \u00e9.txt"), QByteArray("x\0y", 3)});
    QTest::newRow("made here") << made << true << QStringLiteral("a \"b\" \u00e9.txt") << QByteArray("x\0y", 3);
    // A quoted name with no data is an empty file, and blanks around the field are allowed. Other
    // fields, a missing name, data containing a * and the longer keyword ATTACHMENTS give nothing.
    QTest::newRow("empty file") << QStringLiteral(" ATTACHMENT \"e\" ") << true << QStringLiteral("e") << QByteArray();
    QTest::newRow("hyperlink") << QStringLiteral("HYPERLINK \"x\"") << false << QString() << QByteArray();
    QTest::newRow("no name") << QStringLiteral("ATTACHMENT eHk=") << false << QString() << QByteArray();
    QTest::newRow("bad data") << QStringLiteral("ATTACHMENT \"n\" e*Hk") << false << QString() << QByteArray();
    QTest::newRow("other field") << QStringLiteral("ATTACHMENTS \"n\" eHk=") << false << QString() << QByteArray();
}

void TestDescriptionRules::embeddedFileInstruction()
{
    QFETCH(QString, instruction);
    QFETCH(bool, isFile);
    const auto file = descr::embeddedFileFromInstruction(instruction);
    // name and data are checked only for rows that parse, against the columns of the same name.
    QCOMPARE(file.has_value(), isFile);
    if (file) {
        QTEST(file->name, "name");
        QTEST(file->data, "data");
    }
}

#include "tst_description_rules.moc"
