// Speech settings in the "TTS" group: first start, saving, engines that
// come and go, names in any case.
#include "speech/QSettingsSpeechStore.h"
#include "speech/SpeechSettings.h"
#include "FakeEngine.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace folian::speech;
using folian::test::FakeEngine;

namespace {

// The four numbers are Speed, Pitch, VolLeft and VolRight, in that order. The saved keys below
// show this: Anna's Speed is 150 and VolRight 80.
const FakeEngine::Voice kAnna{"Anna", {150, 40, 90, 80}};
const FakeEngine::Voice kBoris{"Boris", {200, 60, 70, 75}};
const FakeEngine::Voice kCarl{"Carl", {100, 50, 100, 100}};

} // namespace

class TestSpeechSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Each test uses the same INI file in the temporary directory.
    QString file() const { return dir_.filePath(QStringLiteral("registry.conf")); }
    // Each call builds a new store bound to that file.
    QSettingsSpeechStore store() const { return QSettingsSpeechStore::atPath(file()); }

private Q_SLOTS:
    // Removing the file before each test makes every test begin as a first start.
    void init() { QFile::remove(file()); }

    void firstStartWithTwoEngines()
    {
        FakeEngine engine({kAnna, kBoris});
        auto st = store();
        QVERIFY(!st.exists());
        const SpeechSettings s = SpeechSettings::load(st, engine);
        // With no file, the first engine is chosen (engines count from 1). Each engine's values
        // are its own defaults.
        QCOMPARE(s.chosen, 1);
        QCOMPARE(s.engines.size(), 2);
        QCOMPARE(s.engines[0], (TSpeechProp{"Anna", 150, 40, 90, 80}));
        QCOMPARE(s.engines[1], (TSpeechProp{"Boris", 200, 60, 70, 75}));
        QVERIFY(!s.tracing);
        QVERIFY(!s.visualization);

        // Saving writes the named active engine and one TTS/<name> group per engine. VisualWidth
        // is written even while visualization is off.
        QVERIFY(s.save(st, QStringLiteral("Boris")));
        QSettings raw(file(), QSettings::IniFormat);
        QCOMPARE(raw.value("TTS/ActiveEngine").toString(), QStringLiteral("Boris"));
        QCOMPARE(raw.value("TTS/Anna/Speed").toInt(), 150);
        QCOMPARE(raw.value("TTS/Anna/VolRight").toInt(), 80);
        QCOMPARE(raw.value("TTS/Boris/Pitch").toInt(), 60);
        QCOMPARE(raw.value("TTS/Boris/VolLeft").toInt(), 70);
        QCOMPARE(raw.value("TTS/Tracing").toBool(), false);
        QVERIFY(raw.contains("TTS/VisualWidth"));
    }

    void storedValuesAndChoiceComeBack()
    {
        FakeEngine engine({kAnna, kBoris});
        auto st = store();
        SpeechSettings s = SpeechSettings::load(st, engine);
        s.engines[1].Speed = 333;
        s.tracing = true;
        s.visualization = true;
        s.visualBounds = QRect(10, 20, 300, 40);
        QVERIFY(s.save(st, QStringLiteral("Boris")));

        const SpeechSettings again = SpeechSettings::load(st, engine);
        // Boris is the second engine, so the saved name comes back as chosen = 2.
        QCOMPARE(again.chosen, 2);
        QCOMPARE(again.engines[1].Speed, 333);
        QVERIFY(again.tracing);
        QVERIFY(again.visualization);
        QCOMPARE(again.visualBounds, QRect(10, 20, 300, 40));
    }

    void enginesComeAndGo()
    {
        auto st = store();
        {
            FakeEngine engine({kAnna, kBoris});
            SpeechSettings s = SpeechSettings::load(st, engine);
            // Anna's changed speed must survive a load against a different engine list.
            s.engines[0].Speed = 111;
            QVERIFY(s.save(st, QStringLiteral("Anna")));
        }
        // Boris removed, Carl installed.
        FakeEngine engine({kAnna, kCarl});
        SpeechSettings s = SpeechSettings::load(st, engine);
        QCOMPARE(s.engines[0].Speed, 111);
        // Carl was never saved, so it gets its defaults. Saving keeps groups only for installed
        // engines, which drops Boris.
        QCOMPARE(s.engines[1], (TSpeechProp{"Carl", 100, 50, 100, 100}));
        QVERIFY(s.save(st, QStringLiteral("Anna")));
        QSettings raw(file(), QSettings::IniFormat);
        raw.beginGroup("TTS");
        QCOMPARE(raw.childGroups(), (QStringList{"Anna", "Carl"}));
    }

    void activeEngineWithoutItsSubKeyIsNotChosen()
    {
        {
            // ActiveEngine names Boris, but there is no TTS/Boris group.
            QSettings raw(file(), QSettings::IniFormat);
            raw.setValue("TTS/ActiveEngine", "Boris");
            raw.setValue("TTS/Anna/Speed", 120);
        }
        FakeEngine engine({kAnna, kBoris});
        const SpeechSettings s = SpeechSettings::load(store(), engine);
        // An ActiveEngine with no group of its own falls back to the first engine.
        QCOMPARE(s.chosen, 1);
        QCOMPARE(s.engines[0].Speed, 120);
        QCOMPARE(s.engines[0].Pitch, 40); // missing values: the engine's own
        QCOMPARE(s.engines[1].Speed, 200);
    }

    void namesIgnoreCase()
    {
        {
            QSettings raw(file(), QSettings::IniFormat);
            // Keys and the engine name are matched ignoring case: "BORIS" selects engine 2 and
            // "true" turns tracing on.
            raw.setValue("tts/activeengine", "BORIS");
            raw.setValue("tts/TRACING", "true");
            raw.setValue("tts/boris/speed", 250);
        }
        FakeEngine engine({kAnna, kBoris});
        auto st = store();
        const SpeechSettings s = SpeechSettings::load(st, engine);
        QCOMPARE(s.chosen, 2);
        QCOMPARE(s.engines[1].Speed, 250);
        QVERIFY(s.tracing);
        // Saving leaves one group, in its own spelling.
        QVERIFY(s.save(st, QStringLiteral("Boris")));
        QSettings raw(file(), QSettings::IniFormat);
        // After saving, the lower-case "tts" group is gone and only "TTS" remains.
        QCOMPARE(raw.childGroups(), QStringList{"TTS"});
    }

    void malformedValuesFallBack()
    {
        {
            QSettings raw(file(), QSettings::IniFormat);
            // Unreadable values fall back to their defaults: tracing off, default width, and
            // Anna's own speed of 150.
            raw.setValue("TTS/Tracing", "perhaps");
            raw.setValue("TTS/VisualWidth", "wide");
            raw.setValue("TTS/Anna/Speed", "fast");
            raw.setValue("TTS/Anna/Pitch", 99999);
        }
        FakeEngine engine({kAnna});
        const SpeechSettings s = SpeechSettings::load(store(), engine);
        QVERIFY(!s.tracing);
        QCOMPARE(s.visualBounds.width(), SpeechSettings().visualBounds.width());
        QCOMPARE(s.engines[0].Speed, 150);
        // 99999 comes back as 500, the top of the fake engine's pitch range as this expectation
        // shows.
        QCOMPARE(s.engines[0].Pitch, 500); // brought into the engine's range
    }

    void nothingIsSavedWithoutEngines()
    {
        // With no engines installed, nothing can be chosen, so chosen is 0.
        FakeEngine engine({});
        auto st = store();
        const SpeechSettings s = SpeechSettings::load(st, engine);
        QCOMPARE(s.chosen, 0);
        // Save reports success but creates no file.
        QVERIFY(s.save(st, QString()));
        QVERIFY(!st.exists());
    }
};

QTEST_GUILESS_MAIN(TestSpeechSettings)
#include "tst_speech_settings.moc"
