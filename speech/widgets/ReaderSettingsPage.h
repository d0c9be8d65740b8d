#pragma once
// The speech settings controls: engine choice, the four voice values with
// their ranges, tracing, visualization, the engine dictionary, the
// features window, defaults and Apply.  The editor's setup dialog shows it
// as its page "Reader" (with "Enable Text to speech"); the viewer's
// TfrmTTSSetup shows it alone.
#include "speech/SpeechSettings.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace folian::speech {

class Lexicon;
class TfrmReaderProp;

class ReaderSettingsPage final : public QWidget {
    Q_OBJECT
public:
    // lexicon (may be null) is the engine's dictionary, kept in lexiconFile.
    ReaderSettingsPage(SpeechEngine& engine, SpeechSettings& settings, Lexicon* lexicon, QString lexiconFile,
                       bool withEnableTts, QWidget* parent = nullptr);
    ~ReaderSettingsPage() override;

    // Copies the engine list and the main window's choice into cbEngines;
    // without engines the page is disabled.
    void loadEngines();
    // Shows the chosen engine's ranges and values.
    void refresh();
    int chosenEngine() const; // 1-based; 0 for none

    bool enableTts() const;
    void setEnableTts(bool on);

Q_SIGNALS:
    void enableTtsChanged(bool on);

private:
    struct Bar {
        Param param;
        QLabel* label;
        QSlider* slider;
        QString caption;
    };
    void cbEnginesChange();
    void trackBarChange(QSlider* slider);
    void bbSpeechApplyClick();
    void bbDefaultReaderPropClick();
    void bbDictionaryClick();
    void bbReaderFeaturesClick();
    void cbTracingClick(bool on);
    void cbSpchVisualClick(bool on);
    void cbEnableTTSClick(bool on);
    int valueOf(const TSpeechProp& p, Param param) const;

    SpeechEngine& engine_;
    SpeechSettings& settings_;
    Lexicon* lexicon_;
    QString lexiconFile_;
    QComboBox* cbEngines_;
    QList<Bar> bars_;
    QCheckBox* cbTracing_;
    QCheckBox* cbSpchVisual_;
    QCheckBox* cbEnableTTS_ = nullptr;
    QPushButton* bbDictionary_;
    QPushButton* bbReaderFeatures_;
    QPushButton* bbDefaultReaderProp_;
    QPushButton* bbSpeechApply_;
    QPointer<TfrmReaderProp> features_;
};

} // namespace folian::speech
