/*
 * Connects the host's speech commands and tool bar to an engine and a reading controller. The
 * constructor registers the commands and builds the tool bar around a NoSpeechEngine; startUp()
 * then replaces it with the made engine, loads the lexicon and settings, creates the controller,
 * the corrections window and the level meter, fills the engine list and sets ready_, which
 * addFacts() reports as SpeechReady. Read hands a new TextEditSource to the controller and keeps a
 * ReadTarget for the corrections window. Audio start and stop show and hide the meter, and
 * double-clicks in watched editors are collected as words once the editor has selected them.
 */
#include "SpeechCommands.h"
#include "SpeechTexts.h"

#include "EngineDictionaryDialog.h"
#include "SpeechCommandTable.h"
#include "SpeechLevelMeter.h"
#include "TextEditSource.h"
#include "TfrmCorrTTS.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/CommandRegistry.h"
#include "speech/EspeakEngine.h"
#include "speech/NoSpeechEngine.h"
#include "speech/ReadingController.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QTextEdit>
#include <QToolBar>

#include <utility>

namespace folian::speech {
namespace {

// A function-local static, so one factory is shared by every SpeechCommands; it starts empty.
SpeechCommands::EngineFactory& factory()
{
    static SpeechCommands::EngineFactory f;
    return f;
}

// An empty factory means the default: an EspeakEngine.
std::unique_ptr<SpeechEngine> makeEngine()
{
    if (factory())
        return factory()();
    return std::make_unique<EspeakEngine>();
}

} // namespace

// The description that was read, for the correction window.
class SpeechCommands::ReadTarget final : public CorrectionTarget {
public:
    // edit_ is a QPointer, so every member checks it and does nothing, or gives nullptr, once the
    // editor is gone.
    ReadTarget(QTextEdit* edit, SpeechHost& host) : edit_(edit), host_(host) {}
    QTextEdit* edit() const { return edit_; }
    QTextDocument* document() override { return edit_ ? edit_->document() : nullptr; }
    void select(int start, int length) override
    {
        if (!edit_)
            return;
        TextEditSource(edit_).showTraced({start, length});
    }
    // The editor marks its record changed as the document changes.
    void rewritten() override { host_.refresh(); }

private:
    QPointer<QTextEdit> edit_;
    SpeechHost& host_;
};

SpeechCommands::EngineFactory SpeechCommands::setEngineFactory(EngineFactory f)
{
    // std::exchange stores the new factory and returns the old one, so a test can put it back
    // afterwards.
    return std::exchange(factory(), std::move(f));
}

// engine_ starts as a NoSpeechEngine so engine() always has an object to return, even before or
// without startUp().
SpeechCommands::SpeechCommands(SpeechHost& host, QWidget* window, SpeechProgram program)
    : QObject(window), host_(host), window_(window), engine_(std::make_unique<NoSpeechEngine>())
{
    CommandRegistry& c = host_.commands();
    c.add(speechCommands(program));
    // Only the editor's table has spbSpeechDict, so its handler and button are added only for the
    // editor.
    const bool withDictionary = program == SpeechProgram::Editor;
    c.setHandler("optRead", [this] { spbSpeechClick(); });
    c.setHandler("optPause", [this] { spbPauseClick(); });
    c.setHandler("optStop", [this] { spbStopClick(); });
    c.setHandler("spbSpeechSetup", [this] { spbSpeechSetupClick(); });
    if (withDictionary)
        c.setHandler("spbSpeechDict", [this] { spbSpeechDictClick(); });

    tbTxtToSpeech_ = new QToolBar(tx(texts::SpeechPanel), window);
    tbTxtToSpeech_->setObjectName(QStringLiteral("tbTxtToSpeech"));
    tbTxtToSpeech_->setToolTip(tx(texts::SpeechPanel));
    tbTxtToSpeech_->setIconSize(QSize(22, 22));
    for (const char* n : {"optRead", "optPause", "optStop"})
        c.addButton(tbTxtToSpeech_, n);
    cbEngines_ = new QComboBox(tbTxtToSpeech_);
    cbEngines_->setObjectName(QStringLiteral("cbEngines"));
    cbEngines_->setToolTip(tx(texts::SpeechEngines));
    cbEngines_->setMinimumContentsLength(18);
    cbEngines_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbEngines_->setMaxVisibleItems(20);
    tbTxtToSpeech_->addWidget(cbEngines_);
    // The engine list is enabled and disabled by SpeechReady like the buttons.
    c.bindWidget(cbEngines_, Fact::SpeechReady);
    // activated is emitted for the user's choice, not for setCurrentIndex() in startUp().
    connect(cbEngines_, &QComboBox::activated, this, &SpeechCommands::cbEnginesChange);
    c.addButton(tbTxtToSpeech_, "spbSpeechSetup");
    if (withDictionary)
        c.addButton(tbTxtToSpeech_, "spbSpeechDict");
}

// corrTTS_ is parented to the window, not to this object, so it is deleted here; being a QPointer,
// it is already null if the window deleted it first.
SpeechCommands::~SpeechCommands()
{
    // The controller goes before the engine it listens to.
    delete reader_;
    reader_ = nullptr;
    delete corrTTS_;
}

void SpeechCommands::startUp(bool enabled, const SpeechSettingsStore& store, const QString& lexiconFile)
{
    // Kept even when speech is off, so lexiconFile() reports it either way.
    lexiconFile_ = lexiconFile;
    if (!enabled)
        return;
    try {
        std::unique_ptr<SpeechEngine> engine = makeEngine();
        // Without engines the NoSpeechEngine stays and ready_ stays false.
        if (!engine || engine->engineCount() <= 0)
            return;
        engine_ = std::move(engine);
        // Only an EspeakEngine gives its own lexicon; otherwise lexicon_ keeps pointing at
        // ownLexicon_.
        if (auto* espeak = qobject_cast<EspeakEngine*>(engine_.get()))
            lexicon_ = &espeak->lexicon();
        if (!lexiconFile_.isEmpty() && QFileInfo::exists(lexiconFile_))
            lexicon_->load(lexiconFile_);
        settings_ = SpeechSettings::load(store, *engine_);

        reader_ = new ReadingController(*engine_, settings_, this);
        CommandRegistry& c = host_.commands();
        // The lambdas hold c by reference, so the host's registry must outlive the controller's
        // signals.
        connect(reader_, &ReadingController::readingChanged, this, [&c](bool on) { c.setChecked("optRead", on); });
        connect(reader_, &ReadingController::pausedChanged, this, [&c](bool on) { c.setChecked("optPause", on); });
        connect(reader_, &ReadingController::audioStarted, this, &SpeechCommands::onAudioStarted);
        connect(reader_, &ReadingController::audioStopped, this, &SpeechCommands::onAudioStopped);

        corrTTS_ = new TfrmCorrTTS(*engine_, settings_, window_);
        corrTTS_->setObjectName(QStringLiteral("frmCorrTTS"));
        // Each new reading starts with an empty list of collected words.
        connect(reader_, &ReadingController::aboutToRead, corrTTS_.data(), &TfrmCorrTTS::clearEntries);

        meter_ = new SpeechLevelMeter(window_);
        meter_->setObjectName(QStringLiteral("DirectSS"));
        meter_->hide();
        connect(engine_.get(), &SpeechEngine::level, meter_.data(), &SpeechLevelMeter::setLevel);

        {
            // Signals from the box are blocked while it is cleared and refilled.
            const QSignalBlocker quiet(cbEngines_);
            cbEngines_->clear();
            // Engines are numbered from 1, so engine k becomes combo index k - 1.
            for (int k = 1; k <= engine_->engineCount(); ++k)
                cbEngines_->addItem(engine_->engine(k).speaker);
        }
        // Selects the chosen engine, speaks nothing once and resets.
        if (!reader_->startUp())
            return;
        // chosen is 1-based: chosen 2 selects index 1, and chosen 0 gives -1, which leaves no item
        // selected.
        cbEngines_->setCurrentIndex(settings_.chosen - 1);
        // ready_ is set only after the controller's start-up succeeded; a failed start-up returns
        // before host_.refresh().
        ready_ = true;
    } catch (...) {
        // Any exception leaves speech off; the host is still refreshed below.
        ready_ = false;
    }
    host_.refresh();
}

bool SpeechCommands::save(SpeechSettingsStore& store) const
{
    // Without an engine nothing is written, and that counts as success.
    if (!ready_)
        return true;
    // Combo index i is engine i + 1; with no selection this asks for engine 0, and a null result
    // saves an empty ModeID.
    const TSpeechProp* chosen = settings_.prop(cbEngines_->currentIndex() + 1);
    return settings_.save(store, chosen ? chosen->ModeID : QString());
}

TfrmCorrTTS* SpeechCommands::corrections() const { return corrTTS_; }
SpeechLevelMeter* SpeechCommands::levelMeter() const { return meter_; }

void SpeechCommands::addFacts(Facts& facts) const { facts.set(Fact::SpeechReady, ready_); }

QTextEdit* SpeechCommands::editBeingRead() const
{
    // nullptr unless a source has been read and the controller is still active.
    return source_ && reader_ && reader_->isActive() ? source_->edit() : nullptr;
}

// ---------------------------------------------------------------- reading

void SpeechCommands::spbSpeechClick()
{
    CommandRegistry& c = host_.commands();
    // The command's checked state is read as the user's request: unchecked means stop.
    if (!c["optRead"]->isChecked()) {
        if (reader_)
            reader_->stop();
        return;
    }
    // Not ready, or the host refused: the Read command is unchecked again.
    QTextEdit* edit = ready_ ? host_.descriptionToRead() : nullptr;
    if (!edit) {
        c.setChecked("optRead", false);
        return;
    }
    auto source = std::make_unique<TextEditSource>(edit);
    // If the controller refuses the source, the previous source_ and target_ stay as they were.
    if (!reader_->read(*source)) {
        c.setChecked("optRead", false);
        return;
    }
    // The controller reads from the new source from now on.
    source_ = std::move(source);
    // Corrections now apply to the editor just read.
    target_ = std::make_unique<ReadTarget>(edit, host_);
    c.setChecked("optRead", true);
}

void SpeechCommands::spbPauseClick()
{
    // The Pause command's checked state becomes the controller's paused state; without a
    // controller it is unchecked.
    if (reader_)
        reader_->setPaused(host_.commands()["optPause"]->isChecked());
    else
        host_.commands().setChecked("optPause", false);
}

void SpeechCommands::spbStopClick()
{
    if (reader_)
        reader_->stop();
    // Stopping also clears a pending Pause check.
    host_.commands().setChecked("optPause", false);
}

void SpeechCommands::cbEnginesChange(int index)
{
    // The box's 0-based index is the engine's index minus 1; an empty entry changes nothing.
    if (!reader_ || cbEngines_->currentText().isEmpty())
        return;
    const BusyCursor busy;
    reader_->changeEngine(index + 1);
}

void SpeechCommands::branchChanged()
{
    if (reader_)
        reader_->branchChanged();
}

void SpeechCommands::onAudioStarted()
{
    // The meter reappears where it was last left, from settings_.visualBounds.
    if (!meter_ || !settings_.visualization)
        return;
    meter_->setGeometry(settings_.visualBounds);
    meter_->raise();
    meter_->show();
}

void SpeechCommands::onAudioStopped()
{
    if (meter_ && meter_->isVisible()) {
        // The meter's bounds are stored in the settings before it hides, so moves and resizes are
        // kept.
        settings_.visualBounds = meter_->geometry();
        meter_->hide();
    }
    // The corrections window opens only when hidden and a read target exists.
    if (corrTTS_ && !corrTTS_->isVisible() && target_)
        corrTTS_->openIfCollected(target_.get());
}

// ---------------------------------------------------------------- corrections

void SpeechCommands::watchEditor(QTextEdit* editor)
{
    // Mouse events reach the viewport, not the QTextEdit itself; eventFilter() finds the editor as
    // the viewport's parent.
    editor->viewport()->installEventFilter(this);
}

bool SpeechCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && corrTTS_)
        if (auto* edit = qobject_cast<QTextEdit*>(watched->parent())) {
            // The editor selects the word after this filter: collect it then.
            QPointer<QTextEdit> e(edit);
            // The queued call runs after the double-click has selected the word; the QPointer
            // skips it if the editor was deleted in between.
            QMetaObject::invokeMethod(this, [this, e] { if (e) collectWord(e); }, Qt::QueuedConnection);
        }
    // The event is passed on, never consumed, so the editor still selects the word.
    return QObject::eventFilter(watched, event);
}

