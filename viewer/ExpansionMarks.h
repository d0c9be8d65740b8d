#pragma once
// The viewer's rules for expanding branches of its tree while some are
// closed by a password.  Two marks keep what lies inside a closed branch
// shut: the refused node (the last closed branch whose expansion was
// refused) and the skip mark (the closed branch the expand command met
// last); nothing below either is expanded.  The marks are kept by ItemID,
// so a catalogue closed under them leaves nothing dangling.
#include <QtGlobal>

#include <vector>

namespace folian {

class CatalogueTree;
class TreeNode;

class ExpansionMarks {
public:
    enum class Verdict {
        Allow,              // the node expands (and is selected)
        Refuse,             // the node stays collapsed (and is selected)
        ShowClosedAncestor, // the node lies inside a closed branch: that
                            // branch is collapsed with all its children and selected
    };
    struct Decision {
        Verdict verdict;
        TreeNode* select; // the node to select
    };

    // A node is about to expand.
    Decision expanding(TreeNode* node);

    // The expand command over `tree`: with `all` every node in tree order,
    // else only `selected`.  Gives the nodes to expand, each with all its
    // descendants that are not closed, in tree order; nodes covered by one
    // given earlier are left out.
    std::vector<TreeNode*> expandCommand(const CatalogueTree& tree, TreeNode* selected, bool all);

    // A password opened branches: the refused node is forgotten, and the
    // skip mark too when its branch is open now.
    void passwordAccepted(const CatalogueTree& tree);
    // Another catalogue (or none) is shown.
    void forget();

    qint32 refusedNode() const { return refused_; }
    qint32 skipMark() const { return skip_; }

    static bool closed(const TreeNode* node);
    // The nearest closed node strictly above node, or nullptr.
    static TreeNode* closedAncestor(const TreeNode* node);

private:
    static bool liesUnder(const TreeNode* node, qint32 ancestorItemId);

    qint32 refused_ = -1;
    qint32 skip_ = -1;
};

} // namespace folian
