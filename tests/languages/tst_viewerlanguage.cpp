// A language file applied to the viewer's keyed texts: the "empty" and
// "kept" rules, copies with suffixes, the version check, the Language menu,
// where files are looked for, and the shipped files.
#include "common/InterfaceTexts.h"
#include "languages/LanguageTools.h"
#include "languages/ViewerLanguage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "LanguageTestFiles.h"

using namespace folian;
using namespace folian::lang;
using folian::test::readFile;
using folian::test::writeFile;

namespace {

// FOLIAN_SOURCE_DIR is a string literal joined at compile time with the folder of shipped files.
QString shippedFolder() { return QStringLiteral(FOLIAN_SOURCE_DIR "/languages/Languages"); }

} // namespace

class TstViewerLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // InterfaceTexts is shared across tests, so init() clears it before each test function and
    // cleanupTestCase() clears it at the end.
    void init() { InterfaceTexts::clear(); }
    void cleanupTestCase() { InterfaceTexts::clear(); }
    void missingKeys_data();
    void missingKeys();
    void keysWithSuffixesAndCopies();
    void keptTextsStayFromThePreviousFile();
    void versionCheck_data();
    void versionCheck();
    void menuFromAllLanguages();
    void fallbackMenuAndFolders();
    void earlyMessages();
    void unsafeNamesAreNotLooked();
    void shippedFilesAreComplete_data();
    void shippedFilesAreComplete();
};

// Each row names a text in the viewer's section and key. The row title gives the file key that
// feeds it. Since the file never sets that key, the expected value shows the rule for that text:
// empty, kept, or a default of its own.
void TstViewerLanguage::missingKeys_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The file sets none of these; "Before" stands for the previous text.
    QTest::newRow("mma1 empties the Catalog menu") << "Viewer" << "optCatalog" << "";
    QTest::newRow("mmd2 keeps Main panel") << "Commands" << "optViewMainPanel" << "Before";
    QTest::newRow("mmb4 empties the scope box's All") << "Viewer" << "cbColExpAll" << "";
    QTest::newRow("tb4b keeps its hint") << "Hints" << "optFindDescr" << "Before";
    QTest::newRow("mw3 takes its own default") << "Viewer" << "pnlOpSelected"
                                               << "The parent of this branch is protected by password";
    QTest::newRow("aw1 empties") << "About window" << "aw1" << "";
    QTest::newRow("sw49 keeps") << "Setup window" << "sw49" << "Before";
    QTest::newRow("tts6 keeps") << "TextToSpeech" << "tts6" << "Before";
    QTest::newRow("messages keep") << "Messages" << "m39" << "Before";
}

void TstViewerLanguage::missingKeys()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // "Before" is set ahead of applying, so a kept text can be told apart from one that was
    // emptied.
    InterfaceTexts::set(section, key, "Before");
    const LanguageFile f = LanguageFile::fromText("[Main Window]\nmma2=&Open\n[Versions]\nFolian viewer=6.4\n");
    // Empty folder paths mean no file is looked up during the apply step.
    applyLanguage(f, "FolianENG.lng", "6.4.0", LanguageFolders(QString(), QString()));
    QCOMPARE(tx(section.toLatin1().constData(), key.toLatin1().constData(), "built-in"), expected);
}

