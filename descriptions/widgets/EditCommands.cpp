/*
 * Handles the edit commands of the description editors: undo and redo, cut, copy and paste, select
 * all, copy all, inserting a picture or a file, and saving an embedded file. The constructor
 * fetches each action from the registry and installs its handler. Every handler works on the
 * context's active editor, checks the conditions for that command, and marks the editor modified
 * after a change. Pictures are stored as document image resources under generated names. An
 * inserted file is shown as a drawn page picture whose image format also carries the file's name
 * and bytes, and poptSaveObjClick reads these back through attachmentAtCaret.
 */
#include "descriptions/widgets/EditCommands.h"

#include "descriptions/DescriptionFormats.h"
#include "descriptions/EmbeddedFile.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

namespace folian {

namespace {

// The name joins the kind, the current time in milliseconds and a counter that increases with
// every call. Two calls in the same millisecond, for example at 1000, give folian-image-1000-1 and
// folian-image-1000-2.
QString uniqueResourceName(const QString& kind)
{
    static int counter = 0;
    return QStringLiteral("folian-%1-%2-%3")
        .arg(kind)
        .arg(now().toMSecsSinceEpoch())
        .arg(++counter);
}

// The format of img inserted at the caret of e, at its natural size.
QTextImageFormat insertPicture(DescriptionEdit* e, const QImage& img, const QString& kind)
{
    const QString name = uniqueResourceName(kind);
    // The resource is stored under the same string as the format's name, which is how the document
    // finds the image when it draws it.
    e->document()->addResource(QTextDocument::ImageResource, QUrl(name), img);
    QTextImageFormat f;
    f.setName(name);
    return f;
}

// The picture shown for an embedded file: a page with its name below.
QImage objectPicture(const QFileInfo& fi)
{
    // The page is centred on the 120 pixel width: it spans 46.5 to 73.5, whose midpoint is 60. The
    // half-pixel offsets put the one-pixel pen lines on pixel centres.
    QImage img(120, 64, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(46.5, 4.5, 27, 34));
    p.drawLine(QPointF(51, 14), QPointF(69, 14));
    p.drawLine(QPointF(51, 20), QPointF(69, 20));
    p.drawLine(QPointF(51, 26), QPointF(65, 26));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::black);
    // Long names are cut in the middle to fit the 116 pixel text box, which runs from x 2 to 118.
    const QString name = QFontMetrics(font).elidedText(fi.fileName(), Qt::ElideMiddle, 116);
    p.drawText(QRect(2, 42, 116, 20), Qt::AlignCenter, name);
    return img;
}

} // namespace

EditCommands::EditCommands(DescriptionContext* ctx)
    : QObject(ctx)
    , ctx_(ctx)
{
    CommandRegistry& c = ctx_->commands();
    poptUndo_ = c["poptUndo"];
    poptRedo_ = c["poptRedo"];
    optCut_ = c["optCut"];
    optCopy_ = c["optCopy"];
    optPaste_ = c["optPaste"];
    poptSelectAll_ = c["poptSelectAll"];
    optCopyAll_ = c["optCopyAll"];
    optInsObj_ = c["optInsObj"];
    optInsImage_ = c["optInsImage"];
    poptSaveObj_ = c["poptSaveObj"];
    c.setHandler("poptUndo", [this] { poptUndoClick(); });
    c.setHandler("poptRedo", [this] { poptRedoClick(); });
    c.setHandler("optCut", [this] { spbCutClick(); });
    c.setHandler("optCopy", [this] { spbCopyClick(); });
    c.setHandler("optPaste", [this] { spbPasteClick(); });
    c.setHandler("poptSelectAll", [this] { poptSelectAllClick(); });
    c.setHandler("optCopyAll", [this] { optCopyAllClick(); });
    c.setHandler("optInsObj", [this] { optInsObjClick(); });
    c.setHandler("optInsImage", [this] { optInsImageClick(); });
    c.setHandler("poptSaveObj", [this] { poptSaveObjClick(); });
}

// Commands are refreshed and a sync is requested even when nothing was undone, so the bar still
// follows the editor's state.
void EditCommands::poptUndoClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (e && e->editingAllowed())
        e->undo();
    ctx_->refreshCommands();
    Q_EMIT ctx_->syncRequested();
}

void EditCommands::poptRedoClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (e && e->editingAllowed())
        e->redo();
    ctx_->refreshCommands();
    Q_EMIT ctx_->syncRequested();
}

void EditCommands::spbCutClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    // Cut is checked against the context's review-only state and the read-only flag, not against
    // editingAllowed as paste is.
    if (!e || ctx_->activeReviewOnly() || e->isReadOnly())
        return;
    e->cut();
    ctx_->markModified(e);
}

void EditCommands::spbCopyClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    // Copy needs an editor bound to a record; otherwise nothing reaches the clipboard.
    if (!e || !e->hasRecord() || e->reviewOnly() || e->isReadOnly())
        return;
    e->copy();
}

