#pragma once
// The reading commands of the one command registry: Read, Pause, Stop, the
// speech settings and the engine dictionary.
#include "common/widgets/CommandRegistry.h"

#include <span>

namespace folian::speech {

std::span<const CommandSpec> speechCommands();

} // namespace folian::speech
