// Both programs in another language, headless: the viewer switched at start
// by "/lng:" and live from its Language menu, the editor started with a
// language file; no English caption is left in either main window's menus.
#include "common/InterfaceTexts.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "common/widgets/DesktopOpener.h"
#include "editor/widgets/LanguageCommands.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "languages/widgets/TfrmEditLang.h"
#include "languages/widgets/TfrmNewLang.h"
#include "languages/ProgramTexts.h"
#include "support/ScriptedPrompter.h"
#include "viewer/widgets/LanguageController.h"
#include "viewer/widgets/TfrmMain.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include "LanguageTestFiles.h"

using namespace folian;
using folian::test::readFile;

namespace {

// Every text of the menu bar's menus and their items, by object name (the
// items without one by their menu and place).
QMap<QString, QString> menuTexts(QMainWindow& w)
{
    QMap<QString, QString> out;
    // A std::function, so the lambda can call itself for submenus.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        // Menus without an object name all share the key "menu:", so only the last such title is
        // kept.
        out[QStringLiteral("menu:") + menu->objectName()] = menu->title();
        const QList<QAction*> items = menu->actions();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QAction* a = items[i];
            if (a->isSeparator())
                continue;
            // Submenus are walked but not stored as items of their parent menu.
            if (a->menu()) {
                walk(a->menu());
                continue;
            }
            // The index counts separators too, so an unnamed item after one separator in menu
            // "optFile" gets the key "optFile/2".
            const QString name = a->objectName().isEmpty() ? menu->objectName() + u'/' + QString::number(i) : a->objectName();
            out[name] = a->text();
        }
    };
    for (QAction* a : w.menuBar()->actions())
        if (a->menu())
            walk(a->menu());
    return out;
}

// Texts that read the same in every language.
bool sameEverywhere(const QString& text)
{
    static const QStringList same = {"50/50", "RTF", "TXT", "OK", "Folian", "\u00A9", "\u00AE", "\u2026", "\u2122"};
    // A single character counts as the same everywhere unless it is a lone "&".
    return text.isEmpty() || same.contains(text) || (!text.startsWith(u'&') && text.size() <= 1);
}

// The entries whose text did not change between the English and another run.
QStringList leftInEnglish(const QMap<QString, QString>& english, const QMap<QString, QString>& other)
{
    QStringList left;
    // A key missing from `other` reads as an empty string, so it is never reported unless its
    // English text is empty, and sameEverywhere excludes that case.
    for (auto it = english.cbegin(); it != english.cend(); ++it)
        if (other.value(it.key()) == it.value() && !sameEverywhere(it.value())
            && !it.key().startsWith(QLatin1String("optPO")) && !it.key().startsWith(QLatin1String("optLanguage")))
            left << it.key() + u'=' + it.value();
    return left;
}

} // namespace

class TestLanguageWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void viewerAtStartAndSwitchedLive();
    void viewerFallbackMenuWithoutTheFile();
    void editorTakesTheFilesTexts_data();
    void editorTakesTheFilesTexts();
    void newLanguageIsMadeAndRegistered();
    void editingCurrentAndPublishing();
    void newLanguageWithoutTemplate();

private:
    std::unique_ptr<Settings> settings();
    std::unique_ptr<TfrmMain> viewer(const QStringList& args);

    QTemporaryDir dir_;
    int made_ = 0;
    std::unique_ptr<test::ScriptedPrompter> prompts_;
};

void TestLanguageWindows::initTestCase()
{
    // The program version is this build's, so the shipped language files raise no version question
    // (checked with prompts() == 0 in the viewer test).
    QCoreApplication::setApplicationVersion(QStringLiteral(FOLIAN_VERSION));
    // The shipped files in the program's "Languages" folder.
    const QDir shipped(QStringLiteral(FOLIAN_SOURCE_DIR "/languages/Languages"));
    QDir().mkpath(dir_.filePath("bin/Languages"));
    for (const QString& n : shipped.entryList(QDir::Files))
        QVERIFY(QFile::copy(shipped.filePath(n), dir_.filePath("bin/Languages/" + n)));
}

void TestLanguageWindows::init()
{
    // Interface texts loaded by one test would otherwise carry over into the next test's English
    // baseline.
    InterfaceTexts::clear();
    prompts_ = std::make_unique<test::ScriptedPrompter>();
}

void TestLanguageWindows::cleanup()
{
    InterfaceTexts::clear();
    prompts_.reset();
}

