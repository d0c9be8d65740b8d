#pragma once
// The link commands of the one command registry: making links, Back and
// Forward through the link history, the remembered branch.
#include "common/widgets/CommandRegistry.h"

#include <span>

namespace folian {

std::span<const CommandSpec> linkCommands();

} // namespace folian
