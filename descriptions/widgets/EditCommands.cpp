#include "descriptions/widgets/EditCommands.h"

#include "descriptions/DescriptionFormats.h"
#include "descriptions/EmbeddedFile.h"
#include "descriptions/widgets/DescriptionActions.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "common/Prompter.h"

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

using descr::makeAction;

namespace {

QString uniqueResourceName(const QString& kind)
{
    static int counter = 0;
    return QStringLiteral("folian-%1-%2-%3")
        .arg(kind)
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++counter);
}

// Inserts img at the caret of e, at the editor's zoom.
QTextImageFormat insertPicture(DescriptionEdit* e, const QImage& img, const QString& kind)
{
    const QString name = uniqueResourceName(kind);
    e->document()->addResource(QTextDocument::ImageResource, QUrl(name), img);
    QTextImageFormat f;
    f.setName(name);
    if (e->zoomFactor() != 1.0) {
        f.setWidth(img.width() * e->zoomFactor());
        f.setHeight(img.height() * e->zoomFactor());
        f.setProperty(descr::ZoomNaturalSizeProperty, true);
    }
    return f;
}

// The picture shown for an embedded file: a page with its name below.
QImage objectPicture(const QFileInfo& fi)
{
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
    const QString name = QFontMetrics(font).elidedText(fi.fileName(), Qt::ElideMiddle, 116);
    p.drawText(QRect(2, 42, 116, 20), Qt::AlignCenter, name);
    return img;
}

} // namespace

EditCommands::EditCommands(DescriptionContext* ctx)
    : QObject(ctx)
    , ctx_(ctx)
{
    poptUndo_ = makeAction(this, QStringLiteral("poptUndo"), tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    poptRedo_ = makeAction(this, QStringLiteral("poptRedo"), tr("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    optCut_ = makeAction(this, QStringLiteral("optCut"), tr("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    optCopy_ = makeAction(this, QStringLiteral("optCopy"), tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    optPaste_ = makeAction(this, QStringLiteral("optPaste"), tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    poptSelectAll_ = makeAction(this, QStringLiteral("poptSelectAll"), tr("Select all"),
                                QKeySequence(Qt::CTRL | Qt::Key_A));
    optCopyAll_ = makeAction(this, QStringLiteral("optCopyAll"), tr("Copy all"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    optInsObj_ = makeAction(this, QStringLiteral("optInsObj"), tr("Insert object..."));
    optInsImage_ = makeAction(this, QStringLiteral("optInsImage"), tr("Insert picture..."),
                              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    // The editor handles its own standard keys; these shortcuts serve the
    // rest of the window.
    for (QAction* a : {poptUndo_, poptRedo_, optCut_, optCopy_, optPaste_, poptSelectAll_})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(poptUndo_, &QAction::triggered, this, &EditCommands::poptUndoClick);
    connect(poptRedo_, &QAction::triggered, this, &EditCommands::poptRedoClick);
    connect(optCut_, &QAction::triggered, this, &EditCommands::spbCutClick);
    connect(optCopy_, &QAction::triggered, this, &EditCommands::spbCopyClick);
    connect(optPaste_, &QAction::triggered, this, &EditCommands::spbPasteClick);
    connect(poptSelectAll_, &QAction::triggered, this, &EditCommands::poptSelectAllClick);
    connect(optCopyAll_, &QAction::triggered, this, &EditCommands::optCopyAllClick);
    connect(optInsObj_, &QAction::triggered, this, &EditCommands::optInsObjClick);
    connect(optInsImage_, &QAction::triggered, this, &EditCommands::optInsImageClick);
    poptSaveObj_ = makeAction(this, QStringLiteral("poptSaveObj"), tr("Save attached file as..."));
    poptSaveObj_->setEnabled(false);
    connect(poptSaveObj_, &QAction::triggered, this, &EditCommands::poptSaveObjClick);
    ctx_->addSelectionDependent(optCut_);
    ctx_->addSelectionDependent(optCopy_);
    connect(ctx_, &DescriptionContext::activeEditorChanged, this, &EditCommands::refreshUndoRedo);
}

void EditCommands::refreshUndoRedo()
{
    DescriptionEdit* e = ctx_->activeEditor();
    poptUndo_->setEnabled(e && e->document()->isUndoAvailable());
    poptRedo_->setEnabled(e && e->document()->isRedoAvailable());
}

void EditCommands::poptUndoClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (e && e->editingAllowed())
        e->undo();
    refreshUndoRedo();
    Q_EMIT ctx_->syncRequested();
}

void EditCommands::poptRedoClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (e && e->editingAllowed())
        e->redo();
    refreshUndoRedo();
    Q_EMIT ctx_->syncRequested();
}

void EditCommands::spbCutClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e || ctx_->activeReviewOnly() || e->isReadOnly())
        return;
    e->cut();
    ctx_->markModified(e);
}

void EditCommands::spbCopyClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e || !e->hasRecord() || e->reviewOnly() || e->isReadOnly())
        return;
    e->copy();
}

void EditCommands::spbPasteClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e || !e->hasFocus() || ctx_->findDialogShowing() || !e->editingAllowed())
        return;
    e->paste();
    ctx_->markModified(e);
}