std::unique_ptr<Settings> TestLanguageWindows::settings()
{
    // Each call gets its own settings folder ("settings1", "settings2", ...), so tests do not
    // share stored choices.
    auto where = Settings::Locations::inFolder(dir_.filePath(QStringLiteral("settings%1").arg(++made_)));
    where.programFolder = dir_.filePath("bin");
    auto s = std::make_unique<Settings>(where);
    s->read();
    return s;
}

void TestLanguageWindows::viewerAtStartAndSwitchedLive()
{
    auto s = settings();
    QMap<QString, QString> english;
    {
        s->setString(Settings::Key::LangFile, "FolianENG.lng");
        TfrmMain w(*s, CommandLine::parse({"/nocat"}, CommandLine::Program::Viewer));
        w.formCreate();
        english = menuTexts(w);
        QCOMPARE(english.value("menu:optCatalog"), QString("&Catalog"));
    }
    // "/lng:Rus" both switches the language at start and stores FolianRUS.lng in the settings.
    TfrmMain w(*s, CommandLine::parse({"/nocat", "/lng:Rus"}, CommandLine::Program::Viewer));
    w.formCreate();
    QCOMPARE(s->string(Settings::Key::LangFile), QString("FolianRUS.lng"));
    QCOMPARE(w.findChild<QMenu*>("optCatalog")->title(), QString::fromUtf8("&Каталог"));
    QCOMPARE(w.commands()["optOpen"]->text(), QString::fromUtf8("&Открыть..."));
    QCOMPARE(w.commands()["optContentsFont"]->text(), QString::fromUtf8("Шрифт..."));
    QCOMPARE(w.findChild<QTabWidget*>("pcCont")->tabText(0), QString::fromUtf8("&Оглавление"));
    QCOMPARE(w.findChild<QPushButton*>("bbToSel")->text(), QString::fromUtf8("В избранное"));
    QCOMPARE(w.findChild<QPushButton*>("bbClear")->text(), QString::fromUtf8("Очистить"));
    QCOMPARE(leftInEnglish(english, menuTexts(w)).join(u'\n'), QString());
    // The menu lists the file's languages, the one in use checked; no
    // version question for files of this version.
    QMenu* lang = w.findChild<QMenu*>("optLang");
    // Five entries: the download item, a separator and one item per language file.
    QCOMPARE(lang->actions().size(), 5);
    // Language items are numbered from 0, with English as optLanguage0, as the switch back below
    // shows.
    QAction* russian = w.findChild<QAction*>("optLanguage1");
    QAction* german = w.findChild<QAction*>("optLanguage2");
    QVERIFY(russian->isChecked());
    QCOMPARE(german->text(), QString("&German (GER)"));
    QCOMPARE(prompts_->prompts(), 0);

    german->trigger();
    QCOMPARE(s->string(Settings::Key::LangFile), QString("FolianGER.lng"));
    QCOMPARE(w.findChild<QMenu*>("optCatalog")->title(), QString("&Katalog"));
    QCOMPARE(w.findChild<QMenu*>("optLang")->title(), QString("&Sprache"));
    // The tooltip carries the shortcut in brackets after the translated text.
    QCOMPARE(w.commands()["optBack"]->toolTip(), QString::fromUtf8("Zurück (Alt+Left)"));
    QCOMPARE(leftInEnglish(english, menuTexts(w)), QStringList());
    QVERIFY(w.findChild<QAction*>("optLanguage2")->isChecked());

    w.findChild<QAction*>("optLanguage0")->trigger();
    // Switching back to English restores every menu text exactly as in the baseline.
    QCOMPARE(menuTexts(w), english);
}

void TestLanguageWindows::viewerFallbackMenuWithoutTheFile()
{
    auto s = settings();
    s->setString(Settings::Key::LangFile, "FolianXYZ.lng");
    TfrmMain w(*s, CommandLine::parse({"/nocat"}, CommandLine::Program::Viewer));
    w.formCreate();
    // The files found, by their English names; LangFile cleared, texts built in.
    QCOMPARE(s->string(Settings::Key::LangFile), QString());
    QStringList captions;
    for (QAction* a : w.findChild<QMenu*>("optLang")->actions())
        captions << a->text();
    // Without the file's list, languages are named by their plain English names, with no '&' and
    // no code, unlike "&German (GER)".
    QCOMPARE(captions, QStringList({"&Download language modules...", "", "English", "German", "Russian"}));
    QCOMPARE(w.findChild<QMenu*>("optCatalog")->title(), QString("&Catalog"));
}

