#pragma once
// Reading aloud in a program's main window: the speech tool bar
// `tbTxtToSpeech` (Read, Pause, Stop, the engine list `cbEngines`, Speech
// setup, Dictionary...), the Read, Pause and Stop commands, the engine
// list filled at start-up, words collected for corrections while reading,
// and the level meter while audio plays.  Every button is a command of the
// host's registry, enabled by the fact SpeechReady.
#include "SpeechCommandTable.h"
#include "speech/Lexicon.h"
#include "speech/SpeechSettings.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QComboBox;
class QTextEdit;
class QToolBar;
class QWidget;

namespace folian {
class CommandRegistry;
class Facts;
}

namespace folian::speech {

class ReadingController;
class SpeechLevelMeter;
class TextEditSource;
class TfrmCorrTTS;

// What the commands need from the program's window.
class SpeechHost {
public:
    virtual ~SpeechHost() = default;
    virtual CommandRegistry& commands() = 0;
    // The description to read: the active panel's, after the panel check;
    // nullptr when the check refuses.
    virtual QTextEdit* descriptionToRead() = 0;
    // Shows the program's speech settings (modal).
    virtual void openSpeechSetup() = 0;
    // After a command: command states and panels.
    virtual void refresh() = 0;
};

class SpeechCommands final : public QObject {
    Q_OBJECT
public:
    // Registers the commands and builds the tool bar (the window places
    // it), all disabled until startUp() finds an engine.
    SpeechCommands(SpeechHost& host, QWidget* window, SpeechProgram program = SpeechProgram::Editor);
    ~SpeechCommands() override;

    // Start-up: only when enabled, the engine is made, the settings loaded
    // for its engines, the engine list filled and the chosen engine primed.
    // Any failure leaves speech off without a message.
    void startUp(bool enabled, const SpeechSettingsStore& store, const QString& lexiconFile);
    // Rewrites the settings group (nothing when there are no engines).
    bool save(SpeechSettingsStore& store) const;

    bool isReady() const { return ready_; }
    void addFacts(Facts& facts) const;
    QToolBar* toolBar() const { return tbTxtToSpeech_; }
    QComboBox* engineBox() const { return cbEngines_; }

    SpeechEngine& engine() const { return *engine_; }
    SpeechSettings& settings() { return settings_; }
    Lexicon* lexicon() const { return lexicon_; }
    QString lexiconFile() const { return lexiconFile_; }
    ReadingController* reader() const { return reader_; }
    TfrmCorrTTS* corrections() const;
    SpeechLevelMeter* levelMeter() const;
    // The editor being read, while reading.
    QTextEdit* editBeingRead() const;

    // Double-clicks in this editor collect words while reading.
    void watchEditor(QTextEdit* editor);
    // Another branch was selected (reading with tracing stops).
    void branchChanged();

    // Handlers named as the controls.
    void spbSpeechClick();
    void spbPauseClick();
    void spbStopClick();
    void cbEnginesChange(int index);
    void spbSpeechDictClick();
    void spbSpeechSetupClick();

    // Test seam: how the engine is made (nullptr restores the espeak-ng
    // engine on the sound device).  Returns the previous factory.
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;
    static EngineFactory setEngineFactory(EngineFactory factory);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ReadTarget;
    void collectWord(QTextEdit* editor);
    void onAudioStarted();
    void onAudioStopped();

    SpeechHost& host_;
    QWidget* window_;
    std::unique_ptr<SpeechEngine> engine_;
    SpeechSettings settings_;
    Lexicon ownLexicon_;
    Lexicon* lexicon_ = &ownLexicon_;
    QString lexiconFile_;
    ReadingController* reader_ = nullptr;
    std::unique_ptr<TextEditSource> source_;
    std::unique_ptr<ReadTarget> target_;
    QPointer<TfrmCorrTTS> corrTTS_;
    QPointer<SpeechLevelMeter> meter_;
    QToolBar* tbTxtToSpeech_ = nullptr;
    QComboBox* cbEngines_ = nullptr;
    bool ready_ = false;
};

} // namespace folian::speech
