/*
 * Turns the player's PCM queue into a readable device and drains it at playback speed. PcmStream
 * keeps appended chunks, hands out whole frames, and tracks the byte counts and peak level.
 * ClockedOutput::play reads as many bytes as a span of milliseconds is worth and then emits
 * progressed. NullOutput calls play from a 10 ms precise timer, using an elapsed clock to measure
 * each span. play does nothing until a source is started, and stop or suspend halts it.
 */
#include "AudioOutput.h"

#include <cstring>

namespace folian::speech {

PcmStream::PcmStream(QObject* parent) : QIODevice(parent)
{
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void PcmStream::append(const QByteArray& pcm)
{
    if (pcm.isEmpty())
        return;
    chunks_.push_back(pcm);
    queued_ += pcm.size();
    Q_EMIT readyRead();
}

void PcmStream::clear()
{
    chunks_.clear();
    front_ = 0;
    queued_ = 0;
    peak_ = 0;
}

qint64 PcmStream::readData(char* data, qint64 maxSize)
{
    // Requests are cut to whole 4-byte frames: a request for 883 bytes reads at most 880.
    maxSize -= maxSize % BytesPerFrame;
    qint64 done = 0;
    int peak = 0;
    while (done < maxSize && !chunks_.empty()) {
        const QByteArray& c = chunks_.front();
        const qint64 n = std::min<qint64>(maxSize - done, c.size() - front_);
        std::memcpy(data + done, c.constData() + front_, size_t(n));
        for (qint64 i = 0; i + 1 < n; i += 2) {
            qint16 s;
            std::memcpy(&s, data + done + i, 2);
            peak = std::max(peak, s < 0 ? -int(s) : int(s));
        }
        done += n;
        front_ += n;
        if (front_ == c.size()) {
            chunks_.pop_front();
            front_ = 0;
        }
    }
    queued_ -= done;
    read_ += done;
    // The peak is scaled to 0..100 from the largest magnitude just read: 16384 gives 50 and -32768
    // gives 100. An empty read keeps the previous value.
    if (done > 0)
        peak_ = peak * 100 / 32768;
    return done;
}

void ClockedOutput::start(PcmStream* source)
{
    source_ = source;
    played_ = 0;
    suspended_ = false;
}

void ClockedOutput::stop()
{
    source_ = nullptr;
    suspended_ = false;
}

void ClockedOutput::suspend() { suspended_ = true; }
void ClockedOutput::resume() { suspended_ = false; }

void ClockedOutput::play(qint64 ms)
{
    if (!running() || ms <= 0)
        return;
    const qint64 want = bytesForMs(ms);
    // One buffer of at most 1 MiB is reused across reads. For 10 ms, bytesForMs(10) asks for 220
    // frames, which is 880 bytes.
    QByteArray scratch(int(std::min<qint64>(want, 1 << 20)), Qt::Uninitialized);
    qint64 got = 0;
    while (got < want) {
        const qint64 n = source_->read(scratch.data(), std::min<qint64>(want - got, scratch.size()));
        if (n <= 0)
            break;
        got += n;
    }
    played_ += got;
    Q_EMIT progressed();
    // A dry source loses the rest of the time slice, as a sound card would.
    if (got < want && running())
        Q_EMIT ranDry();
}

NullOutput::NullOutput(QObject* parent) : ClockedOutput(parent)
{
    timer_.setInterval(10);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &NullOutput::tick);
}

void NullOutput::start(PcmStream* source)
{
    ClockedOutput::start(source);
    clock_.start();
    timer_.start();
}

void NullOutput::stop()
{
    timer_.stop();
    ClockedOutput::stop();
}

void NullOutput::suspend()
{
    // Consumes the time since the last tick before stopping, so audio heard up to the pause is
    // counted.
    tick();
    timer_.stop();
    ClockedOutput::suspend();
}

void NullOutput::resume()
{
    ClockedOutput::resume();
    // Restarting the clock drops the paused span, so the first tick after resuming does not play
    // the pause away.
    clock_.restart();
    timer_.start();
}

void NullOutput::tick()
{
    const qint64 ms = clock_.restart();
    play(ms);
}

} // namespace folian::speech
