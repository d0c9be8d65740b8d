// folian-cli set-description: a branch's description from an RTF or a text file.
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/RtfPlainText.h"
#include "store/StoreError.h"
#include "tree/TextImport.h"

#include <QFile>

namespace folian::cli {
namespace {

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
    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    const BranchRecord record = c.editableBranch(args.positional.at(1), args.value(QStringLiteral("branch-password"))).record;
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
    "needs the password (--branch-password).",
    runSetDescription,
};

} // namespace folian::cli
