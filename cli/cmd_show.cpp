// folian-cli show: one branch's fields and its description as plain text.
#include "CliSupport.h"
#include "Command.h"

#include "store/StoreError.h"
#include "store/TextLimits.h"
#include "descriptions/RtfPlainText.h"

namespace folian::cli {
namespace {

int runShow(const QStringList& argv)
{
    // Every option named here takes a value and none is a bare flag; --branch-password matters
    // only when the description is behind a password.
    const Args args = parseArgs(argv, {QStringLiteral("cid"), QStringLiteral("path"), QStringLiteral("password"), QStringLiteral("password-file"),
                                       QStringLiteral("branch-password")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    // Exactly one of --cid and --path is accepted: when both or neither are present the two has()
    // results are equal and the call is refused.
    if (args.has(QStringLiteral("cid")) == args.has(QStringLiteral("path")))
        throw UsageError(QStringLiteral("Give either --cid N or --path \"A/B/C\"."));
    OpenedCatalogue c(args.positional.first(), cataloguePassword(args));
    std::optional<BranchRecord> rec;
    TreeNode* node = nullptr;
    if (args.has(QStringLiteral("cid"))) {
        bool ok = false;
        const qint64 cid = args.value(QStringLiteral("cid")).toLongLong(&ok);
        if (!ok)
            throw UsageError(QStringLiteral("--cid needs a number."));
        // A missing cID is an error here, before any output is built.
        rec = c.catalog.Table->findByCid(cid);
        if (!rec)
            throw StoreError(QStringLiteral("There is no branch with cID %1.").arg(cid));
        // The node is looked up from the record's ItemID and can come out null, so every use of
        // node below checks it first and prints a placeholder caption instead.
        node = c.tree.nodeAt(c.tree.findByItemId(rec->ItemID));
    } else {
        // In path mode the node comes first and the record follows from its itemId, so node is
        // never null on this branch of the if.
        node = findByPath(c.tree, args.value(QStringLiteral("path")));
        if (!node)
            throw StoreError(QStringLiteral("No branch has the path \"%1\".").arg(args.value(QStringLiteral("path"))));
        rec = c.catalog.Table->findByItemId(node->itemId);
        if (!rec)
            throw StoreError(QStringLiteral("The branch \"%1\" has no record.").arg(args.value(QStringLiteral("path"))));
    }
    // Turns each boolean field into "yes" or "no" for the lines below.
    auto yesNo = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    QString text;
    // Every field is printed with its control characters escaped: text from
    // the catalogue never drives the terminal or breaks a line.
    text += QStringLiteral("Caption: %1\n").arg(node ? escapeControls(node->text) : QStringLiteral("(no node in the tree)"));
    if (node)
        text += QStringLiteral("Path: %1\nLevel: %2\n").arg(escapeControls(pathOf(node))).arg(node->level());
    // By this point rec always holds a value, because both lookup paths above throw when it is
    // empty.
    text += QStringLiteral("cID: %1\nItemID: %2\nNN: %3\n").arg(rec->cID).arg(rec->ItemID).arg(escapeControls(rec->NN));
    text += QStringLiteral("KomuUKogo: %1\nKogda: %2\nZabrOtd: %3\n")
                .arg(escapeControls(rec->KomuUKogo), rec->Kogda.toString(Qt::ISODate), rec->ZabrOtd.toString(Qt::ISODate));
    text += QStringLiteral("ImageInd: %1\nBadge: %2\n").arg(rec->ImageInd).arg(yesNo(rec->hasBadge));
    // The two password lines say only whether p and sp are non-empty; their contents are never
    // printed.
    text += QStringLiteral("Password: %1\nLifted password: %2\nV: %3\nE: %4\nD: %5\nProtection bits: %6\n")
                .arg(yesNo(!rec->p.isEmpty()), yesNo(!rec->sp.isEmpty()), yesNo(rec->V), yesNo(rec->E), yesNo(rec->D))
                .arg(rec->protectionBits());
    text += QStringLiteral("BM: %1\nc: %2\n").arg(rec->BM).arg(yesNo(rec->c));
    // The HRef line appears only for branches whose href is non-empty.
    const QString href = c.catalog.Table->href(rec->cID);
    if (!href.isEmpty())
        text += QStringLiteral("HRef: %1\n").arg(escapeControls(href));
    // A closed branch (or one inside a closed branch) shows its description
    // only to whoever gives its password.
    const bool hidden = hiddenBehindPassword(c, node, args.value(QStringLiteral("branch-password")));
    if (hidden) {
        text += QStringLiteral("Description: (hidden: the branch is closed; give --branch-password)\n");
    } else {
        text += QStringLiteral("Description:\n");
        // The second argument to escapeControls keeps the description's line breaks and TABs, as
        // the command's details state, while other control characters are still escaped.
        const QString plain = escapeControls(rtfToPlainText(c.catalog.Table->opis(rec->cID)), true);
        // An empty description prints only the "Description:" heading, with nothing after it.
        if (!plain.isEmpty())
            text += plain + QLatin1Char('\n');
    }
    out(text);
    return ExitOk;
}

} // namespace

// The command table entry holds the name, synopsis, one-line summary, longer details and handler,
// in that order; main.cpp reads these for help and dispatch.
extern const Command cmdShow = {
    "show", "FILE (--cid N | --path \"A/B/C\") [--branch-password PW] [--password PW | --password-file F]",
    "Prints a branch's fields and its description as plain text.",
    "A path is the captions from the top level down, separated by '/'; write \\/ for\n"
    "a '/' inside a caption.  The description of a closed branch is shown only with\n"
    "its password (--branch-password).  Control characters are shown as \\xHH (line\n"
    "breaks and TABs of the description stay).",
    runShow,
};

} // namespace folian::cli
