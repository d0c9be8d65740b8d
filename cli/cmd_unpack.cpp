// folian-cli unpack: a compressed catalogue back into its four files.
#include "CliSupport.h"
#include "Command.h"

#include "store/CatalogArchive.h"
#include "store/FileSet.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>

namespace folian::cli {
namespace {

int runUnpack(const QStringList& argv)
{
    // unpack takes no options at all, only the two positional arguments.
    const Args args = parseArgs(argv, {});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give the archive and the folder to unpack into."));
    const QString archive = args.positional.at(0);
    // The archive's base name gives the names of the four files that will be created.
    const SplitPath sp = splitCataloguePath(archive);
    if (sp.base.isEmpty())
        throw UsageError(QStringLiteral("The archive file has no name."));
    if (!QFileInfo::exists(archive))
        throw StoreError(QStringLiteral("The archive \"%1\" was not found.").arg(archive));
    // The folder is made absolute, so both the check messages and the printed .fln path are
    // absolute.
    const QString folder = QDir(args.positional.at(1)).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw StoreError(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    // Every extension of the set is looked for without regard to case; any existing file stops the
    // command before anything is unpacked.
    for (const QString& ext : kSetExtensions)
        if (!findFileNoCase(folder, sp.base + ext).isEmpty())
            throw StoreError(QStringLiteral("\"%1\" exists already; unpacking never overwrites files.")
                                 .arg(findFileNoCase(folder, sp.base + ext)));
    UnpackCatalog(archive, folder, sp.base);
    // Only the .fln path is printed, built from the folder and the base name.
    out(QStringLiteral("%1\n").arg(setFilePath(folder, sp.base, QStringLiteral(".fln"))));
    return ExitOk;
}

} // namespace

extern const Command cmdUnpack = {
    "unpack", "NAME.flz DIR",
    "Unpacks a compressed catalogue into DIR/NAME.fln, .idx, .blb and .txt and prints the .fln path.",
    "Existing files are never overwritten; a damaged archive leaves nothing behind.",
    runUnpack,
};

} // namespace folian::cli
