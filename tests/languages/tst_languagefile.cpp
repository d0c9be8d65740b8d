// Reading and writing language files: the encoding rule, malformed and
// oversized input, values changed in place, UTF-8 with a byte-order mark.
#include "languages/LanguageFile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace folian::lang;

// Each private slot is run by QTest as one test; a slot ending in _data fills the rows that the
// slot of the same name without the suffix runs once per row.
class TstLanguageFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encoding_data();
    void encoding();
    void keysIgnoreCaseAndFirstWins();
    void malformedLinesAreSkippedWithANote();
    void oversizedInputIsCut();
    void setValueKeepsTheRest();
    void writesUtf8WithBom();
    void readingAFolderOrMissingFileFails();
};

// The rows show the order of the encoding rule: a byte-order mark or UTF-8 text wins, then the
// English language name, then the file name, and otherwise Cp1252.
void TstLanguageFile::encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("encoding");
    // The encoding column holds the enum as int, so the rows and the QCOMPARE in encoding()
    // compare plain numbers.
    QTest::addColumn<QString>("expected"); // the value of Main Window/mma1

    const QByteArray ru1251("[Language]\r\nLanguageENG=Russian\r\n[Main Window]\r\nmma1=&\xCA\xE0\xF2\xE0\xEB\xEE\xE3\r\n");
    const QByteArray de1252("[Language]\r\nLanguageENG=German\r\n[Main Window]\r\nmma1=&\xD6\x66\x66nen \x80\r\n");
    const QByteArray deUtf8("[Language]\r\nLanguageENG=German\r\n[Main Window]\r\nmma1=&\xC3\x96\x66\x66nen\r\n");
    QTest::newRow("utf-8 without mark") << deUtf8 << "FolianGER.lng" << int(Encoding::Utf8) << QString::fromUtf8("&Öffnen");
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + deUtf8 << "" << int(Encoding::Utf8)
                                     << QString::fromUtf8("&Öffnen");
    QTest::newRow("cyrillic by language") << ru1251 << "" << int(Encoding::Cp1251) << QString::fromUtf8("&Каталог");
    // The file name says RUS but LanguageENG says German, and Cp1252 is expected, so the language
    // name is checked before the file name.
    QTest::newRow("western by language") << de1252 << "FolianRUS.lng" << int(Encoding::Cp1252)
                                         << QString::fromUtf8("&Öffnen €");
    // Replacing the LanguageENG line leaves the file with no English language name; LanguageLNG=x
    // does not count as one.
    QByteArray noName = ru1251;
    noName.replace("LanguageENG=Russian", "LanguageLNG=x");
    // With no language name, the name FolianUKR.lng picks Cp1251 even with a folder in front of
    // it.
    QTest::newRow("cyrillic by file name") << noName << "/x/FolianUKR.lng" << int(Encoding::Cp1251)
                                           << QString::fromUtf8("&Каталог");
    // Neither the language nor the name helps here, so the default Cp1252 applies; the expected
    // text is the same bytes taken as Latin-1.
    QTest::newRow("western by default") << noName << "strange.lng" << int(Encoding::Cp1252)
                                        << QString::fromLatin1("&\xCA\xE0\xF2\xE0\xEB\xEE\xE3");
}

void TstLanguageFile::encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileName);
    QFETCH(int, encoding);
    QFETCH(QString, expected);
    const LanguageFile f = LanguageFile::fromBytes(bytes, fileName);
    QCOMPARE(int(f.encoding()), encoding);
    // The "-" default makes a missing key show as "-" rather than compare equal to an empty value.
    QCOMPARE(f.value("Main Window", "mma1", "-"), expected);
    // None of these inputs is malformed, so a note here would mean the encoding rule itself added
    // one.
    QVERIFY(f.problems().empty());
}

// "[main window]" later in the text adds mma2 to the first section, because section names ignore
// case. Of the two mma1 keys the first one, trimmed of spaces, is kept. Keys and sections keep the
// spelling they first had.
void TstLanguageFile::keysIgnoreCaseAndFirstWins()
{
    const LanguageFile f = LanguageFile::fromText("; comment\n[Main Window]\nMMA1 = First \nmma1=Second\n"
                                                  "[Other]\nmma1=x\n[main window]\nmma2=\"  spaced  \"\n");
    QCOMPARE(f.value("main WINDOW", "mma1", "-"), QString("First"));
    QCOMPARE(f.value("Main Window", "mma2", "-"), QString("  spaced  "));
    QCOMPARE(f.keys("Main Window"), QStringList({"MMA1", "mma2"}));
    QCOMPARE(f.sections(), QStringList({"Main Window", "Other"}));
    // Called without a default, value() gives an empty result for a missing key, which tests
    // false.
    QVERIFY(!f.value("Main Window", "mma3"));
}