void TestLanguageWindows::editorTakesTheFilesTexts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("save");
    QTest::newRow("Russian") << "FolianRUS.lng" << QString::fromUtf8("&Каталог") << QString::fromUtf8("&Сохранить");
    QTest::newRow("German") << "FolianGER.lng" << "&Katalog" << "&Speichern";
}

void TestLanguageWindows::editorTakesTheFilesTexts()
{
    QFETCH(QString, file);
    QFETCH(QString, catalog);
    QFETCH(QString, save);
    auto s = settings();
    QMap<QString, QString> english;
    {
        // The menus already have their texts after construction, so the English baseline needs no
        // formCreate.
        TfrmFolianMain w(*s, CommandLine::parse({"/nocat"}));
        english = menuTexts(w);
    }
    const auto folders = lang::languageFoldersOf(s->locations());
    // The code comes from the file name: mid(6, 3) of "FolianRUS.lng" is "RUS", lowered to "rus",
    // and that file is chosen over the stored "FolianEng.lng".
    QCOMPARE(lang::languageFileAtStart(folders, "FolianEng.lng", file.mid(6, 3).toLower()), file);
    // Loaded before the window is built, so the window is created with these texts.
    QVERIFY(lang::loadProgramLanguage(folders, file));
    TfrmFolianMain w(*s, CommandLine::parse({"/nocat"}));
    w.formCreate();
    const QMap<QString, QString> texts = menuTexts(w);
    QCOMPARE(w.menuBar()->actions().first()->text(), catalog);
    QCOMPARE(w.commands()["optSave"]->text(), save);
    QCOMPARE(leftInEnglish(english, texts).join(u'\n'), QString());
    // No answers for any questions the window raises when it is destroyed.
    for (int i = 0; i < 4; ++i)
        prompts_->answers.enqueue(Answer::No);
}

void TestLanguageWindows::newLanguageIsMadeAndRegistered()
{
    auto s = settings();
    TfrmFolianMain w(*s, CommandLine::parse({"/nocat"}));
    w.formCreate();
    QString shown;
    bool otherTemplateShown = false;
    // The runners take the place of running the two dialogs: the first fills in the new-language
    // dialog, the second records the module's text and saves it.
    LanguageCommands::setDialogRunner(
        [](TfrmNewLang& d) {
            d.findChild<QLineEdit*>("edNameEng")->setText("Swedish");
            d.findChild<QLineEdit*>("edNameLng")->setText("Svenska");
            QLineEdit* code = d.findChild<QLineEdit*>("edCode");
            // Lower case typed becomes upper case; at most three letters.
            code->clear();
            // "abcd" typed into the code field ends up as "ABC", the code seen in "FolianABC"
            // below.
            QTest::keyClicks(code, "abcd");
            return int(QDialog::Accepted);
        },
        [&](TfrmEditLang& e) {
            shown = e.text();
            otherTemplateShown = !e.findChild<QPushButton*>("bbOtherTemplate")->isHidden();
            e.findChild<QPushButton*>("bbSave")->click();
            // Returns whatever result the Save button left on the dialog.
            return e.result();
        });
    w.commands()["optNewLang"]->trigger();
    // Cleared so the second runner, which captures this test's locals, is not called after the
    // test.
    LanguageCommands::setDialogRunner({}, {});

    QVERIFY(otherTemplateShown);
    const QStringList lines = shown.split(u'\n');
    QCOMPARE(lines.value(2), QString("; Swedish language module"));
    QVERIFY(shown.contains("\nLanguageENG=Swedish\nLanguageLNG=Svenska\n"));
    QVERIFY(shown.contains("\nL3=&Svenska (ABC),FolianABC\n"));
    // None of the template's placeholder text is left in the new module; the template itself keeps
    // a placeholder line as L4, as checked below.
    QVERIFY(!shown.contains("ABCABC") && !shown.contains("XXX") && !shown.contains("YYYYYY"));

    // The user's language folder is next to the default temp folder.
    const QString user = QDir::cleanPath(s->locations().defaultTempDir + "/../Languages");
    QCOMPARE(s->string(Settings::Key::LangFile), QString("FolianABC.lng"));
    // The new module is written with a UTF-8 byte order mark and, as the following checks show,
    // with CRLF line ends.
    QVERIFY(readFile(user + "/FolianABC.lng").startsWith("\xEF\xBB\xBF; Folian language module"));
    const QByteArray templ = readFile(user + "/FolianLang.trn");
    QVERIFY(templ.contains("\r\nL3=&Swedish (ABC),FolianABC\r\nL4=&YYYYYY (XXX),FolianXXX\r\n"));
    // Each existing language gets the new L3 line in its user copy, just before its [Versions]
    // section.
    for (const char* n : {"FolianENG.lng", "FolianRUS.lng", "FolianGER.lng"})
        QVERIFY2(readFile(user + "/" + n).contains("\r\nL3=&Swedish (ABC),FolianABC\r\n\r\n[Versions]"), n);
    // The shipped files are untouched.
    QVERIFY(!readFile(dir_.filePath("bin/Languages/FolianENG.lng")).contains("FolianABC"));
    for (int i = 0; i < 4; ++i)
        prompts_->answers.enqueue(Answer::No);
}

