#pragma once
// The editor window's commands: catalogue files, the contents tree, the
// hosted description commands that are not the description editor's own,
// view toggles, help and tray.  One row per command; the description
// editor's commands have their own table (descriptions/widgets).
#include "common/widgets/CommandRegistry.h"

#include <span>

namespace folian {

std::span<const CommandSpec> editorCommands();

} // namespace folian
