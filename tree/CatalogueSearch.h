#pragma once
// Searching a catalogue: Find next through the descriptions, branch by
// branch in tree order, and through the branch names of the contents tree.
// No window here: the find window drives these walks and shows their hits,
// and folian-cli search lists every hit of one lap.
//
// Closed branches (protected from viewing) and everything inside them are
// never searched in the descriptions; in the names, a closed branch's own
// name is searched but not the names inside it.
#include "descriptions/TextMatch.h"

#include <QString>

#include <functional>
#include <optional>

namespace folian {

class CatalogueTree;
class TreeNode;

// The plain text of a branch's description (empty for none).
using DescriptionTextFn = std::function<QString(const TreeNode* node)>;
// Asked between branches; true ends the walk (the find window closed).
using CancelFn = std::function<bool()>;
// Whether a branch's description may hold the text (a search index's
// answer); a branch it rules out is passed over without reading its text.
// Empty: every branch may.
using CandidateFn = std::function<bool(const TreeNode* node)>;

struct SearchHit {
    int nodeIndex = -1;     // absolute index in the tree
    qsizetype offset = -1;  // in the description's plain text; -1 for a name
};

// The state of Find next in the descriptions.  It survives between steps:
// repeated steps cycle through every hit of the catalogue, wrapping at its
// ends; a restart forgets what was found.
class DescriptionSearch {
public:
    enum class Outcome { Found, NotFound, Cancelled };

    // Starts a new lap at the branch startIndex, at position in its text.
    void restart(int startIndex, qsizetype position);
    // Set by a click into the description while the find window shows.
    void setPosition(qsizetype position) { position_ = position; }
    // The walk goes on from the branch index (the one shown now, when the
    // user chose another), at position in its text.  Until something is
    // found the lap starts there, so no branch is left out of it.
    void moveTo(int index, qsizetype position);

    // One Find next: from the current position onward (or backward), over
    // the branches, until a hit, a lap back to the start branch without any
    // hit since the restart (the part of the start text before the position
    // is then never searched), a full lap of this step without a hit (the
    // texts found before have changed), or a cancel.
    Outcome findNext(const CatalogueTree& tree, const DescriptionTextFn& textOf, QStringView needle,
                     const MatchOptions& options, SearchHit* hit, const CancelFn& cancelled = {},
                     const CandidateFn& mayHold = {});

    int startIndex() const { return start_; }
    int currentIndex() const { return current_; }
    bool foundSinceRestart() const { return found_; }

private:
    int start_ = 0;
    int current_ = 0;
    qsizetype position_ = 0;
    bool found_ = false;
};

// The state of Find next in the branch names: upper-case containment, from
// the branch after the selected one, wrapping; nothing found in a full lap
// gives no hit.
class NameSearch {
public:
    void restart(const CatalogueTree& tree, int selectedIndex);
    std::optional<int> findNext(const CatalogueTree& tree, QStringView needle, const MatchOptions& options = {});

private:
    int start_ = 0;
    int current_ = 0;
    bool found_ = false;
};

// Every hit of one lap from the first branch down, in the order repeated
// Find next steps meet them (overlapping hits included); visit returns false
// to stop.  Returns the number of hits visited.
qsizetype forEachDescriptionHit(const CatalogueTree& tree, const DescriptionTextFn& textOf, QStringView needle,
                                const MatchOptions& options, const std::function<bool(const SearchHit&, QStringView text)>& visit,
                                const CancelFn& cancelled = {}, const CandidateFn& mayHold = {});
// Every branch whose name holds needle, in tree order.
qsizetype forEachNameHit(const CatalogueTree& tree, QStringView needle, const MatchOptions& options,
                         const std::function<bool(int nodeIndex)>& visit);

// Whether the description of node may be searched: it is neither closed
// nor inside a closed branch.
bool descriptionSearchable(const TreeNode* node);
// Whether the name of node may be searched: it is not inside a closed branch.
bool nameSearchable(const TreeNode* node);

} // namespace folian
