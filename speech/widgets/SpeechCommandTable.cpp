/*
 * Two fixed tables of command specs, one for the editor and one for the viewer, handed out as
 * spans by speechCommands() for the command registry to register.
 */
#include "SpeechCommandTable.h"

namespace folian::speech {
namespace {

using F = Fact;

// clang-format off
const CommandSpec kCommands[] = {
    {"optRead", nullptr, "spbSpeech", "Read", "Read the description aloud", "Ctrl+Alt+Shift+R", "media-playback-start", F::SpeechReady, true},
    {"optPause", nullptr, "spbPause", "Pause", "Pause reading", "Ctrl+Alt+Shift+P", "media-playback-pause", F::SpeechReady, true},
    {"optStop", nullptr, "spbStop", "Stop", "Stop reading", "Ctrl+Alt+Shift+S", "media-playback-stop", F::SpeechReady},
    {"spbSpeechSetup", nullptr, nullptr, "Speech setup", "Speech setup", nullptr, "preferences-desktop-text-to-speech", {}},
    {"spbSpeechDict", nullptr, nullptr, "Dictionary...", "Dictionary of readings", nullptr, "accessories-dictionary", F::SpeechReady},
};

// Differs from the editor's table: Pause has no key, the setup entry has its own hint and the fact
// SpeechReady, and there is no spbSpeechDict entry, so no handler or button may be added for it.
const CommandSpec kViewerCommands[] = {
    {"optRead", nullptr, "spbSpeech", "Read", "Read the description aloud", "Ctrl+Alt+Shift+R", "media-playback-start", F::SpeechReady, true},
    {"optPause", nullptr, "spbPause", "Pause", "Pause reading", nullptr, "media-playback-pause", F::SpeechReady, true},
    {"optStop", nullptr, "spbStop", "Stop", "Stop reading", "Ctrl+Alt+Shift+S", "media-playback-stop", F::SpeechReady},
    {"spbSpeechSetup", nullptr, nullptr, "Speech setup", "Setup for speech engines", nullptr, "preferences-desktop-text-to-speech", F::SpeechReady},
};
// clang-format on

} // namespace

// The span views a static array, so it stays valid for the whole run; every program other than
// Viewer gets the editor's table.
std::span<const CommandSpec> speechCommands(SpeechProgram program)
{
    if (program == SpeechProgram::Viewer)
        return kViewerCommands;
    return kCommands;
}

} // namespace folian::speech
