#pragma once
// The espeak-ng library behind one worker thread.  The library keeps all its
// state in globals, so every call into it runs on that thread: voice lists
// and defaults are fetched by blocking calls, synthesis is queued and its
// result handed to a callback.  Synthesis runs in synchronous mode (audio to
// memory); a new generation aborts whatever older jobs are doing.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace folian::speech {

class EspeakBackend {
public:
    struct Voice {
        QByteArray identifier; // "gmw/en-US", with "+variant" for a variant
        QString name;          // "English (America)"
        QString language;      // "en-us"
        QString variantName;   // empty for the voice's own
        int gender = 0;
        int age = 0;
    };
    struct Job {
        quint64 generation = 0;
        QByteArray voice;
        int rate = 175;
        int pitch = 50;
        QString text;
        // Runs on the worker thread with 16-bit mono samples at 22050 Hz; not
        // called when the job was dropped for a newer generation.
        std::function<void(QByteArray mono)> done;
    };

    // The process's backend; started on first use.
    static EspeakBackend& instance();
    ~EspeakBackend();

    bool available() const { return sampleRate_ > 0; }
    QString version() const { return version_; }
    // Every language voice (MBROLA voices left out) and every variant.
    std::vector<Voice> voices() const { return voices_; }
    std::vector<Voice> variants() const { return variants_; }

    // Drops queued jobs of older generations and aborts a running one.
    quint64 newGeneration() { return ++generation_; }
    quint64 generation() const { return generation_; }
    void queue(Job job);
    // Synthesises on the worker and waits for the samples.
    QByteArray synthesizeNow(const QByteArray& voice, int rate, int pitch, const QString& text);

private:
    EspeakBackend();
    struct Worker;
    std::unique_ptr<Worker> worker_;
    std::atomic<quint64> generation_{1};
    int sampleRate_ = 0;
    QString version_;
    std::vector<Voice> voices_;
    std::vector<Voice> variants_;
};

} // namespace folian::speech