void TstViewerLanguage::keysWithSuffixesAndCopies()
{
    // One file key can feed several texts, each with its own suffix or change to "&".
    const LanguageFile f = LanguageFile::fromText(QString::fromUtf8(
        "[Main Window]\nmmb1=&Inhalt\ncpm5=Schrift\nmmc21=Vor&heriger Zweig\ntb8=Zurück\nmmb7=&Suchen...\n"
        "tb4a=Im Inhalt suchen\n[Messages]\nm1=Kann nicht öffnen\nm39=Kein Link:\n"));
    applyLanguage(f, "FolianGER.lng", "6.4.0", LanguageFolders(QString(), QString()));
    QCOMPARE(tx("Viewer", "optContents", ""), QString("&Inhalt"));
    QCOMPARE(tx("Viewer", "tsCont", ""), QString("&Inhalt"));
    // cpm5 gets "..." appended for the command.
    QCOMPARE(tx("Commands", "optContentsFont", ""), QString("Schrift..."));
    QCOMPARE(tx("Commands", "optPrevBranch", ""), QString("Vor&heriger Zweig"));
    // The hint copy drops the "&" and appends its shortcut in parentheses.
    QCOMPARE(tx("Hints", "optPrevBranch", ""), QString("Vorheriger Zweig (Ctrl+G)"));
    QCOMPARE(tx("Hints", "optBack", ""), QString::fromUtf8("Zurück (Alt+Left)"));
    QCOMPARE(tx("Commands", "poptHRefBack", ""), QString::fromUtf8("Zurück"));
    // tb8 has no "&", yet the main command gains one in front, while the popup command (line
    // above) keeps the bare text.
    QCOMPARE(tx("Commands", "optBack", ""), QString::fromUtf8("&Zurück"));
    QCOMPARE(tx("Commands", "poptFindCont", ""), QString("Suchen..."));
    // This hint appends its shortcut without parentheses.
    QCOMPARE(tx("Hints", "optFindCont", ""), QString("Im Inhalt suchen Ctrl+Alt+F"));
    // m1 gets a trailing space, and m39 does not.
    QCOMPARE(tx("Messages", "m1", ""), QString::fromUtf8("Kann nicht öffnen "));
    QCOMPARE(tx("Messages", "m39", ""), QString("Kein Link:"));
}

void TstViewerLanguage::keptTextsStayFromThePreviousFile()
{
    const LanguageFolders none{QString(), QString()};
    // Both files are applied within one test, so init() does not clear the texts between them.
    applyLanguage(LanguageFile::fromText("[Main Window]\nmmd2=Hauptleiste\nmma1=&Katalog\n"), "a.lng", "6.4", none);
    applyLanguage(LanguageFile::fromText("[Main Window]\nmma2=&Open\n"), "b.lng", "6.4", none);
    // b.lng lacks mmd2, so the text from a.lng stays; mma1, though also missing, empties the
    // Catalog text.
    QCOMPARE(tx("Commands", "optViewMainPanel", "Main panel"), QString("Hauptleiste"));
    QCOMPARE(tx("Viewer", "optCatalog", "&Catalog"), QString());
}

// The app version is 6.4.2, and a file for 6.4 is no mismatch; only the first two parts are
// compared in these rows. The older [Version] section is read but flagged. When both sections
// exist, [Versions] is used, so 6.3 gives a mismatch. A missing or non-numeric version is a
// mismatch.
void TstViewerLanguage::versionCheck_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("mismatch");
    QTest::addColumn<bool>("oldSection");
    QTest::newRow("same") << "[Versions]\nFolian viewer=6.4\n" << false << false;
    QTest::newRow("made for 6.3") << "[Versions]\nFolian viewer=6.3\n" << true << false;
    QTest::newRow("older section name") << "[Version]\nFolian viewer=6.4\n" << false << true;
    QTest::newRow("both: Versions counts") << "[Version]\nFolian viewer=6.4\n[Versions]\nFolian viewer=6.3\n" << true
                                           << false;
    QTest::newRow("none") << "[Main Window]\nmma1=x\n" << true << true;
    QTest::newRow("not a number") << "[Versions]\nFolian viewer=six\n" << true << false;
}

void TstViewerLanguage::versionCheck()
{
    QFETCH(QString, file);
    QFETCH(bool, mismatch);
    QFETCH(bool, oldSection);
    const AppliedLanguage a = applyLanguage(LanguageFile::fromText(file), "x.lng", "6.4.2", {QString(), QString()});
    QCOMPARE(a.versionMismatch, mismatch);
    QCOMPARE(a.oldVersionSection, oldSection);
    // The file is applied either way.
    QCOMPARE(tx("Viewer", "optCatalog", "built-in"), file.contains("mma1") ? QString("x") : QString());
}

