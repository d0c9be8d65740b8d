#pragma once
// The speech engine on espeak-ng.  Every language voice is an engine; the
// voices of English and of the user's own language also come with a female
// and a male variant.  Text is cut into pieces that are synthesised on the
// library's thread a few seconds ahead of what plays, so a long text starts
// speaking after its first piece.
#include "EspeakBackend.h"
#include "Lexicon.h"
#include "Player.h"
#include "SpeechEngine.h"
#include "TextPieces.h"

#include <deque>
#include <memory>
#include <vector>

namespace folian::speech {

class EspeakEngine final : public SpeechEngine {
    Q_OBJECT
public:
    // Plays through output; by default the sound device, or a null output
    // when there is none.
    explicit EspeakEngine(std::unique_ptr<AudioOutput> output = {}, QObject* parent = nullptr);
    ~EspeakEngine() override;

    // False when the library could not start (no data files).
    bool isAvailable() const { return !engines_.empty(); }
    // Engine number by mode ID, or 0.
    int engineByModeId(const QString& modeId) const;
    // The library's voice name of engine k ("gmw/en-US+f2").
    QByteArray voiceName(int k) const;

    int engineCount() const override { return int(engines_.size()); }
    EngineInfo engine(int k) const override;
    bool select(int k) override;
    int selected() const override { return selected_; }
    int speak(const QString& text) override;
    void resetAudio() override;
    void pauseAudio() override { player_.pause(); }
    void resumeAudio() override { player_.resume(); }
    bool isPaused() const override { return player_.isPaused(); }
    bool isBusy() const override { return player_.isActive() || !queue_.empty(); }
    int value(Param p) const override { return values_[int(p)]; }
    void setValue(Param p, int v) override { values_[int(p)] = range(p).clamp(v); }
    ParamRange range(Param p) const override;
    static int defaultValue(Param p);

    // Word-to-reading pairs applied before synthesis (the engine dictionary).
    Lexicon& lexicon() { return lexicon_; }
    // How far synthesis runs ahead of what is heard.
    void setLookAheadMs(int ms) { lookAheadMs_ = ms; }
    Player& player() { return player_; }

    // Synthesises text with engine k's voice and the given values, without
    // playing: 16-bit stereo at 22050 Hz, handed over piece by piece.  For
    // writing audio files.
    bool renderTo(int k, const QString& text, const std::function<bool(const QByteArray&)>& sink);

private:
    struct Utterance {
        int id;
        std::unique_ptr<TextPieces> pieces;
        QByteArray voice;
        int values[ParamCount];
        bool started = false;
    };
    void pump();
    void pieceReady(quint64 generation, const QByteArray& mono);
    void marked(int tag);
    QByteArray toStereo(const QByteArray& mono, int left, int right) const;

    // A mailbox the worker posts results through; closed when the engine goes.
    struct Mailbox;
    std::shared_ptr<Mailbox> mailbox_;
    EspeakBackend& backend_;
    std::vector<EspeakBackend::Voice> engines_;
    Player player_;
    Lexicon lexicon_;
    std::deque<Utterance> queue_;
    int selected_ = 0;
    int values_[ParamCount];
    int nextId_ = 1;
    bool inFlight_ = false;
    bool lastPieceInFlight_ = false;
    quint64 generation_ = 0;
    int lookAheadMs_ = 6000;
};

} // namespace folian::speech