void EditCommands::spbPasteClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    // Paste acts only while the editor has focus and no find dialog is showing.
    if (!e || !e->hasFocus() || ctx_->findDialogShowing() || !e->editingAllowed())
        return;
    e->paste();
    ctx_->markModified(e);
}

void EditCommands::poptSelectAllClick()
{
    if (!ctx_->descriptionVisible())
        return;
    // Panel 1's editor is used when it is visible; otherwise panel 2's editor is used if it
    // exists. If panel 1's editor is hidden and there is no panel 2, the hidden editor is still
    // used.
    DescriptionEdit* e = ctx_->editor(1);
    if (!e || !e->isVisible())
        e = ctx_->editor(2) ? ctx_->editor(2) : e;
    if (!e)
        return;
    e->setFocus();
    e->selectAll();
}

void EditCommands::optCopyAllClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e)
        return;
    // The copy goes through spbCopyClick, so its checks apply; when they refuse, nothing is
    // copied, but the selection is still cleared.
    e->selectAll();
    spbCopyClick();
    QTextCursor c = e->textCursor();
    // After selectAll the caret sits at the end of the document, so clearing the selection leaves
    // the caret there.
    c.clearSelection();
    e->setTextCursor(c);
}

void EditCommands::optInsObjClick()
{
    if (!ctx_->panelCheck() || !ctx_->canFormat())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    FileRequest request;
    request.title = tx(texts::InsertObjectTitle);
    request.filters = {tx(texts::AllFiles)};
    const auto chosen = prompter().chooseFile(request);
    if (!chosen)
        return;
    const QString path = chosen->path;
    QFile file(path);
    const QFileInfo fi(path);
    // The size is checked before the file is read. A 40 MB file is refused with a message giving
    // 32 MB. A missing file has size 0 and fails at open instead.
    if (fi.size() > kMaxObjectBytes) {
        prompter().message(tx(texts::ObjectTooLarge)
                               .arg(fi.fileName())
                               .arg(kMaxObjectBytes / (1024 * 1024)),
                           Severity::Warning);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        prompter().message(tx(texts::CannotRead).arg(path, file.errorString()), Severity::Warning);
        return;
    }
    const QByteArray data = file.readAll();
    QTextImageFormat f = insertPicture(e, objectPicture(fi), QStringLiteral("object"));
    descr::setEmbeddedFile(f, {fi.fileName(), data});
    QTextCursor c = e->textCursor();
    // The picture alone carries the file; text typed after it must not.
    const QTextCharFormat around = c.charFormat();
    c.insertImage(f);
    c.setCharFormat(around);
    e->setTextCursor(c);
    ctx_->markModified(e);
}

void EditCommands::poptSaveObjClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e || e->isTxtView())
        return;
    // Nothing happens unless an attachment is found at the caret.
    const auto file = e->attachmentAtCaret();
    if (!file)
        return;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.title = tx(texts::SaveAttachmentTitle);
    request.start = file->name;
    request.filters = {tx(texts::AllFiles)};
    const auto chosen = prompter().chooseFile(request);
    if (!chosen)
        return;
    const QString path = chosen->path;
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit shows the error, and an uncommitted save is discarded.
    if (!out.open(QIODevice::WriteOnly) || out.write(file->data) != file->data.size() || !out.commit())
        prompter().message(tx(texts::CannotWrite).arg(path, out.errorString()), Severity::Warning);
}

void EditCommands::optInsImageClick()
{
    // Unlike insert object, this needs only canFormat and does not ask for a panel check.
    if (!ctx_->canFormat())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    FileRequest request;
    request.title = tx(texts::InsertPictureTitle);
    request.filters = {tx(texts::PictureFiles), tx(texts::AllFiles)};
    const auto chosen = prompter().chooseFile(request);
    if (!chosen)
        return;
    const QString path = chosen->path;
    QImage img;
    if (QFileInfo(path).suffix().compare(QStringLiteral("ico"), Qt::CaseInsensitive) == 0) {
        // An icon is drawn on a white picture of its size.
        const QIcon icon(path);
        QSize size;
        // The widest available size wins; for an icon with 16, 32 and 48 pixel sizes, 48 is used.
        // An icon with no sizes leaves img null, which is then reported.
        for (const QSize& s : icon.availableSizes()) {
            if (s.width() > size.width())
                size = s;
        }
        if (size.isValid() && !size.isEmpty()) {
            img = QImage(size, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            icon.paint(&p, QRect(QPoint(0, 0), size));
        }
    } else {
        QImageReader reader(path);
        // Auto-transform applies orientation metadata stored in the image file, such as EXIF
        // orientation, while reading.
        reader.setAutoTransform(true);
        img = reader.read();
    }
    if (img.isNull()) {
        prompter().message(tx(texts::CannotReadPicture).arg(path), Severity::Warning);
        return;
    }
    // The picture goes in at the active cursor; unlike an inserted object, the character format is
    // not restored afterwards.
    e->textCursor().insertImage(insertPicture(e, img, QStringLiteral("image")));
    ctx_->markModified(e);
}

} // namespace folian
