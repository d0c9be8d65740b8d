// The espeak-ng engine and the player: voices as engines, the voice values
// heard in the samples, and the order of the audio events on a manual clock.
#include "SpeechTestSupport.h"

#include "speech/LanguageIds.h"
#include "speech/Player.h"
#include "speech/TextPieces.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

using namespace folian::speech;
using folian::test::ClockedEspeak;

namespace {

// Peak of one channel (0 left, 1 right) of stereo samples.
int peak(const QByteArray& stereo, int channel)
{
    int p = 0;
    // Stopping at i + 1 < size means a trailing odd byte is never read as half a sample.
    for (qsizetype i = channel * 2; i + 1 < stereo.size(); i += 4) {
        qint16 s;
        // memcpy reads the sample in host byte order without needing the byte array to be aligned.
        std::memcpy(&s, stereo.constData() + i, 2);
        p = std::max(p, std::abs(int(s)));
    }
    return p;
}

// Renders the text synchronously through renderTo and joins every chunk handed to the callback.
// The result is the whole of the engine's audio for k at its current values.
QByteArray render(EspeakEngine& e, int k, const QString& text)
{
    QByteArray all;
    e.renderTo(k, text, [&](const QByteArray& pcm) {
        all += pcm;
        return true;
    });
    return all;
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Engines are numbered from 1 to engineCount. Each engine's mode id must be free of path
    // separators and unique even when case is ignored.
    void voicesAreEnginesWithStableModeIds()
    {
        ClockedEspeak e;
        QVERIFY(e.engine.engineCount() > 100);
        QSet<QString> ids;
        for (int k = 1; k <= e.engine.engineCount(); ++k) {
            const EngineInfo info = e.engine.engine(k);
            QVERIFY2(!info.modeId.contains(u'/') && !info.modeId.contains(u'\\'), qPrintable(info.modeId));
            QVERIFY(!info.modeId.startsWith(QStringLiteral("espeak.mb.")));
            QVERIFY(!info.speaker.isEmpty());
            // Ids are stored in lower case, so two mode ids differing only in case would merge.
            // The size check below would then fail.
            ids.insert(info.modeId.toLower());
        }
        QCOMPARE(ids.size(), e.engine.engineCount());
        const int us = e.engine.engineByModeId(QStringLiteral("espeak.gmw.en-US"));
        QVERIFY(us > 0);
        QCOMPARE(e.engine.engine(us).speaker, QStringLiteral("English (America)"));
        QCOMPARE(e.engine.engine(us).languageId, 1033);
        QCOMPARE(e.engine.engine(us).dialect, QStringLiteral("en-us"));
        // English voices come with a female and a male variant.
        const int female = e.engine.engineByModeId(QStringLiteral("espeak.gmw.en-US+f2"));
        QVERIFY(female > 0);
        QCOMPARE(e.engine.engine(female).gender, 2);
        // The upper-case spelling is still found, so lookup by mode id ignores case.
        QVERIFY(e.engine.engineByModeId(QStringLiteral("ESPEAK.GMW.EN-US+M3")) > 0);
        const int ru = e.engine.engineByModeId(QStringLiteral("espeak.zle.ru"));
        QVERIFY(ru > 0);
        QCOMPARE(e.engine.engine(ru).languageId, LanguageRussian);
    }

    void rangesAndDefaults()
    {
        ClockedEspeak e;
        e.engine.select(1);
        // Speed is checked against 80..450 with a default of 175. The other defaults are read
        // straight after select.
        QCOMPARE(e.engine.range(Param::Speed).min, 80);
        QCOMPARE(e.engine.range(Param::Speed).max, 450);
        QCOMPARE(e.engine.value(Param::Speed), 175);
        QCOMPARE(e.engine.value(Param::Pitch), 50);
        QCOMPARE(e.engine.value(Param::VolumeLeft), 100);
        // 10 is below the minimum and comes back as 80. Likewise a volume of 500 comes back as
        // 100.
        e.engine.setValue(Param::Speed, 10);
        QCOMPARE(e.engine.value(Param::Speed), 80); // clamped: the library does not
        e.engine.setValue(Param::VolumeRight, 500);
        QCOMPARE(e.engine.value(Param::VolumeRight), 100);
        // Selecting another engine throws away the clamped Speed value set above.
        e.engine.select(2);
        QCOMPARE(e.engine.value(Param::Speed), 175); // selecting gives the defaults
    }

    void valuesAreHeardInTheSamples()
    {
        ClockedEspeak e;
        const int k = e.engine.engineByModeId(QStringLiteral("espeak.gmw.en-US"));
        const QString text = QStringLiteral("Reading a sentence aloud at some speed.");
        e.engine.select(k);
        const QByteArray normal = render(e.engine, k, text);
        QVERIFY(peak(normal, 0) > 1000);
        // At default volumes both channels carry the same signal, to within one unit of peak.
        QVERIFY(std::abs(peak(normal, 0) - peak(normal, 1)) < 2);

        e.engine.setValue(Param::Speed, 350);
        const QByteArray fast = render(e.engine, k, text);
        // Speed 350 is twice the default 175, so the audio must shrink to less than three quarters
        // of its length.
        QVERIFY2(fast.size() < normal.size() * 3 / 4, "a higher speed gives shorter audio");

        // Selecting again restores Speed 175, so only the volumes differ from the normal
        // rendering.
        e.engine.select(k);
        e.engine.setValue(Param::VolumeLeft, 0);
        e.engine.setValue(Param::VolumeRight, 50);
        const QByteArray right = render(e.engine, k, text);
        QCOMPARE(peak(right, 0), 0);
        // The right peak must be about half the normal one, within 10%. For example, a normal peak
        // of 8000 allows 3200 to 4800.
        QVERIFY(std::abs(peak(right, 1) - peak(normal, 1) / 2) < peak(normal, 1) / 10);
    }

    void lexiconIsAppliedBeforeSynthesis()
    {
        ClockedEspeak e;
        const int k = e.engine.engineByModeId(QStringLiteral("espeak.gmw.en-US"));
        e.engine.select(k);
        const QByteArray plain = render(e.engine, k, QStringLiteral("Go"));
        // The pair is given as "go" but the text says "GO", so replacement ignores case. The long
        // phrase must more than double the audio.
        e.engine.lexicon().setPairs({{QStringLiteral("go"), QStringLiteral("gone far away into the distance")}});
        const QByteArray replaced = render(e.engine, k, QStringLiteral("GO"));
        QVERIFY(replaced.size() > plain.size() * 2);
        e.engine.lexicon().setPairs({});
    }

    void eventsOnTheManualClock()
    {
        ClockedEspeak e;
        const int k = e.engine.engineByModeId(QStringLiteral("espeak.gmw.en-US"));
        e.engine.select(k);
        // The byte size of "First." alone is the yardstick for having all of the first text queued
        // in the player.
        const qint64 firstBytes = render(e.engine, k, QStringLiteral("First.")).size();
        QStringList events;
        connect(&e.engine, &SpeechEngine::audioStarted, this, [&] { events << "start"; });
        connect(&e.engine, &SpeechEngine::audioStopped, this, [&] { events << "stop"; });
        connect(&e.engine, &SpeechEngine::textDataStarted, this, [&](int u) { events << "text" + QString::number(u); });
        // Both texts are queued before any audio is heard. Their returned ids tag the
        // textDataStarted events.
        const int a = e.engine.speak(QStringLiteral("First."));
        const int b = e.engine.speak(QStringLiteral("Second."));
        // The first event arrives with audio start, and the first text's marker comes with it.
        e.waitUntil([&] { return !events.isEmpty(); });
        QCOMPARE(events, (QStringList{"start", "text" + QString::number(a)}));
        // The second text begins only when the first has been heard, however
        // far synthesis has run ahead (here: all of the first).
        e.waitUntil([&] { return e.engine.player().bytesAhead() >= firstBytes; });
        // Only 200 ms are played, too little to finish "First.", so the second text's event must
        // still be pending.
        e.clock->advance(200);
        // No event may fire while the first text is still playing, even with all its bytes queued.
        QCOMPARE(events.size(), 2);
        e.playAll(50);
        QCOMPARE(events, (QStringList{"start", "text" + QString::number(a), "text" + QString::number(b), "stop"}));
    }

    void realTimeRunOnTheNullOutput()
    {
        EspeakEngine engine(std::make_unique<NullOutput>());
        engine.select(engine.engineByModeId(QStringLiteral("espeak.gmw.en-US")));
        QSignalSpy started(&engine, &SpeechEngine::audioStarted);
        QSignalSpy text(&engine, &SpeechEngine::textDataStarted);
        QSignalSpy stopped(&engine, &SpeechEngine::audioStopped);
        QSignalSpy levels(&engine, &SpeechEngine::level);
        engine.speak(QStringLiteral("Hello."));
        while (stopped.isEmpty()) // as long as it takes: the output plays in real time
            stopped.wait();
        QCOMPARE(started.count(), 1);
        QCOMPARE(text.count(), 1);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!engine.isBusy());
        int loudest = 0;
        // Each level emission carries one int. The loudest must be above 5, and the last must be 0
        // once audio stops.
        for (const auto& l : levels)
            loudest = std::max(loudest, l.first().toInt());
        QVERIFY(loudest > 5);
        QCOMPARE(levels.last().first().toInt(), 0);
    }

