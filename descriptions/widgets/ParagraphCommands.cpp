/*
 * Drives the paragraph commands of the active editor: the three alignment actions, the bullet and
 * numbering toggles, the space-before, space-after and line-spacing spin boxes, and indent changes
 * dropped from the ruler. Each writer first checks allowed(), which refuses while the toolbar is
 * being synced, and then merges a block format into the cursor's paragraphs. sync() works the
 * other way round: it reads the current block back into the actions, the ruler markers and the
 * spin boxes. Lengths are stored in pixels in the document and shown in points, converted with the
 * descr helpers.
 */
#include "descriptions/widgets/ParagraphCommands.h"

#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionRuler.h"
#include "descriptions/widgets/DescriptionTexts.h"

#include <QActionGroup>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <cmath>

namespace folian {

using namespace descr;

ParagraphCommands::ParagraphCommands(DescriptionContext* ctx, QWidget* barParent, DescriptionRuler* ruler)
    : QObject(ctx)
    , ctx_(ctx)
    , ruler_(ruler)
{
    CommandRegistry& cmds = ctx_->commands();
    left_ = cmds["spbLeftAlign"];
    center_ = cmds["spbCenterAlign"];
    right_ = cmds["spbRightAlign"];
    // The Tag property holds each action's alignment, so one shared handler can apply any of the
    // three.
    left_->setProperty("Tag", int(Qt::AlignLeft));
    center_->setProperty("Tag", int(Qt::AlignHCenter));
    right_->setProperty("Tag", int(Qt::AlignRight));
    // The group is exclusive, so checking one alignment unchecks the other two.
    alignGroup_ = new QActionGroup(this);
    alignGroup_->setExclusive(true);
    for (const char* name : {"spbLeftAlign", "spbCenterAlign", "spbRightAlign"}) {
        QAction* a = cmds[name];
        alignGroup_->addAction(a);
        cmds.setHandler(name, [this, a] { spbLeftAlignClick(a); });
    }
    // Left is checked until the first sync reads a paragraph.
    left_->setChecked(true);

    spbBullets_ = cmds["spbBullets"];
    spbNumering_ = cmds["spbNumering"];
    cmds.setHandler("spbBullets", [this] { spbBulletsClick(spbBullets_); });
    cmds.setHandler("spbNumering", [this] { spbBulletsClick(spbNumering_); });

    // Every spin box sends both signals to the same handler. That handler reads all three boxes,
    // so a change in any box writes all three values. When editingFinished follows valueChanged,
    // the second call stops at the unchanged test.
    auto spin = [&](const char* name, const QString& tip) {
        auto* s = new QSpinBox(barParent);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(kSpinMin, kSpinMax);
        s->setToolTip(tip);
        s->setKeyboardTracking(false);  // up, down and leaving the box
        connect(s, &QSpinBox::valueChanged, this, &ParagraphCommands::seSpaceBeforeTopClick);
        connect(s, &QSpinBox::editingFinished, this, &ParagraphCommands::seSpaceBeforeTopClick);
        // The box is bound in the registry to the CanFormat fact.
        cmds.bindWidget(s, Fact::CanFormat);
        return s;
    };
    seSpaceBefore_ = spin("seSpaceBefore", tx(texts::SpaceBefore));
    seSpaceAfter_ = spin("seSpaceAfter", tx(texts::SpaceAfter));
    seLineSpacing_ = spin("seLineSpacing", tx(texts::LineSpacing));

    // The ruler is optional; without it, indents are only ever read and never dropped.
    if (ruler_)
        connect(ruler_, &DescriptionRuler::markerDropped, this, &ParagraphCommands::setIndentsFromRuler);
}

bool ParagraphCommands::allowed() const
{
    return !ctx_->syncingToolbar() && ctx_->canFormat();
}

descr::Indents ParagraphCommands::indentsOf(const QTextBlockFormat& f)
{
    Indents in;
    // The first line starts at the left margin plus the text indent, and the text indent is
    // negative for hanging lines. With a margin of 40 px and an indent of -20 px, the first line
    // is at 20 px and the offset is points(40) minus points(20).
    const double first = f.leftMargin() + f.textIndent();
    in.firstLine = pixelsToPoints(first);
    in.leftOffset = pixelsToPoints(f.leftMargin()) - in.firstLine;
    in.right = pixelsToPoints(f.rightMargin());
    return in;
}

// This is the inverse of indentsOf. A first line of 10 points and an offset of 5 points give a
// margin for 15 points and an indent of minus 5 points, so the first line starts at 10 and the
// following lines at 15.
void ParagraphCommands::setIndents(QTextBlockFormat& f, const descr::Indents& in)
{
    f.setLeftMargin(pointsToPixels(in.firstLine + in.leftOffset));
    f.setTextIndent(-pointsToPixels(in.leftOffset));
    f.setRightMargin(pointsToPixels(in.right));
}

double ParagraphCommands::lineSpacingPoints(const QTextBlockFormat& f)
{
    switch (f.lineHeightType()) {
    case QTextBlockFormat::FixedHeight:
    case QTextBlockFormat::MinimumHeight:
        // A fixed or minimum height is scaled by three quarters, so 20 gives 15. Any other height
        // type, single or proportional, reads as 0.
        return f.lineHeight() * 3.0 / 4.0;
    default:
        return 0;
    }
}

void ParagraphCommands::spbLeftAlignClick(QAction* sender)
{
    if (!allowed())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    QTextBlockFormat f;
    f.setAlignment(Qt::Alignment(sender->property("Tag").toInt()));
    QTextCursor c = e->textCursor();
    // mergeBlockFormat changes only the alignment, in every paragraph the cursor or selection
    // touches.
    c.mergeBlockFormat(f);
    ctx_->markModified(e);
    e->setFocus();
}

void ParagraphCommands::spbBulletsClick(QAction* sender)
{
    if (!allowed())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
    // The sender's checked state decides the style: numbering checked gives decimal, bullets
    // checked gives disc, and an unchecked sender means remove. Both actions are then set so that
    // at most one stays checked.
    if (sender == spbNumering_ && spbNumering_->isChecked())
        style = QTextListFormat::ListDecimal;
    else if (sender == spbBullets_ && spbBullets_->isChecked())
        style = QTextListFormat::ListDisc;
    spbBullets_->setChecked(style == QTextListFormat::ListDisc);
    spbNumering_->setChecked(style == QTextListFormat::ListDecimal);

    QTextCursor c = e->textCursor();
    // The whole change forms one edit block, so a single undo reverts it.
    c.beginEditBlock();
    if (style == QTextListFormat::ListStyleUndefined) {
        // Take the paragraphs of the selection out of their lists.
        const QTextBlock last = e->document()->findBlock(c.selectionEnd());
        // The loop walks from the block of the selection start up to and including the block of
        // the selection end. Each listed paragraph is removed from its list and its indent is
        // reset to 0.
        for (QTextBlock b = e->document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
            if (QTextList* l = b.textList()) {
                l->remove(b);
                QTextCursor bc(b);
                QTextBlockFormat bf = b.blockFormat();
                bf.setIndent(0);
                bc.setBlockFormat(bf);
            }
            if (b == last)
                break;
        }
    } else {
        QTextListFormat lf;
        lf.setStyle(style);
        lf.setIndent(1);
        // A new list numbers from 1.
        c.createList(lf);
    }
    c.endEditBlock();
    ctx_->markModified(e);
    e->setFocus();
}

void ParagraphCommands::seSpaceBeforeTopClick()
{
    if (!allowed())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    QTextBlockFormat f;
    // The whole format is rebuilt from the three boxes. lineSpacingFromSpin decides between single
    // spacing and a minimum height in points.
    f.setTopMargin(pointsToPixels(seSpaceBefore_->value()));
    f.setBottomMargin(pointsToPixels(seSpaceAfter_->value()));
    const LineSpacing ls = lineSpacingFromSpin(seLineSpacing_->value());
    if (ls.single)
        f.setLineHeight(0, QTextBlockFormat::SingleHeight);
    else
        f.setLineHeight(pointsToPixels(ls.points), QTextBlockFormat::MinimumHeight);
    QTextCursor c = e->textCursor();
    const QTextBlockFormat cur = c.blockFormat();
    // This comparison stops an unchanged box from marking the description modified.
    if (cur.topMargin() == f.topMargin() && cur.bottomMargin() == f.bottomMargin()
        && cur.lineHeightType() == f.lineHeightType() && cur.lineHeight() == f.lineHeight())
        return;  // leaving an unchanged spin changes nothing
    c.mergeBlockFormat(f);
    ctx_->markModified(e);
}

void ParagraphCommands::readSpacing()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e)
        return;
    // The guard keeps the setValue calls below from writing the values back through
    // seSpaceBeforeTopClick.
    DescriptionContext::SyncGuard guard(ctx_);
    const QTextBlockFormat f = e->textCursor().blockFormat();
    // Margins read from the text are clamped into the spin range, so a larger margin shows as
    // kSpinMax.
    seSpaceBefore_->setValue(std::clamp(pixelsToPoints(f.topMargin()), kSpinMin, kSpinMax));
    seSpaceAfter_->setValue(std::clamp(pixelsToPoints(f.bottomMargin()), kSpinMin, kSpinMax));
    seLineSpacing_->setValue(lineSpacingSpinValue(lineSpacingPoints(f)));
}

