// The viewer's main window driven through its widgets and commands by
// objectName: start-up, closed branches, links and the history.
#include "ViewerFixture.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "support/ScriptedPrompter.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"
#include "viewer/ViewerSession.h"
#include "viewer/widgets/TfrmMain.h"
#include "common/widgets/TrayMinimiser.h"
#include "links/widgets/TfrmPopupLink.h"
#include "speech/FakeEngine.h"
#include "speech/widgets/SpeechCommands.h"
#include "speech/widgets/TfrmTTSSetup.h"
#include "viewer/widgets/ViewerSetup.h"
#include "viewer/widgets/ViewerSpeech.h"
#include "viewer/widgets/ViewerTexts.h"
#include "common/InterfaceTexts.h"
#include "common/widgets/DesktopOpener.h"
#include "common/widgets/TfrmAbout.h"
#include "common/widgets/TfrmSplash.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace folian;
using namespace folian::test;

// Each test builds a fresh TfrmMain through start() and drives it by objectName. The prompter
// answers dialogs from its queues and records every message, so no test blocks on a real dialog.
class TestViewerWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<Settings> settings_;
    // Made in init() and reset in cleanup(), so the messages and queued answers of one test never
    // reach the next.
    std::unique_ptr<ScriptedPrompter> prompts_;
    // Set by the engine factory each time the window builds an engine, so it points at the latest
    // one made. It is not owned here.
    FakeEngine* engine_ = nullptr;

    // Shows the window before formCreate, then waits for it to be exposed. If exposure fails it
    // only warns, so the checks that do not need a visible window still run.
    std::unique_ptr<TfrmMain> start(const QStringList& args)
    {
        auto w = std::make_unique<TfrmMain>(*settings_, CommandLine::parse(args, CommandLine::Program::Viewer));
        w->show();
        w->formCreate();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("the window was not shown");
        return w;
    }
    // Finds a child by objectName and returns null when none matches; some tests rely on that null
    // to prove a widget is absent.
    template <class T> static T* find(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    // Calls updateCommandState before handing back the action, so isEnabled and isChecked reflect
    // the window's state at the moment of the check.
    static QAction* command(TfrmMain& w, const char* name)
    {
        w.updateCommandState();
        return w.commands().action(name);
    }
    // Clicks the description's text `shown` (a link's visible text).
    static void clickText(DescriptionEdit* e, const QString& shown)
    {
        // Takes the first match of the shown text. The click goes one character inside it, so it
        // lands within the link rather than on its left edge.
        const QTextCursor found = e->document()->find(shown);
        QVERIFY(!found.isNull());
        QTextCursor c(e->document());
        c.setPosition(found.selectionStart() + 1);
        const QPoint at = e->cursorRect(c).center();
        QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, at);
    }