void SpeechCommands::collectWord(QTextEdit* editor)
{
    // Words are collected only while this editor is being read or while the corrections window is
    // open.
    const bool reading = reader_ && reader_->isActive() && editBeingRead() == editor;
    if (!reading && !corrTTS_->isVisible())
        return;
    const QTextCursor cur = editor->textCursor();
    if (!cur.hasSelection())
        return;
    // The position is where the selection starts in the document.
    corrTTS_->collect(cur.selectedText(), cur.selectionStart());
}

// ---------------------------------------------------------------- dialogs

void SpeechCommands::spbSpeechDictClick()
{
    // lexicon_ is the engine's own lexicon or ownLexicon_, as set by startUp().
    if (!ready_)
        return;
    EngineDictionaryDialog dialog(*lexicon_, lexiconFile_, engine_.get(), window_);
    dialog.setWindowTitle(tx(texts::DictCaption));
    dialog.exec();
}

void SpeechCommands::spbSpeechSetupClick()
{
    // Refused while the corrections window is open; otherwise its entries are cleared and reading
    // stops before the modal setup.
    if (corrTTS_ && corrTTS_->isVisible())
        return;
    if (corrTTS_)
        corrTTS_->clearEntries();
    if (ready_)
        reader_->stop();
    host_.openSpeechSetup();
    // The page selects the engine it shows; reading uses the main window's.
    if (ready_)
        engine_->select(settings_.chosen);
    host_.refresh();
}

} // namespace folian::speech