    void playerFiresMarksAtTheirPlace()
    {
        auto out = std::make_unique<ManualOutput>();
        ManualOutput* clock = out.get();
        Player player(std::move(out));
        QList<int> marks;
        int stops = 0;
        connect(&player, &Player::marked, this, [&](int t) { marks << t; });
        connect(&player, &Player::stopped, this, [&] { ++stops; });
        player.setExpectingMore(true);
        // With nothing queued the mark fires inside addMark, before it returns.
        player.addMark(1); // nothing in front: at once
        QCOMPARE(marks, QList<int>{1});
        // This is 100 ms of silence. Mark 2 sits at its end, so 50 ms is too early and 50 + 60 =
        // 110 ms passes it.
        player.append(QByteArray(int(bytesForMs(100)), '\0'));
        player.addMark(2);
        clock->advance(50);
        QCOMPARE(marks, QList<int>{1});
        clock->advance(60);
        QCOMPARE(marks, (QList<int>{1, 2}));
        // Draining the queue emits no stop while setExpectingMore(true) is in force. Switching it
        // off on an empty queue emits the stop at once.
        QCOMPARE(stops, 0); // more is expected
        player.setExpectingMore(false);
        QCOMPARE(stops, 1);

        // Paused, the clock does not move the player.
        player.append(QByteArray(int(bytesForMs(100)), '\0'));
        // Mark 3 lies 100 ms in. The 500 ms advance while paused leaves it unfired, and 200 ms
        // after resume passes it and drains the queue.
        player.addMark(3);
        player.pause();
        clock->advance(500);
        QCOMPARE(marks.size(), 2);
        player.resume();
        clock->advance(200);
        QCOMPARE(marks.last(), 3);
        QCOMPARE(stops, 2);
        // Reset after the player has already stopped adds no stop.
        player.reset();
        QCOMPARE(stops, 2); // nothing was active
    }

