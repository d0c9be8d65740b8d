#pragma once
// The Reopen items both programs show (`optPO0` .. `optPO8`): one command
// each in the registry, captioned "&n " + the catalogue's path and hidden
// while its entry is empty.
#include "CommandRegistry.h"

#include <QStringList>

namespace folian {

inline constexpr int kRecentCount = 9;
const char* recentItemName(int index);
std::span<const CommandSpec> recentFileCommands();

// Captions and visibility of the items from the list (newest first).
void showRecentFiles(CommandRegistry& commands, const QStringList& files);
// The path item index shows; empty when it is hidden or disabled.
QString recentItemPath(const CommandRegistry& commands, int index);

} // namespace folian
