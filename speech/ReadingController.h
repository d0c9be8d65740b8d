#pragma once
// Reading a description aloud: the Read, Pause and Stop buttons, the engine
// choice, and reading with tracing (sentence by sentence, each selected
// while it is heard).  A panel hands it a TextSource; the buttons follow
// readingChanged() and pausedChanged().
#include "SpeechEngine.h"
#include "SpeechSettings.h"
#include "TextSource.h"

#include <QHash>
#include <QPointer>

#include <optional>

namespace folian::speech {

class ReadingController final : public QObject {
    Q_OBJECT
public:
    // engine and settings outlive the controller.
    ReadingController(SpeechEngine& engine, SpeechSettings& settings, QObject* parent = nullptr);

    SpeechEngine& engine() { return engine_; }
    SpeechSettings& settings() { return settings_; }
    void setKeyboardSwitcher(KeyboardLayoutSwitcher* s) { switcher_ = s; }

    // Start-up: selects the chosen engine and primes it.  False when there
    // is no engine (the speech controls stay disabled).
    bool startUp();

    // The Read button pressed down.  False when there is nothing to read
    // (no engine, empty description, only marks with tracing): the button
    // goes back up.  The source must stay alive until reading stops.
    bool read(TextSource& source);
    // The Read button released, or Stop.
    void stop();
    // The Pause button: down pauses, up resumes.
    void setPaused(bool down);
    // The engine combo box.
    void changeEngine(int k);
    // Another branch was selected in the panel being read.
    void branchChanged();

    bool isReading() const { return state_ == State::Reading; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isActive() const { return state_ != State::Idle; }
    TextSource* source() const { return source_; }

Q_SIGNALS:
    void readingChanged(bool reading); // the Read button's state
    void pausedChanged(bool paused);   // the Pause button's state
    void aboutToRead();                // reading starts: forget collected corrections
    void traced(folian::speech::TextRange range);
    void audioStarted();
    // Reading ended (all heard, or stopped).
    void audioStopped();

private:
    enum class State { Idle, Reading, Paused };
    void setState(State s);
    void speakNextSentence();
    void onTextDataStarted(int utterance);
    void onTextDataDone(int utterance);
    void onAudioStopped();
    void finish();

    SpeechEngine& engine_;
    SpeechSettings& settings_;
    KeyboardLayoutSwitcher* switcher_ = nullptr;
    TextSource* source_ = nullptr;
    State state_ = State::Idle;
    std::optional<SentenceWalker> walker_;
    QHash<int, TextRange> sentences_; // utterance -> its range, while tracing
    int lastUtterance_ = 0;
    TextRange lastTraced_;
    bool continuing_ = false;
    bool traced_ = false;
    bool restarting_ = false;
};

} // namespace folian::speech
