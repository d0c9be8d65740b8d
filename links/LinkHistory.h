#pragma once
// The navigation history of branch links, and the remembered branch.
//
// A history is a list of Thl entries (a branch's cID and a text to look for
// in its description) with a current position.  Following a link from
// branch S to branch T makes the entry at the position (S, the link's
// target) unless it already is, drops everything after it and appends (T,
// "#" + label or empty); so going back to S puts the caret on the link that
// was followed, and going forward to T on its label.  Back and Forward step
// through the entries; their enabled states are kept with the history.
//
// LinkHistory works on state kept elsewhere: a panel's history lives in its
// TCatalog (emptied when the catalogue is opened or closed), the popup
// window keeps its own (ids only) in a PopupHistory.
#include "descriptions/DescriptionRecord.h"
#include "store/Catalog.h"

#include <QList>

#include <array>
#include <functional>

namespace folian::links {

class LinkHistory {
public:
    LinkHistory(QList<Thl>& entries, qint32& position, std::array<bool, 2>& buttons);
    // The history of a catalogue panel.
    explicit LinkHistory(TCatalog& catalog);

    // A link from `source` (the branch shown, and the followed link's
    // target) to `target` (the branch reached, and its anchor) was followed.
    // Back becomes enabled, Forward disabled.
    void recordJump(const Thl& source, const Thl& target);

    enum class Step {
        None,     // nothing to go back (or forward) to
        Arrived,  // `go` reached the entry
        Missing,  // the entry's branch no longer exists (show the not-found message)
    };
    // Tries to show an entry: true when its branch was found and selected.
    using Go = std::function<bool(const Thl& entry)>;
    // Moves one entry back (forward) and asks `go` to show it.  The position
    // moves even when the branch is missing, so the next step goes past it.
    Step back(const Go& go, Thl* entry = nullptr);
    Step forward(const Go& go, Thl* entry = nullptr);

    bool canGoBack() const { return position_ > 0 && position_ < entries_.size(); }
    bool canGoForward() const { return position_ + 1 < entries_.size(); }
    // The enabled states of Back and Forward.
    LinkButtonsState buttons() const { return {buttons_[0], buttons_[1]}; }

    // Empties the history and disables both commands.
    void clear();

private:
    Step step(int delta, const Go& go, Thl* entry);
    QList<Thl>& entries_;
    qint32& position_;
    std::array<bool, 2>& buttons_;
};

// The popup window's own history.
struct PopupHistory {
    QList<Thl> entries;
    qint32 position = 0;
    std::array<bool, 2> buttons{};
    LinkHistory history() { return LinkHistory(entries, position, buttons); }
};

// Remember the branch: the selected branch's ItemID becomes the remembered
// one, only when the catalogue has at least two records.  True when it did.
bool rememberBranch(TCatalog& catalog, qint32 selectedItemId, int recordCount);
// The remembered branch's ItemID, if one is remembered.
std::optional<qint32> rememberedBranch(const TCatalog& catalog);

} // namespace folian::links
