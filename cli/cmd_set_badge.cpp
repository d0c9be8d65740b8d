// folian-cli set-badge: a branch's badge, built in, from a picture file, or none.
#include "CliSupport.h"
#include "Command.h"

#include "store/StoreError.h"
#include "tree/BadgeFile.h"

namespace folian::cli {
namespace {

int runSetBadge(const QStringList& argv)
{
    const Args args = parseArgs(argv,
                                {QStringLiteral("file"), QStringLiteral("password"), QStringLiteral("password-file"),
                                 QStringLiteral("branch-password"), QStringLiteral("branch-password-file")},
                                {QStringLiteral("none")});
    // Counts how the badge was given: a number as third positional, --file, or --none. Exactly one
    // must be present; "PATH 5 --none" counts 2 and is refused.
    const int forms = int(args.has(QStringLiteral("file"))) + int(args.has(QStringLiteral("none")))
                      + int(args.positional.size() == 3);
    if (args.positional.size() < 2 || args.positional.size() > 3 || forms != 1)
        throw UsageError(QStringLiteral("Give the catalogue file, the branch's path and one of: a badge number "
                                        "1..80, --file F, --none."));
    // -1 remains for --file and --none. With --none there is no picture either, so setBadge
    // receives -1.
    int number = -1;
    if (args.positional.size() == 3) {
        bool ok = false;
        number = args.positional.at(2).toInt(&ok);
        // Built-in badges are numbered 1 to 80; "0", "81" or a non-number is refused.
        if (!ok || number < 1 || number > 80)
            throw UsageError(QStringLiteral("A built-in badge is a number from 1 to 80."));
    }
    BadgePicture picture;
    if (args.has(QStringLiteral("file"))) {
        // The picture is loaded and checked before the catalogue is opened, so a bad file stops
        // the command early.
        picture = loadBadgeFile(args.value(QStringLiteral("file")));
        if (!picture.error.isEmpty())
            throw StoreError(picture.error);
    }
    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    TreeNode* node = c.branch(args.positional.at(1));
    bool closed = false;
    // For the branch itself, view or edit protection asks for the password; for the branches above
    // it, only view protection does. So a parent guarded only against editing asks nothing.
    for (const TreeNode* n = node; n != c.tree.root(); n = n->parent())
        closed = closed || (n->protection & (n == node ? (ProtectedView | ProtectedEdit) : ProtectedView));
    const QString typed = closed ? branchPassword(args, QStringLiteral("Password of the branch:")) : QString();
    // When nothing was found closed, the check runs with an empty password.
    c.requireAccess(node, ProtectedEdit, typed);
    // A null image means no --file was given, so the badge number is set: 1..80, or -1 for --none.
    const bool done = picture.image.isNull() ? c.doc.setBadge(node, number) : c.doc.setBadgeBitmap(node, picture.image);
    if (!done || !c.save())
        return ExitFailed;
    return ExitOk;
}

} // namespace

extern const Command cmdSetBadge = {
    "set-badge", "FILE PATH (N | --file F | --none) [--branch-password-file F] [--password PW | --password-file F]",
    "Gives the branch at PATH a built-in badge N (1..80), a 16x16 picture, or none.",
    "A picture larger than 16 pixels either way is refused; a smaller one is filled up\n"
    "to 16x16 with its bottom-left colour.  The picture is stored in the catalogue.  A\n"
    "branch protected from editing, or inside a closed branch, needs the password.",
    runSetBadge,
};

} // namespace folian::cli
