// folian-cli set-description: a branch's description from an RTF or a text file.
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/RtfPlainText.h"
#include "store/DescriptionInPlace.h"
#include "store/FileSet.h"
#include "store/SetCommit.h"
#include "store/StoreError.h"
#include "tree/CatalogueSession.h"
#include "tree/TextImport.h"
#include "tree/TreeRepair.h"

#include <QFile>

namespace folian::cli {
namespace {

// A plain catalogue gets the description straight in its blob file: the
// catalogue is read as for 'tree', then one row is written.  False when the
// catalogue needs the long way (a working copy and a whole save): encrypted
// or compressed, review only, to be converted, not writable, tree and table
// apart, or saved by someone else in the meantime.
bool setInPlace(const QString& path, const QString& password, const QString& branchPath, const QString& typed,
                const QByteArray& rtf)
{
    const SplitPath sp = splitCataloguePath(path);
    if (!sp.ext.isEmpty() && sp.ext != QLatin1String(".fln"))
        return false;
    const QString own = findFileNoCase(sp.folder, sp.base + QLatin1String(".fln"));
    if (own.isEmpty() || !WriteProtection(own).isEmpty())
        return false;
    // A save interrupted earlier is completed (or undone) first, as an
    // opening for editing does; reading alone would refuse.
    RecoverFileSet(sp.folder, sp.base);
    ReadVersion read{sp.folder, sp.base, indexIdentity(sp.folder, sp.base), 0};
    if (!read.index)
        return false;
    const OpenedCatalogue c(path, password);
    const TCatalog& catalog = c.catalog;
    if (catalog.ReviewOnly || catalog.MustSave || catalog.ReversiblePasswordsOnDisk
        || !TreeTableMismatch(c.load).isEmpty())
        return false;
    const CatalogHeader header = catalog.workHeader();
    if (header.encrypted)
        return false;
    read.generation = header.generation;
    const EditableBranch branch = editableBranch(catalog, c.tree, branchPath, typed);
    return SetDescriptionInPlace(read, branch.record.cID, rtf) == DirectEdit::Done;
}

int runSetDescription(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("rtf"), QStringLiteral("text"), QStringLiteral("password"), QStringLiteral("password-file"),
                                       QStringLiteral("branch-password")});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the catalogue file and the branch's path."));
    if (args.has(QStringLiteral("rtf")) == args.has(QStringLiteral("text")))
        throw UsageError(QStringLiteral("Give either --rtf FILE or --text FILE."));
    QByteArray rtf;
    if (args.has(QStringLiteral("rtf"))) {
        QFile f(args.value(QStringLiteral("rtf")));
        if (!f.open(QIODevice::ReadOnly))
            throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(f.fileName(), f.errorString()));
        rtf = f.readAll();
        if (!rtf.trimmed().startsWith("{\\rtf"))
            throw StoreError(QStringLiteral("\"%1\" is not an RTF file.").arg(f.fileName()));
    } else {
        rtf = plainTextToRtf(readTextFileLines(args.value(QStringLiteral("text"))).join(QLatin1Char('\n')));
    }
    const QString password = cataloguePassword(args);
    const QString typed = args.value(QStringLiteral("branch-password"));
    if (setInPlace(args.positional.first(), password, args.positional.at(1), typed, rtf))
        return ExitOk;
    EditedCatalogue c(args.positional.first(), password);
    const BranchRecord record = c.editableBranch(args.positional.at(1), typed).record;
    c.catalog.Table->setOpis(record.cID, rtf);
    c.doc.markChanged(ChangeFlag::Opis);
    if (!c.save())
        return ExitFailed;
    return ExitOk;
}

} // namespace

extern const Command cmdSetDescription = {
    "set-description", "FILE PATH (--rtf F | --text F) [--branch-password PW] [--password PW | --password-file F]",
    "Replaces the description of the branch at PATH.",
    "--rtf stores the RTF file's bytes unchanged; --text makes a description of a\n"
    "plain text file.  A branch protected from editing, or inside a closed branch,\n"
    "needs the password (--branch-password).\n"
    "A plain catalogue is changed where it lies: only the description's row in its\n"
    "blob file, in one transaction, without a save.  Its previous version (the\n"
    "'.~' files) stays the one before the last save.  An encrypted or compressed\n"
    "catalogue is saved whole, keeping the version before this change as usual.",
    runSetDescription,
};

} // namespace folian::cli
