// The editor's language tools without their windows: the template filled
// in placeholder order, another file as template, registering a new
// language in the template and every language file, the publishing mail.
#include "languages/LanguageTools.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include "LanguageTestFiles.h"

using namespace folian::lang;
using folian::test::readFile;
using folian::test::writeFile;

namespace {

// The code is ABC, not SWE, so placeholders filled in the wrong order would show up as "ABCABC";
// the fields are English name, native name and code.
const NewLanguage kSwedish{"Swedish", "Svenska", "ABC"};

} // namespace

class TstLanguageTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeholdersInOrder();
    void completeness_data();
    void completeness();
    void otherTemplate();
    void registration();
    void publishingMail();
    void langCheckVerb();
};

// The six-letter placeholders must be replaced before XXX. Otherwise "XXXXXX" would become
// "ABCABC" and "FolianXXX" would be untouched by the later steps.
void TstLanguageTools::placeholdersInOrder()
{
    const QString filled = fillTemplate("; XXXXXX language module\n[Language]\nLanguageENG=XXXXXX\nLanguageLNG=YYYYYY\n"
                                        "[All Languages]\nL2=&YYYYYY (XXX),FolianXXX\n",
                                        kSwedish);
    QCOMPARE(filled, QString("; Swedish language module\n[Language]\nLanguageENG=Swedish\nLanguageLNG=Svenska\n"
                             "[All Languages]\nL2=&Svenska (ABC),FolianABC\n"));
    QVERIFY(!filled.contains("ABCABC"));
}

// A language is complete only with both names non-blank, so " " counts as missing, and a
// three-character code other than XXX. "SW" is too short and "../" is rejected too.
void TstLanguageTools::completeness_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("native");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("complete");
    QTest::newRow("all given") << "Swedish" << "Svenska" << "SWE" << true;
    QTest::newRow("template code") << "Swedish" << "Svenska" << "XXX" << false;
    QTest::newRow("no English name") << " " << "Svenska" << "SWE" << false;
    QTest::newRow("no native name") << "Swedish" << "" << "SWE" << false;
    QTest::newRow("short code") << "Swedish" << "Svenska" << "SW" << false;
    QTest::newRow("path in code") << "Swedish" << "Svenska" << "../" << false;
}

void TstLanguageTools::completeness()
{
    QFETCH(QString, english);
    QFETCH(QString, native);
    QFETCH(QString, code);
    QFETCH(bool, complete);
    // The extra parentheses keep the commas inside the braces from splitting the QCOMPARE macro
    // arguments.
    QCOMPARE((NewLanguage{english, native, code}.complete()), complete);
}

void TstLanguageTools::otherTemplate()
{
    const LanguageFile german = LanguageFile::fromText(
        "; Folian\r\n; language files\r\n; German language module\r\n[Language]\r\nLanguageENG=German\r\n"
        "LanguageLNG=Deutsch\r\n[Translator]\r\nTranslatorName=Hans\r\n[All Languages]\r\nL0=&English (ENG),FolianENG\r\n"
        "[Main Window]\r\nmma1=&Katalog\r\n");
    // The 1 picks the L number that the new language gets in All Languages.
    const QString text = textFromOtherTemplate(german, kSwedish, 1);
    // The comment's language name, LanguageENG and LanguageLNG are replaced, and the translator
    // section becomes three prompt lines. L1 is added without "&". Translated texts such as mma1
    // stay as they were in the German file.
    QCOMPARE(text, QString("; Folian\r\n; language files\r\n; Swedish language module\r\n[Language]\r\n"
                           "LanguageENG=Swedish\r\nLanguageLNG=Svenska\r\n[Translator]\r\n"
                           "TranslatorName=Your first and last name\r\nTranslatorCountry=Your country\r\n"
                           "TranslatorEMail=Your e-mail\r\n[All Languages]\r\nL0=&English (ENG),FolianENG\r\n"
                           "L1=Svenska (ABC),FolianABC\r\n[Main Window]\r\nmma1=&Katalog\r\n"));
}

