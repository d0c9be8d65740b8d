#include "descriptions/widgets/DescriptionEdit.h"

#include "descriptions/DescriptionClipboard.h"
#include "descriptions/DescriptionCodec.h"
#include "descriptions/DescriptionFormats.h"
#include "descriptions/DescriptionRecord.h"
#include "descriptions/DescriptionRules.h"
#include "descriptions/DocumentZoom.h"
#include "descriptions/EmbeddedFile.h"
#include "descriptions/RtfFormat.h"
#include "descriptions/RtfTextEdits.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>

#include <memory>
#include <optional>

namespace folian {
namespace {

QFont defaultDescriptionFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(11);
    return f;
}

// The RTF source of the TXT view reads best in a fixed-width font.
QFont sourceFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(10);
    return f;
}

// The format typed text takes after a picture: the picture's own
// properties (and the file an inserted object carries) stay with it.
std::optional<QTextCharFormat> typingFormatAfterPicture(const QTextCharFormat& f)
{
    const bool picture = f.hasProperty(QTextFormat::ImageName) || f.isImageFormat();
    const bool attachment = descr::embeddedFileOf(f).has_value();
    if (!picture && !attachment)
        return std::nullopt;
    QTextCharFormat clean;
    const auto props = f.properties();
    for (auto it = props.begin(); it != props.end(); ++it) {
        const int id = it.key();
        const bool imageProperty = (id >= QTextFormat::ImageName && id <= QTextFormat::ImageQuality)
            || id == QTextFormat::ObjectType || id == QTextFormat::ObjectIndex
            || id == descr::ZoomNaturalSizeProperty || id == QTextFormat::TextToolTip
            || (id >= RtfProperty::ImagePictureType && id <= RtfProperty::ImagePicHeight);
        if (imageProperty || (attachment && id == RtfProperty::CharFieldInstruction))
            continue;
        clean.setProperty(id, it.value());
    }
    return clean;
}

} // namespace

DescriptionEdit::DescriptionEdit(int panel, QWidget* parent)
    : QTextEdit(parent)
    , panel_(panel == 2 ? 2 : 1)
{
    setObjectName(panel_ == 1 ? QStringLiteral("dbrOp") : QStringLiteral("dbrOp2"));
    setProperty("Tag", panel_);
    setFont(defaultDescriptionFont());
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    background_ = descr::fromColorRef(descr::kEditorBackground);
    // The selection stays visible when the editor loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    pal.setColor(QPalette::Base, background_);
    setPalette(pal);
    installDocument(new QTextDocument(this));
    applyAccess();
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& f) {
        // Only the typing format: with a selection the format would be
        // applied to the selected text (and the picture) itself.
        if (textCursor().hasSelection())
            return;
        if (const auto clean = typingFormatAfterPicture(f))
            setCurrentCharFormat(*clean);
    });
}

DescriptionEdit::~DescriptionEdit() = default;

void DescriptionEdit::bind(DescriptionRecord* record)
{
    if (record_)
        disconnect(record_, nullptr, this, nullptr);
    record_ = record;
    if (record_) {
        connect(record_, &DescriptionRecord::aboutToPost, this, [this] { commitToRecord(); });
        connect(record_, &DescriptionRecord::aboutToLeave, this, &DescriptionEdit::leavingRecord);
        connect(record_, &DescriptionRecord::arrived, this, &DescriptionEdit::loadFromRecord);
        connect(record_, &DescriptionRecord::accessChanged, this, &DescriptionEdit::applyAccess);
        connect(record_, &QObject::destroyed, this, [this] { loadFromRecord(); });
    }
    loadFromRecord();
}

bool DescriptionEdit::hasRecord() const
{
    return record_ && record_->hasRecord();
}

bool DescriptionEdit::reviewOnly() const
{
    return record_ && record_->reviewOnly();
}

bool DescriptionEdit::editingAllowed() const
{
    return hasRecord() && !record_->reviewOnly() && !isReadOnly();
}

double DescriptionEdit::zoomFactor() const
{
    return descr::zoomRatio(zoom_);
}

void DescriptionEdit::installDocument(QTextDocument* doc)
{
    // The editor's text control deletes only documents it made itself; the
    // loaded ones are children of this editor and are freed here, after the
    // new description is on screen (freeing a large one takes a while).
    QTextDocument* old = document();
    if (old && old->parent() != this)
        old = nullptr;  // the control's own: it deletes that one itself
    {
        QuietChange quiet(this);
        setDocument(doc);
    }
    if (old && old != doc) {
        disconnect(old, nullptr, this, nullptr);
        old->deleteLater();
    }
    connect(doc, &QTextDocument::contentsChange, this, &DescriptionEdit::onContentsChange);
    connect(doc, &QTextDocument::undoAvailable, this, &DescriptionEdit::undoRedoChanged);
    connect(doc, &QTextDocument::redoAvailable, this, &DescriptionEdit::undoRedoChanged);
}