void TstLanguageFile::malformedLinesAreSkippedWithANote()
{
    // Neither "[]" nor "[Broken" starts a new section: mma1 and mma2 after them still land in Main
    // Window. Reading goes on after each bad line.
    const LanguageFile f = LanguageFile::fromText("orphan=1\n[Main Window]\njust words\n=no key\n[]\nmma1=ok\n[Broken\nmma2=x=y\n");
    QCOMPARE(f.value("Main Window", "mma1", "-"), QString("ok"));
    // "[Broken" has no closing bracket: a section line without a name.
    QCOMPARE(f.problemReport(), QString("line 1: a key before the first section\n"
                                        "line 3: not a section, key or comment\n"
                                        "line 4: a value without a key\n"
                                        "line 5: a section line without a name\n"
                                        "line 7: a section line without a name"));
    // The value runs from the first "=".
    QCOMPARE(f.value("Main Window", "mma2", "-"), QString("x=y"));
}

void TstLanguageFile::oversizedInputIsCut()
{
    QByteArray bytes("[Messages]\r\nm1=" + QByteArray(kMaxLanguageValueChars + 10, 'a') + "\r\n");
    // Keys are added until the size is strictly above kMaxLanguageFileBytes. Each key is named
    // after the size at that point, so no key repeats.
    while (bytes.size() <= kMaxLanguageFileBytes)
        bytes += "k" + QByteArray::number(bytes.size()) + "=v\r\n";
    bytes += "last=tail\r\n";
    const LanguageFile f = LanguageFile::fromBytes(bytes);
    QCOMPARE(f.value("Messages", "m1", "").size(), kMaxLanguageValueChars);
    // "last" lies past the byte limit, so reading stops before it.
    QVERIFY(!f.value("Messages", "last"));
    // Exactly two notes are expected: one for the cut file and one for the cut value.
    QCOMPARE(f.problems().size(), size_t(2));
    QVERIFY(f.problemReport().contains("only its beginning was read"));
    // The limit is written out as 4096 in this expected text.
    QVERIFY(f.problemReport().contains("line 2: the value of m1 is longer than 4096 characters and was cut"));
}

void TstLanguageFile::setValueKeepsTheRest()
{
    // The text has a comment, CRLF line ends and a blank line between sections, and text() must
    // give all of them back.
    LanguageFile f = LanguageFile::fromText("; Folian\r\n[All Languages]\r\nL0=&English (ENG),FolianENG\r\n\r\n"
                                            "[Translator]\r\nTranslatorName=Ann\r\n");
    // The section is matched in lower case, yet L0 is changed in place and the section keeps its
    // first spelling.
    f.setValue("all languages", "L0", "&Swedish (SWE),FolianSWE");
    // The new key goes after the section's last key and before the blank line.
    f.setValue("All Languages", "L1", "&YYYYYY (XXX),FolianXXX");
    // An unknown section is added at the end after a blank line, using the file's CRLF.
    f.setValue("Versions", "Folian viewer", "0.1");
    QCOMPARE(f.text(), QString("; Folian\r\n[All Languages]\r\nL0=&Swedish (SWE),FolianSWE\r\n"
                               "L1=&YYYYYY (XXX),FolianXXX\r\n\r\n[Translator]\r\nTranslatorName=Ann\r\n\r\n"
                               "[Versions]\r\nFolian viewer=0.1\r\n"));
}

void TstLanguageFile::writesUtf8WithBom()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("FolianRUS.lng");
    // write() turns "\n" into "\r\n" and puts a UTF-8 byte-order mark first, as the bytes compared
    // below show.
    LanguageFile::fromText(QString::fromUtf8("[Main Window]\nmma1=&Каталог\n")).write(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF[Main Window]\r\nmma1=&\xD0\x9A\xD0\xB0\xD1\x82\xD0\xB0\xD0\xBB"
                                        "\xD0\xBE\xD0\xB3\r\n"));
    // read() gives an empty result on failure, so QVERIFY checks that it has a value before it is
    // used.
    const auto again = LanguageFile::read(path);
    QVERIFY(again);
    QCOMPARE(again->value("Main Window", "mma1", ""), QString::fromUtf8("&Каталог"));
}

void TstLanguageFile::readingAFolderOrMissingFileFails()
{
    QTemporaryDir dir;
    // A folder path fails just as a missing file does.
    QVERIFY(!LanguageFile::read(dir.path()));
    QVERIFY(!LanguageFile::read(dir.filePath("none.lng")));
}

// QTEST_GUILESS_MAIN builds a main() without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstLanguageFile)
#include "tst_languagefile.moc"
