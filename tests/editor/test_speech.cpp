// Reading aloud in the editor's window, driven by the commands' object
// names: the engine list at start-up, reading with tracing (each sentence
// selected in turn), a selection read alone, pause and resume, stop, a
// branch change, the speech settings page of the setup dialog and the
// settings written at exit.  The real espeak-ng engine plays on a clock the
// test moves: no sound device is needed.
#include "EditorWindow.h"
#include "speech/SpeechTestSupport.h"

#include "editor/widgets/TfrmSetup.h"
#include "speech/NoSpeechEngine.h"
#include "tree/CatalogueDocument.h"
#include "speech/QSettingsSpeechStore.h"
#include "speech/ReadingController.h"
#include "speech/widgets/ReaderSettingsPage.h"
#include "speech/widgets/TfrmCorrTTS.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>

using namespace folian;
using namespace folian::speech;


// Each slot runs against the editor window that the test::EditorWindow base sets up. Members such
// as win_, settings_ and prompts_, and helpers such as act, open, fresh and makeWindow, are not
// declared in this class.
class TestSpeech : public QObject, public test::EditorWindow {
    Q_OBJECT

    ManualOutput* clock_ = nullptr;
    // clock_ and engine_ point into the engine that the factory made most recently. Each
    // makeWindow call replaces both, and they stay valid only while that window's engine is alive.
    test::RecordingEngine* engine_ = nullptr;

    // The factory is installed once for the whole run. Every window built afterwards gets an
    // espeak-ng engine that writes into a ManualOutput, which plays only as far as the test
    // advances it. A RecordingEngine wraps it to keep the list of texts it was asked to speak.
    void useClockedEngine()
    {
        SpeechCommands::setEngineFactory([this] {
            auto out = std::make_unique<ManualOutput>();
            clock_ = out.get();
            auto e = std::make_unique<test::RecordingEngine>(std::make_unique<EspeakEngine>(std::move(out)));
            engine_ = e.get();
            return e;
        });
    }
    SpeechCommands* speechCmds() const { return win_->speechCommands(); }
    // Both the toolbar and the combo box are found by object name, so renaming either one in the
    // window breaks this lookup.
    QComboBox* engines() const { return win_->findChild<QToolBar*>("tbTxtToSpeech")->findChild<QComboBox*>("cbEngines"); }
    // This is the description editor of document 1, the catalogue that openWith loads.
    DescriptionEdit* dbrOp() const { return win_->description(1); }
    QString selected() const { return dbrOp()->textCursor().selectedText(); }

    // Runs the synthesis and moves the clock until nothing is queued or playing.
    void playAll()
    {
        // isBusy covers both queued and playing speech. The loop therefore returns only once the
        // last sentence has played out on the manual clock.
        while (engine_->isBusy())
            step();
    }
    void step()
    {
        // Events are processed before and after the short sleep, so signals from the synthesis
        // that are queued during the pause are delivered in the same step. After that the manual
        // clock moves on by 50.
        QCoreApplication::processEvents();
        QThread::usleep(200);
        QCoreApplication::processEvents();
        clock_->advance(50);
    }
    template <typename P>
    void stepUntil(P pred)
    {
        // The predicate is checked before each step, so no step is taken when it already holds.
        while (!pred())
            step();
    }
    // A catalogue whose first branch holds text.
    void openWith(const QString& text)
    {
        // The second branch, "Other", exists so that anotherBranchStopsTracedReading has another
        // node to switch to.
        open(fresh({{0, QStringLiteral("Read me"), -1, 0, text}, {0, QStringLiteral("Other"), -1, 0, QStringLiteral("Else.")}}));
        QVERIFY(win_->document(1).isOpen());
        // The caret is put at 0 so that reading starts at the beginning of the text unless a test
        // moves it.
        QTextCursor c = dbrOp()->textCursor();
        c.setPosition(0);
        dbrOp()->setTextCursor(c);
    }
    void selectChars(int start, int length)
    {
        QTextCursor c = dbrOp()->textCursor();
        c.setPosition(start);
        // KeepAnchor turns the move into a selection. For example, selectChars(5, 4) on "One. Two?
        // Three" selects "Two?".
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        dbrOp()->setTextCursor(c);
    }
    // The sentences spoken, without the empty text of the start-up.
    QStringList spokenTexts() const
    {
        // The priming call at start-up records an empty string. removeAll drops every entry that
        // compares equal to an empty QString.
        QStringList out = engine_->spoken;
        out.removeAll(QString());
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpCase();
        // The factory has to be in place before init's setUp builds the window.
        // engineListAtStartUp reads that window's combo without calling makeWindow.
        useClockedEngine();
    }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void engineListAtStartUp()
    {
        QComboBox* cb = engines();
        // Engines are numbered from 1 while combo rows start at 0, so row 0 shows
        // engine(1).speaker. With more than one engine the check also shows that every engine got
        // a row.
        QVERIFY(engine_->engineCount() > 1);
        QCOMPARE(cb->count(), engine_->engineCount());
        QCOMPARE(cb->currentIndex(), 0);
        QCOMPARE(cb->itemText(0), engine_->engine(1).speaker);
        QVERIFY(cb->isEnabled());
        // With speech ready, all five toolbar commands are enabled.
        for (const char* name : {"spbSpeech", "spbPause", "spbStop", "spbSpeechDict", "spbSpeechSetup"})
            QVERIFY2(act(name)->isEnabled(), name);
        QVERIFY(!act("optRead")->isChecked());
        // The empty text primes the chosen engine at start-up.
        QCOMPARE(engine_->spoken, QStringList{QString()});
    }

