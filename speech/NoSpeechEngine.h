#pragma once
// The engine of a program whose speech is switched off: no engines, nothing
// spoken.  The settings page shows it as an empty, disabled list.
#include "SpeechEngine.h"

namespace folian::speech {

class NoSpeechEngine final : public SpeechEngine {
public:
    using SpeechEngine::SpeechEngine;
    int engineCount() const override { return 0; }
    EngineInfo engine(int) const override { return {}; }
    bool select(int) override { return false; }
    int selected() const override { return 0; }
    int speak(const QString&) override { return 0; }
    void resetAudio() override {}
    void pauseAudio() override {}
    void resumeAudio() override {}
    bool isPaused() const override { return false; }
    bool isBusy() const override { return false; }
    int value(Param) const override { return 0; }
    void setValue(Param, int) override {}
    ParamRange range(Param) const override { return {}; }
};

} // namespace folian::speech
