/*
 * Edits a SpeechSettings held by reference, for the engine chosen in the combo box. Choosing an
 * engine selects it and loads its stored values into four sliders whose ranges come from that
 * engine. Slider moves stay on the page until Apply copies them into the settings, and Default
 * replaces the stored values with what the engine reports. Tracing and visualization write to the
 * settings on each click. Nothing here saves the settings to a store.
 */
#include "ReaderSettingsPage.h"

#include "SpeechTexts.h"

#include "EngineDictionaryDialog.h"
#include "TfrmReaderProp.h"
#include "common/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace folian::speech {

ReaderSettingsPage::ReaderSettingsPage(SpeechEngine& engine, SpeechSettings& settings, Lexicon* lexicon,
                                       QString lexiconFile, bool withEnableTts, QWidget* parent)
    : QWidget(parent), engine_(engine), settings_(settings), lexicon_(lexicon), lexiconFile_(std::move(lexiconFile))
{
    setObjectName(QStringLiteral("tsReader"));
    auto* layout = new QVBoxLayout(this);

    cbEngines_ = new QComboBox(this);
    cbEngines_->setObjectName(QStringLiteral("cbEngines"));
    cbEngines_->setPlaceholderText(tx(texts::SelectTts));
    cbEngines_->setToolTip(tx(texts::SpeechEngines));
    cbEngines_->setMaxVisibleItems(20);
    connect(cbEngines_, &QComboBox::currentIndexChanged, this, &ReaderSettingsPage::cbEnginesChange);
    layout->addWidget(cbEngines_);

    auto* voice = new QGroupBox(this);
    auto* grid = new QGridLayout(voice);
    // Ties each voice property to its object names and caption. The caption is kept in bars_ so
    // refresh can rewrite the label with the range, as in "caption (0-10)".
    const struct {
        Param param;
        const char* label;
        const char* slider;
        QString caption;
    } defs[] = {
        {Param::Speed, "lblSpeed", "tbSpeed", tx(texts::Speed)},
        {Param::Pitch, "lblPitch", "tbPitch", tx(texts::Pitch)},
        {Param::VolumeLeft, "lblVolumeLeft", "tbVolumeLeft", tx(texts::VolumeLeft)},
        {Param::VolumeRight, "lblVolumeRight", "tbVolumeRight", tx(texts::VolumeRight)},
    };
    int row = 0;
    for (const auto& d : defs) {
        auto* label = new QLabel(d.caption, voice);
        label->setObjectName(QLatin1String(d.label));
        auto* slider = new QSlider(Qt::Horizontal, voice);
        slider->setObjectName(QLatin1String(d.slider));
        slider->setTickPosition(QSlider::NoTicks);
        slider->setMinimumWidth(220);
        label->setBuddy(slider);
        // The slider is captured, so one handler serves all four sliders; it only updates the
        // tooltip.
        connect(slider, &QSlider::valueChanged, this, [this, slider] { trackBarChange(slider); });
        grid->addWidget(label, row, 0);
        grid->addWidget(slider, row, 1);
        bars_.append({d.param, label, slider, d.caption});
        ++row;
    }
    layout->addWidget(voice);

    cbTracing_ = new QCheckBox(tx(texts::Tracing), this);
    cbTracing_->setObjectName(QStringLiteral("cbTracing"));
    cbTracing_->setToolTip(tx(texts::TracingHint));
    connect(cbTracing_, &QCheckBox::clicked, this, &ReaderSettingsPage::cbTracingClick);
    cbSpchVisual_ = new QCheckBox(tx(texts::Visualization), this);
    cbSpchVisual_->setObjectName(QStringLiteral("cbSpchVisual"));
    cbSpchVisual_->setToolTip(tx(texts::VisualizationHint));
    connect(cbSpchVisual_, &QCheckBox::clicked, this, &ReaderSettingsPage::cbSpchVisualClick);
    auto* checks = new QHBoxLayout;
    checks->addWidget(cbTracing_);
    checks->addWidget(cbSpchVisual_);
    checks->addStretch();
    layout->addLayout(checks);

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    bbDictionary_ = button(tx(texts::Dictionary), "bbDictionary");
    bbReaderFeatures_ = button(tx(texts::Features), "bbReaderFeatures");
    bbDefaultReaderProp_ = button(tx(texts::DefaultReader), "bbDefaultReaderProp");
    bbSpeechApply_ = button(tx(texts::ApplyReader), "bbSpeechApply");
    connect(bbDictionary_, &QPushButton::clicked, this, &ReaderSettingsPage::bbDictionaryClick);
    connect(bbReaderFeatures_, &QPushButton::clicked, this, &ReaderSettingsPage::bbReaderFeaturesClick);
    connect(bbDefaultReaderProp_, &QPushButton::clicked, this, &ReaderSettingsPage::bbDefaultReaderPropClick);
    connect(bbSpeechApply_, &QPushButton::clicked, this, &ReaderSettingsPage::bbSpeechApplyClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbDictionary_);
    buttons->addWidget(bbReaderFeatures_);
    buttons->addStretch();
    buttons->addWidget(bbDefaultReaderProp_);
    buttons->addWidget(bbSpeechApply_);
    layout->addLayout(buttons);

    // The Enable box exists only when asked for. enableTts() and setEnableTts check for it.
    if (withEnableTts) {
        cbEnableTTS_ = new QCheckBox(tx(texts::EnableTts), this);
        cbEnableTTS_->setObjectName(QStringLiteral("cbEnableTTS"));
        cbEnableTTS_->setChecked(true);
        connect(cbEnableTTS_, &QCheckBox::clicked, this, &ReaderSettingsPage::cbEnableTTSClick);
        layout->addSpacing(8);
        layout->addWidget(cbEnableTTS_);
    }
    layout->addStretch();
    // loadEngines comes last because it enables or disables every child widget, so all of them
    // must already exist.
    loadEngines();
}

