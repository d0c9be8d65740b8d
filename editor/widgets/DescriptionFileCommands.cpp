/*
 * Carries the description of the active panel's branch to and from files. The constructor binds
 * four command names to the click handlers. Import and export go through the prompter's file
 * dialog and the description import and export layers; printing goes through a QPrinter or a
 * QPdfWriter. Every handler starts from activeEditor and stops when it gets no editor, and import
 * and export also stop when the panel check fails. The printer dialog is a process-wide hook that
 * setPrinterDialog swaps and showPrinterDialog consults.
 */
#include "DescriptionFileCommands.h"

#include "DescriptionFileTexts.h"
#include "EditorHost.h"
#include "LendingTexts.h"
#include "common/Prompter.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/DescriptionCodec.h"
#include "descriptions/DescriptionExport.h"
#include "descriptions/DescriptionImport.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "store/StoreError.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueSession.h"
#include "tree/widgets/CataloguePanel.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>

namespace folian {
namespace {

// A function-local static, so one hook is shared by all instances; it starts empty, and empty
// means the real dialog.
DescriptionFileCommands::PrinterDialog& printerDialog()
{
    static DescriptionFileCommands::PrinterDialog dialog;
    return dialog;
}

bool showPrinterDialog(QPrinter& printer, QWidget* parent)
{
    if (printerDialog())
        return printerDialog()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The document of the description as formatted text, whatever the editor
// shows: its own in RTF view, one read from the stored bytes in TXT view.
std::unique_ptr<QTextDocument> formattedCopy(const DescriptionEdit& edit)
{
    // In RTF view the export works on a copy of the editor's own document, so building it never
    // changes what is shown.
    if (!edit.isTxtView())
        return std::unique_ptr<QTextDocument>(edit.document()->clone());
    auto doc = std::make_unique<QTextDocument>();
    descr::loadDescription(*doc, edit.currentBytes());
    return doc;
}

// The description made from the file at path.  A conversion by the word
// processor can take long: it runs under a progress window whose Cancel
// stops it, and the window stays responsive meanwhile.
QByteArray readForImport(const QString& path)
{
    // Only word-processor files get the progress window; other kinds are read under a busy cursor
    // with no way to cancel.
    if (descr::importKind(path) != descr::ImportKind::Office) {
        BusyCursor busy;
        return descr::importDescription(path);
    }
    const auto progress = prompter().startProgress(tx(texts::ConvertProgress).arg(QFileInfo(path).fileName()));
    // The step callback runs during the conversion. A cancel ends the conversion with
    // WorkCancelled, which the import handler catches before returning with nothing changed.
    return descr::importDescription(path, [&progress] { return progress->step(0, 0); });
}

} // namespace

DescriptionFileCommands::DescriptionFileCommands(EditorHost& host, QObject* parent) : QObject(parent), host_(host)
{
    CommandRegistry& c = host_.commands();
    // These names must match the rows of the command table for the menu items and buttons to reach
    // these handlers.
    c.setHandler("optImportNote", [this] { spbImportNoteClick(); });
    c.setHandler("optExportNote", [this] { spbExportToRTFClick(); });
    c.setHandler("optPrintNote", [this] { spbPrintClick(); });
    c.setHandler("optPrintPdf", [this] { optPrintPdfClick(); });
}

DescriptionFileCommands::PrinterDialog DescriptionFileCommands::setPrinterDialog(PrinterDialog dialog)
{
    // Moves the current hook out before storing the new one, so a test can put the previous hook
    // back afterwards.
    PrinterDialog previous = std::move(printerDialog());
    printerDialog() = std::move(dialog);
    return previous;
}

DescriptionEdit* DescriptionFileCommands::activeEditor() const
{
    DescriptionEdit* edit = host_.panel(host_.activePanel()).description();
    // An editor without a loaded record counts as none, so every handler then does nothing.
    return edit && edit->hasRecord() ? edit : nullptr;
}

bool DescriptionFileCommands::refuseOpenCatalogueFile(EditorHost& host, const QString& path)
{
    const SplitPath target = splitCataloguePath(path);
    static const QStringList catalogueFiles = {".fln", ".idx", ".blb", ".txt", ".flz"};
    for (int n : {1, 2}) {
        const CatalogueDocument& doc = host.panel(n).document();
        const TCatalog& c = doc.catalog();
        // Both panels are checked. For example, exporting to Books.TXT in the folder of an open
        // catalogue named Books is refused, because the extension is compared lower-cased and
        // folder plus base name match.
        if (doc.isOpen() && catalogueFiles.contains(target.ext.toLower())
            && sameCataloguePath(target.folder + target.base, c.Folder + c.BaseName)) {
            prompter().message(tx(texts::ExportOntoCatalogue), Severity::Warning);
            return true;
        }
    }
    return false;
}

QString DescriptionFileCommands::suggestedFile(const QString& extension) const
{
    const TreeNode* branch = host_.panel(host_.activePanel()).document().current();
    const QString name = branch ? descr::fileNameFromCaption(branch->text) : QString();
    // The extension is part of the suggestion, so a caption with a dot in it
    // keeps its whole text.  Without a usable caption the name is left empty.
    if (name.isEmpty())
        return QDir::currentPath() + QLatin1Char('/');
    return QDir(QDir::currentPath()).filePath(name + QLatin1Char('.') + extension);
}

bool DescriptionFileCommands::mayWrite(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    // Cancel is the preset answer; only Ok lets the write go on.
    return prompter().ask(tx(texts::ExportOverwrite).arg(path), Buttons::OkCancel, Answer::Cancel) == Answer::Ok;
}

void DescriptionFileCommands::spbImportNoteClick()
{
    if (!host_.panelCheck())
        return;
    DescriptionEdit* edit = activeEditor();
    if (!edit || !edit->editingAllowed())
        return;
    FileRequest request;
    request.title = tx(texts::ImportNoteTitle);
    request.filters = {tx(texts::ImportAllFiles), tx(texts::RtfFilter), tx(texts::TxtFilter), tx(texts::DocFilter),
                       tx(texts::HtmlImportFilter)};
    request.start = QDir::currentPath();
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return;
    // A typed name may not exist. The import ends after the message whatever the answer.
    if (!QFileInfo::exists(choice->path)) {
        prompter().ask(tx(texts::ImportFileMissing).arg(choice->path), Buttons::OkCancel, Answer::Ok);
        return;
    }
    QByteArray rtf;
    try {
        rtf = readForImport(choice->path);
    } catch (const WorkCancelled&) {
        return;
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Warning);
        return;
    }
    // The branch may have changed while the dialog was open.
    if (!edit->editingAllowed())
        return;
    DescriptionRecord* record = edit->record();
    // Pending edits go into the record first. The imported bytes then replace the whole
    // description and are posted.
    edit->commitToRecord();
    record->writeOpis(rtf);
    record->post();
    // The imported description is shown formatted, as the RTF button does it.
    if (edit->isTxtView())
        host_.commands()["spbRTF"]->trigger();
    else
        edit->loadFromRecord();
    record->markModified();
    host_.refresh();
}

void DescriptionFileCommands::spbExportToRTFClick()
{
    if (!host_.panelCheck())
        return;
    DescriptionEdit* edit = activeEditor();
    if (!edit || edit->reviewOnly())
        return;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.title = tx(texts::ExportNoteTitle);
    request.filters = {tx(texts::RtfFilter), tx(texts::TxtFilter), tx(texts::HtmlExportFilter)};
    request.defaultSuffix = QStringLiteral("rtf");
    request.start = suggestedFile(QStringLiteral("rtf"));
    const auto choice = prompter().chooseFile(request);
    if (!choice || choice->path.isEmpty())
        return;
    // The filter's position is cast to ExportType, so the filters above must stay in that enum's
    // order. An index outside 0..2 is clamped: 5 becomes 2 and -1 becomes 0.
    const auto type = descr::ExportType(qBound(0, choice->filterIndex, 2));
    // The path is derived by the export layer for the chosen type. Both the catalogue check and
    // the overwrite question see this final path, not the typed one.
    const QString path = descr::exportPath(choice->path, type);
    if (refuseOpenCatalogueFile(host_, path) || !mayWrite(path))
        return;
    try {
        BusyCursor busy;
        QByteArray bytes;
        const QTextCursor cursor = edit->textCursor();
        const QString title = host_.panel(host_.activePanel()).document().current()
                                  ? host_.panel(host_.activePanel()).document().current()->text
                                  : QString();
        // A selection is exported alone. Without one, RTF takes the stored bytes unchanged, and
        // the other types are built from a formatted copy whichever view is shown.
        if (cursor.hasSelection()) {
            bytes = descr::exportBytes(*descr::selectionDocument(cursor), type, title);
        } else if (type == descr::ExportType::Rtf) {
            bytes = edit->currentBytes();
        } else {
            bytes = descr::exportBytes(*formattedCopy(*edit), type, title);
        }
        descr::writeFileAtomic(path, bytes);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Warning);
    }
}

