#pragma once
// The description editor's commands: character and paragraph formatting,
// colours, view, clipboard, pictures and objects, background colour,
// bookmarks and the charset repair.  The command groups find their actions
// here by name and give them their handlers.
#include "common/widgets/CommandRegistry.h"

#include <span>

namespace folian {

std::span<const CommandSpec> descriptionCommands();

} // namespace folian
