// folian-cli export-note: a branch's description into a rich text, text or
// HTML file.
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/DescriptionCodec.h"
#include "descriptions/DescriptionExport.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <QTextDocument>

namespace folian::cli {
namespace {

int runExportNote(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("type"), QStringLiteral("password"), QStringLiteral("password-file"),
                                       QStringLiteral("branch-password")},
                                {QStringLiteral("force")});
    if (args.positional.size() != 3)
        throw UsageError(QStringLiteral("Give the catalogue file, the branch's path and the file to write."));
    // Without --type, the type is OUT's lowercased suffix; for example, notes.HTML gives html,
    // which is turned into htm on the next line.
    QString type = args.value(QStringLiteral("type"), QFileInfo(args.positional.at(2)).suffix().toLower());
    if (type == u"html")
        type = QStringLiteral("htm");
    // Only a derived type falls back to rtf: OUT.doc or a name without an extension becomes rtf,
    // while an unknown explicit --type reaches the check below and fails.
    if (!args.has(QStringLiteral("type")) && type != u"txt" && type != u"htm")
        type = QStringLiteral("rtf");
    const QHash<QString, descr::ExportType> types = {
        {QStringLiteral("rtf"), descr::ExportType::Rtf},
        {QStringLiteral("txt"), descr::ExportType::Text},
        {QStringLiteral("htm"), descr::ExportType::Html},
    };
    if (!types.contains(type))
        throw UsageError(QStringLiteral("--type is rtf, txt or htm."));
    // The existence test and the final write both use this adjusted path, not the name that was
    // typed.
    const QString target = descr::exportPath(args.positional.at(2), types.value(type));
    // The test runs before the catalogue is opened, so a refused overwrite never asks for a
    // password.
    if (QFileInfo::exists(target) && !args.has(QStringLiteral("force")))
        throw StoreError(QStringLiteral("\"%1\" already exists (give --force to replace it).").arg(target));
    OpenedCatalogue c(args.positional.first(), cataloguePassword(args));
    TreeNode* node = findByPath(c.tree, args.positional.at(1));
    if (!node)
        throw StoreError(QStringLiteral("No branch has the path \"%1\".").arg(args.positional.at(1)));
    // The path is resolved to a node and then to its record before the branch password is tested,
    // so a wrong path is reported as such even for closed branches.
    const auto record = c.catalog.Table->findByItemId(node->itemId);
    if (!record)
        throw StoreError(QStringLiteral("The branch \"%1\" has no record.").arg(args.positional.at(1)));
    if (hiddenBehindPassword(c, node, args.value(QStringLiteral("branch-password"))))
        throw StoreError(QStringLiteral("The branch \"%1\" is closed; give its password (--branch-password).").arg(args.positional.at(1)));
    // The stored description bytes are the rich text itself, so the rtf type writes them
    // unchanged.
    const QByteArray stored = c.catalog.Table->opis(record->cID);
    QByteArray bytes = stored;
    // Other types load the stored bytes into a document and convert it, with the branch's caption
    // passed to exportBytes.
    if (types.value(type) != descr::ExportType::Rtf) {
        QTextDocument doc;
        descr::loadDescription(doc, stored);
        bytes = descr::exportBytes(doc, types.value(type), node->text);
    }
    // Every type, rich text included, goes through writeFileAtomic.
    descr::writeFileAtomic(target, bytes);
    out(target + QLatin1Char('\n'));
    return ExitOk;
}

} // namespace

extern const Command cmdExportNote = {
    "export-note", "FILE PATH OUT [--type rtf|txt|htm] [--force] [--branch-password PW] [--password PW | --password-file F]",
    "Writes the description of the branch at PATH into OUT.",
    "The type is --type, else OUT's extension (.txt, .htm or .html), else rich\n"
    "text; OUT gets the type's extension (rtf, txt, htm) in place of its own.  Rich\n"
    "text is the stored description byte for byte, text is UTF-8, HTML a page with\n"
    "its pictures inside.  An existing file is replaced only with --force; it is\n"
    "written beside and renamed into place.  A closed branch needs its password.\n"
    "Prints the path written.",
    runExportNote,
};

} // namespace folian::cli