QFont DescriptionEdit::shownFont() const
{
    QFont f = txtView_ ? sourceFont() : defaultDescriptionFont();
    f.setPointSizeF(f.pointSizeF() * zoomFactor());
    return f;
}

void DescriptionEdit::loadFromRecord()
{
    auto doc = std::make_unique<QTextDocument>(this);
    // Stored sizes first; the whole document, default font included, is
    // then scaled to the zoom before it is shown, so it is laid out once.
    doc->setDefaultFont(txtView_ ? sourceFont() : defaultDescriptionFont());
    QByteArray stored;
    if (hasRecord())
        stored = record_->opis();
    {
        QuietChange quiet(this);
        if (txtView_) {
            doc->setPlainText(descr::sourceText(stored));
        } else if (!stored.isEmpty()) {
            descr::loadDescription(*doc, stored);
        }
        descr::scaleDocument(*doc, zoomFactor());
        doc->clearUndoRedoStacks();
        doc->setModified(false);
    }
    if (font() != doc->defaultFont()) {
        QuietChange quiet(this);
        setFont(doc->defaultFont());
    }
    installDocument(doc.release());
    applyBackground(stored);
    applyAccess();
    refreshHiddenMarks();
    moveCursor(QTextCursor::Start);
    Q_EMIT contentReplaced();
    Q_EMIT undoRedoChanged();
}

QByteArray DescriptionEdit::currentBytes() const
{
    if (txtView_)
        return descr::sourceBytes(toPlainText());
    if (zoom_ == descr::kZoomDenominator)
        return descr::saveDescription(*document());
    std::unique_ptr<QTextDocument> copy(document()->clone());
    descr::scaleDocument(*copy, 1.0 / zoomFactor());
    return descr::saveDescription(*copy);
}

bool DescriptionEdit::commitToRecord()
{
    if (!hasRecord() || record_->reviewOnly() || !document()->isModified())
        return false;
    record_->writeOpis(currentBytes());
    document()->setModified(false);
    return true;
}

void DescriptionEdit::setTxtView(bool txt)
{
    if (txt == txtView_)
        return;
    commitToRecord();
    txtView_ = txt;
    setAcceptRichText(!txt);
    loadFromRecord();
}

bool DescriptionEdit::setZoom(int numerator)
{
    if (!descr::zoomAccepted(numerator))
        return false;
    if (numerator == zoom_)
        return true;
    const double factor = double(numerator) / zoom_;
    zoom_ = numerator;
    QuietChange quiet(this);
    const bool modified = document()->isModified();
    // Rescaling is display only: it must not become an undo step.
    document()->setUndoRedoEnabled(false);
    descr::scaleDocument(*document(), factor);
    document()->setUndoRedoEnabled(true);
    setFont(shownFont());
    document()->setDefaultFont(shownFont());
    document()->setModified(modified);
    Q_EMIT undoRedoChanged();
    return true;
}

void DescriptionEdit::applyAccess()
{
    const bool ro = !hasRecord() || record_->reviewOnly() || record_->editProtected();
    setReadOnly(ro);
    // Read-only hides the caret; keep it so that bookmarks and clicks show.
    setTextInteractionFlags(ro ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                     | Qt::LinksAccessibleByMouse
                               : Qt::TextEditorInteraction);
}

void DescriptionEdit::applyBackground(const QByteArray& stored)
{
    const auto own = descr::fromColorRef(descr::kEditorBackground);
    const auto individual = rtfedit::individualBackground(stored);
    background_ = individual ? descr::fromColorRef(*individual) : own;
    storedBackground_ = rtfedit::hasIndividualBackground(stored);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, background_);
    setPalette(pal);
}

QTextCursor DescriptionEdit::currentAttributesCursor() const
{
    QTextCursor c = textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    return c;
}

QTextCharFormat DescriptionEdit::currentAttributes() const
{
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        QTextCursor first(document());
        first.setPosition(c.selectionStart() + 1);
        return first.charFormat();
    }
    return c.charFormat();
}

