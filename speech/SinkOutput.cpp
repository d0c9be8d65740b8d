/*
 * Plays a PcmStream through a QAudioSink on the default device, as 16-bit stereo at SampleRate. A
 * 20 ms timer runs while playing and emits progressed so the player can check its marks. When the
 * sink turns idle, dry_ is set and progressed and ranDry are emitted. wake() replaces a dry sink
 * with a new one, and base_ carries the bytes heard by earlier sinks so playedBytes() keeps
 * counting from start().
 */
#include "SinkOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace folian::speech {
namespace {

QAudioFormat pcmFormat()
{
    QAudioFormat f;
    f.setSampleRate(SampleRate);
    f.setChannelCount(2);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

} // namespace

SinkOutput::SinkOutput(QObject* parent) : AudioOutput(parent)
{
    poll_.setInterval(20);
    connect(&poll_, &QTimer::timeout, this, &AudioOutput::progressed);
}

SinkOutput::~SinkOutput() = default;

bool SinkOutput::deviceAvailable() { return !QMediaDevices::defaultAudioOutput().isNull(); }

void SinkOutput::start(PcmStream* source)
{
    source_ = source;
    startRead_ = source->bytesRead();
    base_ = 0;
    restart();
}

void SinkOutput::restart()
{
    if (sink_) {
        // Only a dry sink is restarted: all it read has been heard.
        base_ = source_->bytesRead() - startRead_;
        // Disconnecting before stop() keeps the old sink's state change from reaching
        // stateChanged().
        sink_->disconnect(this);
        sink_->stop();
    }
    sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), pcmFormat());
    connect(sink_.get(), &QAudioSink::stateChanged, this, &SinkOutput::stateChanged);
    dry_ = false;
    sink_->start(source_);
    poll_.start();
}

void SinkOutput::stop()
{
    poll_.stop();
    if (sink_) {
        sink_->disconnect(this);
        sink_->stop();
        sink_.reset();
    }
    source_ = nullptr;
}

void SinkOutput::suspend()
{
    if (sink_)
        sink_->suspend();
    // No sound comes while suspended, so polling stops with it.
    poll_.stop();
}

void SinkOutput::resume()
{
    if (sink_)
        sink_->resume();
    poll_.start();
}

qint64 SinkOutput::playedBytes() const
{
    // The sink goes idle a little before its last sample is heard: once dry,
    // everything read counts as heard so the last events are not lost.
    if (!sink_)
        return base_;
    if (dry_)
        return source_->bytesRead() - startRead_;
    // bytesForDuration turns microseconds into bytes at 4 bytes per frame (two 16-bit channels),
    // so one second processed adds SampleRate × 4.
    return base_ + pcmFormat().bytesForDuration(sink_->processedUSecs());
}

void SinkOutput::wake()
{
    if (sink_ && dry_)
        restart();
}

void SinkOutput::stateChanged()
{
    // Only the idle state counts; stopped or suspended states are ignored.
    if (sink_ && sink_->state() == QAudio::IdleState) {
        dry_ = true;
        Q_EMIT progressed();
        Q_EMIT ranDry();
    }
}

std::unique_ptr<AudioOutput> defaultOutput()
{
    if (SinkOutput::deviceAvailable())
        return std::make_unique<SinkOutput>();
    return std::make_unique<NullOutput>();
}

} // namespace folian::speech
