/*
 * Holds the fixed table of link commands that linkCommands hands to the command registry. Each row
 * gives the command names, caption, status text, shortcut and icon name, and ends with a Fact; the
 * Insert link row leaves its Fact empty.
 */
#include "links/widgets/LinkCommandTable.h"

namespace folian {
namespace {

using F = Fact;

// clang-format off
const CommandSpec kCommands[] = {
    {"optInsLink", "poptInsLink", "spbInsLink", "Insert link...", "Insert a link (Ctrl+K)", "Ctrl+K", "insert-link", {}},
    {"optInsCont", "poptInsCont", "spbInsCont", "Insert branch contents", "Links to every child of the branch", nullptr, "view-list-details", F::BranchHasChildren},
    {"optMakePhone", "poptMakePhone", "spbMakePhone", "Make phone number...", "Make a phone link of the selection (Ctrl+T)", "Ctrl+T", "call-start", F::TextSelected},
    {"optBack", "poptBack", "spbHRefBack", "Back", "Back along the followed links (Alt+Left)", "Alt+Left", "go-previous-view", F::LinkBack},
    {"optForw", "poptForw", "spbHRefForw", "Forward", "Forward along the followed links (Alt+Right)", "Alt+Right", "go-next-view", F::LinkForward},
    {"optRememberBranch", nullptr, nullptr, "Remember the branch", "Remember the selected branch", "Ctrl+Shift+M", "bookmark-new", F::HasBranches},
    {"optBackToBranch", nullptr, nullptr, "Back to the remembered branch", "Show the remembered branch again", "Ctrl+Shift+B", "go-jump", F::HasBranches},
};
// clang-format on

} // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const CommandSpec> linkCommands() { return kCommands; }

} // namespace folian