void TstViewerLanguage::menuFromAllLanguages()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("bin/Languages/FolianENG.lng"), "[Language]\nLanguageENG=English\n");
    writeFile(dir.filePath("bin/Languages/FolianGER.lng"), "[Language]\nLanguageENG=German\n");
    const LanguageFolders folders(dir.filePath("bin"), dir.filePath("user"));
    // The section name "All languages" is matched regardless of case. ".lng" is added only to
    // entries that lack it.
    const LanguageFile f = LanguageFile::fromText("[All languages]\nL0=&English (ENG),FolianENG\n"
                                                  "L1=&German (GER),FolianGER.lng\nL2=&Latvian (LVI),FolianLVI\n");
    // The current file name is matched regardless of case, so "foliangER.lng" checks the German
    // entry.
    const AppliedLanguage a = applyLanguage(f, "foliangER.lng", "6.4", folders);
    QCOMPARE(a.menu.size(), size_t(3));
    QCOMPARE(a.menu[0].caption, QString("&English (ENG)"));
    QCOMPARE(a.menu[0].fileName, QString("FolianENG.lng"));
    QVERIFY(a.menu[0].enabled && !a.menu[0].checked);
    QVERIFY(a.menu[1].enabled && a.menu[1].checked);
    QCOMPARE(a.menu[2].fileName, QString("FolianLVI.lng"));
    // No file for LVI exists, so its entry is disabled.
    QVERIFY(!a.menu[2].enabled && !a.menu[2].checked);
}

void TstViewerLanguage::fallbackMenuAndFolders()
{
    QTemporaryDir dir;
    // A file only in the program folder while "Languages" exists is not found.
    writeFile(dir.filePath("bin/FolianGer.lng"), "[Language]\nLanguageENG=German\n");
    writeFile(dir.filePath("bin/Languages/FolianENG.lng"), "[Language]\nLanguageENG=English\n"
                                                           "[Translator]\nTranslatorName=Ann\n");
    // FolianXYZ has no LanguageENG, so it is left out of the menu built from files.
    writeFile(dir.filePath("bin/Languages/FolianXYZ.lng"), "[Language]\nLanguageLNG=nothing\n");
    writeFile(dir.filePath("user/FolianRUS.lng"), "[Language]\nLanguageENG=Russian\n");
    const LanguageFolders folders(dir.filePath("bin"), dir.filePath("user"));
    QCOMPARE(folders.locate("FolianGer.lng"), QString());
    QCOMPARE(folders.locate("FolianENG.lng"), dir.filePath("bin/Languages/FolianENG.lng"));
    QCOMPARE(folders.locate("FolianRUS.lng"), dir.filePath("user/FolianRUS.lng"));
    // Without an All Languages list, the menu is built from the located files, captioned with
    // LanguageENG. The English entry comes checked and Russian does not.
    const auto menu = buildLanguageMenu(folders);
    QCOMPARE(menu.size(), size_t(2));
    QCOMPARE(menu[0].caption, QString("English"));
    QVERIFY(menu[0].checked);
    QCOMPARE(menu[1].caption, QString("Russian"));
    QVERIFY(!menu[1].checked);

    // Without "Languages" the program folder holds them; installed programs
    // find them in the program data beside bin.
    QTemporaryDir plain;
    writeFile(plain.filePath("bin/FolianGer.lng"), "[Language]\nLanguageENG=German\n");
    // With no Languages folder, the program folder itself is searched.
    QCOMPARE(LanguageFolders(plain.filePath("bin"), QString()).locate("FolianGer.lng"), plain.filePath("bin/FolianGer.lng"));
    // share/folian/Languages beside bin is also searched when bin has no Languages folder.
    writeFile(plain.filePath("share/folian/Languages/FolianENG.lng"), "[Language]\nLanguageENG=English\n");
    QCOMPARE(LanguageFolders(plain.filePath("bin"), QString()).locate("FolianENG.lng"),
             plain.filePath("share/folian/Languages/FolianENG.lng"));
}

