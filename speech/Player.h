#pragma once
// Plays queued audio through an output and fires marks when the output's
// clock reaches them.  Marks sit between pieces of audio (a mark added with
// nothing before it fires as soon as the player gets to it), so the events
// of the speech engine come out at the moment the listener hears them.
#include "AudioOutput.h"

#include <deque>
#include <memory>

namespace folian::speech {

class Player final : public QObject {
    Q_OBJECT
public:
    // The player owns the output.
    explicit Player(std::unique_ptr<AudioOutput> output, QObject* parent = nullptr);
    ~Player() override;

    AudioOutput& output() { return *output_; }

    void append(const QByteArray& stereoPcm);
    void addMark(int tag);
    // True while more audio is on its way: running dry then is a gap, not the end.
    void setExpectingMore(bool more);

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Drops everything queued; stopped() once if anything was active.
    void reset();
    // Audio or marks are queued or playing.
    bool isActive() const { return active_; }
    // Queued audio not yet heard, in bytes.
    qint64 bytesAhead() const;

Q_SIGNALS:
    void started();
    void marked(int tag);
    void stopped();
    void level(int percent);

private:
    void begin();
    void advance();
    void ranDry();
    qint64 heard() const;

    struct Mark {
        qint64 offset; // position in the stream
        int tag;
    };
    std::unique_ptr<AudioOutput> output_;
    PcmStream stream_;
    std::deque<Mark> marks_;
    qint64 appended_ = 0;  // bytes appended since the player last started
    qint64 streamBase_ = 0; // stream's bytesRead() when the output started
    bool active_ = false;
    bool outputRunning_ = false;
    bool paused_ = false;
    bool expectingMore_ = false;
    bool dry_ = false;
    bool firing_ = false;
};

} // namespace folian::speech
