// The tutorial catalogue: where the editor finds it, and opening it (a
// compressed catalogue) in the main window on a first run.
#include "EditorFixture.h"
#include "common/Settings.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "editor/TutorialLocation.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CataloguePanel.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>

using namespace folian;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Deletes any earlier copy first, because QFile::copy does not overwrite an existing file and
// would fail on the second test that uses the same folder.
void copyTutorialTo(const QString& folder)
{
    QDir().mkpath(folder);
    QFile::remove(folder + "/Tutorial.flz");
    QVERIFY(QFile::copy(QStringLiteral(FOLIAN_TUTORIAL), folder + "/Tutorial.flz"));
    // The copy is made owner read and write, so later tests can rewrite or damage it in place.
    QFile::setPermissions(folder + "/Tutorial.flz", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

class TestTutorial : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Installed for the whole run in initTestCase; it records the messages and questions shown and
    // answers questions from the `answers` queue.
    test::ScriptedPrompter prompts_;
    // Declared before win_, so at destruction the window goes first and settings_ outlives it.
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<TfrmFolianMain> win_;

    // A first start of the editor whose program folder is `program`.
    void startFirstRun(const QString& program)
    {
        // The old window is destroyed before the Settings it was constructed with is replaced.
        win_.reset();
        // Each program folder with a user folder of its own.
        Settings::Locations where = Settings::Locations::inFolder(dir_.filePath("user-" + QFileInfo(program).fileName()));
        where.programFolder = program;
        // Deleting the registry file makes read() see a first run again, even for a program folder
        // started before: closingAChangedArchiveWritesTheArchive starts "edited" twice, and
        // firstRun() must hold both times.
        QFile::remove(where.registryFile);
        settings_ = std::make_unique<Settings>(where);
        settings_->read();
        // Only a first run opens the tutorial in formCreate, which every caller depends on.
        QVERIFY(settings_->firstRun());
        // Recorded prompts are cleared so each start counts only its own; answers are cleared so
        // the No answers queued by cleanup do not answer this window's questions.
        prompts_.messages.clear();
        prompts_.questions.clear();
        prompts_.answers.clear();
        win_ = std::make_unique<TfrmFolianMain>(*settings_, CommandLine::parse({}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestCatalogues(dir_);
        // Set before any Settings is built in the tests.
        Settings::setBuiltInCatalogPassword("builtin1");
        setPrompter(&prompts_);
    }
    void cleanupTestCase() { setPrompter(nullptr); }

    void cleanup()
    {
        // Four No answers decline any save questions that closing raises, so close() cannot wait
        // for input.
        for (int i = 0; i < 4; ++i)
            prompts_.answers.enqueue(Answer::No);
        if (win_)
            win_->close();
        win_.reset();
    }

    // Beside the program (a build tree or an unpacked copy) the tutorial is
    // still opened as the user's own copy: edits never go into the
    // program's files.
    void besideTheProgramItIsOpenedAsTheUsersCopy()
    {
        const QString program = dir_.filePath("portable");
        copyTutorialTo(program);
        QCOMPARE(bundledTutorial(program), program + "/Tutorial.flz");
        const QString own = dir_.filePath("user1") + "/Tutorial.flz";
        // The tutorial beside the program is copied into the user folder, and that copy is the one
        // opened; the byte comparison shows it is a full copy.
        QCOMPARE(tutorialToOpen(program, dir_.filePath("user1")), own);
        QCOMPARE(readAll(own), readAll(program + "/Tutorial.flz"));
    }

    void installedOneIsOpenedAsTheUsersCopy()
    {
        const QString prefix = dir_.filePath("prefix");
        QDir().mkpath(prefix + "/bin");
        copyTutorialTo(prefix + "/share/folian");
        const QString user = dir_.filePath("user2");
        const QString own = user + "/Tutorial.flz";
        // An installed layout is recognised from its bin folder: prefix/bin leads to
        // prefix/share/folian.
        QCOMPARE(bundledTutorial(prefix + "/bin"), prefix + "/share/folian/Tutorial.flz");
        QCOMPARE(tutorialToOpen(prefix + "/bin", user), own);
        QCOMPARE(readAll(own), readAll(QStringLiteral(FOLIAN_TUTORIAL)));
        // The user's copy is writable even though it comes from an installed file.
        QVERIFY(QFile::permissions(own) & QFileDevice::WriteOwner);
        // The user's copy, once made, is theirs: never copied over again.
        QFile f(own);
        QVERIFY(f.open(QIODevice::Append));
        f.write("edited");
        f.close();
        QCOMPARE(tutorialToOpen(prefix + "/bin", user), own);
        QVERIFY(readAll(own).endsWith("edited"));
        // With no bundled tutorial, nothing is returned, even though the user already has a copy
        // from the calls above.
        QCOMPARE(tutorialToOpen(dir_.filePath("nothing"), user), QString());
    }

    void firstRunUnpacksTheTutorialWithProgress()
    {
        const QString program = dir_.filePath("program");
        copyTutorialTo(program);
        const QByteArray before = readAll(program + "/Tutorial.flz");
        startFirstRun(program);
        auto* bar = win_->findChild<QProgressBar*>("pbProgress");
        QVERIFY(bar);
        // The spy is attached before formCreate so it sees every value the unpacking reports.
        QSignalSpy values(bar, &QProgressBar::valueChanged);
        win_->formCreate();
        QCOMPARE(prompts_.messages, QStringList());
        QVERIFY(win_->document(1).isOpen());
        QCOMPARE(win_->document(1).catalog().Ext, QStringLiteral(".flz"));
        QCOMPARE(win_->document(1).tree().nodeAt(0)->text, QStringLiteral("Welcome to Folian"));
        QVERIFY(win_->document(1).tree().count() > 10);
        int highest = 0;
        for (const QList<QVariant>& v : values)
            highest = std::max(highest, v.first().toInt());
        // The highest value is checked, not the last, so a reset of the bar after finishing does
        // not break the test.
        QCOMPARE(highest, 100);
        // The bar is hidden again once unpacking is done.
        QVERIFY(bar->isHidden());
        win_->close();
        win_.reset();
        // The opened file is the user's copy under "user-program", so this shows the program's
        // archive is left alone.
        QCOMPARE(readAll(program + "/Tutorial.flz"), before); // closing without changes writes nothing
    }

    // Closing a changed compressed catalogue writes its archive, and only
    // its archive.
    void closingAChangedArchiveWritesTheArchive()
    {
        const QString program = dir_.filePath("edited");
        copyTutorialTo(program);
        const QByteArray before = readAll(program + "/Tutorial.flz");
        startFirstRun(program);
        win_->formCreate();
        QVERIFY(win_->document(1).isOpen());
        win_->show();
        // The first panel's description editor; the keys typed here mark the catalogue as changed.
        QTextEdit* dbrOp = win_->description(1);
        dbrOp->setFocus();
        QTextCursor c = dbrOp->textCursor();
        // The cursor goes to the end so the typed text is appended after the existing description.
        c.movePosition(QTextCursor::End);
        dbrOp->setTextCursor(c);
        QTest::keyClicks(dbrOp, " Written back.");
        // Answers the one save question that closing a changed catalogue raises.
        prompts_.answers.enqueue(Answer::Yes);
        QVERIFY(win_->close());
        QCOMPARE(prompts_.questions.size(), 1);
        QCOMPARE(prompts_.messages, QStringList());
        win_.reset();
        // No unpacked files are left in the program folder after saving; only the archive is
        // written.
        QCOMPARE(QDir(program).entryList({"Tutorial.fln", "Tutorial.idx", "Tutorial.blb", "Tutorial.txt"}, QDir::Files),
                 QStringList());
        QCOMPARE(readAll(program + "/Tutorial.flz"), before); // the program's tutorial is untouched
        // Opened again, the description has the addition.
        startFirstRun(program);
        win_->formCreate();
        QVERIFY(win_->document(1).isOpen());
        QVERIFY(win_->description(1)->toPlainText().contains("Written back."));
    }

    void damagedArchiveShowsTheUnpackMessage()
    {
        const QString program = dir_.filePath("damaged");
        copyTutorialTo(program);
        QByteArray bytes = readAll(program + "/Tutorial.flz");
        // Flipping one bit of the middle byte corrupts the archive without changing its size.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
        QFile f(program + "/Tutorial.flz");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        startFirstRun(program);
        win_->formCreate();
        QVERIFY(!win_->document(1).isOpen());
        QCOMPARE(prompts_.messages.size(), 1);
        QVERIFY(prompts_.messages[0].contains("could not be unpacked"));
        // The progress bar and the busy cursor are both reset even when unpacking fails.
        QVERIFY(win_->findChild<QProgressBar*>("pbProgress")->isHidden());
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestTutorial)
#include "test_tutorial.moc"
