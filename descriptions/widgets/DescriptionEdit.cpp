/*
 * Implements the description editor, a QTextEdit for one panel bound to a DescriptionRecord. Each
 * load builds a fresh document from the record's stored bytes, as formatted text or, in TXT view,
 * as RTF source, and installs it. commitToRecord writes the document back before the record posts,
 * unless nothing changed or part of a long table was left out. Zoom lays the document out for a
 * ZoomDevice whose resolution is scaled, so stored sizes stay untouched. Hidden-text marks and
 * link marks share the extra selections, and copying carries RTF alongside HTML and plain text.
 */
#include "descriptions/widgets/DescriptionEdit.h"

#include "descriptions/DescriptionClipboard.h"
#include "descriptions/DescriptionCodec.h"
#include "descriptions/DescriptionFormats.h"
#include "descriptions/DescriptionRecord.h"
#include "descriptions/DescriptionRules.h"
#include "descriptions/EmbeddedFile.h"
#include "descriptions/LongTables.h"
#include "descriptions/RtfFormat.h"
#include "descriptions/RtfTextEdits.h"
#include "descriptions/widgets/DescriptionTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QPaintDevice>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextList>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>

#include <memory>
#include <optional>

namespace folian {
namespace {

// Arial at 11 pt is the default font of a document in RTF view.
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

// The device a zoomed description is laid out for: the screen's resolution
// times the zoom.  The layout converts every size in points (fonts, margins,
// indents, pictures) by it, so the text keeps its stored sizes.
class ZoomDevice final : public QPaintDevice {
public:
    explicit ZoomDevice(int baseDpi) : base_(baseDpi) {}
    void setFactor(double f) { factor_ = f; }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // DPI is base times factor, rounded and at least 1. Example: 96 dpi at factor 1.5
            // reports 144.
            return std::max(1, int(std::lround(base_ * factor_)));
        case PdmWidth:
        case PdmHeight:
            // Width and height are fixed at 2^20 pixels; the millimetre sizes below derive from
            // them at the scaled DPI.
            return 1 << 20;
        case PdmWidthMM:
        case PdmHeightMM:
            // Example: at 96 dpi and factor 1, 1048576 × 25.4 / 96 gives 277435 mm.
            return int((1 << 20) * 25.4 / std::max(1.0, base_ * factor_));
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    int base_;
    double factor_ = 1.0;
};

// The format typed text takes after a picture: the picture's own
// properties (and the file an inserted object carries) stay with it.
std::optional<QTextCharFormat> typingFormatAfterPicture(const QTextCharFormat& f)
{
    // Returns nothing for ordinary text, so only formats that carry a picture or an embedded file
    // are replaced.
    const bool picture = f.hasProperty(QTextFormat::ImageName) || f.isImageFormat();
    const bool attachment = descr::embeddedFileOf(f).has_value();
    if (!picture && !attachment)
        return std::nullopt;
    QTextCharFormat clean;
    const auto props = f.properties();
    for (auto it = props.begin(); it != props.end(); ++it) {
        const int id = it.key();
        // Drops Qt's image properties from ImageName to ImageQuality, the object type and index,
        // the tool tip and the RTF picture properties, and for an attachment also its field
        // instruction. Everything else, such as font and colour, carries over to the typing
        // format.
        const bool imageProperty = (id >= QTextFormat::ImageName && id <= QTextFormat::ImageQuality)
            || id == QTextFormat::ObjectType || id == QTextFormat::ObjectIndex
            || id == QTextFormat::TextToolTip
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
    // The zoom device starts from the widget's logical vertical DPI.
    zoomDevice_ = std::make_unique<ZoomDevice>(logicalDpiY());
    setFont(defaultDescriptionFont());
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    ownBackground_ = descr::fromColorRef(descr::kEditorBackground);
    background_ = ownBackground_;
    // The selection stays visible when the editor loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    pal.setColor(QPalette::Base, background_);
    setPalette(pal);
    // Goes through installDocument, so even the first empty document gets the same signal
    // connections as a loaded one.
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
    // Drops every connection from the previous record, so its signals no longer reach this editor.
    if (record_)
        disconnect(record_, nullptr, this, nullptr);
    record_ = record;
    if (record_) {
        // Unsaved edits reach the record before it posts.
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
    // Needs a shown record, a catalogue that is not review only and a writable editor; read-only
    // also covers alwaysReadOnly, edit protection and cut-off tables through applyAccess.
    return hasRecord() && !record_->reviewOnly() && !isReadOnly();
}

double DescriptionEdit::zoomFactor() const
{
    // zoom_ is a numerator; kZoomDenominator means no zoom, and zoomRatio turns the numerator into
    // the layout factor.
    return descr::zoomRatio(zoom_);
}

void DescriptionEdit::installDocument(QTextDocument* doc)
{
    // The editor's text control deletes only documents it made itself; the
    // loaded ones are children of this editor and are freed here, after the
    // new description is on screen (freeing a large one takes a while).
    // Laid out for the panel's zoom from the start.
    doc->documentLayout()->setPaintDevice(zoom_ == descr::kZoomDenominator ? nullptr : zoomDevice_.get());
    // The link marks point into the old document.
    linkMarks_.clear();
    QTextDocument* old = document();
    if (old && old->parent() != this)
        old = nullptr;  // the control's own: it deletes that one itself
    {
        // The swap runs inside a QuietChange, the guard that onContentsChange checks through
        // quiet_, so it is not reported as a user edit.
        QuietChange quiet(this);
        setDocument(doc);
    }
    if (old && old != doc) {
        disconnect(old, nullptr, this, nullptr);
        // Deleted once control returns to the event loop, and only when this editor owns it.
        old->deleteLater();
    }
    // Each new document gets its own connections, since the old one's were dropped above.
    connect(doc, &QTextDocument::contentsChange, this, &DescriptionEdit::onContentsChange);
    connect(doc, &QTextDocument::undoAvailable, this, &DescriptionEdit::undoRedoChanged);
    connect(doc, &QTextDocument::redoAvailable, this, &DescriptionEdit::undoRedoChanged);
}

QFont DescriptionEdit::shownFont() const { return txtView_ ? sourceFont() : defaultDescriptionFont(); }

void DescriptionEdit::loadFromRecord()
{
    // Owned by the unique_ptr until installDocument takes it, and parented to this editor.
    auto doc = std::make_unique<QTextDocument>(this);
    doc->setDefaultFont(shownFont());
    QByteArray stored;
    if (hasRecord())
        stored = record_->opis();
    // Reset first, so a load that shows everything leaves no stale count behind.
    rowsNotShown_ = 0;
    {
        QuietChange quiet(this);
        if (txtView_) {
            doc->setPlainText(descr::sourceText(stored));
        } else if (!stored.isEmpty()) {
            // Reading and laying out a very long table takes seconds:
            // passing by shows its first rows, going into the editor shows
            // it whole.
            if (hasFocus())
                descr::loadDescription(*doc, stored);
            else
                rowsNotShown_ = descr::loadDescriptionShowingPart(*doc, stored);
            // Runs on every formatted load, so paintEvent knows whether it must draw list labels.
            markOwnListLabels(*doc);
            // A closing paragraph with plain formats tells how many rows were left out. It never
            // reaches the record, because currentBytes then returns the stored bytes and
            // commitToRecord refuses.
            if (rowsNotShown_ > 0) {
                QTextCursor end(doc.get());
                end.movePosition(QTextCursor::End);
                end.insertBlock(QTextBlockFormat(), QTextCharFormat());
                end.insertText(tx(texts::RowsNotShown).arg(rowsNotShown_));
            }
        }
        // The loaded text starts unmodified and without undo history, so commitToRecord skips it
        // until the user edits.
        doc->clearUndoRedoStacks();
        doc->setModified(false);
    }
    // The widget font follows the document default only when it differs, and the change is made
    // quietly.
    if (font() != doc->defaultFont()) {
        QuietChange quiet(this);
        setFont(doc->defaultFont());
    }
    installDocument(doc.release());
    // The background comes from the stored bytes in either view.
    applyBackground(stored);
    applyAccess();
    refreshHiddenMarks();
    moveCursor(QTextCursor::Start);
    Q_EMIT contentReplaced();
    Q_EMIT undoRedoChanged();
}

QByteArray DescriptionEdit::currentBytes() const
{
    // With rows left out the document is incomplete, so the stored bytes are returned unchanged.
    if (rowsNotShown_ > 0)
        return hasRecord() ? record_->opis() : QByteArray();
    if (txtView_)
        return descr::sourceBytes(toPlainText());
    return descr::saveDescription(*document());
}

bool DescriptionEdit::commitToRecord()
{
    // Returns false and writes nothing when there is no record, the catalogue is review only, a
    // table is cut off or nothing changed.
    if (!hasRecord() || record_->reviewOnly() || rowsNotShown_ > 0 || !document()->isModified())
        return false;
    record_->writeOpis(currentBytes());
    document()->setModified(false);
    return true;
}

void DescriptionEdit::setTxtView(bool txt)
{
    if (txt == txtView_)
        return;
    // Edits made in the old view are saved before the other view reloads from the record.
    commitToRecord();
    txtView_ = txt;
    setAcceptRichText(!txt);
    loadFromRecord();
}

bool DescriptionEdit::setZoom(int numerator)
{
    // A value zoomAccepted rejects fails, and the current value succeeds without any work.
    if (!descr::zoomAccepted(numerator))
        return false;
    if (numerator == zoom_)
        return true;
    zoom_ = numerator;
    static_cast<ZoomDevice*>(zoomDevice_.get())->setFactor(zoomFactor());
    // A new device makes the layout start over at the new resolution.
    document()->documentLayout()->setPaintDevice(nullptr);
    if (zoom_ != descr::kZoomDenominator)
        document()->documentLayout()->setPaintDevice(zoomDevice_.get());
    // Dirtying the whole document makes every block be laid out again at the new DPI.
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
    Q_EMIT zoomChanged();
    return true;
}

void DescriptionEdit::setAlwaysReadOnly(bool on)
{
    alwaysReadOnly_ = on;
    applyAccess();
}

void DescriptionEdit::applyAccess()
{
    // Read-only when forced, without a record, in a review-only catalogue, when the record is edit
    // protected, or while a long table is cut off.
    const bool ro = alwaysReadOnly_ || !hasRecord() || record_->reviewOnly() || record_->editProtected() ||
                    rowsNotShown_ > 0;
    setReadOnly(ro);
    // Read-only hides the caret; keep it so that bookmarks and clicks show.
    setTextInteractionFlags(ro ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                     | Qt::LinksAccessibleByMouse
                               : Qt::TextEditorInteraction);
}

void DescriptionEdit::setOwnBackground(const QColor& c)
{
    // Repaints only when the editor currently shows its own colour. A description with an
    // individual background keeps that, and the new own colour shows after the next load.
    const bool showingOwn = background_ == ownBackground_;
    ownBackground_ = c;
    if (!showingOwn)
        return;
    background_ = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, background_);
    setPalette(pal);
}

void DescriptionEdit::applyBackground(const QByteArray& stored)
{
    const auto individual = rtfedit::individualBackground(stored);
    // An individual colour in the stored bytes wins over the editor's own colour.
    background_ = individual ? descr::fromColorRef(*individual) : ownBackground_;
    // storedBackground_ comes from a separate test of the bytes and backs the HasBackground fact.
    storedBackground_ = rtfedit::hasIndividualBackground(stored);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, background_);
    setPalette(pal);
}

QTextCursor DescriptionEdit::currentAttributesCursor() const
{
    QTextCursor c = textCursor();
    // Without a selection, attribute changes go to the word under the caret.
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    return c;
}

QTextCharFormat DescriptionEdit::currentAttributes() const
{
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        QTextCursor first(document());
        // A cursor's char format is that of the character before it, so position start + 1 reads
        // the first selected character. Example: a selection from 10 to 15 reads character 10.
        first.setPosition(c.selectionStart() + 1);
        return first.charFormat();
    }
    return c.charFormat();
}

void DescriptionEdit::mergeCurrentAttributes(const QTextCharFormat& fmt)
{
    QTextCursor c = currentAttributesCursor();
    c.beginEditBlock();
    // With no word under the caret nothing in the text is merged; only the typing format changes
    // below.
    if (c.hasSelection())
        c.mergeCharFormat(fmt);
    c.endEditBlock();
    // Typing goes on with the new attributes.
    if (!textCursor().hasSelection())
        mergeCurrentCharFormat(fmt);
    // Hidden text changed, so the dotted marks are rebuilt.
    if (fmt.hasProperty(descr::HiddenTextProperty))
        refreshHiddenMarks();
}

std::optional<descr::EmbeddedFile> DescriptionEdit::attachmentAtCaret() const
{
    const QTextCursor c = textCursor();
    // Tries the character after the selection start, then the one before it. Example: a caret at 5
    // checks position 6 (character 5), then position 5 (character 4).
    for (int pos : {c.selectionStart() + 1, c.selectionStart()}) {
        // Position 0 has no character before it, and positions at or past characterCount lie
        // outside the document.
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

namespace {

bool numbered(QTextListFormat::Style s)
{
    // Bullet styles are not numbered; only the decimal, letter and roman styles are.
    return s == QTextListFormat::ListDecimal || s == QTextListFormat::ListLowerAlpha
        || s == QTextListFormat::ListUpperAlpha || s == QTextListFormat::ListLowerRoman
        || s == QTextListFormat::ListUpperRoman;
}

// A list item whose label the editor draws itself (the text layout numbers
// every list from 1).
bool ownLabel(const QTextBlock& b)
{
    // Matches the blocks markOwnListLabels gave ListStyleUndefined on their own block format.
    return b.textList() && b.blockFormat().hasProperty(QTextFormat::ListStyle)
        && b.blockFormat().intProperty(QTextFormat::ListStyle) == QTextListFormat::ListStyleUndefined;
}

} // namespace

void DescriptionEdit::markOwnListLabels(QTextDocument& doc)
{
    // Items of numbered lists that start elsewhere than at 1 keep their
    // list; only the layout's own label is switched off for them.
    ownListLabels_ = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList* list = b.textList();
        // Only numbered lists whose RTF start is above 1 are changed; lists starting at 1 keep the
        // layout's labels.
        if (!list || !numbered(list->format().style())
            || list->format().intProperty(RtfProperty::ListStart) <= 1)
            continue;
        QTextBlockFormat f = b.blockFormat();
        f.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListStyleUndefined));
        QTextCursor(b).setBlockFormat(f);
        ownListLabels_ = true;
    }
}