void EditCommands::poptSelectAllClick()
{
    if (!ctx_->descriptionVisible())
        return;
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
    e->selectAll();
    spbCopyClick();
    QTextCursor c = e->textCursor();
    c.clearSelection();
    e->setTextCursor(c);
}

void EditCommands::optInsObjClick()
{
    if (!ctx_->panelCheck() || !ctx_->canFormat())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    FileRequest request;
    request.title = tr("Insert object");
    request.filters = {tr("All files (*)")};
    const auto chosen = prompter().chooseFile(request);
    if (!chosen)
        return;
    const QString path = chosen->path;
    QFile file(path);
    const QFileInfo fi(path);
    if (fi.size() > kMaxObjectBytes) {
        prompter().message(tr("The file \"%1\" is too large to insert (at most %2 MB).")
                               .arg(fi.fileName())
                               .arg(kMaxObjectBytes / (1024 * 1024)),
                           Severity::Warning);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        prompter().message(tr("Cannot read \"%1\": %2").arg(path, file.errorString()), Severity::Warning);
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

namespace {

// The embedded file next to the caret (the picture just before or after it).
std::optional<descr::EmbeddedFile> attachmentAtCaret(const DescriptionEdit* e)
{
    const QTextCursor c = e->textCursor();
    for (int pos : {c.selectionStart() + 1, c.selectionStart()}) {
        if (pos <= 0 || pos >= e->document()->characterCount())
            continue;
        QTextCursor at(e->document());
        at.setPosition(pos);
        if (e->document()->characterAt(pos - 1) != QChar::ObjectReplacementCharacter)
            continue;
        if (auto file = descr::embeddedFileOf(at.charFormat()))
            return file;
    }
    return std::nullopt;
}

} // namespace

void EditCommands::refreshAttachment()
{
    DescriptionEdit* e = ctx_->activeEditor();
    poptSaveObj_->setEnabled(e && !e->isTxtView() && e->hasRecord()
                             && e->document()->characterCount() > 1 && attachmentAtCaret(e).has_value());
}

void EditCommands::poptSaveObjClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e || e->isTxtView())
        return;
    const auto file = attachmentAtCaret(e);
    if (!file)
        return;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.title = tr("Save attached file");
    request.start = file->name;
    request.filters = {tr("All files (*)")};
    const auto chosen = prompter().chooseFile(request);
    if (!chosen)
        return;
    const QString path = chosen->path;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file->data) != file->data.size() || !out.commit())
        prompter().message(tr("Cannot write \"%1\": %2").arg(path, out.errorString()), Severity::Warning);
}

void EditCommands::optInsImageClick()
{
    if (!ctx_->canFormat())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    FileRequest request;
    request.title = tr("Insert picture");
    request.filters = {tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.ico *.tif *.tiff *.webp)"), tr("All files (*)")};
    const auto chosen = prompter().chooseFile(request);
    if (!chosen)
        return;
    const QString path = chosen->path;
    QImage img;
    if (QFileInfo(path).suffix().compare(QStringLiteral("ico"), Qt::CaseInsensitive) == 0) {
        // An icon is drawn on a white picture of its size.
        const QIcon icon(path);
        QSize size;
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
        reader.setAutoTransform(true);
        img = reader.read();
    }
    if (img.isNull()) {
        prompter().message(tr("Cannot read the picture \"%1\".").arg(path), Severity::Warning);
        return;
    }
    e->textCursor().insertImage(insertPicture(e, img, QStringLiteral("image")));
    ctx_->markModified(e);
}

} // namespace folian
