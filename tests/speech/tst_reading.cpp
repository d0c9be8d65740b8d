// Reading aloud with the real espeak-ng engine synthesising to memory and
// playing on a clock the test moves.
#include "SpeechTestSupport.h"

#include "speech/ReadingController.h"
#include "speech/SpeechSettings.h"

#include <QSignalSpy>
#include <QTest>

using namespace folian::speech;
using folian::test::ClockedEspeak;
using folian::test::FakeTextSource;
using folian::test::RecordingEngine;

class TestReading : public QObject {
    Q_OBJECT

    struct Rig {
        // Members are built in declaration order. The espeak engine exists before RecordingEngine
        // wraps it, and both exist before the reader that uses them.
        ClockedEspeak espeak;
        RecordingEngine engine{espeak.engine};
        SpeechSettings settings;
        // The reader works on this same settings object. engineChangeStopsReading sees
        // changeEngine write rig.settings.chosen, and a change to chosen after construction picks
        // the engine for the next read.
        ReadingController reader{engine, settings};
        explicit Rig(bool tracing)
        {
            // The settings start from the engine's own defaults, then switch to the US English
            // voice.
            settings = SpeechSettings::defaultsFor(engine);
            settings.chosen = espeak.engine.engineByModeId(QStringLiteral("espeak.gmw.en-US"));
            settings.tracing = tracing;
            reader.startUp();
            // Emptying spoken after startUp means each test compares only the texts its own read
            // produced.
            engine.spoken.clear();
        }
    };

private Q_SLOTS:
    // Every test needs a working espeak-ng, so the whole run fails early if the engine is
    // unavailable.
    void initTestCase()
    {
        ClockedEspeak e;
        if (!e.engine.isAvailable())
            QFAIL("espeak-ng could not start (is espeak-ng-data installed?)");
    }

