// folian-cli links: every link of the descriptions, with its kind, target and
// hint, and optionally whether it still leads somewhere.
#include "CliSupport.h"
#include "Command.h"

#include "store/TextLimits.h"

#include "links/CatalogueLinks.h"
#include "links/LinkScanner.h"
#include "tree/BranchPassword.h"

namespace folian::cli {
namespace {

// A field of the TAB-separated output: control characters escaped, as
// every output of the tool shows them.
QString field(const QString& text) { return escapeControls(text); }

// Whether the description of the node at index may be read: it is not in a
// closed branch, or typed opens every closed branch on the way up.
bool readable(const OpenedCatalogue& c, int index, const QString& typed)
{
    // A node outside every closed branch is readable without any password.
    if (!c.tree.IsInsideClosedBranch(index))
        return true;
    // Walks from the node itself up to, but not including, the node without a parent; each
    // view-protected node on the way must accept the same typed password.
    for (const TreeNode* n = c.tree.nodeAt(index); n && n->parent(); n = n->parent()) {
        if (!(n->protection & ProtectedView))
            continue;
        const auto r = c.catalog.Table->findByItemId(n->itemId);
        // A protected branch without a record counts as closed; for example, two nested closed
        // branches with different passwords leave the inner one unreadable.
        if (!r || !BranchPassword::verify(typed, r->p))
            return false;
    }
    return true;
}

int runLinks(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file"), QStringLiteral("branch-password")},
                                {QStringLiteral("check")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    const bool check = args.has(QStringLiteral("check"));
    const QString typed = args.value(QStringLiteral("branch-password"));
    OpenedCatalogue c(args.positional.first(), cataloguePassword(args));
    CatalogTable& table = *c.catalog.Table;
    // The lookup is built once and shared by the hints and the checks of every link.
    const links::BranchLookup lookup = links::catalogueBranchLookup(table, c.tree);

    bool missing = false;
    int skipped = 0;
    QString text;
    const auto& nodes = c.tree.nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode* node = nodes[i];
        // Nodes with a negative itemId are passed over without being counted as skipped.
        if (node->itemId < 0)
            continue;
        // Unreadable descriptions are counted for the closing note instead of being listed.
        if (!readable(c, int(i), typed)) {
            ++skipped;
            continue;
        }
        const auto record = table.findByItemId(node->itemId);
        // A readable node with no record is skipped silently and is not counted.
        if (!record)
            continue;
        const QString path = field(pathOf(node));
        // Links come from the stored description bytes in their order there, and the outer loop
        // keeps tree order across branches.
        for (const links::DescriptionLink& link : links::linksInDescription(table.opis(record->cID))) {
            text += path + QLatin1Char('\t') + links::kindName(link.kind()) + QLatin1Char('\t')
                + field(links::targetToken(link.target)) + QLatin1Char('\t')
                + field(links::hoverHint(link.target, lookup));
            if (check) {
                // Targets are tested with the shared lookup and the catalogue's folder, which
                // relative file paths are resolved from.
                const bool gone = links::linkTargetMissing(link.target, lookup, c.catalog.Folder);
                missing = missing || gone;
                text += gone ? QStringLiteral("\tmissing") : QStringLiteral("\tok");
            }
            text += QLatin1Char('\n');
        }
        // Output is flushed whenever the buffer passes 65536 characters, so large catalogues are
        // printed in pieces.
        if (text.size() > 1 << 16) {
            out(text);
            text.clear();
        }
    }
    out(text);
    if (skipped > 0)
        err(QStringLiteral("folian-cli links: %1 closed branches skipped (their password opens them: --branch-password)\n")
                .arg(skipped));
    // missing can only become true with --check, so exit 1 needs --check and at least one missing
    // target.
    return check && missing ? ExitFailed : ExitOk;
}

} // namespace

extern const Command cmdLinks = {
    "links", "FILE [--check] [--branch-password PW] [--password PW | --password-file F]",
    "Lists the links in the descriptions, in tree order.",
    "One line per link: the branch's path, TAB, the kind (branch, popup, file, web,\n"
    "mail, phone, other), TAB, the target as the link names it, TAB, the hint the\n"
    "editor shows when the mouse is over it (it starts with a blank; empty for a\n"
    "branch link without a label part or to a missing branch).  --check adds a fifth\n"
    "column, ok or missing (a branch that no longer exists, a file that is not\n"
    "there; relative file paths are taken from the catalogue's folder; web and mail\n"
    "addresses are not fetched) and exits 1 when any link is missing.\n"
    "Descriptions in closed branches are skipped unless --branch-password opens them.",
    runLinks,
};

} // namespace folian::cli
