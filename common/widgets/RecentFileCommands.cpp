/*
 * Defines the nine Reopen commands as specs with no caption, hint or needs, for registration in a
 * CommandRegistry. After that the registry's actions themselves carry the state: showRecentFiles
 * writes a path into each caption, and recentItemPath reads it back from there.
 */
#include "RecentFileCommands.h"

#include <QAction>

#include <algorithm>

namespace folian {
namespace {

// Captions are the catalogues' paths, set at run time.
const CommandSpec kRecent[kRecentCount] = {
    {"optPO0", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
    {"optPO1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
    {"optPO2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
    {"optPO3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
    {"optPO4", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
    {"optPO5", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
    {"optPO6", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
    {"optPO7", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
    {"optPO8", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
};

} // namespace

// Out-of-range indices are clamped: -1 gives optPO0 and 12 gives optPO8.
const char* recentItemName(int index) { return kRecent[std::clamp(index, 0, kRecentCount - 1)].name; }

std::span<const CommandSpec> recentFileCommands() { return kRecent; }

void showRecentFiles(CommandRegistry& commands, const QStringList& files)
{
    for (int i = 0; i < kRecentCount; ++i) {
        // operator[] requires the commands to be registered, so recentFileCommands() must have
        // been added before this is called.
        QAction* a = commands[recentItemName(i)];
        const QString path = files.value(i);
        // files.value(i) is empty past the list's end, so with three files the items 3 to 8 are
        // blanked and hidden, and files beyond the ninth are not shown. Entry 2 is captioned "&2 "
        // followed by its path.
        a->setText(path.isEmpty() ? QString() : QStringLiteral("&%1 %2").arg(i).arg(path));
        a->setVisible(!path.isEmpty());
    }
}

QString recentItemPath(const CommandRegistry& commands, int index)
{
    const QAction* a = commands[recentItemName(index)];
    // The caption without its "&n ".
    if (a->text().isEmpty() || !a->isEnabled() || !a->isVisible())
        return {};
    // The prefix is always three characters, because the index is a single digit from 0 to 8.
    return a->text().mid(3);
}

} // namespace folian
