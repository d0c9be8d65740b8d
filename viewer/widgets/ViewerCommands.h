#pragma once
// The viewer's command table: every command of its menus, context menus and
// tool bar, registered once in the window's command registry.
#include "common/widgets/CommandRegistry.h"

#include <span>

namespace folian {

std::span<const CommandSpec> viewerCommands();

} // namespace folian
