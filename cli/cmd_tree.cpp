// folian-cli tree: the tree in tree order with each branch's cID, ItemID and protection bits.
#include "CliSupport.h"
#include "Command.h"

#include <QHash>

namespace folian::cli {
namespace {

int runTree(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    OpenedCatalogue c(args.positional.first(), cataloguePassword(args));
    QHash<qint32, qint64> cidOf;
    for (const BranchRecord& r : c.catalog.Table->recordsInOrder())
        cidOf.insert(r.ItemID, r.cID);
    QString text;
    const auto lines = c.tree.toLines();
    const auto& nodes = c.tree.nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode* n = nodes[i];
        const auto it = cidOf.constFind(n->itemId);
        text += QString(lines[i].level, QLatin1Char('\t')) + n->text + QLatin1Char('\t')
            + (it == cidOf.constEnd() ? QStringLiteral("-") : QString::number(*it)) + QLatin1Char('\t')
            + (n->itemId < 0 ? QStringLiteral("-") : QString::number(n->itemId)) + QLatin1Char('\t')
            + QString::number(n->protection) + QLatin1Char('\n');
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
    "tree", "FILE [--password PW]",
    "Prints the tree in tree order: one TAB per level, the caption, then TAB-separated cID, ItemID and protection bits.",
    "Protection bits: 1 protected from viewing (closed), 2 from editing, 4 from deleting.\n"
    "A branch without a record shows '-' for cID and ItemID.",
    runTree,
};

} // namespace folian::cli
