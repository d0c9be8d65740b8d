/*
 * Drives espeak-ng synthesis for queued utterances and plays the results. speak() queues an
 * utterance with a copy of the current values. pump() sends one piece at a time to the backend
 * while the player holds less than the look-ahead. Each finished piece comes back through the
 * mailbox to pieceReady on the engine's thread, which converts it to stereo, appends it and pumps
 * again. Start and end marks in the player carry the utterance id, and generations let resetAudio
 * discard pieces still on their way.
 */
#include "EspeakEngine.h"

#include "LanguageIds.h"
#include "SinkOutput.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace folian::speech {
namespace {

// Variants offered for English and the user's language: one female, one male.
const char* const kVariants[] = {"f2", "m3"};

QString modeIdOf(const QByteArray& voice)
{
    // Settings keys may not hold path separators.
    QString id = QString::fromLatin1(voice);
    // gmw/en-US+f2 becomes espeak.gmw.en-US+f2.
    id.replace(u'/', u'.');
    return QStringLiteral("espeak.") + id;
}

// Even tags start an utterance and odd ones end it: id 3 gives 6 and 7, and tag / 2 recovers the
// id.
int startTag(int id) { return id * 2; }
int endTag(int id) { return id * 2 + 1; }

} // namespace

// Its mutex stops the engine pointer being cleared between the worker's check and the posting of a
// result.
struct EspeakEngine::Mailbox {
    std::mutex mutex;
    QPointer<EspeakEngine> engine;
};

EspeakEngine::EspeakEngine(std::unique_ptr<AudioOutput> output, QObject* parent)
    : SpeechEngine(parent),
      mailbox_(std::make_shared<Mailbox>()),
      backend_(EspeakBackend::instance()),
      player_(output ? std::move(output) : defaultOutput())
{
    mailbox_->engine = this;
    for (int p = 0; p < ParamCount; ++p)
        values_[p] = defaultValue(Param(p));
    if (backend_.available()) {
        // Takes the language part of the system locale: de_DE gives de.
        const QString own = QLocale::system().name().section(u'_', 0, 0).toLower();
        std::vector<EspeakBackend::Voice> voices = backend_.voices();
        // Voices are ordered by display name for the user's locale; the stable sort keeps equal
        // names in library order.
        std::stable_sort(voices.begin(), voices.end(),
                         [](const auto& a, const auto& b) { return a.name.localeAwareCompare(b.name) < 0; });
        const std::vector<EspeakBackend::Voice> variants = backend_.variants();
        for (const auto& v : voices) {
            engines_.push_back(v);
            // en-us gives en. Voices of other languages get only the plain entry.
            const QString lang = v.language.section(u'-', 0, 0);
            if (lang != u"en" && lang != own)
                continue;
            for (const char* name : kVariants) {
                const auto var = std::find_if(variants.begin(), variants.end(),
                                              [&](const auto& x) { return x.identifier == name; });
                if (var == variants.end())
                    continue;
                EspeakBackend::Voice withVariant = v;
                // The variant's id is joined with '+', giving identifiers such as gmw/en-US+f2.
                // The variant name and gender come from the variant.
                withVariant.identifier += '+' + var->identifier;
                withVariant.variantName = var->variantName;
                withVariant.gender = var->gender;
                engines_.push_back(withVariant);
            }
        }
    }
    connect(&player_, &Player::started, this, &SpeechEngine::audioStarted);
    connect(&player_, &Player::stopped, this, &SpeechEngine::audioStopped);
    connect(&player_, &Player::level, this, &SpeechEngine::level);
    connect(&player_, &Player::marked, this, &EspeakEngine::marked);
    // Each playback step asks for more synthesis, which keeps the look-ahead filled.
    connect(&player_.output(), &AudioOutput::progressed, this, &EspeakEngine::pump);
}

EspeakEngine::~EspeakEngine()
{
    {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->engine = nullptr;
    }
    backend_.newGeneration();
}