    void tracingReadsSentenceBySentence()
    {
        Rig rig(true);
        FakeTextSource text(QStringLiteral("One. Two? Three"));
        QSignalSpy stopped(&rig.reader, &ReadingController::audioStopped);
        QVERIFY(rig.reader.read(text));
        QVERIFY(rig.reader.isReading());
        rig.espeak.playAll();
        // Tracing sends one sentence at a time, each keeping its leading space. The shown ranges
        // are start and length, so " Two?" is {4, 5}, and the final {9, 0} empties the selection
        // at the last sentence's start.
        QCOMPARE(rig.engine.spoken, (QStringList{"One.", " Two?", " Three"}));
        // Each sentence selected while heard, then the selection cleared.
        QCOMPARE(text.shown, (QList<TextRange>{{0, 4}, {4, 5}, {9, 6}, {9, 0}}));
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!rig.reader.isActive());
    }

    void tracingStartsAtTheCaret()
    {
        Rig rig(true);
        // Caret 5 is the "T" of "Two?", so reading begins there without the preceding space.
        FakeTextSource text(QStringLiteral("One. Two? Three"), 5);
        QVERIFY(rig.reader.read(text));
        rig.espeak.playAll();
        QCOMPARE(rig.engine.spoken, (QStringList{"Two?", " Three"}));
    }

    void selectionIsReadAlone_data()
    {
        QTest::addColumn<bool>("tracing");
        QTest::newRow("tracing") << true;
        QTest::newRow("no tracing") << false;
    }
    void selectionIsReadAlone()
    {
        QFETCH(bool, tracing);
        Rig rig(tracing);
        // The selection {5, 3} covers "Two", and only it is spoken. Nothing is shown even when
        // tracing.
        FakeTextSource text(QStringLiteral("One. Two? Three"), 0, {5, 3});
        QVERIFY(rig.reader.read(text));
        rig.espeak.playAll();
        // Without tracing, the whole rest of the text from the caret goes to the engine as a
        // single text.
        QCOMPARE(rig.engine.spoken, QStringList{"Two"});
        QVERIFY(text.shown.isEmpty());
    }

    void withoutTracingTheRestIsReadAtOnce()
    {
        Rig rig(false);
        FakeTextSource text(QStringLiteral("One. Two? Three"), 5);
        QVERIFY(rig.reader.read(text));
        rig.espeak.playAll();
        QCOMPARE(rig.engine.spoken, QStringList{"Two? Three"});
    }

    void onlyMarksReadNothing()
    {
        Rig rig(true);
        // Only punctuation and spaces: there is no sentence with words, so read refuses.
        // readingChanged ends false and no audio ever starts.
        FakeTextSource text(QStringLiteral(". ;! .. ;  !"));
        QSignalSpy reading(&rig.reader, &ReadingController::readingChanged);
        QSignalSpy started(&rig.engine, &SpeechEngine::audioStarted);
        QVERIFY(!rig.reader.read(text));
        QVERIFY(rig.engine.spoken.isEmpty());
        QVERIFY(!rig.reader.isActive());
        QCOMPARE(reading.last().first().toBool(), false);
        rig.espeak.playAll();
        QCOMPARE(started.count(), 0);
    }

    void emptyDescriptionLeavesTheButtonUp()
    {
        Rig rig(false);
        FakeTextSource text(QString{});
        QSignalSpy reading(&rig.reader, &ReadingController::readingChanged);
        QVERIFY(!rig.reader.read(text));
        // The empty text brings exactly one readingChanged(false), and no true before it.
        QCOMPARE(reading.count(), 1);
        QCOMPARE(reading.first().first().toBool(), false);
    }

    void pauseThenResume()
    {
        Rig rig(false);
        FakeTextSource text(QStringLiteral("This sentence is long enough to be paused in the middle of it."));
        QSignalSpy stopped(&rig.engine, &SpeechEngine::audioStopped);
        QVERIFY(rig.reader.read(text));
        // Waiting for queued bytes means the 300 ms advance really plays audio, so playedBytes
        // moves.
        rig.espeak.waitUntil([&] { return rig.espeak.engine.player().bytesAhead() > 0; });
        rig.espeak.clock->advance(300);
        const qint64 before = rig.espeak.clock->playedBytes();
        QVERIFY(before > 0);

        rig.reader.setPaused(true);
        QVERIFY(rig.reader.isPaused());
        QVERIFY(!rig.reader.isReading()); // Pause releases Read
        // Two seconds of clock while paused must not move playedBytes or end the audio.
        for (int i = 0; i < 20; ++i)
            rig.espeak.clock->advance(100);
        QCOMPARE(rig.espeak.clock->playedBytes(), before);
        QCOMPARE(stopped.count(), 0);

        // Resuming turns Read back on and plays the rest, with one audio stop at the end.
        rig.reader.setPaused(false);
        QVERIFY(rig.reader.isReading());
        rig.espeak.playAll();
        QVERIFY(rig.espeak.clock->playedBytes() > before);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!rig.reader.isActive());
    }

    void stopGivesOneAudioStop()
    {
        Rig rig(true);
        FakeTextSource text(QStringLiteral("First sentence here. Second one follows. Third comes last."));
        QSignalSpy engineStops(&rig.engine, &SpeechEngine::audioStopped);
        QSignalSpy readerStops(&rig.reader, &ReadingController::audioStopped);
        QVERIFY(rig.reader.read(text));
        rig.espeak.waitUntil([&] { return rig.espeak.engine.player().bytesAhead() > 0; });
        // Stop comes 200 ms into the first sentence. Later clock steps must bring no second stop
        // from either the engine or the reader.
        rig.espeak.clock->advance(200);
        rig.reader.stop();
        QVERIFY(!rig.reader.isActive());
        rig.espeak.playAll();
        for (int i = 0; i < 10; ++i)
            rig.espeak.clock->advance(100);
        // The engine's stop and the reader's stop each arrive once.
        QCOMPARE(engineStops.count(), 1);
        QCOMPARE(readerStops.count(), 1);
        // The selection is cleared where the last traced sentence began.
        QCOMPARE(text.shown.last(), (TextRange{0, 0}));
    }

    void resetGivesOneAudioStop()
    {
        ClockedEspeak e;
        // Engine 1 is used here whatever its language; only the audio events matter.
        e.engine.select(1);
        QSignalSpy starts(&e.engine, &SpeechEngine::audioStarted);
        QSignalSpy stops(&e.engine, &SpeechEngine::audioStopped);
        e.engine.speak(QStringLiteral("Some words to say. And some more words after them."));
        e.waitUntil([&] { return starts.count() == 1; });
        e.clock->advance(100);
        // Reset while audio plays gives exactly one stop. The second reset has nothing to end and
        // gives none.
        e.engine.resetAudio();
        QCOMPARE(stops.count(), 1);
        e.engine.resetAudio();
        QCOMPARE(stops.count(), 1); // nothing was playing any more
        // After the worker has finished, two more seconds of clock must produce no further stop
        // and leave the engine idle.
        e.waitForWorker();
        for (int i = 0; i < 20; ++i)
            e.clock->advance(100);
        QCOMPARE(stops.count(), 1);
        QVERIFY(!e.engine.isBusy());
    }

    void resetBeforeTheAudioStartsGivesNoEvents()
    {
        ClockedEspeak e;
        e.engine.select(1);
        QSignalSpy starts(&e.engine, &SpeechEngine::audioStarted);
        QSignalSpy stops(&e.engine, &SpeechEngine::audioStopped);
        e.engine.speak(QStringLiteral("Some words to say."));
        // Reset comes before any audio is heard.
        e.engine.resetAudio();
        // Worker and clock alternate for 2 s, so any audio finished late would be played. Neither
        // a start nor a stop may result.
        for (int i = 0; i < 20; ++i) {
            e.waitForWorker();
            e.clock->advance(100);
        }
        QCOMPARE(starts.count(), 0);
        QCOMPARE(stops.count(), 0);
        QVERIFY(!e.engine.isBusy());
    }

    void readingAgainWhileReadingRestarts()
    {
        Rig rig(false);
        FakeTextSource first(QStringLiteral("A first text that is being read."));
        FakeTextSource second(QStringLiteral("Another."));
        QSignalSpy readerStops(&rig.reader, &ReadingController::audioStopped);
        QVERIFY(rig.reader.read(first));
        rig.espeak.waitUntil([&] { return rig.espeak.engine.player().bytesAhead() > 0; });
        rig.espeak.clock->advance(100);
        // Reading a second text while the first plays resets the audio. Both texts reach the
        // engine, and the reader reports a single audio stop.
        QVERIFY(rig.reader.read(second));
        QVERIFY(rig.reader.isReading()); // the restart's reset does not end the new reading
        rig.espeak.playAll();
        QCOMPARE(rig.engine.spoken, (QStringList{"A first text that is being read.", "Another."}));
        QCOMPARE(readerStops.count(), 1);
    }

    void engineChangeStopsReading()
    {
        Rig rig(false);
        FakeTextSource text(QStringLiteral("Something to read for a while."));
        QVERIFY(rig.reader.read(text));
        // Changing the engine ends the reading and stores the new choice. It also selects that
        // engine.
        rig.reader.changeEngine(2);
        QVERIFY(!rig.reader.isActive());
        QCOMPARE(rig.settings.chosen, 2);
        QCOMPARE(rig.engine.selected(), 2);
    }

    void branchChangeStopsOnlyTracedReading_data()
    {
        QTest::addColumn<bool>("tracing");
        QTest::addColumn<bool>("stillReading");
        QTest::newRow("tracing") << true << false;
        QTest::newRow("no tracing") << false << true;
    }
    void branchChangeStopsOnlyTracedReading()
    {
        QFETCH(bool, tracing);
        QFETCH(bool, stillReading);
        Rig rig(tracing);
        FakeTextSource text(QStringLiteral("One sentence. And another one."));
        QVERIFY(rig.reader.read(text));
        // A branch change stops only traced reading, and untraced reading goes on. The final stop
        // ends either case.
        rig.reader.branchChanged();
        QCOMPARE(rig.reader.isReading(), stillReading);
        rig.reader.stop();
    }

    void russianEnginesAskForTheRussianLayout_data()
    {
        QTest::addColumn<QString>("modeId");
        QTest::addColumn<QList<int>>("switches");
        // 0x0419 is 1049, the id languageIds expects for "ru". The English voice asks for no
        // layout at all.
        QTest::newRow("Russian") << "espeak.zle.ru" << QList<int>{0x0419};
        QTest::newRow("English") << "espeak.gmw.en-US" << QList<int>{};
    }
    void russianEnginesAskForTheRussianLayout()
    {
        QFETCH(QString, modeId);
        QFETCH(QList<int>, switches);
        struct Switcher final : KeyboardLayoutSwitcher {
            QList<int> asked;
            bool switchTo(int id) override
            {
                asked << id;
                return false; // no such layout here: reading goes on regardless
            }
        } switcher;
        Rig rig(false);
        rig.reader.setKeyboardSwitcher(&switcher);
        // The engine is chosen after the Rig is built, and read uses this later choice.
        rig.settings.chosen = rig.espeak.engine.engineByModeId(modeId);
        FakeTextSource text(QStringLiteral("Da."));
        QVERIFY(rig.reader.read(text));
        // The switch is requested once per read. Its false result does not stop the text being
        // spoken.
        QCOMPARE(switcher.asked, switches);
        rig.espeak.playAll();
        QCOMPARE(rig.engine.spoken, QStringList{"Da."});
    }

    void longTextStartsAfterItsFirstPiece()
    {
        ClockedEspeak e;
        e.engine.select(e.engine.engineByModeId(QStringLiteral("espeak.gmw.en-US")));
        QString text;
        // About 3,150 copies of the 65-character sentence reach 200 KB.
        while (text.size() < 200 * 1024)
            text += QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank. ");
        QSignalSpy started(&e.engine, &SpeechEngine::audioStarted);
        e.engine.speak(text);
        // Audio must start once the first piece is ready, not after the whole text is synthesised.
        e.waitUntil([&] { return started.count() == 1; });
        // 200 KB is hours of speech; what is ready when it starts is a few seconds.
        QVERIFY2(e.engine.player().bytesAhead() < bytesForMs(30000),
                 QByteArray::number(e.engine.player().bytesAhead()).constData());
        // Synthesis keeps a few seconds ahead as the clock runs.
        for (int i = 0; i < 100; ++i) {
            // Waiting for the worker before each of the 100 clock steps lets synthesis run ahead
            // over the 10 s of clock.
            e.waitForWorker();
            e.clock->advance(100);
        }
        // Afterwards more than 3 s is queued, yet less than 40 s. Synthesis refills the buffer
        // without rendering everything.
        e.waitUntil([&] { return e.engine.player().bytesAhead() > bytesForMs(3000); });
        QVERIFY(e.engine.player().bytesAhead() < bytesForMs(40000));
        // Reset ends the worker's long synthesis before the engine is destroyed.
        e.engine.resetAudio();
    }
};

QTEST_GUILESS_MAIN(TestReading)
#include "tst_reading.moc"
