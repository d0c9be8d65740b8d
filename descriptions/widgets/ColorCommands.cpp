#include "descriptions/widgets/ColorCommands.h"

#include "descriptions/DescriptionRules.h"
#include "descriptions/widgets/DescriptionActions.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/StripeButton.h"
#include "common/Prompter.h"

namespace folian {

using descr::fromColorRef;
using descr::makeAction;

ColorCommands::ColorCommands(DescriptionContext* ctx, QWidget* barParent)
    : QObject(ctx)
    , ctx_(ctx)
{
    // Text colour picture: gray, or silver when gray is the chosen colour.
    spbFontColor_ = new StripeButton(StripeButton::Glyph::Text, fromColorRef(descr::kGray),
                                     fromColorRef(descr::kSilver), Qt::black, barParent);
    spbFontColor_->setObjectName(QStringLiteral("spbFontColor"));
    spbFontColor_->setToolTip(tr("Text colour"));
    // Background picture: fuchsia, or blue when fuchsia is the chosen colour.
    spbBackColor_ = new StripeButton(StripeButton::Glyph::Background, fromColorRef(descr::kFuchsia),
                                     fromColorRef(descr::kBlue), Qt::white, barParent);
    spbBackColor_->setObjectName(QStringLiteral("spbBackColor"));
    spbBackColor_->setToolTip(tr("Background colour"));

    applyFont_ = makeAction(this, QStringLiteral("optFontColor"), tr("Text colour"));
    applyBack_ = makeAction(this, QStringLiteral("optBackColor"), tr("Background colour"));
    spbChoiseFontColor_ = makeAction(this, QStringLiteral("spbChoiseFontColor"), tr("Choose text colour..."),
                                     QKeySequence(Qt::ALT | Qt::Key_F2));
    spbChoiseBackColor_ = makeAction(this, QStringLiteral("spbChoiseBackColor"),
                                     tr("Choose background colour..."), QKeySequence(Qt::ALT | Qt::Key_F3));
    connect(spbFontColor_, &QToolButton::clicked, this, &ColorCommands::spbFontColorClick);
    connect(spbBackColor_, &QToolButton::clicked, this, &ColorCommands::spbBackColorClick);
    connect(applyFont_, &QAction::triggered, this, &ColorCommands::spbFontColorClick);
    connect(applyBack_, &QAction::triggered, this, &ColorCommands::spbBackColorClick);
    connect(spbChoiseFontColor_, &QAction::triggered, this, &ColorCommands::spbChoiseFontColorClick);
    connect(spbChoiseBackColor_, &QAction::triggered, this, &ColorCommands::spbChoiseBackColorClick);
}

void ColorCommands::apply(bool background)
{
    if (ctx_->syncingToolbar() || !ctx_->canFormat())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    QTextCharFormat f;
    if (background)
        f.setBackground(spbBackColor_->currentColor());
    else
        f.setForeground(spbFontColor_->currentColor());
    e->mergeCurrentAttributes(f);
    ctx_->markModified(e);
    e->setFocus();
}

void ColorCommands::choose(bool background)
{
    if (ctx_->syncingToolbar() || !ctx_->canFormat())
        return;
    StripeButton* b = background ? spbBackColor_ : spbFontColor_;
    const auto c = prompter().chooseColour(background ? tr("Background colour") : tr("Text colour"), b->currentColor());
    if (!c)
        return;
    b->setStripeColor(*c);
    apply(background);
}

void ColorCommands::spbFontColorClick() { apply(false); }
void ColorCommands::spbChoiseFontColorClick() { choose(false); }
void ColorCommands::spbBackColorClick() { apply(true); }
void ColorCommands::spbChoiseBackColorClick() { choose(true); }

} // namespace folian
