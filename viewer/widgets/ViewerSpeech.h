#pragma once
// Reading aloud in the viewer: the shared speech commands and tool bar over
// the viewer's one description, and the viewer's own settings dialog
// "Readers options".  The viewer reads the speech settings at start-up and
// never writes them: changes last until it closes.
#include "speech/widgets/SpeechCommands.h"

#include <QObject>
#include <QPointer>

namespace folian {

class TfrmMain;

namespace speech {
class TfrmTTSSetup;
}

class ViewerSpeech final : public QObject, public speech::SpeechHost {
    Q_OBJECT
public:
    // Registers the reading commands in the window's registry and puts the
    // speech bar beside the tool bar; everything stays disabled until
    // startUp() finds an engine.
    explicit ViewerSpeech(TfrmMain& window);
    ~ViewerSpeech() override;

    // Only when EnableTTS is on: the engines and their stored values.
    void startUp();

    speech::SpeechCommands* speech() const { return speech_; }
    // The settings dialog, once Speech setup was used.
    speech::TfrmTTSSetup* setupDialog() const;

    // SpeechHost
    CommandRegistry& commands() override;
    QTextEdit* descriptionToRead() override;
    void openSpeechSetup() override;
    void refresh() override;

private:
    TfrmMain& window_;
    speech::SpeechCommands* speech_;
    QPointer<speech::TfrmTTSSetup> setup_;
};

} // namespace folian