void TestLanguageWindows::editingCurrentAndPublishing()
{
    auto s = settings();
    s->setString(Settings::Key::LangFile, "FolianGER.lng");
    TfrmFolianMain w(*s, CommandLine::parse({"/nocat"}));
    w.formCreate();
    QList<QUrl> opened;
    setDesktopOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    bool otherTemplateHidden = false, publishDefault = false;
    LanguageCommands::setDialogRunner({}, [&](TfrmEditLang& e) {
        otherTemplateHidden = e.findChild<QPushButton*>("bbOtherTemplate")->isHidden();
        publishDefault = e.findChild<QPushButton*>("bbPublish")->isDefault();
        QPlainTextEdit* text = e.editor();
        // Changes the German caption of Save, so it can be checked below both in the saved file
        // and in the running window.
        text->setPlainText(text->toPlainText().replace("optSave=&Speichern", "optSave=Spei&chern!"));
        e.findChild<QPushButton*>("bbPublish")->click();
        return e.result();
    });
    w.commands()["optEditLang"]->trigger();
    LanguageCommands::setDialogRunner({}, {});
    setDesktopOpener(nullptr);

    QVERIFY(otherTemplateHidden && publishDefault);
    QCOMPARE(opened.size(), 1);
    // Publishing hands a mail address to the desktop, with the module's file name in the subject.
    QCOMPARE(opened[0].scheme(), QString("mailto"));
    QCOMPARE(QUrlQuery(opened[0]).queryItemValue("subject", QUrl::FullyDecoded),
             QString("Edition of the language module FolianGER.lng"));
    // Saved into the user's folder and applied at once.
    const QString user = QDir::cleanPath(s->locations().defaultTempDir + "/../Languages");
    QVERIFY(readFile(user + "/FolianGER.lng").contains("\r\noptSave=Spei&chern!\r\n"));
    QCOMPARE(w.commands()["optSave"]->text(), QString("Spei&chern!"));
    for (int i = 0; i < 4; ++i)
        prompts_->answers.enqueue(Answer::No);
}

void TestLanguageWindows::newLanguageWithoutTemplate()
{
    auto where = Settings::Locations::inFolder(dir_.filePath("noTemplate"));
    where.programFolder = dir_.filePath("noTemplate/bin");
    Settings s(where);
    s.read();
    TfrmFolianMain w(s, CommandLine::parse({"/nocat"}));
    w.formCreate();
    bool editorShown = false;
    LanguageCommands::setDialogRunner(
        [](TfrmNewLang& d) {
            d.findChild<QLineEdit*>("edNameEng")->setText("Swedish");
            d.findChild<QLineEdit*>("edNameLng")->setText("Svenska");
            d.findChild<QLineEdit*>("edCode")->setText("SWE");
            return int(QDialog::Accepted);
        },
        [&](TfrmEditLang&) {
            editorShown = true;
            return int(QDialog::Rejected);
        });
    w.commands()["optNewLang"]->trigger();
    LanguageCommands::setDialogRunner({}, {});
    // The missing template is reported and the editor dialog is never opened.
    QVERIFY(!editorShown);
    QCOMPARE(prompts_->messages, QStringList({"Template FolianLang.trn is not found"}));
    for (int i = 0; i < 4; ++i)
        prompts_->answers.enqueue(Answer::No);
}

QTEST_MAIN(TestLanguageWindows)
#include "test_language_windows.moc"
