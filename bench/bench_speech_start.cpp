// Time from pressing Read to the first audio buffer on a 200 KB
// description, reading from the caret and reading with tracing, with the
// real espeak-ng engine playing on the null output.
#include "speech/EspeakEngine.h"
#include "speech/ReadingController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace folian::speech;

namespace {

// The description as the editor holds it: a document read as plain text.
class DocumentSource final : public TextSource {
public:
    // Holds a reference, not a copy: the document must outlive the source, which holds here
    // because both live in main until it returns.
    explicit DocumentSource(QTextDocument& doc) : doc_(doc) {}
    // Each call builds the plain text again from the whole document; nothing is cached on this
    // side.
    QString text() const override { return doc_.toPlainText(); }
    // No selection and the caret at 0, so the "from the caret" runs start at the first character
    // of the description.
    TextRange selection() const override { return {}; }
    int caret() const override { return 0; }
    // Tracing positions are dropped, so the tracing runs time only the reading side and no display
    // work.
    void showTraced(TextRange) override {}

private:
    QTextDocument& doc_;
};

// Appends the four sentences in turn, each followed by a space, until the text holds at least
// `bytes` characters, so it can end up to one sentence and a newline longer than asked.
QString description(int bytes)
{
    const char* const sentences[] = {
        "The lending record shows the book went to Anna on the third of May.",
        "Return dates are checked each morning; overdue items get a red mark!",
        "Is the second volume still on the shelf in the reading room?",
        "Notes kept over years become a catalogue worth reading aloud.",
    };
    QString text;
    int i = 0;
    while (text.size() < bytes) {
        text += QString::fromLatin1(sentences[i % 4]) + QLatin1Char(' ');
        // A line break after every seventh sentence (i = 7, 14, ...) splits the text into
        // paragraphs of seven sentences.
        if (++i % 7 == 0)
            text += QLatin1Char('\n');
    }
    return text;
}

// Takes a copy because it sorts; with the 20 values passed here it returns index 10, the upper of
// the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextDocument doc;
    doc.setPlainText(description(200 * 1024));
    DocumentSource source(doc);
    // The engine plays to NullOutput, so no sound device is needed, while audio is still produced
    // and its start is still signalled.
    EspeakEngine engine(std::make_unique<NullOutput>());
    if (!engine.isAvailable()) {
        std::fprintf(stderr, "espeak-ng could not start\n");
        return 1;
    }
    SpeechSettings settings = SpeechSettings::defaultsFor(engine);
    // A lookup result below 1 is raised to 1, so the chosen voice is never 0 or negative.
    settings.chosen = std::max(1, engine.engineByModeId(QStringLiteral("espeak.gmw.en-US")));
    ReadingController reader(engine, settings);
    // Started once before any timing, so its cost falls outside every measured read.
    reader.startUp();

    std::printf("description: %lld characters\n", static_cast<long long>(doc.characterCount()));
    for (const bool tracing : {false, true}) {
        settings.tracing = tracing;
        std::vector<double> times;
        for (int run = 0; run < 21; ++run) {
            QElapsedTimer t;
            bool started = false;
            // Connected anew for each run and disconnected at its end, so the lambda never fires
            // once its `started` has gone out of scope, and no run sees another run's signal.
            const auto c = QObject::connect(&engine, &SpeechEngine::audioStarted, [&] { started = true; });
            t.start();
            reader.read(source);
            // Waits in slices of at most 5 ms until audioStarted sets the flag; after 10 s it
            // gives up, and that run is still recorded, at about 10,000 ms.
            while (!started && t.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            times.push_back(t.nsecsElapsed() / 1e6);
            QObject::disconnect(c);
            // Stopped so that the next run starts from a fresh press of Read.
            reader.stop();
        }
        // The first run is shown apart because it may carry one-time costs; the median and the
        // maximum cover only the remaining 20 runs.
        std::printf("%-20s first run %7.1f ms, median %7.1f ms, max %7.1f ms (goal < 300 ms)\n",
                    tracing ? "tracing:" : "from the caret:", times.front(),
                    median(std::vector<double>(times.begin() + 1, times.end())),
                    *std::max_element(times.begin() + 1, times.end()));
    }
    return 0;
}
