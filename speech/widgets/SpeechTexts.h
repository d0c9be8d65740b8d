#pragma once
// The speech windows' labels, buttons and messages as keyed interface
// texts, under the keys the language files give them.
#include "common/InterfaceTexts.h"

namespace folian::texts {

inline constexpr Text ReadersOptions{"TextToSpeech", "tts6", "Readers options"};
inline constexpr Text SpeechEngines{"TextToSpeech", "tts4", "Speech engines"};
inline constexpr Text Speed{"TextToSpeech", "tts7", "Speed"};
inline constexpr Text Pitch{"TextToSpeech", "tts8", "Pitch"};
inline constexpr Text VolumeLeft{"TextToSpeech", "tts9", "Volume left"};
inline constexpr Text VolumeRight{"TextToSpeech", "tts10", "Volume right"};
inline constexpr Text Dictionary{"TextToSpeech", "tts11", "Dictionary..."};
inline constexpr Text Features{"TextToSpeech", "tts12", "Features..."};
inline constexpr Text Tracing{"TextToSpeech", "tts14", "Tracing"};
inline constexpr Text Visualization{"TextToSpeech", "tts15", "Visualization"};
inline constexpr Text DefaultReader{"Setup window", "sw38", "Default"};
inline constexpr Text ApplyReader{"Setup window", "sw4", "Apply"};
inline constexpr Text EnableTts{"Setup window", "sw49", "Enable Text to speech"};
inline constexpr Text EnginesWarning{"Messages", "m63", "Some voice engines can work incorrectly. Continue ?"};
inline constexpr Text RestartNeeded{"Messages", "m64", "The change takes effect when the program is started again."};

} // namespace folian::texts
