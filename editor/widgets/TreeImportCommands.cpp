/*
 * Binds three commands of the host's registry to this object and carries them out. The scan runs
 * the folder-import dialog, appends its listing to the active panel's description with
 * writeListing and commits it to the record. New-from-file parses a text file by a marker
 * character and fills a freshly opened catalogue in panel 1. The contents export writes the active
 * document's tree to a chosen text file. Files are chosen through prompter(), and a StoreError
 * from reading or writing becomes a warning that ends the command.
 */
#include "TreeImportCommands.h"

#include "DescriptionFileCommands.h"
#include "EditorHost.h"
#include "LendingTexts.h"
#include "TfrmImportFolders.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "links/LinkBuilders.h"
#include "store/StoreError.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTexts.h"
#include "tree/TextImport.h"
#include "tree/widgets/CataloguePanel.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>

namespace folian {

// Each handler captures this, so the registry calls back into this object.
TreeImportCommands::TreeImportCommands(EditorHost& host, QObject* parent) : QObject(parent), host_(host)
{
    CommandRegistry& c = host_.commands();
    c.setHandler("optScan", [this] { optScanClick(); });
    c.setHandler("optNewFromFile", [this] { optNewFromFileClick(); });
    c.setHandler("optContExport", [this] { optContExportClick(); });
}

void TreeImportCommands::writeListing(DescriptionEdit& edit, const ListingResult& listing)
{
    // The cursor starts at the end, so the listing is appended after any text already there.
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // The base format comes from the editor's current attributes but drops link, underline and
    // bold, so listing text does not continue whatever format stands at the cursor.
    QTextCharFormat plain = edit.currentAttributes();
    plain.setAnchor(false);
    plain.setAnchorHref(QString());
    plain.setFontUnderline(false);
    plain.setFontWeight(QFont::Normal);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    // Only an empty description (one empty first block) takes the first line in place; otherwise
    // every line opens a new block, so no empty paragraph is left at the top.
    bool first = cursor.block().text().isEmpty() && cursor.block() == edit.document()->firstBlock();
    for (const ListingLine& line : listing.lines) {
        if (!first)
            cursor.insertBlock();
        first = false;
        if (line.target.isEmpty()) {
            cursor.insertText(line.text, line.bold ? bold : plain);
        } else {
            links::insertExternalLink(cursor, line.target, line.visible, line.indent, QString(), plain);
            // Resets the cursor's format after the link, so the next inserted text is not part of
            // it.
            cursor.setCharFormat(plain);
        }
    }
    cursor.endEditBlock();
}

void TreeImportCommands::optScanClick()
{
    if (!host_.panelCheck())
        return;
    const int panelNo = host_.activePanel();
    DescriptionEdit* edit = host_.panel(panelNo).description();
    // Nothing is done without an editable description, or while it shows the text view.
    if (!edit || !edit->editingAllowed() || edit->isTxtView())
        return;
    TfrmImportFolders dialog(QDir::currentPath(), edit->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The panel may have lost its branch while the dialog was open.
    if (!edit->editingAllowed())
        return;
    writeListing(*edit, dialog.result());
    edit->commitToRecord();
    // The listing is written and committed before the notice, so a truncated scan keeps what it
    // found.
    if (dialog.result().truncated)
        prompter().message(tx(texts::ScanTruncated), Severity::Information);
    host_.refresh();
}

void TreeImportCommands::optNewFromFileClick()
{
    FileRequest request;
    request.title = tx(texts::NewFromFileTitle);
    request.filters = {tx(texts::SimpleTextFilter)};
    request.start = QDir::currentPath();
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return;
    QStringList lines;
    try {
        lines = readTextFileLines(choice->path);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Warning);
        return;
    }
    if (lines.isEmpty())
        return;
    const QString symbol = host_.settings().string(Settings::Key::NewBranchSymbol);
    // The first character of the setting marks a branch line: an empty setting gives '#', and "*>"
    // gives '*'.
    const QChar marker = symbol.isEmpty() ? QLatin1Char('#') : symbol.at(0);
    const TextImportResult imported = parseMarkedText(lines, marker, defaultBranchName());
    // A bad branch name reports its line number and problem, and no catalogue is opened.
    if (imported.badNameLine > 0) {
        prompter().message(tx(texts::ImportBadName).arg(imported.badNameLine).arg(imported.badNameProblem), Severity::Warning);
        return;
    }
    host_.openNewCatalogue();
    CatalogueDocument& doc = host_.panel(1).document();
    // Goes on only if panel 1 now holds an open, new document whose tree has exactly one item;
    // otherwise the parsed text is dropped.
    if (!doc.isOpen() || !doc.isNew() || doc.tree().count() != 1)
        return;
    doc.buildFromImport(imported);
    host_.setActivePanel(1);
    host_.refresh();
}

void TreeImportCommands::optContExportClick()
{
    CatalogueDocument& doc = host_.panel(host_.activePanel()).document();
    if (!doc.isOpen())
        return;
    const TCatalog& cat = doc.catalog();
    const QString base = doc.isNew() ? tx(texts::Untitled) : cat.BaseName;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.title = tx(texts::ContentsExportTitle);
    request.filters = {tx(texts::TextFileFilter)};
    // Not the catalogue's own tree file, which has the same form.
    request.start = QDir(doc.isNew() ? QDir::currentPath() : cat.Folder).filePath(base + QStringLiteral(" contents.txt"));
    request.defaultSuffix = QStringLiteral("txt");
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return;
    // Never over a file of an open catalogue (its tree file has this form).
    if (DescriptionFileCommands::refuseOpenCatalogueFile(host_, choice->path))
        return;
    try {
        doc.tree().writeFile(choice->path);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Warning);
    }
}

} // namespace folian
