// folian-cli new: a new catalogue, empty (one branch) or built from marked-up text.
#include "CliSupport.h"
#include "Command.h"

#include "store/FileSet.h"
#include "store/StoreError.h"
#include "tree/TextImport.h"

#include <QFileInfo>

namespace folian::cli {
namespace {

int runNew(const QStringList& argv)
{
    // The first list holds options that take a value. --encrypt is a flag without one.
    const Args args = parseArgs(argv, {QStringLiteral("from-text"), QStringLiteral("marker"), QStringLiteral("password"), QStringLiteral("password-file")},
                                {QStringLiteral("encrypt")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one catalogue file."));
    QString path = args.positional.first();
    SplitPath sp = splitCataloguePath(path);
    // A missing extension is added: "books" becomes "books.fln". Any other extension, ".flz" for
    // example, is refused by the next check.
    if (sp.ext.isEmpty()) {
        path += QLatin1String(".fln");
        sp.ext = QStringLiteral(".fln");
    }
    if (sp.ext != QLatin1String(".fln"))
        throw UsageError(QStringLiteral("The new catalogue must be an uncompressed \".fln\" file."));
    if (sp.base.isEmpty())
        throw UsageError(QStringLiteral("The catalogue file has no name."));
    if (!QFileInfo(sp.folder).isDir())
        throw StoreError(QStringLiteral("The folder \"%1\" does not exist.").arg(sp.folder));
    // Every file of the set is looked for without regard to case. An existing "BOOKS.IDX"
    // therefore blocks "books.fln" even when no .fln file exists yet.
    for (const QString& ext : {QStringLiteral(".fln"), QStringLiteral(".idx"), QStringLiteral(".blb"),
                               QStringLiteral(".txt"), QStringLiteral(".flz")})
        if (!findFileNoCase(sp.folder, sp.base + ext).isEmpty())
            throw StoreError(QStringLiteral("\"%1\" exists already; a new catalogue never overwrites files.")
                                 .arg(findFileNoCase(sp.folder, sp.base + ext)));
    // The default marker is '#'; --marker replaces it.
    QChar marker = QLatin1Char('#');
    if (args.has(QStringLiteral("marker"))) {
        const QString m = args.value(QStringLiteral("marker"));
        // Exactly one character that is not blank: "##" and " " are both refused.
        if (m.size() != 1 || m.at(0).isSpace())
            throw UsageError(QStringLiteral("The marker must be one character that is not a blank."));
        marker = m.at(0);
    }
    TextImportResult imported;
    const bool fromText = args.has(QStringLiteral("from-text"));
    if (fromText) {
        const QString textPath = args.value(QStringLiteral("from-text"));
        // The text is read and parsed before any catalogue file is created, so an empty or badly
        // named text leaves nothing on disk.
        const QStringList lines = readTextFileLines(textPath);
        if (lines.isEmpty())
            throw StoreError(QStringLiteral("The text file \"%1\" is empty.").arg(textPath));
        imported = parseMarkedText(lines, marker, defaultBranchName());
        // A badNameLine above zero is the first line whose branch name was refused. Zero means
        // every name was accepted.
        if (imported.badNameLine > 0)
            throw StoreError(QStringLiteral("Line %1 of \"%2\": %3").arg(imported.badNameLine).arg(textPath, imported.badNameProblem));
    }

    TCatalog catalog;
    CatalogueTree tree;
    CreateNewCatalogue(catalog, path, args.has(QStringLiteral("encrypt")), cataloguePassword(args));
    try {
        // The first branch with the default name is always added, whether or not a text is
        // imported.
        TreeNode* first = tree.insertChild(tree.root(), -1, defaultBranchName());
        AddBranchRecord(catalog, first);
        if (fromText)
            BuildFromImport(catalog, tree, imported);
        WriteCatalogueFiles(catalog, tree);
    } catch (...) {
        DiscardWorkingCopy(catalog);
        DeleteFileSet(sp.folder, sp.base); // only what this command began to write
        throw;
    }
    // The working copy is discarded on success too, after the catalogue files have been written.
    DiscardWorkingCopy(catalog);
    // A stopped import is only a note. The branches read before that line are already written, and
    // the exit status stays ExitOk.
    if (imported.stopped)
        err(QStringLiteral("folian-cli new: line %1 of the text goes more than one level deeper; the import stopped there.\n")
                .arg(imported.stoppedAtLine));
    // The absolute path of the new file is printed together with the tree's branch count.
    out(QStringLiteral("%1: %2 branches\n").arg(QFileInfo(path).absoluteFilePath()).arg(tree.count()));
    return ExitOk;
}

} // namespace

// Command table entry for "new".
extern const Command cmdNew = {
    "new", "FILE.fln [--from-text TEXT] [--marker C] [--encrypt] [--password PW | --password-file F]",
    "Creates a new catalogue: one branch, or the branches and descriptions of a marked-up text.",
    "A branch line starts (after blanks) with the marker (default '#'); the number of\n"
    "markers is the level plus one.  Other lines are description text of the branch\n"
    "above them.  A line more than one level deeper than the one before stops the\n"
    "import (with a note on stderr).  --encrypt encrypts the catalogue with the\n"
    "catalogue password (--password, else the built-in one).  Existing files are\n"
    "never overwritten.",
    runNew,
};

} // namespace folian::cli