void DescriptionFileCommands::spbPrintClick()
{
    DescriptionEdit* edit = activeEditor();
    if (!edit)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString());
    if (showPrinterDialog(printer, edit->window())) {
        BusyCursor busy;
        edit->document()->print(&printer);
    }
    // Focus goes back to the editor whether the dialog was accepted or not.
    edit->setFocus();
}

void DescriptionFileCommands::optPrintPdfClick()
{
    DescriptionEdit* edit = activeEditor();
    if (!edit)
        return;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.title = tx(texts::PrintPdfTitle);
    request.filters = {tx(texts::PdfFilter)};
    request.defaultSuffix = QStringLiteral("pdf");
    request.start = suggestedFile(QStringLiteral("pdf"));
    const auto choice = prompter().chooseFile(request);
    if (!choice || choice->path.isEmpty())
        return;
    QString path = choice->path;
    // Adds .pdf unless the suffix already is pdf in any case: notes becomes notes.pdf, notes.PDF
    // stays, and notes.txt becomes notes.txt.pdf.
    if (QFileInfo(path).suffix().compare(u"pdf", Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    if (refuseOpenCatalogueFile(host_, path) || !mayWrite(path))
        return;
    BusyCursor busy;
    // Written beside the target and renamed over it when whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        prompter().message(tx(texts::CannotWritePdf).arg(path, file.errorString()), Severity::Warning);
        return;
    }
    {
        // The writer lives only in this block, so it is destroyed before commit moves the
        // temporary file onto path.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setTitle(QString());
        edit->document()->print(&writer);
    }
    // When commit fails, any file already at path is left as it was.
    if (!file.commit())
        prompter().message(tx(texts::CannotWritePdf).arg(path, file.errorString()), Severity::Warning);
    edit->setFocus();
}

} // namespace folian
