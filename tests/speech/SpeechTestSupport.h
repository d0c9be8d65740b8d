#pragma once
// Test helpers: the real espeak-ng engine on a manual clock, an engine
// wrapper that records what it is asked to speak, and a text source.
#include "speech/AudioOutput.h"
#include "speech/EspeakEngine.h"
#include "speech/TextSource.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QThread>

#include <memory>

namespace folian::test {

using namespace folian::speech;

// The espeak engine playing on a clock the test moves.
struct ClockedEspeak {
    ManualOutput* clock;
    EspeakEngine engine;
    ClockedEspeak() : ClockedEspeak(std::make_unique<ManualOutput>()) {}
    // Moves the clock in steps of ms until nothing is queued or playing.
    // No bound in real time: how fast the library's thread synthesises on a
    // loaded machine decides nothing; a stuck engine runs into the test's
    // own time-out.
    void playAll(int ms = 100)
    {
        while (engine.isBusy()) {
            waitForWorker();
            clock->advance(ms);
        }
    }
    // Gives queued synthesis results a moment to arrive.
    void waitForWorker()
    {
        QCoreApplication::processEvents();
        QThread::usleep(200);
        QCoreApplication::processEvents();
    }
    // Runs the event loop until pred holds, however long the worker takes.
    template <typename P>
    void waitUntil(P pred)
    {
        while (!pred())
            waitForWorker();
    }

private:
    explicit ClockedEspeak(std::unique_ptr<ManualOutput> out) : clock(out.get()), engine(std::move(out)) {}
};

// Forwards to another engine and records every text it was asked to speak.
class RecordingEngine final : public SpeechEngine {
public:
    // Forwards to an engine it owns.
    explicit RecordingEngine(std::unique_ptr<SpeechEngine> owned) : RecordingEngine(*owned)
    {
        owned_ = std::move(owned);
    }
    explicit RecordingEngine(SpeechEngine& inner) : inner_(inner)
    {
        connect(&inner_, &SpeechEngine::audioStarted, this, &SpeechEngine::audioStarted);
        connect(&inner_, &SpeechEngine::audioStopped, this, &SpeechEngine::audioStopped);
        connect(&inner_, &SpeechEngine::textDataStarted, this, &SpeechEngine::textDataStarted);
        connect(&inner_, &SpeechEngine::textDataDone, this, &SpeechEngine::textDataDone);
    }
    QStringList spoken;
    int engineCount() const override { return inner_.engineCount(); }
    EngineInfo engine(int k) const override { return inner_.engine(k); }
    bool select(int k) override { return inner_.select(k); }
    int selected() const override { return inner_.selected(); }
    int speak(const QString& text) override
    {
        spoken << text;
        return inner_.speak(text);
    }
    void resetAudio() override { inner_.resetAudio(); }
    void pauseAudio() override { inner_.pauseAudio(); }
    void resumeAudio() override { inner_.resumeAudio(); }
    bool isPaused() const override { return inner_.isPaused(); }
    bool isBusy() const override { return inner_.isBusy(); }
    int value(Param p) const override { return inner_.value(p); }
    void setValue(Param p, int v) override { inner_.setValue(p, v); }
    ParamRange range(Param p) const override { return inner_.range(p); }

private:
    SpeechEngine& inner_;
    std::unique_ptr<SpeechEngine> owned_;
};

class FakeTextSource final : public TextSource {
public:
    explicit FakeTextSource(QString text, int caret = 0, TextRange selection = {})
        : text_(std::move(text)), caret_(caret), selection_(selection)
    {
    }
    QList<TextRange> shown;
    QString text() const override { return text_; }
    TextRange selection() const override { return selection_; }
    int caret() const override { return caret_; }
    void showTraced(TextRange r) override
    {
        shown << r;
        selection_ = r;
        caret_ = r.start;
    }

private:
    QString text_;
    int caret_;
    TextRange selection_;
};

} // namespace folian::test

namespace folian::speech {
inline char* toString(const TextRange& r)
{
    return qstrdup(QByteArray("{" + QByteArray::number(r.start) + "," + QByteArray::number(r.length) + "}").constData());
}
} // namespace folian::speech
