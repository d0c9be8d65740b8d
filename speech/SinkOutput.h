#pragma once
// The sound device through Qt Multimedia.  Use defaultOutput() to get this
// output when the machine has a device and a null output otherwise: without
// a sound server a sink never reports anything, and nothing would ever end.
#include "AudioOutput.h"

#include <memory>

class QAudioSink;

namespace folian::speech {

class SinkOutput final : public AudioOutput {
    Q_OBJECT
public:
    explicit SinkOutput(QObject* parent = nullptr);
    ~SinkOutput() override;
    void start(PcmStream* source) override;
    void stop() override;
    void suspend() override;
    void resume() override;
    qint64 playedBytes() const override;
    void wake() override;

    static bool deviceAvailable();

private:
    void restart();
    void stateChanged();
    std::unique_ptr<QAudioSink> sink_;
    PcmStream* source_ = nullptr;
    QTimer poll_;
    qint64 startRead_ = 0; // the stream's bytesRead() at start()
    qint64 base_ = 0;      // bytes heard before the sink was last restarted
    bool dry_ = false;
};

// A SinkOutput when there is a sound device, else a NullOutput.
std::unique_ptr<AudioOutput> defaultOutput();

} // namespace folian::speech