ReaderSettingsPage::~ReaderSettingsPage()
{
    delete features_;
}

void ReaderSettingsPage::loadEngines()
{
    // The combo box is blocked so clear, addItem and setCurrentIndex do not each run
    // cbEnginesChange. refresh is called once at the end instead.
    const QSignalBlocker block(cbEngines_);
    cbEngines_->clear();
    for (int k = 1; k <= engine_.engineCount(); ++k)
        cbEngines_->addItem(engine_.engine(k).speaker);
    // chosen is 1-based. A chosen of 0 (no engines) gives index -1, which leaves the combo box
    // empty and showing its placeholder.
    cbEngines_->setCurrentIndex(settings_.chosen - 1);
    cbTracing_->setChecked(settings_.tracing);
    cbSpchVisual_->setChecked(settings_.visualization);
    const bool any = engine_.engineCount() > 0;
    // Without engines, everything but the Enable box is disabled, so speech can still be switched
    // off then.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != cbEnableTTS_)
            w->setEnabled(any);
    refresh();
}

// Index -1 (no current item) gives 0, which prop() and the range checks below reject.
int ReaderSettingsPage::chosenEngine() const { return cbEngines_->currentIndex() + 1; }

int ReaderSettingsPage::valueOf(const TSpeechProp& p, Param param) const
{
    switch (param) {
    case Param::Speed:
        return p.Speed;
    case Param::Pitch:
        return p.Pitch;
    case Param::VolumeLeft:
        return p.VolLeft;
    case Param::VolumeRight:
        return p.VolRight;
    }
    return 0;
}