void DescriptionEdit::mergeCurrentAttributes(const QTextCharFormat& fmt)
{
    QTextCursor c = currentAttributesCursor();
    c.beginEditBlock();
    if (c.hasSelection())
        c.mergeCharFormat(fmt);
    c.endEditBlock();
    // Typing goes on with the new attributes.
    if (!textCursor().hasSelection())
        mergeCurrentCharFormat(fmt);
    if (fmt.hasProperty(descr::HiddenTextProperty))
        refreshHiddenMarks();
}

std::optional<descr::EmbeddedFile> DescriptionEdit::attachmentAtCaret() const
{
    const QTextCursor c = textCursor();
    for (int pos : {c.selectionStart() + 1, c.selectionStart()}) {
        if (pos <= 0 || pos >= document()->characterCount())
            continue;
        if (document()->characterAt(pos - 1) != QChar::ObjectReplacementCharacter)
            continue;
        QTextCursor at(document());
        at.setPosition(pos);
        if (auto file = descr::embeddedFileOf(at.charFormat()))
            return file;
    }
    return std::nullopt;
}

void DescriptionEdit::refreshHiddenMarks()
{
    hiddenRefreshQueued_ = false;
    QList<ExtraSelection> marks;
    bool any = false;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().boolProperty(descr::HiddenTextProperty))
                continue;
            any = true;
            ExtraSelection sel;
            sel.cursor = QTextCursor(document());
            sel.cursor.setPosition(frag.position());
            sel.cursor.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            sel.format.setUnderlineStyle(QTextCharFormat::DotLine);
            sel.format.setUnderlineColor(Qt::gray);
            marks.append(sel);
        }
    }
    hasHidden_ = any;
    setExtraSelections(marks);
}

void DescriptionEdit::onContentsChange(int pos, int removed, int added)
{
    Q_UNUSED(pos);
    if (quiet_ || (removed == 0 && added == 0))
        return;
    if (hasHidden_ && !hiddenRefreshQueued_) {
        hiddenRefreshQueued_ = true;
        QTimer::singleShot(0, this, &DescriptionEdit::refreshHiddenMarks);
    }
    Q_EMIT userEdited();
}

void DescriptionEdit::focusInEvent(QFocusEvent* e)
{
    QTextEdit::focusInEvent(e);
    Q_EMIT entered(panel_);
}

void DescriptionEdit::focusOutEvent(QFocusEvent* e)
{
    QTextEdit::focusOutEvent(e);
    Q_EMIT left(panel_);
}

void DescriptionEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && isReadOnly()) {
        QTextCursor c = textCursor();
        c.clearSelection();
        setTextCursor(c);
    }
    QTextEdit::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        Q_EMIT leftPressed(e->modifiers());
}

void DescriptionEdit::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && enterInterceptor_
        && enterInterceptor_()) {
        e->accept();
        Q_EMIT enterIntercepted();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

bool DescriptionEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return (!txtView_ && source->hasFormat(QLatin1String(descr::kRtfMimeType)))
        || QTextEdit::canInsertFromMimeData(source);
}

void DescriptionEdit::insertFromMimeData(const QMimeData* source)
{
    if (!txtView_ && source->hasFormat(QLatin1String(descr::kRtfMimeType))) {
        // RTF keeps everything a description can hold; it comes at stored
        // sizes and is shown at the panel's zoom.
        QTextCursor c = textCursor();
        c.beginEditBlock();
        const bool done = descr::insertRtf(c, source->data(QLatin1String(descr::kRtfMimeType)), zoomFactor());
        c.endEditBlock();
        if (done) {
            setTextCursor(c);
            ensureCursorVisible();
            return;
        }
    }
    const int start = textCursor().selectionStart();
    QTextEdit::insertFromMimeData(source);
    const int end = textCursor().position();
    const double f = zoomFactor();
    // Pasted text carries stored sizes; show it at the panel's zoom.
    if (f != 1.0 && !txtView_ && end > start)
        descr::scaleRange(*document(), start, end, f);
}

QMimeData* DescriptionEdit::createMimeDataFromSelection() const
{
    if (txtView_)
        return QTextEdit::createMimeDataFromSelection();
    const double f = zoomFactor();
    // Copied text leaves at its stored sizes, not at the zoomed ones.
    QTextDocument tmp;
    tmp.setDefaultFont(document()->defaultFont());
    QTextCursor(&tmp).insertFragment(QTextDocumentFragment(textCursor()));
    descr::scaleDocument(tmp, 1.0 / f);
    auto* mime = new QMimeData;
    mime->setHtml(tmp.toHtml());
    mime->setText(tmp.toPlainText());
    mime->setData(QLatin1String(descr::kRtfMimeType), descr::selectionToRtf(textCursor(), f));
    return mime;
}

} // namespace folian
