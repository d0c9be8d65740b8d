/*
 * Keeps branch-link navigation in storage it does not own: the entry list, the position and the
 * button states are references into a TCatalog or a PopupHistory, so every change lands in the
 * caller's state. recordJump truncates and appends; back and forward move one entry and report
 * through the Go callback.
 */
#include "links/LinkHistory.h"

namespace folian::links {

LinkHistory::LinkHistory(QList<Thl>& entries, qint32& position, std::array<bool, 2>& buttons)
    : entries_(entries), position_(position), buttons_(buttons)
{
}

LinkHistory::LinkHistory(TCatalog& catalog)
    : LinkHistory(catalog.History, catalog.HistoryPos, catalog.LinkButtonsState)
{
}

void LinkHistory::recordJump(const Thl& source, const Thl& target)
{
    // An out-of-range position is moved to the end, so the jump appends after all entries.
    if (position_ < 0 || position_ > entries_.size())
        position_ = qint32(entries_.size());
    // With five entries and position 1 the list shrinks to three, dropping the last two before
    // source and target are written.
    entries_.resize(position_ + 2);
    if (entries_[position_] != source)
        entries_[position_] = source;
    entries_[position_ + 1] = target;
    ++position_;
    buttons_ = {true, false};
}

LinkHistory::Step LinkHistory::back(const Go& go, Thl* entry)
{
    return canGoBack() ? step(-1, go, entry) : Step::None;
}

LinkHistory::Step LinkHistory::forward(const Go& go, Thl* entry)
{
    return canGoForward() ? step(+1, go, entry) : Step::None;
}

LinkHistory::Step LinkHistory::step(int delta, const Go& go, Thl* entry)
{
    position_ += delta;
    // back and forward check canGoBack or canGoForward first, so the new position is inside the
    // list.
    const Thl target = entries_.at(position_);
    if (entry)
        *entry = target;
    const bool found = go && go(target);
    // Arriving, the way back is open (Back) or the way forward (Forward); the
    // other state follows the position, also past a missing branch.
    buttons_ = {canGoBack(), canGoForward()};
    // When the entry was found, the direction just taken stays enabled for the return trip.
    if (found)
        (delta < 0 ? buttons_[1] : buttons_[0]) = true;
    return found ? Step::Arrived : Step::Missing;
}

void LinkHistory::clear()
{
    entries_.clear();
    position_ = 0;
    buttons_ = {false, false};
}

bool rememberBranch(TCatalog& catalog, qint32 selectedItemId, int recordCount)
{
    // A catalogue with fewer than two records keeps its previous remembered branch.
    if (recordCount < 2)
        return false;
    catalog.RememberedBranch = selectedItemId;
    return true;
}

std::optional<qint32> rememberedBranch(const TCatalog& catalog)
{
    // -1 marks that no branch is remembered.
    if (catalog.RememberedBranch == -1)
        return std::nullopt;
    return catalog.RememberedBranch;
}

} // namespace folian::links