void TstLanguageTools::registration()
{
    QTemporaryDir dir;
    const QByteArray list = "[All Languages]\r\nL0=&English (ENG),FolianENG\r\nL1=&German (GER),FolianGER\r\n";
    // The shipped template lists the two shipped languages plus its placeholder entry L2.
    writeFile(dir.filePath("bin/Languages/FolianLang.trn"),
              "; template\r\n" + list + "L2=&YYYYYY (XXX),FolianXXX\r\n[Main Window]\r\nmma1=&Catalog\r\n");
    writeFile(dir.filePath("bin/Languages/FolianENG.lng"), "; en\r\n" + list);
    writeFile(dir.filePath("bin/Languages/FolianGER.lng"), "; de\r\n" + list);
    const LanguageFolders folders(dir.filePath("bin"), dir.filePath("user"));
    // writablePath puts the new file in the user folder. mid(17) skips "[All Languages]\r\n",
    // which is 15 + 2 characters.
    writeFile(folders.writablePath("FolianABC.lng"), "[All Languages]\r\n" + list.mid(17) +
                                                          "L2=&Svenska (ABC),FolianABC\r\n");
    const auto templ = LanguageFile::read(folders.locate("FolianLang.trn"));
    // placeholderNumber gives the L number of the placeholder entry, 2 here.
    QCOMPARE(placeholderNumber(*templ), std::optional<int>(2));

    // An empty list is expected back from a registration that goes through.
    QCOMPARE(registerLanguage(folders, "FolianABC.lng", kSwedish), QStringList());
    const QByteArray bom("\xEF\xBB\xBF");
    // The entry added to every file uses the English name, "&Swedish (ABC)", not the native one.
    const QByteArray registered = list + "L2=&Swedish (ABC),FolianABC\r\n";
    // The template copy gains L2 for Swedish, and its placeholder moves on to L3.
    QCOMPARE(readFile(dir.filePath("user/FolianLang.trn")),
             bom + "; template\r\n" + registered + "L3=&YYYYYY (XXX),FolianXXX\r\n[Main Window]\r\nmma1=&Catalog\r\n");
    QCOMPARE(readFile(dir.filePath("user/FolianENG.lng")), bom + "; en\r\n" + registered);
    QCOMPARE(readFile(dir.filePath("user/FolianGER.lng")), bom + "; de\r\n" + registered);
    // The shipped files stay as they were; the user's copies overlay them.
    QCOMPARE(readFile(dir.filePath("bin/Languages/FolianENG.lng")), "; en\r\n" + list);
    // locate() now finds the user's copy before the shipped one.
    QCOMPARE(folders.locate("FolianENG.lng"), dir.filePath("user/FolianENG.lng"));
    // The new file itself is left as saved.
    QVERIFY(readFile(folders.locate("FolianABC.lng")).contains("L2=&Svenska (ABC)"));
    // Reading the template again through locate() gets the user copy, so the placeholder is now
    // L3.
    QCOMPARE(placeholderNumber(*LanguageFile::read(folders.locate("FolianLang.trn"))), std::optional<int>(3));
}

void TstLanguageTools::publishingMail()
{
    // publishMail builds a mailto URL; the subject and body are checked after full decoding.
    const QUrl mail = publishMail("FolianABC.lng");
    QCOMPARE(mail.scheme(), QString("mailto"));
    const QUrlQuery q(mail);
    QCOMPARE(q.queryItemValue("subject", QUrl::FullyDecoded), QString("Edition of the language module FolianABC.lng"));
    QVERIFY(q.queryItemValue("body", QUrl::FullyDecoded).contains("FolianABC.lng"));
}

// folian-cli lang-check: findings as TAB lines, exit 1 when something is
// missing or malformed, 0 for a complete file.
void TstLanguageTools::langCheckVerb()
{
    // The template's LanguageENG=XXXXXX makes LanguageENG a required key, and both language files
    // have it.
    QTemporaryDir dir;
    writeFile(dir.filePath("t.trn"), "[Language]\nLanguageENG=XXXXXX\n[Main Window]\nmma1=&Catalog\nmma2=&Open\n");
    writeFile(dir.filePath("a.lng"), "[Language]\nLanguageENG=German\n[Main Window]\nmma1=&Katalog\njunk\nzz=1\n");
    writeFile(dir.filePath("b.lng"), "[Language]\nLanguageENG=German\n[Main Window]\nmma1=&Katalog\nmma2=&Offnen\n");
    // The lambda runs the built program at FOLIAN_CLI and returns its exit code and standard
    // output as a pair. It captures dir by reference.
    auto run = [&](const QString& file) {
        QProcess p;
        p.start(FOLIAN_CLI, {"lang-check", dir.filePath(file), "--template", dir.filePath("t.trn")});
        p.waitForFinished();
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()));
    };
    // Problems come first, then missing keys, then extra keys, each as TAB-separated fields.
    QCOMPARE(run("a.lng"), std::make_pair(1, QString("problem\t5\tnot a section, key or comment\n"
                                                     "missing\tMain Window\tmma2\nextra\tMain Window\tzz\n")));
    // A complete file prints nothing.
    QCOMPARE(run("b.lng"), std::make_pair(0, QString()));
}

QTEST_GUILESS_MAIN(TstLanguageTools)
#include "tst_languagetools.moc"
