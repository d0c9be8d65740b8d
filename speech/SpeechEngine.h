#pragma once
// What the programs need of a speech engine: a list of engines (voices),
// selecting one, speaking text without blocking, stopping, pausing, four
// voice properties with their ranges, and events about the audio.
//
// Engines are numbered from 1, as the engine list shows them.
#include <QObject>
#include <QString>

namespace folian::speech {

// The facts about one engine that the engine list, the settings and the
// features window show.
struct EngineInfo {
    QString modeId;      // stable across runs: the engine's settings key
    QString speaker;     // the name in the engine list
    QString modeName;
    QString engineId;
    QString mfgName;
    QString productName;
    QString style;
    QString dialect;     // language tag, e.g. "en-us"
    int gender = 0;      // 0 unknown, 1 male, 2 female
    int age = 0;
    int features = 0;
    int interfaces = 0;
    int engineFeatures = 0;
    int languageId = 0;  // numeric language identifier (1033 English, 1049 Russian, ...)
};

struct ParamRange {
    int min = 0;
    int max = 0;
    int clamp(int v) const { return v < min ? min : (v > max ? max : v); }
};

enum class Param { Speed, Pitch, VolumeLeft, VolumeRight };
constexpr int ParamCount = 4;

class SpeechEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SpeechEngine() override = default;

    virtual int engineCount() const = 0;
    // k in 1 .. engineCount()
    virtual EngineInfo engine(int k) const = 0;
    // Selects engine k for what is spoken next; the properties become that
    // engine's defaults.  False when k is out of range.
    virtual bool select(int k) = 0;
    virtual int selected() const = 0; // 0 before the first selection

    // Queues text and returns at once; the number names the text in the
    // events below.  Text spoken while earlier text plays follows it.
    virtual int speak(const QString& text) = 0;
    // Stops playback and discards everything queued.  One audioStopped when
    // audio had started; none otherwise.
    virtual void resetAudio() = 0;
    virtual void pauseAudio() = 0;
    virtual void resumeAudio() = 0;
    virtual bool isPaused() const = 0;
    // Something is queued, synthesising or playing.
    virtual bool isBusy() const = 0;

    // The properties take effect for the next text spoken.
    virtual int value(Param p) const = 0;
    virtual void setValue(Param p, int v) = 0; // clamped into range(p)
    virtual ParamRange range(Param p) const = 0;

Q_SIGNALS:
    void audioStarted();                 // playback left silence
    void audioStopped();                 // everything queued has played, or a reset
    void textDataStarted(int utterance); // the text's audio begins to play
    // The engine needs no more of the text: sent as its audio begins, so
    // that whoever speaks piece by piece can queue the next piece in time.
    void textDataDone(int utterance);
    void level(int percent);             // loudness of what plays now, 0 .. 100
};

} // namespace folian::speech
