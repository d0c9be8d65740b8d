// Saves a picture of each speech window, filled as a user would see it, to
// look at them under a real window system:
//   xvfb-run -a speech_gallery OUTDIR
#include "speech/EspeakEngine.h"
#include "speech/ReadingController.h"
#include "speech/SpeechSettings.h"
#include "speech/widgets/EngineDictionaryDialog.h"
#include "speech/widgets/ReaderSettingsPage.h"
#include "speech/widgets/SpeechLevelMeter.h"
#include "speech/widgets/TfrmCorrTTS.h"
#include "speech/widgets/TfrmReaderProp.h"
#include "speech/widgets/TfrmTTSSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

using namespace folian::speech;

namespace {

// Correction target over a fixed document that holds both words collected in main; select and
// rewritten do nothing because only the window's picture is saved.
class Target final : public CorrectionTarget {
public:
    QTextDocument doc{QStringLiteral("Worcester and colour")};
    QTextDocument* document() override { return &doc; }
    void select(int, int) override {}
    void rewritten() override {}
};

void save(QWidget* w, const QString& dir, const QString& name)
{
    // Shows the window and then runs a local event loop for 300 ms so layout and painting finish
    // before the grab; the picture goes to dir/name.png.
    w->show();
    QApplication::processEvents();
    QTimer t;
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The output folder is the first argument, or the current directory when none is given.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    EspeakEngine engine;
    SpeechSettings settings = SpeechSettings::defaultsFor(engine);
    // Any result below 1 from engineByModeId becomes 1, so the first engine is used when that
    // voice is not found.
    settings.chosen = std::max(1, engine.engineByModeId(QStringLiteral("espeak.gmw.en-US")));
    ReadingController reader(engine, settings);

    ReaderSettingsPage page(engine, settings, &engine.lexicon(), {}, true);
    page.setWindowTitle(QStringLiteral("Reader"));
    save(&page, dir, QStringLiteral("reader-page"));

    TfrmTTSSetup setup(reader, &engine.lexicon(), {});
    save(&setup, dir, QStringLiteral("tts-setup"));

    TfrmReaderProp features;
    features.fill(engine.engine(settings.chosen));
    save(&features, dir, QStringLiteral("reader-prop"));

    // Three pairs give the dictionary window rows to show.
    engine.lexicon().setPairs({{"Worcester", "Wooster"}, {"SQL", "sequel"}, {"GIF", "jif"}});
    EngineDictionaryDialog dictionary(engine.lexicon(), {}, &engine);
    save(&dictionary, dir, QStringLiteral("engine-dictionary"));

    Target target;
    TfrmCorrTTS corr(engine, settings);
    // Positions 0 and 14 are where "Worcester" and "colour" start in the target's text "Worcester
    // and colour".
    corr.collect(QStringLiteral("Worcester"), 0);
    corr.collect(QStringLiteral("colour"), 14);
    corr.openIfCollected(&target);
    save(&corr, dir, QStringLiteral("corr-tts"));

    SpeechLevelMeter meter;
    meter.setLevel(70);
    meter.resize(160, 24);
    save(&meter, dir, QStringLiteral("level-meter"));
    // Returns without app.exec(), so no window stays open after the last picture is saved.
    return 0;
}
