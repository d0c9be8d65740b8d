/*
 * Exports the active panel's catalogue as a folder of web pages. The handler registered for
 * "optExportHtml" first checks that an open catalogue with branches is shown and asks for a
 * folder, refusing one that already holds entries. It then writes the pending description edits
 * and runs exportCatalogueHtml under a progress window, reporting the counts it returns. A
 * StoreError thrown by the export ends as a warning message instead of a result.
 */
#include "CatalogueHtmlCommands.h"

#include "DescriptionFileTexts.h"
#include "EditorHost.h"
#include "common/Prompter.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "links/CatalogueHtmlExport.h"
#include "store/StoreError.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CataloguePanel.h"

#include <QDir>

namespace folian {

CatalogueHtmlCommands::CatalogueHtmlCommands(EditorHost& host, QObject* parent) : QObject(parent), host_(host)
{
    // The registry keeps a lambda that holds this, so the command calls straight into this
    // object's handler.
    host_.commands().setHandler("optExportHtml", [this] { optExportHtmlClick(); });
}

void CatalogueHtmlCommands::optExportHtmlClick()
{
    CataloguePanel& panel = host_.panel(host_.activePanel());
    CatalogueDocument& doc = panel.document();
    if (!doc.isOpen() || !doc.hasBranches())
        return;
    FileRequest request;
    request.kind = FileRequest::Kind::Folder;
    request.title = tx(texts::ExportHtmlTitle);
    // A new catalogue has no folder of its own yet, so the dialog starts in the process's current
    // folder.
    request.start = doc.isNew() ? QDir::currentPath() : doc.catalog().Folder;
    const auto choice = prompter().chooseFile(request);
    if (!choice || choice->path.isEmpty())
        return;
    const QDir dir(choice->path);
    // Any entry counts, hidden and system ones included; only "." and ".." are ignored. A folder
    // that does not exist yet passes this check.
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        prompter().message(tx(texts::ExportHtmlNotEmpty).arg(choice->path), Severity::Warning);
        return;
    }
    // The shown description's edits are written first, so the pages hold them.
    if (DescriptionEdit* edit = panel.description(); edit && edit->hasRecord() && edit->commitToRecord())
        edit->record()->post();
    // Branches the user opened with their password in this session are
    // written too; closed ones stay out.
    HtmlExportAccess access;
    access.liftedOpen = true;
    try {
        HtmlExportResult result;
        {
            // The progress window lives only in this inner block, so it is gone before the result
            // message appears; each step's return value is handed back to the export.
            const auto progress = prompter().startProgress(tx(texts::ExportHtmlProgress));
            result = exportCatalogueHtml(doc, choice->path, access,
                                         [&progress](int done, int total) { return progress->step(done, total); });
        }
        // A cancelled export has removed what it wrote.
        if (result.cancelled)
            return;
        // The placeholders take, in order, the pages written, the chosen folder and the branches
        // left out.
        QString text = tx(texts::ExportHtmlDone).arg(result.pages).arg(choice->path).arg(result.leftOut);
        if (result.opened > 0)
            text += QLatin1Char(' ') + tx(texts::ExportHtmlOpened).arg(result.opened);
        prompter().message(text, Severity::Information);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Warning);
    }
}

} // namespace folian