void ReaderSettingsPage::refresh()
{
    const int k = chosenEngine();
    const TSpeechProp* prop = settings_.prop(k);
    // With no valid engine, the sliders keep what they showed.
    if (!prop)
        return;
    // Selecting first makes range() report engine k's ranges.
    engine_.select(k);
    for (const Bar& b : bars_) {
        const ParamRange r = engine_.range(b.param);
        const QSignalBlocker block(b.slider);
        // The range is set before the value. Take an old range 0..10 and a stored 50 under a new
        // range 0..100: setting the value first would clamp it to 10. The blocker keeps
        // trackBarChange from running, since the tooltip is set just after.
        b.slider->setRange(r.min, r.max);
        b.slider->setValue(valueOf(*prop, b.param));
        b.slider->setToolTip(QString::number(b.slider->value()));
        b.label->setText(QStringLiteral("%1 (%2-%3)").arg(b.caption).arg(r.min).arg(r.max));
    }
}

void ReaderSettingsPage::cbEnginesChange()
{
    refresh();
}

void ReaderSettingsPage::trackBarChange(QSlider* slider)
{
    slider->setToolTip(QString::number(slider->value()));
}

// Copies the slider positions into engine k's stored values. The speech engine itself is not
// changed here.
void ReaderSettingsPage::bbSpeechApplyClick()
{
    const int k = chosenEngine();
    if (k < 1 || k > settings_.engines.size())
        return;
    TSpeechProp& p = settings_.engines[k - 1];
    for (const Bar& b : bars_) {
        const int v = b.slider->value();
        switch (b.param) {
        case Param::Speed: p.Speed = v; break;
        case Param::Pitch: p.Pitch = v; break;
        case Param::VolumeLeft: p.VolLeft = v; break;
        case Param::VolumeRight: p.VolRight = v; break;
        }
    }
}

void ReaderSettingsPage::bbDefaultReaderPropClick()
{
    const int k = chosenEngine();
    if (!settings_.prop(k))
        return;
    // select() makes the engine's properties its defaults, so takeFrom stores those defaults.
    // refresh then moves the sliders, which drops any slider moves not yet applied.
    engine_.select(k);
    settings_.takeFrom(engine_, k);
    refresh();
}

void ReaderSettingsPage::bbDictionaryClick()
{
    // Without a lexicon the button does nothing. Otherwise the dialog runs modally on the stack.
    if (!lexicon_)
        return;
    EngineDictionaryDialog dialog(*lexicon_, lexiconFile_, &engine_, window());
    dialog.exec();
}

void ReaderSettingsPage::bbReaderFeaturesClick()
{
    const int k = chosenEngine();
    if (k < 1 || k > engine_.engineCount())
        return;
    // The window is created once, parented to the top-level window rather than this page, and
    // reused; the destructor deletes it. Each click refills it with the current engine's facts.
    if (!features_)
        features_ = new TfrmReaderProp(window());
    features_->fill(engine_.engine(k));
    features_->show();
    features_->raise();
}

void ReaderSettingsPage::cbTracingClick(bool on)
{
    // Turning tracing on needs a Yes to the warning, with No as the default answer. Any other
    // answer unchecks the box and stores false. clicked fires only for user clicks, so setChecked
    // in loadEngines asks nothing.
    if (on && prompter().ask(tx(texts::EnginesWarning), Buttons::YesNo, Answer::No)
                  != Answer::Yes) {
        cbTracing_->setChecked(false);
        on = false;
    }
    settings_.tracing = on;
}

void ReaderSettingsPage::cbSpchVisualClick(bool on) { settings_.visualization = on; }

bool ReaderSettingsPage::enableTts() const { return cbEnableTTS_ && cbEnableTTS_->isChecked(); }

void ReaderSettingsPage::setEnableTts(bool on)
{
    // setChecked does not emit clicked, so this neither shows the restart message nor emits
    // enableTtsChanged.
    if (cbEnableTTS_)
        cbEnableTTS_->setChecked(on);
}

void ReaderSettingsPage::cbEnableTTSClick(bool on)
{
    // The change is only reported here: a message says a restart is needed, and enableTtsChanged
    // carries the new state.
    prompter().message(tx(texts::RestartNeeded), Severity::Information);
    Q_EMIT enableTtsChanged(on);
}

} // namespace folian::speech
