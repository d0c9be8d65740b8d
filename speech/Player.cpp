/*
 * Feeds appended PCM into a stream that the output reads, and keeps marks at byte offsets counted
 * from the first append since the player last started. The output's progressed and ranDry signals
 * drive advance(). advance() fires every mark the listener has reached and reports the level. It
 * ends playback once all audio is heard, no marks remain and no more audio is expected. started()
 * and stopped() bracket each active period.
 */
#include "Player.h"

namespace folian::speech {

Player::Player(std::unique_ptr<AudioOutput> output, QObject* parent)
    : QObject(parent), output_(std::move(output))
{
    connect(output_.get(), &AudioOutput::progressed, this, &Player::advance);
    connect(output_.get(), &AudioOutput::ranDry, this, &Player::ranDry);
}

Player::~Player()
{
    // Disconnecting first keeps signals raised while stopping from reaching a player that is being
    // destroyed.
    output_->disconnect(this);
    output_->stop();
}

qint64 Player::heard() const
{
    // Before the output starts, bytes already drained from the stream count as heard; with nothing
    // queued this equals appended_.
    if (!outputRunning_)
        return appended_ - stream_.bytesQueued();
    // Once dry, what was read has been heard (sinks report the end early).
    if (dry_)
        return stream_.bytesRead() - streamBase_;
    // The output's clock can run ahead of what was actually read from this stream, so the smaller
    // value is taken: with 3000 bytes read and the output reporting 3500, heard is 3000.
    return std::min(output_->playedBytes(), stream_.bytesRead() - streamBase_);
}

qint64 Player::bytesAhead() const { return appended_ - heard(); }

void Player::begin()
{
    if (active_)
        return;
    active_ = true;
    Q_EMIT started();
}

void Player::append(const QByteArray& stereoPcm)
{
    if (stereoPcm.isEmpty())
        return;
    begin();
    stream_.append(stereoPcm);
    appended_ += stereoPcm.size();
    if (!outputRunning_) {
        outputRunning_ = true;
        dry_ = false;
        // Offsets from the output count from here, which is what heard() subtracts.
        streamBase_ = stream_.bytesRead();
        output_->start(&stream_);
        // An append while paused starts the output but holds it suspended.
        if (paused_)
            output_->suspend();
    } else if (dry_) {
        dry_ = false;
        // The output went idle waiting for data; wake() gets it reading again.
        output_->wake();
    }
}

void Player::addMark(int tag)
{
    begin();
    // The mark's offset is the end of the audio appended so far, so it fires once all of that
    // audio is heard.
    marks_.push_back({appended_, tag});
    // Marks with no audio in front of them fire at once.
    if (!paused_ && (!outputRunning_ || dry_))
        advance();
}

void Player::setExpectingMore(bool more)
{
    expectingMore_ = more;
    if (!more && active_ && !paused_ && (!outputRunning_ || dry_))
        advance();
}

void Player::pause()
{
    if (paused_)
        return;
    paused_ = true;
    if (outputRunning_)
        output_->suspend();
}

void Player::resume()
{
    if (!paused_)
        return;
    paused_ = false;
    if (outputRunning_)
        output_->resume();
    // Marks reached while paused, or an end that was waiting, are handled now.
    advance();
}

void Player::reset()
{
    const bool wasActive = active_;
    output_->stop();
    stream_.clear();
    marks_.clear();
    appended_ = 0;
    active_ = false;
    outputRunning_ = false;
    paused_ = false;
    dry_ = false;
    expectingMore_ = false;
    if (wasActive)
        Q_EMIT stopped();
}

void Player::ranDry()
{
    if (!outputRunning_)
        return;
    // Only an empty queue counts as dry; otherwise advance() just fires the marks reached.
    dry_ = stream_.bytesQueued() == 0;
    advance();
}

void Player::advance()
{
    // firing_ stops a receiver's addMark() or resume() from starting a nested loop; the outer loop
    // picks up any marks they add.
    if (!active_ || paused_ || firing_)
        return;
    // A mark's receiver may append, add marks or reset: re-read state each turn.
    firing_ = true;
    while (active_ && !paused_ && !marks_.empty() && marks_.front().offset <= heard()) {
        const int tag = marks_.front().tag;
        marks_.pop_front();
        Q_EMIT marked(tag);
    }
    firing_ = false;
    // A receiver may have called reset(), which has already emitted stopped().
    if (!active_)
        return;
    if (outputRunning_)
        Q_EMIT level(stream_.lastPeak());
    const bool allHeard = heard() >= appended_;
    if (allHeard && marks_.empty() && !expectingMore_ && !paused_) {
        output_->stop();
        stream_.clear();
        appended_ = 0;
        outputRunning_ = false;
        dry_ = false;
        active_ = false;
        Q_EMIT level(0);
        Q_EMIT stopped();
    }
}

} // namespace folian::speech
