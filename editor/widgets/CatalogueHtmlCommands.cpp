#include "CatalogueHtmlCommands.h"

#include "DescriptionFileTexts.h"
#include "EditorHost.h"
#include "common/Prompter.h"
#include "common/widgets/BusyCursor.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "links/CatalogueHtmlExport.h"
#include "store/StoreError.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CataloguePanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressBar>

namespace folian {

CatalogueHtmlCommands::CatalogueHtmlCommands(EditorHost& host, QObject* parent) : QObject(parent), host_(host)
{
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
    request.start = doc.isNew() ? QDir::currentPath() : doc.catalog().Folder;
    const auto choice = prompter().chooseFile(request);
    if (!choice || choice->path.isEmpty())
        return;
    const QDir dir(choice->path);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        prompter().message(tx(texts::ExportHtmlNotEmpty).arg(choice->path), Severity::Warning);
        return;
    }
    // The shown description's edits are written first, so the pages hold them.
    if (DescriptionEdit* edit = panel.description(); edit && edit->hasRecord() && edit->commitToRecord())
        edit->record()->post();
    QProgressBar* bar = nullptr;
    if (DescriptionEdit* edit = panel.description())
        bar = edit->window()->findChild<QProgressBar*>(QStringLiteral("pbProgress"));
    BusyCursor busy;
    if (bar) {
        bar->setValue(0);
        bar->show();
    }
    try {
        const HtmlExportResult result = exportCatalogueHtml(doc, choice->path, [bar](int done, int total) {
            if (bar && total > 0)
                bar->setValue(int(qint64(done) * 100 / total));
            if (done % 32 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
        if (bar)
            bar->hide();
        prompter().message(tx(texts::ExportHtmlDone).arg(result.pages).arg(choice->path).arg(result.leftOut),
                           Severity::Information);
    } catch (const StoreError& e) {
        if (bar)
            bar->hide();
        prompter().message(e.message(), Severity::Warning);
    }
}

} // namespace folian