int EspeakEngine::engineByModeId(const QString& modeId) const
{
    for (size_t i = 0; i < engines_.size(); ++i)
        if (modeIdOf(engines_[i].identifier).compare(modeId, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

QByteArray EspeakEngine::voiceName(int k) const
{
    return k >= 1 && k <= engineCount() ? engines_[size_t(k - 1)].identifier : QByteArray();
}

EngineInfo EspeakEngine::engine(int k) const
{
    EngineInfo info;
    if (k < 1 || k > engineCount())
        return info;
    const auto& v = engines_[size_t(k - 1)];
    info.modeId = modeIdOf(v.identifier);
    info.speaker = v.variantName.isEmpty() ? v.name : v.name + QStringLiteral(", ") + v.variantName;
    info.modeName = info.speaker;
    info.engineId = QString::fromLatin1(v.identifier);
    info.mfgName = QStringLiteral("eSpeak NG contributors");
    info.productName = QStringLiteral("eSpeak NG ") + backend_.version();
    info.style = v.variantName.isEmpty() ? QStringLiteral("Normal") : v.variantName;
    info.dialect = v.language;
    info.gender = v.gender;
    info.age = v.age;
    info.languageId = languageIdForTag(v.language);
    return info;
}

bool EspeakEngine::select(int k)
{
    if (k < 1 || k > engineCount())
        return false;
    selected_ = k;
    // Choosing an engine brings every value back to its default.
    for (int p = 0; p < ParamCount; ++p)
        values_[p] = defaultValue(Param(p));
    return true;
}

ParamRange EspeakEngine::range(Param p) const
{
    switch (p) {
    case Param::Speed:
        return {80, 450};
    case Param::Pitch:
        return {0, 100};
    case Param::VolumeLeft:
    case Param::VolumeRight:
        return {0, 100};
    }
    return {};
}

int EspeakEngine::defaultValue(Param p)
{
    switch (p) {
    case Param::Speed:
        return 175;
    case Param::Pitch:
        return 50;
    case Param::VolumeLeft:
    case Param::VolumeRight:
        return 100;
    }
    return 0;
}

int EspeakEngine::speak(const QString& text)
{
    const int id = nextId_++;
    // With no engine selected the first one speaks. The values are copied so later setValue calls
    // do not change a queued utterance.
    Utterance u{id, std::make_unique<TextPieces>(text), voiceName(selected_ ? selected_ : 1), {}, false};
    std::copy(std::begin(values_), std::end(values_), std::begin(u.values));
    queue_.push_back(std::move(u));
    // Set before pump so the player knows more audio follows.
    player_.setExpectingMore(true);
    pump();
    return id;
}

void EspeakEngine::resetAudio()
{
    // Pieces already being made carry the old generation and are dropped in pieceReady.
    generation_ = backend_.newGeneration();
    queue_.clear();
    inFlight_ = false;
    player_.reset();
}

void EspeakEngine::pump()
{
    // pump sends one piece at a time; with no voices nothing is sent.
    if (inFlight_ || queue_.empty() || engines_.empty())
        return;
    // The look-ahead check below waits while more than bytesForMs(6000) = 529200 bytes are queued
    // ahead of the listener, with the default 6000 ms.
    Utterance& u = queue_.front();
    // Synthesis stays a few seconds ahead of the listener.
    if (player_.bytesAhead() > bytesForMs(lookAheadMs_))
        return;
    EspeakBackend::Job job;
    job.generation = backend_.generation();
    generation_ = job.generation;
    job.voice = u.voice;
    job.rate = u.values[int(Param::Speed)];
    job.pitch = u.values[int(Param::Pitch)];
    job.text = lexicon_.apply(u.pieces->next());
    // Read after next() has advanced, so pieceReady knows whether this piece ends the utterance.
    lastPieceInFlight_ = u.pieces->atEnd();
    // Runs on the worker thread. The result goes to the engine's own thread as a queued call, and
    // only while the mailbox still holds the engine.
    job.done = [box = mailbox_, gen = job.generation](QByteArray mono) {
        std::lock_guard lock(box->mutex);
        if (EspeakEngine* e = box->engine)
            QMetaObject::invokeMethod(e, [e, gen, mono = std::move(mono)] { e->pieceReady(gen, mono); },
                                      Qt::QueuedConnection);
    };
    inFlight_ = true;
    backend_.queue(std::move(job));
}

void EspeakEngine::pieceReady(quint64 generation, const QByteArray& mono)
{
    if (generation != generation_ || queue_.empty())
        return;
    // inFlight_ stays set until this piece is queued: the marks below may
    // call speak(), which must not ask for another piece yet.
    Utterance& u = queue_.front();
    const int id = u.id;
    if (!u.started) {
        u.started = true;
        player_.addMark(startTag(id));
        if (generation != generation_ || queue_.empty())
            return; // the start mark's receiver reset the engine
    }
    // Uses the utterance's own volumes, copied when speak() was called.
    player_.append(toStereo(mono, u.values[int(Param::VolumeLeft)], u.values[int(Param::VolumeRight)]));
    if (lastPieceInFlight_) {
        queue_.pop_front();
        // The end mark follows the last piece's audio. The generation is rechecked after each
        // player call, since its signals may reset the engine.
        player_.addMark(endTag(id));
        if (generation != generation_)
            return;
        player_.setExpectingMore(!queue_.empty());
        if (generation != generation_)
            return;
    }
    // Only now may another piece be sent.
    inFlight_ = false;
    pump();
}

void EspeakEngine::marked(int tag)
{
    // Odd tags, the end marks, emit nothing here.
    if (tag % 2 == 0) {
        Q_EMIT textDataStarted(tag / 2);
        Q_EMIT textDataDone(tag / 2);
    }
}

QByteArray EspeakEngine::toStereo(const QByteArray& mono, int left, int right) const
{
    // A trailing odd byte is dropped. Each mono sample becomes an interleaved left-right pair
    // scaled by percent: 1000 at left 100 and right 50 gives 1000 and 500.
    const qsizetype n = mono.size() / 2;
    QByteArray out(n * 4, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const qint16*>(mono.constData());
    auto* o = reinterpret_cast<qint16*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        qint16 s;
        // memcpy reads the sample without assuming the buffer is aligned.
        std::memcpy(&s, in + i, 2);
        o[2 * i] = qint16(s * left / 100);
        o[2 * i + 1] = qint16(s * right / 100);
    }
    return out;
}

bool EspeakEngine::renderTo(int k, const QString& text, const std::function<bool(const QByteArray&)>& sink)
{
    if (k < 1 || k > engineCount())
        return false;
    TextPieces pieces(text);
    while (!pieces.atEnd()) {
        // Each piece blocks on the worker and uses the engine's current values, not those of a
        // queued utterance.
        const QByteArray mono = backend_.synthesizeNow(voiceName(k), values_[int(Param::Speed)],
                                                       values_[int(Param::Pitch)], lexicon_.apply(pieces.next()));
        // A sink returning false stops the rendering, and the call returns false.
        if (!sink(toStereo(mono, values_[int(Param::VolumeLeft)], values_[int(Param::VolumeRight)])))
            return false;
    }
    return true;
}

} // namespace folian::speech