void DescriptionEdit::paintEvent(QPaintEvent* e)
{
    QTextEdit::paintEvent(e);
    // There is nothing to draw unless some label was switched off, and TXT view shows no lists.
    if (!ownListLabels_ || txtView_)
        return;
    QPainter p(viewport());
    // Block rectangles are in document coordinates; the scroll offsets move them into the
    // viewport.
    const QPointF scrolled(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (!ownLabel(b) || !b.layout() || b.layout()->lineCount() == 0)
            continue;
        const QRectF shown = layout->blockBoundingRect(b).translated(scrolled);
        // Skips blocks outside the repainted area.
        if (shown.bottom() < e->rect().top() || shown.top() > e->rect().bottom())
            continue;
        // Where the layout puts a label: before the first line, one blank away.
        QFont font = b.charFormat().font();
        // The zoom is applied to the font by hand, since this painter draws on the viewport, not
        // the zoom device; pixel-sized fonts report no point size and are left as they are.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * zoomFactor());
        const QFontMetricsF fm(font);
        const QString label = listLabel(b);
        const QPointF at = b.layout()->position() + b.layout()->lineAt(0).naturalTextRect().topLeft() + scrolled;
        const qreal width = fm.horizontalAdvance(label);
        p.setFont(font);
        // Uses the block's foreground colour, or the palette's text colour when none is set.
        p.setPen(b.charFormat().foreground().style() == Qt::NoBrush ? palette().color(QPalette::Text)
                                                                    : b.charFormat().foreground().color());
        // The label ends one space's width left of the first line. Example: text at x 40, a 3 px
        // space and a 12 px label give a box from x 25 to 37.
        p.drawText(QRectF(at.x() - fm.horizontalAdvance(u' ') - width, at.y(), width, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}

void DescriptionEdit::refreshHiddenMarks()
{
    // The queued flag is cleared first, so an edit during the rebuild can queue another.
    hiddenRefreshQueued_ = false;
    QList<ExtraSelection> marks;
    bool any = false;
    // Scans every fragment of the document, and each hidden fragment gets a grey dotted underline.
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
    // hasHidden_ lets edits skip queuing a rebuild while the document holds no hidden text.
    hasHidden_ = any;
    hiddenMarks_ = marks;
    // Both mark lists are set together, because setExtraSelections replaces all extra selections
    // at once.
    setExtraSelections(hiddenMarks_ + linkMarks_);
}

void DescriptionEdit::setLinkMarks(QList<ExtraSelection> marks)
{
    linkMarks_ = std::move(marks);
    setExtraSelections(hiddenMarks_ + linkMarks_);
}

void DescriptionEdit::onContentsChange(int pos, int removed, int added)
{
    Q_UNUSED(pos);
    // Changes made under QuietChange and changes of zero length are not reported as user edits.
    if (quiet_ || (removed == 0 && added == 0))
        return;
    // The rebuild is queued at most once until it runs, and it runs after the current edit
    // finishes.
    if (hasHidden_ && !hiddenRefreshQueued_) {
        hiddenRefreshQueued_ = true;
        QTimer::singleShot(0, this, &DescriptionEdit::refreshHiddenMarks);
    }
    Q_EMIT userEdited();
}

void DescriptionEdit::focusInEvent(QFocusEvent* e)
{
    QTextEdit::focusInEvent(e);
    if (rowsNotShown_ > 0)
        loadFromRecord(); // now whole: it has the focus
    Q_EMIT entered(panel_);
}

void DescriptionEdit::focusOutEvent(QFocusEvent* e)
{
    QTextEdit::focusOutEvent(e);
    Q_EMIT left(panel_);
}

void DescriptionEdit::mousePressEvent(QMouseEvent* e)
{
    // In read-only mode a left click first clears any selection before the base handler places the
    // caret.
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
    // Return and Enter go to the interceptor first; when it returns true the key never reaches the
    // text.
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
    // The RTF type is accepted only in RTF view; TXT view uses the base checks alone.
    return (!txtView_ && source->hasFormat(QLatin1String(descr::kRtfMimeType)))
        || QTextEdit::canInsertFromMimeData(source);
}

void DescriptionEdit::insertFromMimeData(const QMimeData* source)
{
    if (!txtView_ && source->hasFormat(QLatin1String(descr::kRtfMimeType))) {
        // RTF keeps everything a description can hold.
        QTextCursor c = textCursor();
        c.beginEditBlock();
        const bool done = descr::insertRtf(c, source->data(QLatin1String(descr::kRtfMimeType)));
        c.endEditBlock();
        // If the RTF insert fails, the base handler inserts the data its own way.
        if (done) {
            setTextCursor(c);
            ensureCursorVisible();
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}

QMimeData* DescriptionEdit::createMimeDataFromSelection() const
{
    if (txtView_)
        return QTextEdit::createMimeDataFromSelection();
    // A selection is offered as HTML, plain text and RTF together; TXT view copies the way the
    // base class does.
    const QTextDocumentFragment selected(textCursor());
    auto* mime = new QMimeData;
    mime->setHtml(selected.toHtml());
    mime->setText(selected.toPlainText());
    mime->setData(QLatin1String(descr::kRtfMimeType), descr::selectionToRtf(textCursor()));
    return mime;
}

} // namespace folian
