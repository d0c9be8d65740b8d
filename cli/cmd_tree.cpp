// folian-cli tree: the tree in tree order with each branch's cID, ItemID and protection bits.
#include "CliSupport.h"
#include "Command.h"

#include "store/TextLimits.h"

#include <vector>

namespace folian::cli {
namespace {

int runTree(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    OpenedCatalogue c(args.positional.first(), cataloguePassword(args));
    const auto& nodes = c.tree.nodes();
    // Node i holds record i (the opening linked them in that order); records
    // beyond the tree are not read.
    std::vector<qint64> cidOf(nodes.size(), -1);
    size_t k = 0;
    if (!nodes.empty())
        c.catalog.Table->forEachInOrder([&](const BranchRecord& r) {
            if (nodes[k]->itemId == r.ItemID)
                cidOf[k] = r.cID;
            return ++k < nodes.size();
        });
    QString text;
    std::vector<const TreeNode*> path; // the node's ancestors, for its level
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode* n = nodes[i];
        while (!path.empty() && path.back() != n->parent())
            path.pop_back();
        text += QString(qsizetype(path.size()), QLatin1Char('\t')) + escapeControls(n->text) + QLatin1Char('\t')
            + (cidOf[i] < 0 ? QStringLiteral("-") : QString::number(cidOf[i])) + QLatin1Char('\t')
            + (n->itemId < 0 ? QStringLiteral("-") : QString::number(n->itemId)) + QLatin1Char('\t')
            + QString::number(n->protection) + QLatin1Char('\n');
        path.push_back(n);
        if (text.size() > 1 << 16) {
            out(text);
            text.clear();
        }
    }
    out(text);
    return ExitOk;
}

} // namespace

extern const Command cmdTree = {
    "tree", "FILE [--password PW | --password-file F]",
    "Prints the tree in tree order: one TAB per level, the caption, then TAB-separated cID, ItemID and protection bits.",
    "Protection bits: 1 protected from viewing (closed), 2 from editing, 4 from deleting.\n"
    "A branch without a record shows '-' for cID and ItemID.  Control characters in a\n"
    "caption are shown as \\xHH.",
    runTree,
};

} // namespace folian::cli
