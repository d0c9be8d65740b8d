// folian-cli pack: a catalogue's four files into its compressed archive.
#include "CliSupport.h"
#include "Command.h"

#include "store/CatalogArchive.h"
#include "store/FileSet.h"
#include "store/SetCommit.h"

#include <QFileInfo>

namespace folian::cli {
namespace {

int runPack(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("level")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    const SplitPath sp = splitCataloguePath(args.positional.first());
    // Accepts "DIR/NAME" or "DIR/NAME.fln". An empty name, or any other extension, is refused.
    if (sp.base.isEmpty() || (!sp.ext.isEmpty() && sp.ext != QLatin1String(".fln")))
        throw UsageError(QStringLiteral("Give the catalogue's \".fln\" file."));
    bool ok = true;
    // The level defaults to "2". A non-number, or a value outside 0..3 such as "5", is a usage
    // error.
    const int level = args.value(QStringLiteral("level"), QStringLiteral("2")).toInt(&ok);
    if (!ok || level < 0 || level > 3)
        throw UsageError(QStringLiteral("The level is 0 (none), 1 (fastest), 2 (default) or 3 (maximum)."));
    const QString archive = setFilePath(sp.folder, sp.base, QStringLiteral(".flz"));
    // The archive is the catalogue's other form: written under its lock,
    // after what an interrupted save or pack left is cleared away.
    const SetLock lock(sp.folder, sp.base, SetLock::Mode::Exclusive);
    RecoverFileSet(lock);
    // An archive that already exists under other letter case is written under its own name. This
    // avoids a second file whose name differs only in case.
    const QString existing = findFileNoCase(sp.folder, sp.base + QStringLiteral(".flz"));
    PackCatalogFiles(sp.folder, sp.base, existing.isEmpty() ? archive : existing, level);
    // Prints the absolute path of the archive that was actually written.
    out(QStringLiteral("%1\n").arg(QFileInfo(existing.isEmpty() ? archive : existing).absoluteFilePath()));
    return ExitOk;
}

} // namespace

extern const Command cmdPack = {
    "pack", "DIR/NAME.fln [--level 0-3]",
    "Packs the catalogue's .blb, .fln, .idx and .txt files into DIR/NAME.flz and prints its path.",
    "Levels: 0 no compression, 1 fastest, 2 default (the default), 3 maximum.\n"
    "An existing NAME.flz is replaced only when the new archive is complete; an\n"
    "encrypted catalogue stays encrypted inside the archive.",
    runPack,
};

} // namespace folian::cli