    void storedActiveEngineIsChosen()
    {
        // The store is written before makeWindow rebuilds the window, so the new window reads
        // ActiveEngine as the third engine's modeId. That engine is combo row 2 and selected
        // engine 3, and its stored Speed of 120 is loaded into prop(3).
        const QString third = engine_->engine(3).modeId;
        auto store = QSettingsSpeechStore::atPath(settings_->locations().registryFile);
        QVERIFY(store.replace({{QStringLiteral("ActiveEngine"), third}},
                              {{third, {{QStringLiteral("Speed"), 120}, {QStringLiteral("Pitch"), 30},
                                        {QStringLiteral("VolLeft"), 100}, {QStringLiteral("VolRight"), 100}}}}));
        makeWindow();
        QCOMPARE(engines()->currentIndex(), 2);
        QCOMPARE(speechCmds()->settings().prop(3)->Speed, 120);
        QCOMPARE(engine_->selected(), 3);
    }

    void speechOffLeavesCommandsDisabled_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("engines");
        // The rows cover speech switched off while engines exist, and speech switched on with no
        // engine at all.
        QTest::newRow("Enable Text to speech off") << false << true;
        QTest::newRow("no engine installed") << true << false;
    }
    void speechOffLeavesCommandsDisabled()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, engines);
        settings_->setBoolean(Settings::Key::EnableTTS, enabled);
        // The factory that setEngineFactory returns is put back right after the window is built,
        // so later tests get the clocked engine again. In the first row previous stays empty and
        // is never used.
        SpeechCommands::EngineFactory previous;
        if (!engines)
            previous = SpeechCommands::setEngineFactory([] { return std::make_unique<NoSpeechEngine>(); });
        makeWindow();
        if (!engines)
            SpeechCommands::setEngineFactory(previous);
        QVERIFY(!speechCmds()->isReady());
        for (const char* name : {"spbSpeech", "spbPause", "spbStop", "spbSpeechDict"})
            QVERIFY2(!act(name)->isEnabled(), name);
        // Only the setup command stays enabled, and the engine combo is empty and disabled.
        QVERIFY(act("spbSpeechSetup")->isEnabled());
        // The bool column named engines hides the member function, hence this->engines().
        QVERIFY(!this->engines()->isEnabled());
        QCOMPARE(this->engines()->count(), 0);
    }

    void tracingSelectsEachSentenceInTurn()
    {
        openWith(QStringLiteral("One. Two? Three"));
        speechCmds()->settings().tracing = true;
        QStringList shown;
        // Each traced signal records what is selected at that moment.
        connect(speechCmds()->reader(), &ReadingController::traced, this, [&] { shown << selected(); });
        act("optRead")->trigger();
        QVERIFY(act("optRead")->isChecked());
        playAll();
        // With tracing on, the text is split after each mark and the leading space stays with the
        // next sentence. The last part, "Three", has no mark and is spoken as well.
        QCOMPARE(spokenTexts(), (QStringList{"One.", " Two?", " Three"}));
        // The final empty entry is one more trace after the last sentence, which leaves nothing
        // selected. Read also unchecks itself at the end.
        QCOMPARE(shown, (QStringList{"One.", " Two?", " Three", ""}));
        QVERIFY(!act("optRead")->isChecked());
        QVERIFY(!dbrOp()->textCursor().hasSelection());
    }

    void selectionIsReadAlone_data()
    {
        QTest::addColumn<bool>("tracing");
        QTest::newRow("without tracing") << false;
        QTest::newRow("with tracing") << true;
    }
    void selectionIsReadAlone()
    {
        QFETCH(bool, tracing);
        openWith(QStringLiteral("One. Two? Three"));
        speechCmds()->settings().tracing = tracing;
        // Characters 5 to 8 are "Two?". They are read alone and are still selected afterwards,
        // whether tracing is on or off.
        selectChars(5, 4);
        act("optRead")->trigger();
        playAll();
        QCOMPARE(spokenTexts(), QStringList{"Two?"});
        QCOMPARE(selected(), QStringLiteral("Two?"));
    }

    void fromTheCaretToTheEnd()
    {
        openWith(QStringLiteral("One. Two? Three"));
        speechCmds()->settings().tracing = false;
        QTextCursor c = dbrOp()->textCursor();
        // With tracing off and the caret at 5, everything from the caret to the end is sent as one
        // text, with no split into sentences.
        c.setPosition(5);
        dbrOp()->setTextCursor(c);
        act("optRead")->trigger();
        playAll();
        QCOMPARE(spokenTexts(), QStringList{"Two? Three"});
    }

    void emptyOrOnlyMarksLeaveReadUp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tracing");
        QTest::newRow("empty") << QString() << false;
        // Text made only of marks gives no sentence to read, even with tracing on.
        QTest::newRow("only marks, tracing") << QStringLiteral(".; !! . ;") << true;
    }
    void emptyOrOnlyMarksLeaveReadUp()
    {
        QFETCH(QString, text);
        QFETCH(bool, tracing);
        openWith(text);
        speechCmds()->settings().tracing = tracing;
        act("optRead")->trigger();
        // Read is already unchecked right after the trigger, without any steps, and nothing was
        // spoken.
        QVERIFY(!act("optRead")->isChecked());
        QVERIFY(spokenTexts().isEmpty());
    }

    void pauseReleasesReadAndResumes()
    {
        openWith(QStringLiteral("One. Two? Three"));
        speechCmds()->settings().tracing = false;
        bool started = false;
        connect(speechCmds()->reader(), &ReadingController::audioStarted, this, [&] { started = true; });
        act("optRead")->trigger();
        // The test waits for audio to start so that the pause falls in the middle of playback.
        stepUntil([&] { return started; });
        // Pause takes the checked state from Read and pauses the engine. A second trigger gives it
        // back and resumes, and the rest then plays to the end, which unchecks Read.
        act("optPause")->trigger();
        QVERIFY(act("optPause")->isChecked());
        QVERIFY(!act("optRead")->isChecked());
        QVERIFY(engine_->isPaused());
        act("optPause")->trigger();
        QVERIFY(!act("optPause")->isChecked());
        QVERIFY(act("optRead")->isChecked());
        QVERIFY(!engine_->isPaused());
        playAll();
        QVERIFY(!act("optRead")->isChecked());
    }

    void stopEndsReading()
    {
        openWith(QStringLiteral("One. Two? Three"));
        speechCmds()->settings().tracing = true;
        QStringList shown;
        connect(speechCmds()->reader(), &ReadingController::traced, this, [&] { shown << selected(); });
        act("optRead")->trigger();
        // Stepping stops once the first sentence has been traced, so "One." is selected when Stop
        // comes.
        stepUntil([&] { return !shown.isEmpty(); });
        act("optPause")->trigger();
        act("optStop")->trigger();
        QVERIFY(!act("optRead")->isChecked());
        QVERIFY(!act("optPause")->isChecked());
        QVERIFY(!engine_->isBusy());
        // Stop clears both commands and the engine's queue. The trace it sends leaves an empty
        // selection, which is the second entry.
        QCOMPARE(shown, (QStringList{"One.", ""}));
    }

    void anotherBranchStopsTracedReading()
    {
        openWith(QStringLiteral("One. Two? Three"));
        speechCmds()->settings().tracing = true;
        act("optRead")->trigger();
        QVERIFY(act("optRead")->isChecked());
        // Node 1 is the "Other" branch. Switching to it ends reading at once, with no steps in
        // between.
        win_->document(1).select(win_->document(1).tree().nodeAt(1));
        QVERIFY(!act("optRead")->isChecked());
        QVERIFY(!engine_->isBusy());
    }

    void doubleClickedWordsOpenTheCorrectionWindow()
    {
        openWith(QStringLiteral("One. Two? Three"));
        speechCmds()->settings().tracing = false;
        act("optRead")->trigger();
        // Position 6 lies inside "Two" (characters 5 to 7). The double click lands at the centre
        // of the caret rectangle there while reading is under way.
        const QRect word = dbrOp()->cursorRect([&] {
            QTextCursor c(dbrOp()->document());
            c.setPosition(6);
            return c;
        }());
        QTest::mouseDClick(dbrOp()->viewport(), Qt::LeftButton, {}, word.center());
        QCoreApplication::processEvents();
        playAll();
        TfrmCorrTTS* corr = speechCmds()->corrections();
        QVERIFY(corr->isVisible());
        // The correction window holds exactly one entry, "Two=Two", built from the clicked word.
        QCOMPARE(corr->entries().size(), 1);
        QCOMPARE(corr->entries().at(0).text, QStringLiteral("Two=Two"));
        corr->close();
    }

    void speechSetupOpensTheReaderPage()
    {
        QString page;
        int items = -1;
        bool enable = false;
        // The setup dialog is modal, so the trigger below blocks until it closes. The zero-delay
        // timer runs inside the dialog's event loop, records its state and rejects it, and the
        // values are compared after the trigger returns.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<TfrmSetup*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            page = dialog->findChild<QTabWidget*>("PageControl1")->currentWidget()->objectName();
            items = dialog->readerPage()->findChild<QComboBox*>("cbEngines")->count();
            enable = dialog->readerPage()->findChild<QCheckBox*>("cbEnableTTS")->isChecked();
            dialog->reject();
        });
        act("spbSpeechSetup")->trigger();
        QCOMPARE(page, QStringLiteral("tsReader"));
        QCOMPARE(items, engine_->engineCount());
        QVERIFY(enable);
    }

    void enableTtsIsTheSetting()
    {
        // The dialog is built directly, with no event loop.
        TfrmSetup dialog(*settings_, FileAssociation::Places::native(), win_.get(), speechCmds());
        auto* box = dialog.readerPage()->findChild<QCheckBox*>("cbEnableTTS");
        QVERIFY(box->isEnabled());
        box->click();
        // Clicking the box writes EnableTTS at once, before the dialog is accepted, and shows one
        // message through the prompts.
        QVERIFY(!settings_->boolean(Settings::Key::EnableTTS));
        QCOMPARE(prompts_->messages.size(), 1);
        // Speech goes on working until the next start.
        QVERIFY(act("spbSpeech")->isEnabled());
        box->click();
        QVERIFY(settings_->boolean(Settings::Key::EnableTTS));
        // The third click sets the setting off again, and reject then puts back the value it had
        // when the dialog opened.
        box->click();
        dialog.reject();
        QVERIFY(settings_->boolean(Settings::Key::EnableTTS));
    }

    void pageAppliesAndCancelPutsBack()
    {
        const int before = speechCmds()->settings().prop(1)->Speed;
        {
            TfrmSetup dialog(*settings_, FileAssociation::Places::native(), win_.get(), speechCmds());
            dialog.showPage(QStringLiteral("tsReader"));
            auto* speed = dialog.readerPage()->findChild<QSlider*>("tbSpeed");
            QCOMPARE(speed->value(), before);
            speed->setValue(300);
            // Apply writes the new Speed straight away, and reject afterwards restores the earlier
            // value.
            dialog.readerPage()->findChild<QPushButton*>("bbSpeechApply")->click();
            QCOMPARE(speechCmds()->settings().prop(1)->Speed, 300);
            dialog.reject();
        }
        QCOMPARE(speechCmds()->settings().prop(1)->Speed, before);
        TfrmSetup dialog(*settings_, FileAssociation::Places::native(), win_.get(), speechCmds());
        dialog.readerPage()->findChild<QSlider*>("tbSpeed")->setValue(250);
        dialog.readerPage()->findChild<QPushButton*>("bbSpeechApply")->click();
        // A value that was applied and then accepted is kept.
        dialog.accept();
        QCOMPARE(speechCmds()->settings().prop(1)->Speed, 250);
    }

    void settingsWrittenAtExit()
    {
        engines()->setCurrentIndex(1);
        // Combo row 1 is engine 2, and cbEnginesChange is called directly alongside the row
        // change.
        speechCmds()->cbEnginesChange(1);
        const QString second = engine_->engine(2).modeId;
        const int count = engine_->engineCount();
        // The queued No answers any question asked while the window closes.
        prompts_->answers.enqueue(Answer::No);
        win_->close();
        QSettings stored(settings_->locations().registryFile, QSettings::NativeFormat);
        stored.beginGroup(QStringLiteral("TTS"));
        QCOMPARE(stored.value(QStringLiteral("ActiveEngine")).toString(), second);
        // Under TTS each engine has its own group, so the number of child groups equals the engine
        // count.
        QCOMPARE(stored.childGroups().size(), count);
        stored.beginGroup(second);
        QCOMPARE(stored.value(QStringLiteral("Speed")).toInt(), 175);
    }
};

QTEST_MAIN(TestSpeech)
#include "test_speech.moc"