void ParagraphCommands::setIndentsFromRuler(descr::RulerMarker marker, double centrePx, int formatWidth)
{
    DescriptionEdit* e = ctx_->activeEditor();
    // The signal is emitted even when the drop is refused, so a sync puts the markers back where
    // the text says they are.
    if (allowed()) {
        QTextCursor c = e->textCursor();
        const Indents now = indentsOf(c.blockFormat());
        // dropMarker works out the new indents from the old ones, the marker that moved, its
        // centre in pixels and the format width.
        const Indents next = dropMarker(now, marker, centrePx, formatWidth);
        QTextBlockFormat f;
        setIndents(f, next);
        c.mergeBlockFormat(f);
        ctx_->markModified(e);
    }
    Q_EMIT indentsChanged();  // the tool bar (and markers) follow the text again
}

void ParagraphCommands::sync()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e)
        return;
    const QTextCursor c = e->textCursor();
    const QTextBlockFormat bf = c.blockFormat();
    if (ruler_) {
        ruler_->setEditor(e);
        ruler_->placeMarkers(indentsOf(bf));
    }
    const QTextList* list = c.currentList();
    const auto style = list ? list->format().style() : QTextListFormat::ListStyleUndefined;
    // Disc, circle and square lists count as bullets; decimal, alpha and roman lists count as
    // numbering.
    spbBullets_->setChecked(style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
                            || style == QTextListFormat::ListSquare);
    spbNumering_->setChecked(style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha
                             || style == QTextListFormat::ListUpperAlpha
                             || style == QTextListFormat::ListLowerRoman
                             || style == QTextListFormat::ListUpperRoman);
    // Only the horizontal bits count. Centre is checked first, then right or trailing in a
    // left-to-right editor; anything else, justified included, shows as left.
    const Qt::Alignment al = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (al & Qt::AlignHCenter)
        center_->setChecked(true);
    else if ((al & Qt::AlignRight) || (al & Qt::AlignTrailing && e->layoutDirection() == Qt::LeftToRight))
        right_->setChecked(true);
    else
        left_->setChecked(true);
    // The spacing is read under readSpacing's own guard, which nests inside the guard that
    // syncToolbar already holds.
    readSpacing();
}

} // namespace folian
