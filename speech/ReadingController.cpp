/*
 * Drives one reading at a time through the engine and keeps the Read and Pause buttons in step
 * through three states: Idle, Reading and Paused. read() speaks a selection, the text after the
 * caret, or, with tracing, one sentence at a time. When tracing, the next sentence is queued when
 * the engine finishes the previous one's text, and each sentence's range is shown as its text
 * starts. The engine's audioStopped ends the reading through finish(). restarting_ is set around
 * resetAudio() and priming calls, so the signals they cause neither end a reading nor announce a
 * start.
 */
#include "ReadingController.h"

#include "LanguageIds.h"

namespace folian::speech {

ReadingController::ReadingController(SpeechEngine& engine, SpeechSettings& settings, QObject* parent)
    : QObject(parent), engine_(engine), settings_(settings)
{
    connect(&engine_, &SpeechEngine::textDataStarted, this, &ReadingController::onTextDataStarted);
    connect(&engine_, &SpeechEngine::textDataDone, this, &ReadingController::onTextDataDone);
    connect(&engine_, &SpeechEngine::audioStarted, this, [this] {
        if (!restarting_)
            Q_EMIT audioStarted();
    });
    connect(&engine_, &SpeechEngine::audioStopped, this, &ReadingController::onAudioStopped);
}

bool ReadingController::startUp()
{
    if (engine_.engineCount() <= 0)
        return false;
    // Engines are numbered from 1; an out-of-range choice falls back to the first engine.
    if (settings_.chosen < 1 || settings_.chosen > engine_.engineCount())
        settings_.chosen = 1;
    engine_.select(settings_.chosen);
    // Speaking nothing once loads the voice, so the first reading starts quickly.
    restarting_ = true;
    engine_.speak(QString());
    engine_.resetAudio();
    restarting_ = false;
    // changeEngine() leaves the controller Idle and the Read button up.
    changeEngine(settings_.chosen);
    return true;
}

void ReadingController::setState(State s)
{
    const bool wasReading = isReading(), wasPaused = isPaused();
    state_ = s;
    // Signals go out only for a button whose state really changed.
    if (wasPaused != isPaused())
        Q_EMIT pausedChanged(isPaused());
    if (wasReading != isReading())
        Q_EMIT readingChanged(isReading());
}

bool ReadingController::read(TextSource& source)
{
    const int k = settings_.chosen;
    const QString text = source.text();
    if (k < 1 || k > engine_.engineCount() || text.isEmpty()) {
        // Emitted so that the Read button, already pressed, goes back up.
        Q_EMIT readingChanged(false);
        return false;
    }
    Q_EMIT aboutToRead();
    // With a Russian engine the keyboard is switched to the layout with that same identifier
    // (0x0419 equals LanguageRussian).
    if (engine_.engine(k).languageId == LanguageRussian && switcher_)
        switcher_->switchTo(0x0419);

    // Whatever still plays stops without ending this reading.
    restarting_ = true;
    engine_.resetAudio();
    restarting_ = false;
    engine_.select(k);
    settings_.applyTo(engine_, k);
    continuing_ = false;
    sentences_.clear();
    walker_.reset();
    traced_ = false;
    source_ = &source;

    const TextRange sel = source.selection();
    if (sel.length > 0) {
        // A selection is spoken whole, without tracing, even when tracing is on.
        engine_.speak(text.mid(sel.start, sel.length));
    } else if (settings_.tracing) {
        // Tracing starts at the caret, and the walker keeps its own copy of the text.
        walker_.emplace(text, source.caret());
        continuing_ = true;
        traced_ = true;
        speakNextSentence();
        // speakNextSentence() clears continuing_ when no sentence is found, for example with the
        // caret at the end or only blanks and marks left.
        if (!continuing_) {
            // Not one sentence to read.
            walker_.reset();
            source_ = nullptr;
            setState(State::Idle);
            Q_EMIT readingChanged(false);
            return false;
        }
    } else {
        engine_.speak(text.mid(source.caret()));
    }
    setState(State::Reading);
    return true;
}

void ReadingController::speakNextSentence()
{
    const TextRange r = walker_->next();
    const QString sentence = walker_->textOf(r);
    // A range of only blanks, which the walker returns for trailing spaces, also ends the tracing.
    if (r.length == 0 || sentence.trimmed().isEmpty()) {
        continuing_ = false;
        return;
    }
    lastUtterance_ = engine_.speak(sentence);
    // The utterance number links the engine's later textDataStarted back to this range.
    sentences_.insert(lastUtterance_, r);
}

void ReadingController::onTextDataStarted(int utterance)
{
    const auto it = sentences_.constFind(utterance);
    if (it == sentences_.constEnd())
        return;
    lastTraced_ = *it;
    // Each range is shown once, and utterances not in the map are ignored.
    sentences_.erase(it);
    if (source_)
        source_->showTraced(lastTraced_);
    Q_EMIT traced(lastTraced_);
}

void ReadingController::onTextDataDone(int utterance)
{
    // Queue the next sentence while this one plays, so there is no gap.
    if (continuing_ && walker_ && utterance == lastUtterance_)
        speakNextSentence();
}

void ReadingController::onAudioStopped()
{
    if (restarting_)
        return;
    finish();
}

void ReadingController::finish()
{
    if (traced_) {
        // The selection collapses to an empty range at the start of the last sentence shown.
        const TextRange end{lastTraced_.start, 0};
        if (source_)
            source_->showTraced(end);
        Q_EMIT traced(end);
    }
    continuing_ = false;
    traced_ = false;
    walker_.reset();
    sentences_.clear();
    source_ = nullptr;
    // When finish() runs twice, as stop() can cause, the second call finds the state Idle and
    // emits no second audioStopped.
    const bool wasActive = isActive();
    setState(State::Idle);
    if (wasActive)
        Q_EMIT audioStopped();
}

void ReadingController::stop()
{
    continuing_ = false;
    engine_.resetAudio(); // gives audioStopped (and so finish()) when something played
    finish();
}

void ReadingController::setPaused(bool down)
{
    // Pausing only takes effect while reading, and resuming only while paused.
    if (down && isReading()) {
        engine_.pauseAudio();
        setState(State::Paused);
    } else if (!down && isPaused()) {
        engine_.resumeAudio();
        setState(State::Reading);
    } else {
        // Pause with nothing read: the button does not stay down.
        Q_EMIT pausedChanged(isPaused());
    }
}

void ReadingController::changeEngine(int k)
{
    if (k < 1 || k > engine_.engineCount())
        return;
    settings_.chosen = k;
    engine_.select(k);
    // stop() ends any reading, so it does not carry on with the new engine.
    stop();
    Q_EMIT readingChanged(false);
}

void ReadingController::branchChanged()
{
    // Traced ranges point into the text being read, so a reading with tracing on stops when the
    // panel moves to another branch.
    if (isActive() && settings_.tracing)
        stop();
}

} // namespace folian::speech
