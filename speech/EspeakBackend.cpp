/*
 * Confines the espeak-ng library to one worker thread that runs posted tasks in order. At start it
 * fetches voices and settings through a blocking call. Synthesis turns text into 16-bit mono
 * samples gathered by the synthesis callback. Each job carries the generation current when it was
 * made. The callback compares that with the live counter and aborts stale synthesis, and queued
 * jobs are skipped or their results dropped the same way.
 */
#include "EspeakBackend.h"

#include <espeak-ng/speak_lib.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace folian::speech {

// The thread that owns the library, with its queue of tasks.
struct EspeakBackend::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool quit = false;
    // Declared last so the mutex, condition variable and queue exist before the thread starts
    // running run().
    std::thread thread;

    Worker() : thread([this] { run(); }) {}
    ~Worker()
    {
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        wake.notify_all();
        // run() empties the queue before it ends, so tasks posted before destruction still run.
        thread.join();
    }
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
    }
    template <typename F>
    auto call(F f) -> decltype(f())
    {
        // The task lives on the caller's stack. Capturing it by reference works because get()
        // blocks until the worker has run it. Calling this from the worker thread itself would
        // wait forever.
        std::packaged_task<decltype(f())()> task(std::move(f));
        auto result = task.get_future();
        post([&task] { task(); });
        return result.get();
    }
    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return quit || !tasks.empty(); });
                // Exits only once quit is set and no task is left.
                if (quit && tasks.empty())
                    break;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
        // The library is shut down on the same thread that initialised it.
        espeak_Terminate();
    }
};

namespace {

// What the synthesis callback writes into; one job at a time on the worker.
struct Collector {
    QByteArray samples;
    const std::atomic<quint64>* generation = nullptr;
    quint64 mine = 0;
};

int collect(short* wav, int count, espeak_EVENT* events)
{
    // user_data carries the Collector passed to espeak_Synth; without it nothing is collected.
    auto* c = events ? static_cast<Collector*>(events->user_data) : nullptr;
    if (!c)
        return 0;
    // Returning 1 asks the library to stop synthesising this text.
    if (*c->generation != c->mine)
        return 1; // abort: a reset came
    if (wav && count > 0)
        c->samples.append(reinterpret_cast<const char*>(wav), qsizetype(count) * 2);
    return 0;
}

QString languageOf(const espeak_VOICE* v)
{
    // languages: a priority byte, then the tag, zero-terminated; the first is the main one.
    if (!v->languages || !v->languages[0])
        return {};
    return QString::fromUtf8(v->languages + 1);
}

QByteArray synthesize(const QByteArray& voice, int rate, int pitch, const QString& text,
                      const std::atomic<quint64>& generation, quint64 mine)
{
    Collector c;
    c.generation = &generation;
    c.mine = mine;
    // Voice, rate, pitch and volume are set for every job because they are library-wide and an
    // earlier job may have changed them. An unknown voice gives no samples.
    if (espeak_SetVoiceByName(voice.constData()) != EE_OK)
        return {};
    espeak_SetParameter(espeakRATE, rate, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);
    espeak_SetParameter(espeakVOLUME, 100, 0);
    const QByteArray utf8 = text.toUtf8();
    // In synchronous mode this returns when the text is done, with all audio passed to collect.
    // The length includes the terminating zero.
    espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                 espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, &c);
    return c.samples;
}

} // namespace

EspeakBackend& EspeakBackend::instance()
{
    static EspeakBackend backend;
    return backend;
}

EspeakBackend::EspeakBackend() : worker_(std::make_unique<Worker>())
{
    worker_->call([this] {
        // Runs on the worker through a blocking call. Initialisation returns the library's sample
        // rate; a value of zero or less skips the setup and leaves the voice lists empty.
        sampleRate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (sampleRate_ <= 0)
            return 0;
        espeak_SetSynthCallback(collect);
        version_ = QString::fromUtf8(espeak_Info(nullptr));
        for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
            const QByteArray id((*v)->identifier);
            if (id.startsWith("mb/"))
                continue; // MBROLA voices need a program that is not there
            voices_.push_back({id, QString::fromUtf8((*v)->name), languageOf(*v), {}, (*v)->gender, (*v)->age});
        }
        espeak_VOICE spec{};
        spec.languages = "variant";
        for (const espeak_VOICE** v = espeak_ListVoices(&spec); v && *v; ++v) {
            QByteArray id((*v)->identifier);
            // Only the part after the last '/' is kept, the name that is joined to a voice after
            // '+'.
            id = id.mid(id.lastIndexOf('/') + 1);
            variants_.push_back({id, QString::fromUtf8((*v)->name), {}, QString::fromUtf8((*v)->name),
                                 (*v)->gender, (*v)->age});
        }
        return 0;
    });
    // The library uses the sample rate of its data; the player expects 22050.
    if (sampleRate_ != 22050)
        sampleRate_ = 0;
}

EspeakBackend::~EspeakBackend()
{
    // A new generation first makes a running synthesis abort and queued jobs return at once, so
    // the join in the worker's destructor does not wait on them.
    newGeneration();
    worker_.reset();
}

void EspeakBackend::queue(Job job)
{
    worker_->post([this, job = std::move(job)] {
        // The generation is checked before and after synthesis, so a reset in between drops the
        // samples and done is not called.
        if (job.generation != generation_)
            return;
        QByteArray mono = synthesize(job.voice, job.rate, job.pitch, job.text, generation_, job.generation);
        if (job.generation == generation_ && job.done)
            job.done(std::move(mono));
    });
}

QByteArray EspeakBackend::synthesizeNow(const QByteArray& voice, int rate, int pitch, const QString& text)
{
    // mine is the generation when the task starts, so only a reset during this call aborts it,
    // returning the samples made so far.
    return worker_->call([&] { return synthesize(voice, rate, pitch, text, generation_, generation_); });
}

} // namespace folian::speech