    void piecesCutAtSentenceEnds()
    {
        // Pieces end at sentence marks, and the following space opens the next piece. The first
        // piece is 8 characters, the second 17.
        TextPieces p(QStringLiteral("One two. Three four five. Six"), 12, 20);
        QCOMPARE(p.next(), QStringLiteral("One two."));
        QCOMPARE(p.next(), QStringLiteral(" Three four five."));
        QCOMPARE(p.next(), QStringLiteral(" Six"));
        QVERIFY(p.atEnd());
        // With no sentence end in reach, the cut falls just after the last space, giving 5
        // characters.
        TextPieces words(QStringLiteral("aaaa bbbb cccc"), 7, 7);
        QCOMPARE(words.next(), QStringLiteral("aaaa "));
        // With neither a sentence end nor a space, the piece is cut at exactly 4 characters.
        TextPieces solid(QStringLiteral("abcdefghij"), 4, 4);
        QCOMPARE(solid.next(), QStringLiteral("abcd"));
    }

    void languageIds_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("id");
        QTest::newRow("ru") << "ru" << 1049;
        QTest::newRow("en-us") << "en-us" << 1033;
        QTest::newRow("en-gb") << "en-gb" << 2057;
        QTest::newRow("de") << "de" << 1031;
        // A tag with no known id maps to 0.
        QTest::newRow("unknown") << "qya" << 0;
    }
    void languageIds()
    {
        QFETCH(QString, tag);
        QFETCH(int, id);
        QCOMPARE(languageIdForTag(tag), id);
    }
};

// The test runs on a core application without a GUI.
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
