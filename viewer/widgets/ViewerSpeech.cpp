#include "ViewerSpeech.h"

#include "TfrmMain.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "speech/QSettingsSpeechStore.h"
#include "speech/widgets/TfrmTTSSetup.h"
#include "tree/CatalogueDocument.h"
#include "viewer/ViewerSession.h"

#include <QDir>
#include <QToolBar>

namespace folian {

ViewerSpeech::ViewerSpeech(TfrmMain& window)
    : QObject(&window), window_(window),
      speech_(new speech::SpeechCommands(*this, &window, speech::SpeechProgram::Viewer))
{
    window.addToolBar(speech_->toolBar());
    // Reading with tracing follows the shown description: another branch
    // stops it rather than selecting sentences of a text not being read.
    connect(&window.session().document(), &CatalogueDocument::currentChanged, this, [this] {
        if (speech_->editBeingRead())
            speech_->branchChanged();
    });
}

// The dialog holds the reader's engine: it goes first.
ViewerSpeech::~ViewerSpeech() { delete setup_; }

void ViewerSpeech::startUp()
{
    Settings& s = window_.settings();
    const auto store = speech::QSettingsSpeechStore::atPath(s.locations().registryFile);
    speech_->startUp(s.boolean(Settings::Key::EnableTTS), store,
                     QDir(s.configFolder()).filePath(QStringLiteral("Folian.dic")));
    refresh();
}

speech::TfrmTTSSetup* ViewerSpeech::setupDialog() const { return setup_; }

CommandRegistry& ViewerSpeech::commands() { return window_.commands(); }

QTextEdit* ViewerSpeech::descriptionToRead()
{
    // A closed branch shows the password box, never its text.
    const CatalogueDocument& d = window_.session().document();
    if (!d.isOpen() || !d.current() || d.currentClosed())
        return nullptr;
    return window_.description();
}

void ViewerSpeech::openSpeechSetup()
{
    speech::ReadingController* reader = speech_->reader();
    if (!reader)
        return;
    if (!setup_)
        setup_ = new speech::TfrmTTSSetup(*reader, speech_->lexicon(), speech_->lexiconFile(), &window_);
    setup_->execFor();
}

void ViewerSpeech::refresh() { window_.updateCommandState(); }

} // namespace folian