private Q_SLOTS:
    void initTestCase()
    {
        useTestCatalogues(dir_);
        // Two voices and no audio: nothing here needs a sound device.
        speech::SpeechCommands::setEngineFactory([this] {
            auto e = std::make_unique<FakeEngine>(QList<FakeEngine::Voice>{{QStringLiteral("en"), {150, 50, 100, 100}},
                                                                           {QStringLiteral("de"), {170, 40, 90, 90}}});
            // The engine is kept so tests can read and clear what it was asked to speak.
            engine_ = e.get();
            return e;
        });
    }
    // An empty factory is set back so later code gets the default again.
    void cleanupTestCase() { speech::SpeechCommands::setEngineFactory({}); }

    void init()
    {
        path_ = makeViewerCatalogue(dir_);
        settings_ = freshSettings(dir_);
        prompts_ = std::make_unique<ScriptedPrompter>();
    }
    void cleanup() { prompts_.reset(); }

    void commandLineSwitches_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("max");
        QTest::addColumn<bool>("min");
        QTest::addColumn<bool>("nocat");
        QTest::addColumn<bool>("nosl");
        QTest::addColumn<QString>("catalogue");
        // These rows show that switches ignore letter case ("/MAX"), that two may be joined
        // ("/min/nocat"), that the editor's "/nosplash" is taken as a catalogue name, and that a
        // path containing switch words stays a path.
        QTest::newRow("catalogue") << QStringList{"books.fln"} << false << false << false << false << "books.fln";
        QTest::newRow("switches") << QStringList{"/MAX", "/nosl"} << true << false << false << true << "";
        QTest::newRow("two in one") << QStringList{"/min/nocat"} << false << true << true << false << "";
        QTest::newRow("editor switch is no switch here")
            << QStringList{"/nosplash"} << false << false << false << false << "/nosplash";
        QTest::newRow("path holding switch words")
            << QStringList{"/home/max/nosl.flz"} << false << false << false << false << "/home/max/nosl.flz";
    }
    void commandLineSwitches()
    {
        QFETCH(QStringList, args);
        // Parsed as for the viewer, which decides which words count as switches.
        const CommandLine c = CommandLine::parse(args, CommandLine::Program::Viewer);
        QTEST(c.maximised, "max");
        QTEST(c.minimised, "min");
        QTEST(c.noCatalogue, "nocat");
        QTEST(c.noLinkHints, "nosl");
        QTEST(c.catalogue, "catalogue");
    }

    void startsWithTheNamedCatalogue()
    {
        auto w = start({path_});
        QCOMPARE(w->objectName(), QStringLiteral("frmMain"));
        auto* trCat = find<CatalogTree>(w.get(), "trCat");
        QVERIFY(trCat && trCat->isVisible());
        QCOMPARE(trCat->nodeCount(), 6);
        auto* dbrOp = find<DescriptionEdit>(w.get(), "dbrOp");
        QVERIFY(dbrOp->isVisible());
        QVERIFY(dbrOp->isReadOnly());
        QVERIFY(dbrOp->toPlainText().startsWith(QStringLiteral("See the notes")));
        // The title ends with the catalogue path in the platform's native separators.
        QVERIFY(w->windowTitle().endsWith(QDir::toNativeSeparators(path_)));
        QVERIFY(find<QWidget>(w.get(), "pcCont")->isVisible());
        QVERIFY(command(*w, "optExpandNode")->isEnabled());
        QVERIFY(!command(*w, "optBack")->isEnabled());
        QVERIFY(!command(*w, "optRestPswrd")->isEnabled());
        // No two commands share a shortcut.
        QCOMPARE(w->commands().shortcutConflicts(), QStringList());
        // Starting with a sound catalogue raises no prompt.
        QCOMPARE(prompts_->prompts(), 0);
    }

    void nocatOpensNothing()
    {
        // These settings would open books.fln on a plain start, as the next test shows. The /nocat
        // switch must override them.
        settings_->setString(Settings::Key::LastOpenPath, dir_.filePath(QStringLiteral("cat")) + u'/');
        settings_->setString(Settings::Key::LastOpenName, QStringLiteral("books.fln"));
        auto w = start({QStringLiteral("/nocat")});
        QVERIFY(!w->session().isOpen());
        QVERIFY(!find<QWidget>(w.get(), "pnlCat")->isVisible());
        QVERIFY(!command(*w, "optExpandNode")->isEnabled());
        // With nothing open, the title ends in " - None".
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(" - None")));
    }

    void theLastCatalogueOpensAndClosingKeepsIt()
    {
        settings_->setString(Settings::Key::LastOpenPath, dir_.filePath(QStringLiteral("cat")) + u'/');
        settings_->setString(Settings::Key::LastOpenName, QStringLiteral("books.fln"));
        auto w = start({});
        QVERIFY(w->session().isOpen());
        // Closing the window closes the session. The last open name is kept, and the catalogue
        // goes to the head of the recent list.
        w->close();
        QCOMPARE(settings_->string(Settings::Key::LastOpenName), QStringLiteral("books.fln"));
        QCOMPARE(settings_->recentFiles().value(0), path_);
        QVERIFY(!w->session().isOpen());
    }

    void aClosedBranchAsksForItsPassword()
    {
        auto w = start({path_});
        auto* trCat = find<CatalogTree>(w.get(), "trCat");
        auto* gbPswrd = find<QWidget>(w.get(), "gbPswrd");
        auto* dbrOp = find<DescriptionEdit>(w.get(), "dbrOp");
        auto* field = find<QLineEdit>(w.get(), "medParol");
        QVERIFY(!gbPswrd->isVisible());
        // Selecting the closed Diary shows the password group and hides the description.
        trCat->setCurrentNode(w->session().document().tree().nodeAt(1)); // Diary
        QVERIFY(gbPswrd->isVisible());
        QVERIFY(!dbrOp->isVisible());
        // The password field takes at most 10 characters and hides what is typed.
        QCOMPARE(field->maxLength(), 10);
        QCOMPARE(field->echoMode(), QLineEdit::Password);

        // A wrong password: no message, the field empty and focused.
        QTest::keyClicks(field, QStringLiteral("PW"));
        // A wrong password submitted with the OK button leaves the group shown and clears the
        // field.
        QTest::mouseClick(find<QPushButton>(w.get(), "bbOK1"), Qt::LeftButton);
        QVERIFY(gbPswrd->isVisible());
        QVERIFY(field->text().isEmpty());
        QCOMPARE(prompts_->prompts(), 0);

        QTest::keyClicks(field, QStringLiteral("pw"));
        // Return in the field submits the password as OK does.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!gbPswrd->isVisible());
        QVERIFY(dbrOp->isVisible());
        QCOMPARE(dbrOp->toPlainText().trimmed(), QStringLiteral("Secret diary"));
        // After the password is accepted, the opened branch is also expanded.
        QVERIFY(trCat->isExpanded(trCat->currentIndex()));
        QVERIFY(command(*w, "optRestPswrd")->isEnabled());
        QVERIFY(command(*w, "optRestAllPswrd")->isEnabled());

        // Restore closes this one only; restore all the rest.
        command(*w, "optRestPswrd")->trigger();
        QVERIFY(gbPswrd->isVisible());
        QVERIFY(!command(*w, "optRestPswrd")->isEnabled());
        QVERIFY(command(*w, "optRestAllPswrd")->isEnabled()); // "Letters" is still open
        QVERIFY(!(w->session().document().tree().nodeAt(4)->protection & ProtectedView));
        command(*w, "optRestAllPswrd")->trigger();
        QVERIFY(w->session().document().tree().nodeAt(4)->protection & ProtectedView);
        QVERIFY(!command(*w, "optRestAllPswrd")->isEnabled());
    }

    void expandingAClosedBranchSelectsItAndKeepsItShut()
    {
        auto w = start({path_});
        auto* trCat = find<CatalogTree>(w.get(), "trCat");
        const QModelIndex diary = trCat->model()->index(1, 0);
        // The expand request is refused: the row stays collapsed, but Diary becomes current and is
        // recorded as the refused node.
        trCat->expand(diary);
        QVERIFY(!trCat->isExpanded(diary));
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Diary"));
        QVERIFY(find<QWidget>(w.get(), "gbPswrd")->isVisible());
        QCOMPARE(w->expansionMarks().refusedNode(), w->session().document().current()->itemId);
        // Expand all leaves closed branches shut.
        command(*w, "optExpandAll")->trigger();
        QVERIFY(!trCat->isExpanded(diary));
        QVERIFY(!trCat->isExpanded(trCat->model()->index(4, 0)));
    }

    void linksJumpAndTheHistoryReturns()
    {
        auto w = start({path_});
        auto* dbrOp = find<DescriptionEdit>(w.get(), "dbrOp");
        // The link in Start's description points at Notes, so the click moves both the session and
        // the tree there.
        clickText(dbrOp, QStringLiteral("the notes"));
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Notes"));
        QCOMPARE(find<CatalogTree>(w.get(), "trCat")->currentNode()->text, QStringLiteral("Notes"));
        // The caret is on the label.
        QCOMPARE(dbrOp->textCursor().position(), dbrOp->toPlainText().indexOf(QStringLiteral("#mark")));
        QVERIFY(command(*w, "optBack")->isEnabled());
        QVERIFY(!command(*w, "optForw")->isEnabled());
        // After going back to Start, only forward is possible.
        command(*w, "optBack")->trigger();
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Start"));
        QVERIFY(command(*w, "optForw")->isEnabled());
        QVERIFY(!command(*w, "optBack")->isEnabled());
        command(*w, "optForw")->trigger();
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Notes"));
        QCOMPARE(prompts_->prompts(), 0);
    }

    void popupLinksOpenThePopupWindow_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("modifiers");
        // The two rows show the two ways to reach the popup: the bracket form of a link, or a
        // shift-click on the ordinary form.
        QTest::newRow("popup form") << "gopher:[4]" << int(Qt::NoModifier);
        QTest::newRow("shift click") << "gopher:(4;mark)" << int(Qt::ShiftModifier);
    }
    void popupLinksOpenThePopupWindow()
    {
        QFETCH(QString, target);
        QFETCH(int, modifiers);
        auto w = start({path_});
        // The link is followed directly with the given modifiers rather than by a click.
        w->followLink(target, Qt::KeyboardModifiers(modifiers));
        TfrmPopupLink* popup = w->popupLink();
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->windowTitle(), QStringLiteral("Notes"));
        QCOMPARE(popup->editor()->toPlainText(), QStringLiteral("Some notes #mark here"));
        // The window shows it; the tree and the history stay where they were.
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Start"));
        QVERIFY(!command(*w, "optBack")->isEnabled());
        // A closed branch is refused there as anywhere.
        popup->hide();
        // cID 2 is the closed Diary. The popup stays hidden, and the refusal is shown as a
        // message.
        w->followLink(QStringLiteral("gopher:[2]"), {});
        QVERIFY(!popup->isVisible());
        QCOMPARE(prompts_->messages,
                 QStringList{QStringLiteral("The destination branch or its parent are protected from viewing")});
        // That message is the only prompt of the test.
        QCOMPARE(prompts_->prompts(), 1);
    }

    void minimisingShowsTheShortTitleAndTheTrayRules()
    {
        auto w = start({path_});
        TrayMinimiser* tray = w->tray();
        QCOMPARE(tray->icon()->toolTip(), QStringLiteral("Folian viewer"));
        QVERIFY(!command(*w, "poptMainWindow")->isEnabled());
        const QString caption = w->windowTitle();
        // Minimising shortens the title to the program name and the file name. The tray tooltip
        // follows the title, and the restore command becomes enabled.
        tray->minimise();
        QCOMPARE(w->windowTitle(), QStringLiteral("Folian viewer - books.fln"));
        QCOMPARE(tray->icon()->toolTip(), w->windowTitle());
        QVERIFY(command(*w, "poptMainWindow")->isEnabled());
        // Restoring brings back the full caption and disables the command again.
        command(*w, "poptMainWindow")->trigger();
        QVERIFY(!tray->minimised());
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(!command(*w, "poptMainWindow")->isEnabled());
        // One click restores or minimizes; without that rule a double click
        // restores and one click does nothing.
        settings_->setBoolean(Settings::Key::TrayByOnceClick, true);
        // With one-click restore on, a double click while shown does nothing, and each single
        // click toggles between minimised and shown.
        tray->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!tray->minimised());
        tray->activated(QSystemTrayIcon::Trigger);
        QVERIFY(tray->minimised());
        tray->activated(QSystemTrayIcon::Trigger);
        QVERIFY(!tray->minimised());
        settings_->setBoolean(Settings::Key::TrayByOnceClick, false);
        // With the rule off, a single click leaves the window minimised and only a double click
        // restores it.
        tray->minimise();
        tray->activated(QSystemTrayIcon::Trigger);
        QVERIFY(tray->minimised());
        tray->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!tray->minimised());
        QVERIFY(w->isVisible());
    }

    void linksToClosedOrMissingBranchesAreRefused()
    {
        auto w = start({path_});
        auto* dbrOp = find<DescriptionEdit>(w.get(), "dbrOp");
        // The link to the closed diary is refused with a message, and the selection stays on
        // Start.
        clickText(dbrOp, QStringLiteral("the diary"));
        QCOMPARE(prompts_->messages,
                 QStringList{QStringLiteral("The destination branch or its parent are protected from viewing")});
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Start"));
        // The nowhere link targets cID 99, which does not exist, and the second message names that
        // cID.
        clickText(dbrOp, QStringLiteral("nowhere"));
        QCOMPARE(prompts_->messages.value(1), QStringLiteral("Link does not exist: 99"));
        // Once the diary is opened by its password, the same link jumps.
        w->session().passwords().open(QStringLiteral("pw"));
        clickText(dbrOp, QStringLiteral("the diary"));
        QCOMPARE(w->session().document().current()->text, QStringLiteral("Diary"));
    }

    void linkHintsInTheStatusBar_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("hint");
        // When hints are shown, the status text is the address with a leading space; /nosl leaves
        // it empty.
        QTest::newRow("shown") << QStringList{} << " http://example.org";
        QTest::newRow("nosl") << QStringList{"/nosl"} << "";
    }
    void linkHintsInTheStatusBar()
    {
        QFETCH(QStringList, extra);
        auto w = start(QStringList{path_} + extra);
        w->showLinkHint(QStringLiteral("http://example.org"));
        QTEST(find<QLabel>(w.get(), "lblStatus")->text(), "hint");
        // A branch link shows nothing.
        w->showLinkHint(QStringLiteral("gopher:(4;mark)"));
        QCOMPARE(find<QLabel>(w.get(), "lblStatus")->text(), QString());
    }

    void theSpeechBarReadsTheShownDescription()
    {
        auto w = start({path_});
        auto* bar = find<QToolBar>(w.get(), "tbTxtToSpeech");
        QVERIFY(bar && bar->isVisible());
        auto* engines = bar->findChild<QComboBox*>(QStringLiteral("cbEngines"));
        // The engines box lists the voices of the FakeEngine, with en first.
        QCOMPARE(engines->count(), 2);
        QCOMPARE(engines->itemText(0), QStringLiteral("en"));
        QVERIFY(engines->isEnabled());
        // No dictionary button in the viewer; its setup has its own hint.
        QVERIFY(!w->commands().action("spbSpeechDict"));
        QCOMPARE(command(*w, "spbSpeechSetup")->toolTip(), QStringLiteral("Setup for speech engines"));
        QVERIFY(command(*w, "spbSpeechSetup")->isEnabled());
        QVERIFY(command(*w, "optRead")->isEnabled());
        // Pause leaves Shift+Ctrl+Alt+P to "Play all selected".
        QVERIFY(command(*w, "optPause")->shortcut().isEmpty());
        // Read keeps its Ctrl+Alt+Shift+R shortcut.
        QCOMPARE(command(*w, "optRead")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+R")));

        // Notes is selected, and the spoken list is cleared, so only this reading is checked.
        w->session().document().select(w->session().document().tree().nodeAt(3)); // Notes
        engine_->spoken.clear();
        command(*w, "optRead")->trigger();
        QVERIFY(command(*w, "optRead")->isChecked());
        // The pieces sent to the engine, joined, give Notes' description text.
        QCOMPARE(engine_->spoken.join(QString()).trimmed(), QStringLiteral("Some notes #mark here"));
        // Stop ends the reading, and Read is no longer checked.
        command(*w, "optStop")->trigger();
        QVERIFY(!command(*w, "optRead")->isChecked());

        // F8 hides the speech bar with the tool bar.
        command(*w, "optViewMainPanel")->trigger();
        QVERIFY(!bar->isVisible());
    }

    void theViewerNeverWritesTheSpeechSettings()
    {
        auto w = start({path_});
        QVERIFY(command(*w, "optRead")->isEnabled());
        w->close();
        // The viewer writes its other settings on close, but no TTS group may appear in that file,
        // whatever its case.
        const QString file = settings_->locations().registryFile;
        QVERIFY(QFileInfo::exists(file)); // the other settings were written
        QSettings stored(file, QSettings::NativeFormat);
        QVERIFY(!stored.childGroups().contains(QStringLiteral("TTS"), Qt::CaseInsensitive));
    }

    // Reading a closed branch is refused: Read stays unchecked and the engine is given nothing.
    void aClosedBranchIsNotReadAloud()
    {
        auto w = start({path_});
        w->session().document().select(w->session().document().tree().nodeAt(1)); // Diary, closed
        engine_->spoken.clear();
        command(*w, "optRead")->trigger();
        QVERIFY(!command(*w, "optRead")->isChecked());
        QVERIFY(engine_->spoken.isEmpty());
    }

    void speechOffLeavesEverySpeechCommandDisabled()
    {
        // Speech is turned off before the window is built, so no engine is listed and every speech
        // command stays disabled.
        settings_->setBoolean(Settings::Key::EnableTTS, false);
        auto w = start({path_});
        for (const char* name : {"optRead", "optPause", "optStop", "spbSpeechSetup"})
            QVERIFY2(!command(*w, name)->isEnabled(), name);
        QCOMPARE(find<QComboBox>(w.get(), "cbEngines")->count(), 0);
        QVERIFY(!find<QComboBox>(w.get(), "cbEngines")->isEnabled());
    }

    void speechSetupShowsTheReadersOptions()
    {
        auto w = start({path_});
        QString title;
        int shownEngines = -1;
        // The timer fires once the modal dialog's own event loop runs. It reads the dialog and
        // clicks OK, so trigger() below returns. A failed QVERIFY inside the lambda only leaves
        // the lambda.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<speech::TfrmTTSSetup*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            shownEngines = dialog->findChild<QComboBox*>(QStringLiteral("cbEngines"))->count();
            QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("cbEnableTTS")));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bOK")), Qt::LeftButton);
        });
        command(*w, "spbSpeechSetup")->trigger();
        QCOMPARE(title, QStringLiteral("Readers options"));
        QCOMPARE(shownEngines, 2);
        // The dialog is kept after it closes; it is only hidden.
        QVERIFY(w->speech()->setupDialog());
        QVERIFY(!w->speech()->setupDialog()->isVisible());
    }

    void theAboutBoxNamesTheProgramAndItsTranslator()
    {
        auto w = start({path_});
        QList<QUrl> opened;
        // URLs are recorded instead of opened, and success is reported.
        setDesktopOpener([&opened](const QUrl& u) {
            opened << u;
            return true;
        });
        // A translator name is set in the interface texts. The box shows it after "Translated by",
        // and no mail label exists because no address is set.
        InterfaceTexts::set(QStringLiteral("Translator"), QStringLiteral("TranslatorName"), QStringLiteral("Ann Lee"));
        command(*w, "optAbout")->trigger();
        auto* box = find<TfrmAbout>(w.get(), "frmAbout");
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("About"));
        QCOMPARE(find<QLabel>(box, "lblProgram")->text(), QStringLiteral("Folian viewer"));
        QCOMPARE(find<QLabel>(box, "lblVersion")->text(), QStringLiteral("v") + QCoreApplication::applicationVersion());
        QCOMPARE(find<QLabel>(box, "lblTranslator")->text(), QStringLiteral("Translated by Ann Lee"));
        QVERIFY(!find<QLabel>(box, "lblTranslatorMail"));
        // The maker's address opens through the desktop opener.
        auto* link = find<QLabel>(box, "lblLink1");
        QVERIFY(link);
        // The signal is emitted directly, so the desktop opener is called with the link's text.
        Q_EMIT link->linkActivated(link->text());
        QCOMPARE(opened.size(), 1);
        // Asked again: the same box.
        command(*w, "optAbout")->trigger();
        QCOMPARE(w->findChildren<TfrmAbout*>().size(), 1);
        // Both the interface texts and the desktop opener are global, so they are reset for the
        // tests that follow.
        InterfaceTexts::clear();
        setDesktopOpener(nullptr);
    }

    void theSplashShowsTheViewersVersion()
    {
        // The version is put into the viewer's splash text, which gives "Viewer v6.4". The text
        // label stays hidden while the image is set.
        TfrmSplash splash(tx(texts::ViewerSplashVersion).arg(QStringLiteral("6.4")), tx(texts::ViewerSplashLine), QString());
        QCOMPARE(find<QLabel>(&splash, "lblVersion")->text(), QStringLiteral("Viewer v6.4"));
        QVERIFY(find<QLabel>(&splash, "lblSplash")->isHidden());
        QVERIFY(!find<QLabel>(&splash, "imgSplash")->pixmap().isNull());
    }

    void theSetupDialogIsTheSettings()
    {
        auto w = start({path_});
        QVERIFY(command(*w, "optSetup")->isEnabled());
        command(*w, "optSetup")->trigger();
        auto* setup = find<ViewerSetup>(w.get(), "frmSetup");
        QVERIFY(setup && setup->isVisible());
        QCOMPARE(setup->windowTitle(), QStringLiteral("Setup"));
        // The setup window is not modal and stays above the main window.
        QVERIFY(!setup->isModal());
        QVERIFY(setup->windowFlags() & Qt::WindowStaysOnTopHint);

        // The check boxes are the settings, at once.
        auto* tray = find<QCheckBox>(setup, "cbMinimizeToTray");
        // A fresh settings file has minimise to tray on. Each click writes its setting at once.
        QVERIFY(tray->isChecked());
        tray->click();
        QVERIFY(!settings_->boolean(Settings::Key::MinimizeToTray));
        find<QCheckBox>(setup, "cbOpenLastCatalog")->click();
        QVERIFY(!settings_->boolean(Settings::Key::OpenLastCatalog));
        // Enable Text to speech says the change waits for a restart.
        find<QCheckBox>(setup, "cbEnableTTS")->click();
        QVERIFY(!settings_->boolean(Settings::Key::EnableTTS));
        QCOMPARE(prompts_->messages, QStringList{QStringLiteral("For obtaining effect restart Folian")});
        QVERIFY(command(*w, "optRead")->isEnabled()); // speech stays until the restart

        // A window colour waits for Apply; "Exit" applies it too.
        find<QListWidget>(setup, "lbColor")->setCurrentRow(1);
        // The prompter answers the next colour dialog with this colour.
        prompts_->colours.enqueue(QColor(10, 20, 30));
        QTest::mouseClick(find<QPushButton>(setup, "bbColorWin"), Qt::LeftButton);
        QCOMPARE(setup->pendingColour(1), QColor(10, 20, 30));
        QVERIFY(w->description()->palette().color(QPalette::Base) != QColor(10, 20, 30));
        QTest::mouseClick(find<QPushButton>(setup, "bbApply"), Qt::LeftButton);
        QCOMPARE(w->description()->palette().color(QPalette::Base), QColor(10, 20, 30));
        QCOMPARE(settings_->colour(Settings::Key::ColorOpWin), QColor(10, 20, 30));
        find<QListWidget>(setup, "lbColor")->setCurrentRow(0);
        prompts_->colours.enqueue(QColor(200, 210, 220));
        QTest::mouseClick(find<QPushButton>(setup, "bbColorWin"), Qt::LeftButton);
        // Row 0 is the tree. Exit applies its pending colour and hides the setup window.
        QTest::mouseClick(find<QPushButton>(setup, "bbExit"), Qt::LeftButton);
        QVERIFY(!setup->isVisible());
        QCOMPARE(w->tree()->palette().color(QPalette::Base), QColor(200, 210, 220));

        // The closed branches' colour.
        prompts_->colours.enqueue(QColor(255, 0, 0));
        // The closed-branch colour is applied to the tree at once, without Apply.
        QTest::mouseClick(find<QPushButton>(setup, "bbColorClosed"), Qt::LeftButton);
        QCOMPARE(w->tree()->colours().closed, QColor(255, 0, 0));

        // Closed with the Open-last box off, nothing is opened next time.
        w->close();
        QVERIFY(settings_->string(Settings::Key::LastOpenName).isEmpty());
    }

    void theWindowStartsAsTheCommandLineAndSettingsSay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("minimizeAtStart");
        QTest::addColumn<int>("state");
        QTest::newRow("plain") << QStringList{} << false << int(Qt::WindowNoState);
        QTest::newRow("/max") << QStringList{QStringLiteral("/max")} << false << int(Qt::WindowMaximized);
        QTest::newRow("/min") << QStringList{QStringLiteral("/min")} << false << int(Qt::WindowMinimized);
        QTest::newRow("MinimizeAtStart") << QStringList{} << true << int(Qt::WindowMinimized);
        // Minimise at start wins over /max.
        QTest::newRow("/max, MinimizeAtStart") << QStringList{QStringLiteral("/max")} << true << int(Qt::WindowMinimized);
    }
    void theWindowStartsAsTheCommandLineAndSettingsSay()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, minimizeAtStart);
        QFETCH(int, state);
        settings_->setBoolean(Settings::Key::MinimizeAtStart, minimizeAtStart);
        // /nocat is appended so no catalogue opens. Only the starting state is read, and the
        // window is never shown.
        TfrmMain w(*settings_, CommandLine::parse(args << QStringLiteral("/nocat"), CommandLine::Program::Viewer));
        QCOMPARE(int(w.startState()), state);
    }

    void fileLinksWithoutAProgramAskForOne_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("desktopOpens");
        QTest::addColumn<QString>("chosen"); // empty: cancelled
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("refused");
        // A program is asked for only when the file exists and the desktop cannot open it; a
        // missing file, or a chosen file that is not a program, is refused with a message.
        QTest::newRow("the desktop opens it") << true << true << QString() << false << false;
        QTest::newRow("a program chosen") << true << false << QStringLiteral("/bin/sh") << true << false;
        QTest::newRow("nothing chosen") << true << false << QString() << false << false;
        QTest::newRow("not a program") << true << false << QStringLiteral("notes.txt") << false << true;
        QTest::newRow("missing file") << false << true << QString() << false << true;
    }
    void fileLinksWithoutAProgramAskForOne()
    {
        QFETCH(bool, exists);
        QFETCH(bool, desktopOpens);
        QFETCH(QString, chosen);
        QFETCH(bool, started);
        QFETCH(bool, refused);
        const QString file = dir_.filePath(QStringLiteral("notes.txt"));
        // The file is removed first, so the missing-file row has none.
        QFile::remove(file);
        if (exists) {
            QFile f(file);
            // Opening for writing creates an empty file.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto w = start({path_});
        // The opener reports the row's result. The starter records the program and its arguments
        // and reports success without running anything.
        setDesktopOpener([desktopOpens](const QUrl&) { return desktopOpens; });
        QStringList run;
        setProgramStarter([&run](const QString& program, const QStringList& args) {
            run << program << args;
            return true;
        });
        // A chosen path starting with a slash is queued as it is; otherwise the linked text file
        // itself is offered as the program.
        if (!chosen.isEmpty())
            prompts_->queueFile(chosen.startsWith(QLatin1Char('/')) ? chosen : file);
        w->followLink(QStringLiteral("file:") + file, {});
        if (started)
            QCOMPARE(run, (QStringList{QStringLiteral("/bin/sh"), file}));
        else
            QVERIFY(run.isEmpty());
        QCOMPARE(prompts_->messages, refused ? QStringList{QStringLiteral("File is not accessible")} : QStringList{});
        // A file request is made only when the file exists and the desktop opener failed.
        QCOMPARE(prompts_->fileRequests.size(), exists && !desktopOpens ? 1 : 0);
        setDesktopOpener(nullptr);
        setProgramStarter(nullptr);
    }

    void theFocusFollowsTheMouse()
    {
        auto w = start({path_});
        w->activateWindow();
        // Focus tracking needs an active window, and some platforms cannot give one, so the test
        // is skipped there.
        if (!QTest::qWaitForWindowActive(w.get()))
            QSKIP("the window cannot become the active one here");
        auto* trCat = find<CatalogTree>(w.get(), "trCat");
        auto* dbrOp = find<DescriptionEdit>(w.get(), "dbrOp");
        trCat->setFocus();
        QTest::mouseMove(dbrOp->viewport(), QPoint(20, 20));
        // Focus may change only after later events are processed, hence the retrying checks.
        QTRY_VERIFY(dbrOp->hasFocus());
        QTest::mouseMove(trCat->viewport(), QPoint(20, 20));
        QTRY_VERIFY(trCat->hasFocus());
    }

    void theOpenCommandOpensAndTheRecentListReopens()
    {
        const QString other = makeCatalogue(dir_.filePath(QStringLiteral("cat")), QStringLiteral("other"),
                                            {{0, QStringLiteral("Only"), 1, 0, QStringLiteral("one")}});
        auto w = start({path_});
        prompts_->queueFile(other);
        // The open command takes the queued file and opens it in place of the current one.
        command(*w, "optOpen")->trigger();
        QCOMPARE(w->session().document().path(), other);
        QAction* first = command(*w, "optPO0");
        QVERIFY(first->isVisible());
        // The first recent entry, shown with the &0 accelerator, is now the catalogue that was
        // closed.
        QCOMPARE(first->text(), QStringLiteral("&0 ") + path_);
        first->trigger();
        QCOMPARE(w->session().document().path(), path_);
        // Reopening from the list swaps the two, so the other catalogue heads the list.
        QCOMPARE(command(*w, "optPO0")->text(), QStringLiteral("&0 ") + other);
    }
};

QTEST_MAIN(TestViewerWindow)
#include "test_window.moc"
