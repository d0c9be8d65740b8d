#pragma once
// The reading commands of the one command registry: Read, Pause, Stop, the
// speech settings and the engine dictionary.  The viewer's table has no
// dictionary button (its settings dialog has one), its setup waits for an
// engine like the others, and Pause leaves its key to the viewer's "Play all
// selected", which comes first in the viewer's menus.
#include "common/widgets/CommandRegistry.h"

#include <span>

namespace folian::speech {

enum class SpeechProgram { Editor, Viewer };

std::span<const CommandSpec> speechCommands(SpeechProgram program = SpeechProgram::Editor);

} // namespace folian::speech
