/*
 * Implements the stepwise Find next walks over descriptions and names, and the one-lap walks that
 * list every hit. Both step classes keep start_, current_ and found_ between calls. A lap ends
 * back at start_ only while nothing has been found since the restart. Otherwise a per-call counter
 * caps the walk at about one lap, so a text that no longer matches cannot make a step cycle
 * forever. Visibility comes from descriptionSearchable and nameSearchable, which walk the parent
 * chain looking for ProtectedView.
 */
#include "CatalogueSearch.h"

#include "CatalogueTree.h"

#include <limits>

namespace folian {

namespace {

// The walk starts at the parent, so a closed node never hides itself; any closed ancestor up to
// the root makes the answer true.
bool insideClosedBranch(const TreeNode* node)
{
    for (const TreeNode* n = node->parent(); n; n = n->parent())
        if (n->protection & ProtectedView)
            return true;
    return false;
}

} // namespace

bool descriptionSearchable(const TreeNode* node)
{
    // A description is hidden both by its own ProtectedView flag and by any closed ancestor; a
    // name only by an ancestor.
    return !(node->protection & ProtectedView) && !insideClosedBranch(node);
}

bool nameSearchable(const TreeNode* node)
{
    return !insideClosedBranch(node);
}

void DescriptionSearch::restart(int startIndex, qsizetype position)
{
    // Negative inputs become 0; an index past the end is caught by findNext, which then restarts
    // at 0.
    start_ = current_ = qMax(0, startIndex);
    position_ = qMax<qsizetype>(0, position);
    found_ = false;
}

void DescriptionSearch::moveTo(int index, qsizetype position)
{
    // Before any hit the lap's origin follows the user, so start_ moves too; after a hit only the
    // cursor moves and the lap keeps its origin.
    if (!found_) {
        restart(index, position);
        return;
    }
    current_ = qMax(0, index);
    position_ = qMax<qsizetype>(0, position);
}

DescriptionSearch::Outcome DescriptionSearch::findNext(const CatalogueTree& tree, const DescriptionTextFn& textOf,
                                                       QStringView needle, const MatchOptions& options, SearchHit* hit,
                                                       const CancelFn& cancelled, const CandidateFn& mayHold)
{
    const int count = tree.count();
    if (count == 0 || needle.isEmpty())
        return Outcome::NotFound;
    // Catches a tree that shrank since the last step, or a restart beyond its end.
    if (current_ >= count || start_ >= count)
        restart(0, 0);
    // Branches moved on in this step: one more than there are means every
    // text was searched whole and held nothing.
    int moved = 0;
    for (;;) {
        if (cancelled && cancelled())
            return Outcome::Cancelled;
        const TreeNode* node = tree.nodeAt(current_);
        if (descriptionSearchable(node) && (!mayHold || mayHold(node))) {
            const QString text = textOf(node);
            const qsizetype at = findText(text, needle, position_, options);
            if (at >= 0) {
                found_ = true;
                // Forward, the next search starts one past the hit's start, so overlapping matches
                // are met (text "aaa", needle "aa": hits at 0, then 1). Backward, the position
                // stays on the hit itself.
                position_ = options.backward ? at : at + 1;
                if (hit)
                    *hit = {current_, at};
                return Outcome::Found;
            }
        }
        // Wraps at both ends: backward from 0 goes to count-1, forward from count-1 goes to 0.
        current_ = options.backward ? (current_ == 0 ? count - 1 : current_ - 1) : (current_ + 1) % count;
        // Backward, the next branch is searched from its end (the search
        // clamps the position to the text).
        position_ = options.backward ? std::numeric_limits<qsizetype>::max() : 0;
        // With count 3 and a hit found earlier, moved passes 3 on the fourth move, so each branch,
        // the original one included, has been searched from its start once before NotFound.
        if ((current_ == start_ && !found_) || ++moved > count)
            return Outcome::NotFound;
    }
}

void NameSearch::restart(const CatalogueTree& tree, int selectedIndex)
{
    const int count = tree.count();
    // Starts at the branch after the selection, wrapping to 0 when the selection is the last
    // branch or beyond; a selectedIndex of -1 gives 0.
    current_ = selectedIndex + 1 < count ? qMax(0, selectedIndex + 1) : 0;
    start_ = current_;
    found_ = false;
}

std::optional<int> NameSearch::findNext(const CatalogueTree& tree, QStringView needle, const MatchOptions& options)
{
    const int count = tree.count();
    if (count == 0 || needle.isEmpty())
        return std::nullopt;
    if (current_ >= count)
        current_ = start_ = 0;
    // Names are always searched forward from offset 0, whatever direction the options ask for.
    MatchOptions forward = options;
    forward.backward = false;
    // A full lap of this step without a hit: the names found before changed.
    for (int looked = 0; looked < count; ++looked) {
        const int index = current_;
        const TreeNode* node = tree.nodeAt(index);
        // The cursor advances before the test, so the next call starts after this hit.
        current_ = (current_ + 1) % count;
        if (nameSearchable(node) && findText(node->text, needle, 0, forward) >= 0) {
            found_ = true;
            return index;
        }
        // With no hit since the restart, reaching start_ ends the lap; after a hit, only the
        // count-iteration bound ends it.
        if (current_ == start_ && !found_)
            return std::nullopt;
    }
    return std::nullopt;
}

qsizetype forEachDescriptionHit(const CatalogueTree& tree, const DescriptionTextFn& textOf, QStringView needle,
                                const MatchOptions& options, const std::function<bool(const SearchHit&, QStringView text)>& visit,
                                const CancelFn& cancelled, const CandidateFn& mayHold)
{
    if (needle.isEmpty())
        return 0;
    MatchOptions forward = options;
    forward.backward = false;
    qsizetype hits = 0;
    const int count = tree.count();
    for (int i = 0; i < count; ++i) {
        if (cancelled && cancelled())
            break;
        const TreeNode* node = tree.nodeAt(i);
        if (!descriptionSearchable(node) || (mayHold && !mayHold(node)))
            continue;
        const QString text = textOf(node);
        // Each search restarts one past the previous match's start, so overlapping hits are
        // visited as repeated forward steps meet them; the hit whose visit returns false is still
        // counted.
        for (qsizetype at = findText(text, needle, 0, forward); at >= 0; at = findText(text, needle, at + 1, forward)) {
            ++hits;
            if (!visit({i, at}, text))
                return hits;
        }
    }
    return hits;
}

qsizetype forEachNameHit(const CatalogueTree& tree, QStringView needle, const MatchOptions& options,
                         const std::function<bool(int nodeIndex)>& visit)
{
    if (needle.isEmpty())
        return 0;
    MatchOptions forward = options;
    forward.backward = false;
    qsizetype hits = 0;
    const int count = tree.count();
    // There is no cancel check here; a branch counts once, however often its name holds needle.
    for (int i = 0; i < count; ++i) {
        const TreeNode* node = tree.nodeAt(i);
        if (nameSearchable(node) && findText(node->text, needle, 0, forward) >= 0) {
            ++hits;
            if (!visit(i))
                break;
        }
    }
    return hits;
}

} // namespace folian
