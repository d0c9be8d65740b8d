#pragma once
// A speech engine for tests of settings and windows: a fixed list of
// engines with their own default values, and a record of what was spoken.
#include "speech/SpeechEngine.h"

#include <QList>
#include <QStringList>

namespace folian::test {

using namespace folian::speech;

// An engine list with fixed defaults per engine and no audio.
class FakeEngine final : public SpeechEngine {
public:
    struct Voice {
        QString modeId;
        int values[ParamCount];
    };
    explicit FakeEngine(QList<Voice> voices) : voices_(std::move(voices)) {}
    int engineCount() const override { return int(voices_.size()); }
    EngineInfo engine(int k) const override
    {
        EngineInfo i;
        i.modeId = voices_[k - 1].modeId;
        i.speaker = i.modeId;
        i.modeName = i.modeId + QStringLiteral(" voice");
        i.languageId = 1033;
        return i;
    }
    bool select(int k) override
    {
        selected_ = k;
        std::copy(std::begin(voices_[k - 1].values), std::end(voices_[k - 1].values), values_);
        return true;
    }
    int selected() const override { return selected_; }
    QStringList spoken;
    int resets = 0;
    int speak(const QString& text) override
    {
        spoken << text;
        return int(spoken.size());
    }
    void resetAudio() override { ++resets; }
    void pauseAudio() override {}
    void resumeAudio() override {}
    bool isPaused() const override { return false; }
    bool isBusy() const override { return false; }
    int value(Param p) const override { return values_[int(p)]; }
    void setValue(Param p, int v) override { values_[int(p)] = range(p).clamp(v); }
    ParamRange range(Param) const override { return {0, 500}; }

private:
    QList<Voice> voices_;
    int selected_ = 0;
    int values_[ParamCount] = {};
};


} // namespace folian::test