void TstViewerLanguage::earlyMessages()
{
    InterfaceTexts::set("Main Window", "mma1", "keep");
    // Only some messages are loaded early: m1 and m51 are taken, m61 is not, and Main Window is
    // left alone.
    loadEarlyMessages(LanguageFile::fromText("[Messages]\nm1=Kann nicht\nm51=Version?\nm61=Sicher?\n"
                                             "[Main Window]\nmma1=x\n"));
    QCOMPARE(tx("Messages", "m1", ""), QString("Kann nicht "));
    QCOMPARE(tx("Messages", "m51", ""), QString("Version?"));
    QCOMPARE(tx("Messages", "m61", "built-in"), QString("built-in"));
    QCOMPARE(tx("Main Window", "mma1", ""), QString("keep"));
}

void TstViewerLanguage::unsafeNamesAreNotLooked()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("secret.lng"), "[Language]\nLanguageENG=x\n");
    writeFile(dir.filePath("bin/Languages/FolianENG.lng"), "[Language]\nLanguageENG=English\n");
    const LanguageFolders folders(dir.filePath("bin"), dir.filePath("user"));
    // Each name has a folder part, an absolute path, no stem, the wrong extension or a control
    // character, and both locate() and writablePath() return empty for it.
    for (const char* name : {"../../secret.lng", "/etc/passwd", "..lng", ".lng", "a/b.lng", "x.txt", "Folian\nA.lng"})
        QVERIFY2(folders.locate(name).isEmpty() && folders.writablePath(name).isEmpty(), name);
    // A three-letter code is upper-cased into a file name; a code that is not three letters gives
    // empty.
    QCOMPARE(languageFileNameForCode("ger"), QString("FolianGER.lng"));
    QCOMPARE(languageFileNameForCode("../"), QString());
    QCOMPARE(languageFileNameForCode("GERM"), QString());
    QCOMPARE(languageFileNameOf("FolianGER"), QString("FolianGER.lng"));
    // ".lng" is added only when absent, compared regardless of case, and the given case is kept.
    QCOMPARE(languageFileNameOf("FolianGER.LNG"), QString("FolianGER.LNG"));
}

void TstViewerLanguage::shippedFilesAreComplete_data()
{
    QTest::addColumn<QString>("name");
    // The template is checked against itself as well as against each language file.
    for (const char* n : {"FolianENG.lng", "FolianRUS.lng", "FolianGER.lng", "FolianLang.trn"})
        QTest::newRow(n) << n;
}

// Every shipped file has every key the template has, nothing more, reads
// without a problem, and was made for this version.
void TstViewerLanguage::shippedFilesAreComplete()
{
    QFETCH(QString, name);
    const auto templ = LanguageFile::read(shippedFolder() + "/FolianLang.trn");
    const auto file = LanguageFile::read(shippedFolder() + "/" + name);
    QVERIFY(templ && file);
    QCOMPARE(file->problemReport(), QString());
    QCOMPARE(file->encoding(), Encoding::Utf8);
    // viewerLanguageKeys() gives section and key pairs, each of which the viewer reads and the
    // file must set.
    for (const auto& [section, key] : viewerLanguageKeys())
        QVERIFY2(file->value(section, key), qPrintable(section + "/" + key));
    for (const QString& section : templ->sections()) {
        // All Languages is left out because each file lists the languages itself.
        if (section.compare("All Languages", Qt::CaseInsensitive) == 0)
            continue;
        QStringList a = templ->keys(section), b = file->keys(section);
        // Both lists are sorted first, so only the key sets are compared, not their order.
        a.sort(Qt::CaseInsensitive);
        b.sort(Qt::CaseInsensitive);
        QCOMPARE(b, a);
    }
    QCOMPARE(file->sections().size(), templ->sections().size());
    const AppliedLanguage applied = applyLanguage(*file, name, FOLIAN_VERSION, {QString(), QString()});
    // The version check is skipped for the template.
    if (!name.endsWith(".trn"))
        QVERIFY(!applied.versionMismatch);
    // The menu comes from the file's own list: for a template with N entries, a .lng file must
    // yield N-1 items and the template itself N.
    QCOMPARE(applied.menu.size(), templ->entries("All Languages").size() - (name.endsWith(".trn") ? 0 : 1));
}

QTEST_GUILESS_MAIN(TstViewerLanguage)
#include "tst_viewerlanguage.moc"
