// folian-cli search: every place a text occurs in the descriptions (or in
// the branch names), in the order Find next meets them.
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/RtfPlainText.h"
#include "store/TextLimits.h"
#include "tree/CatalogueSearch.h"

namespace folian::cli {
namespace {

// Characters of context printed on each side of a hit: a description of one
// long line prints a bounded excerpt, not the whole line.
constexpr qsizetype kContext = 60;

QString excerpt(QStringView text, qsizetype at, qsizetype length)
{
    const QStringView line = lineAround(text, at);
    const qsizetype lineStart = line.data() - text.data();
    const qsizetype from = qMax(lineStart, at - kContext);
    const qsizetype to = qMin(lineStart + line.size(), at + length + kContext);
    return text.mid(from, to - from).toString();
}

int runSearch(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file")},
                                {QStringLiteral("case"), QStringLiteral("word"), QStringLiteral("names")});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give a catalogue file and the text to look for."));
    const QString needle = args.positional.at(1);
    if (needle.isEmpty())
        throw UsageError(QStringLiteral("The text to look for is empty."));
    MatchOptions options;
    options.matchCase = args.has(QStringLiteral("case"));
    options.wholeWord = args.has(QStringLiteral("word"));
    OpenedCatalogue c(args.positional.first(), cataloguePassword(args));
    const CatalogueTree& tree = c.tree;
    QString text;
    qsizetype hits = 0;
    // Output goes out in pieces so that a catalogue with many hits does not
    // gather them all in memory.
    auto flush = [&text](bool always) {
        if (always || text.size() > 65536) {
            out(text);
            text.clear();
        }
    };
    if (args.has(QStringLiteral("names"))) {
        hits = forEachNameHit(tree, needle, options, [&](int index) {
            text += escapeControls(pathOf(tree.nodeAt(index))) + u'\n';
            flush(false);
            return true;
        });
    } else {
        const DescriptionTextFn textOf = [&c](const TreeNode* node) {
            const auto rec = c.catalog.Table->findByItemId(node->itemId);
            return rec ? rtfToPlainText(c.catalog.Table->opis(rec->cID)) : QString();
        };
        hits = forEachDescriptionHit(tree, textOf, needle, options, [&](const SearchHit& hit, QStringView body) {
            text += escapeControls(pathOf(tree.nodeAt(hit.nodeIndex))) + u'\t' + QString::number(hit.offset) + u'\t'
                  + escapeControls(excerpt(body, hit.offset, needle.size())) + u'\n';
            flush(false);
            return true;
        });
    }
    flush(true);
    return hits > 0 ? ExitOk : ExitFailed;
}

} // namespace

extern const Command cmdSearch = {
    "search", "FILE TEXT [--case] [--word] [--names] [--password PW | --password-file F]",
    "Lists every place TEXT occurs in the descriptions, or with --names in the branch names.",
    "Each description hit is one line: the branch path, TAB, the character offset in\n"
    "the description's plain text, TAB, the hit's line (at most 60 characters on\n"
    "each side of it).  With --names each line is the path of a branch whose name\n"
    "holds TEXT.  Hits come in tree order, as Find next meets them from the first\n"
    "branch.  TEXT is plain text, never a pattern; case is ignored unless --case is\n"
    "given, --word matches whole words only.  Closed branches and the branches\n"
    "inside them are not searched (the name of a closed branch is).  Exit status 1\n"
    "when nothing is found.",
    runSearch,
};

} // namespace folian::cli
