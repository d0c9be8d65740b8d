#pragma once
// Where the player's audio goes.  An output reads 16-bit stereo PCM at
// 22050 Hz from the player's stream as it plays it and reports how much has
// been heard, which is the clock the player fires its events by.
//
// Three outputs: the sound device (SinkOutput), a real-time null output for
// machines without one, and a manual clock that tests move by hand.
#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QTimer>

#include <deque>

namespace folian::speech {

constexpr int SampleRate = 22050;
constexpr int BytesPerFrame = 4; // two 16-bit channels

inline qint64 bytesForMs(qint64 ms) { return ms * SampleRate / 1000 * BytesPerFrame; }

// The player's queue of audio as a readable device.  Reading takes bytes
// off the front; bytesRead() counts everything ever read.
class PcmStream final : public QIODevice {
    Q_OBJECT
public:
    explicit PcmStream(QObject* parent = nullptr);
    void append(const QByteArray& pcm);
    void clear();
    qint64 bytesRead() const { return read_; }
    qint64 bytesQueued() const { return queued_; }
    // Peak of the last bytes read, 0 .. 100.
    int lastPeak() const { return peak_; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return queued_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::deque<QByteArray> chunks_;
    qsizetype front_ = 0; // bytes of chunks_.front() already read
    qint64 queued_ = 0;
    qint64 read_ = 0;
    int peak_ = 0;
};

class AudioOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts reading source (not owned) from its current position.
    virtual void start(PcmStream* source) = 0;
    virtual void stop() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Bytes heard since start().
    virtual qint64 playedBytes() const = 0;
    // New data arrived after the output ran dry.
    virtual void wake() {}

Q_SIGNALS:
    void progressed();
    // The source had nothing more to give and what was read has been heard.
    void ranDry();
};

// Consumes the stream at the rate a sound card would, in small steps.
class ClockedOutput : public AudioOutput {
    Q_OBJECT
public:
    using AudioOutput::AudioOutput;
    void start(PcmStream* source) override;
    void stop() override;
    void suspend() override;
    void resume() override;
    qint64 playedBytes() const override { return played_; }

protected:
    // Plays ms milliseconds: reads that much from the source.
    void play(qint64 ms);
    bool running() const { return source_ && !suspended_; }

private:
    PcmStream* source_ = nullptr;
    qint64 played_ = 0;
    bool suspended_ = false;
};

// For machines without a sound device: the same events at real speed.
class NullOutput final : public ClockedOutput {
    Q_OBJECT
public:
    explicit NullOutput(QObject* parent = nullptr);
    void start(PcmStream* source) override;
    void stop() override;
    void suspend() override;
    void resume() override;

private:
    void tick();
    QTimer timer_;
    QElapsedTimer clock_;
};

// Time moves only when a test calls advance().
class ManualOutput final : public ClockedOutput {
    Q_OBJECT
public:
    using ClockedOutput::ClockedOutput;
    void advance(qint64 ms) { if (running()) play(ms); }
};

} // namespace folian::speech
