// folian-cli speak: a branch's description read aloud into a WAV file.
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/RtfPlainText.h"
#include "speech/EspeakEngine.h"
#include "speech/WavWriter.h"
#include "store/StoreError.h"

namespace folian::cli {
namespace {

using namespace folian::speech;

// An engine by mode ID, voice name ("gmw/en-US"), language tag ("en-us")
// or speaker name, ignoring case; 0 when none matches.
int findVoice(const EspeakEngine& engine, const QString& wanted)
{
    // The mode ID match wins first. Engines are numbered from 1 to engineCount, so 0 is free to
    // mean "no match".
    if (const int k = engine.engineByModeId(wanted))
        return k;
    // The second pass compares both the voice name and the speaker name; the first engine in order
    // that matches wins.
    for (int k = 1; k <= engine.engineCount(); ++k) {
        const EngineInfo info = engine.engine(k);
        if (QString::fromLatin1(engine.voiceName(k)).compare(wanted, Qt::CaseInsensitive) == 0
            || info.speaker.compare(wanted, Qt::CaseInsensitive) == 0)
            return k;
    }
    // Dialects are tried last, so a value that equals some voice's name picks that voice even when
    // it is also another engine's dialect.
    for (int k = 1; k <= engine.engineCount(); ++k)
        if (engine.engine(k).dialect.compare(wanted, Qt::CaseInsensitive) == 0)
            return k;
    return 0;
}

int runSpeak(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("wav"), QStringLiteral("voice"), QStringLiteral("speed"),
                                       QStringLiteral("password"), QStringLiteral("password-file")});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give a catalogue file and a branch path."));
    // --wav must be present and non-empty; this is checked before the engine or the catalogue is
    // touched.
    if (!args.has(QStringLiteral("wav")) || args.value(QStringLiteral("wav")).isEmpty())
        throw UsageError(QStringLiteral("Give the audio file to write with --wav OUT.wav."));

    // The engine first: a wrong voice or speed needs no catalogue opened.
    EspeakEngine engine(std::make_unique<NullOutput>());
    if (!engine.isAvailable())
        throw StoreError(QStringLiteral("The speech engine could not start (are the espeak-ng data files installed?)."));
    // Without --voice, the help's default mode ID is used, and it goes through the same lookup as
    // a given value.
    const QString voice = args.value(QStringLiteral("voice"), QStringLiteral("espeak.gmw.en-US"));
    const int k = findVoice(engine, voice);
    if (k == 0)
        throw UsageError(QStringLiteral("There is no voice \"%1\".").arg(voice));
    engine.select(k);
    if (args.has(QStringLiteral("speed"))) {
        bool ok = false;
        const int speed = args.value(QStringLiteral("speed")).toInt(&ok);
        // The allowed range comes from the selected engine; a speed outside it is refused, not
        // clamped.
        const ParamRange r = engine.range(Param::Speed);
        if (!ok || speed < r.min || speed > r.max)
            throw UsageError(QStringLiteral("--speed needs a number from %1 to %2.").arg(r.min).arg(r.max));
        engine.setValue(Param::Speed, speed);
    }

    OpenedCatalogue c(args.positional[0], cataloguePassword(args));
    const QString path = args.positional[1];
    const TreeNode* node = findByPath(c.tree, path);
    if (!node)
        throw StoreError(QStringLiteral("No branch has the path \"%1\".").arg(path));
    // A closed branch, or one inside a closed branch, is refused before its record or description
    // is read.
    if (c.tree.IsInsideClosedBranch(c.tree.absoluteIndex(node)))
        throw StoreError(QStringLiteral("The branch \"%1\" is closed; its description is not read.").arg(path));
    const auto rec = c.catalog.Table->findByItemId(node->itemId);
    if (!rec)
        throw StoreError(QStringLiteral("The branch \"%1\" has no record.").arg(path));
    const QString text = rtfToPlainText(c.catalog.Table->opis(rec->cID));
    // A description of only whitespace is refused before the WAV file is opened, so no empty audio
    // file is created.
    if (text.trimmed().isEmpty())
        throw StoreError(QStringLiteral("The branch \"%1\" has no text to read.").arg(path));

    const QString wav = args.value(QStringLiteral("wav"));
    // The output file is opened only after every check has passed.
    WavWriter writer(wav);
    if (!writer.open())
        throw StoreError(QStringLiteral("%1 could not be written: %2").arg(wav, writer.errorString()));
    // Each PCM chunk the engine produces is handed to writer.write. A failure while rendering or
    // while finishing the file is reported with the writer's error text.
    if (!engine.renderTo(k, text, [&](const QByteArray& pcm) { return writer.write(pcm); }) || !writer.finish())
        throw StoreError(QStringLiteral("%1 could not be written: %2").arg(wav, writer.errorString()));
    // Bytes are turned into milliseconds with the multiplication done first so the result keeps
    // its precision. For example, with 16-bit stereo at 22050 Hz (4 bytes a frame), 88200 bytes
    // give 88200000 / 88200 = 1000 ms; any remainder is truncated.
    const qint64 ms = writer.dataBytes() * 1000 / (SampleRate * BytesPerFrame);
    // The output line is tab-separated: file, voice mode ID, length in ms.
    out(QStringLiteral("%1\t%2\t%3\n").arg(wav, engine.engine(k).modeId).arg(ms));
    return ExitOk;
}

} // namespace

extern const Command cmdSpeak = {
    "speak", "FILE PATH --wav OUT.wav [--voice V] [--speed N] [--password PW | --password-file F]",
    "Reads a branch's description aloud into a WAV file.",
    "PATH is the captions from the top level down, separated by '/'.  The voice is\n"
    "a mode ID (espeak.gmw.en-US, the default), a voice name (gmw/en-US), a language\n"
    "(en-us) or a speaker name; the speed is in words a minute, 80 to 450 (175 by\n"
    "default).  The file is 16-bit stereo at 22050 Hz.  Prints the file, the voice's\n"
    "mode ID and the length in milliseconds, separated by tabs.  Closed branches\n"
    "are not read.",
    runSpeak,
};

} // namespace folian::cli
