/*
 * Handles text and background colour. Two stripe buttons show the current colours: clicking one
 * applies its colour, and the choose commands open a colour dialog seeded with that button's
 * colour. A chosen colour is stored on the button and then applied. Both paths end in apply, which
 * merges only the foreground or the background into the active editor.
 */
#include "descriptions/widgets/ColorCommands.h"

#include "descriptions/DescriptionRules.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/StripeButton.h"
#include "common/Prompter.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionTexts.h"

namespace folian {

using descr::fromColorRef;

ColorCommands::ColorCommands(DescriptionContext* ctx, QWidget* barParent)
    : QObject(ctx)
    , ctx_(ctx)
{
    // Text colour picture: gray, or silver when gray is the chosen colour.
    spbFontColor_ = new StripeButton(StripeButton::Glyph::Text, fromColorRef(descr::kGray),
                                     fromColorRef(descr::kSilver), Qt::black, barParent);
    spbFontColor_->setObjectName(QStringLiteral("spbFontColor"));
    spbFontColor_->setToolTip(tx(texts::TextColourTitle));
    // Background picture: fuchsia, or blue when fuchsia is the chosen colour.
    spbBackColor_ = new StripeButton(StripeButton::Glyph::Background, fromColorRef(descr::kFuchsia),
                                     fromColorRef(descr::kBlue), Qt::white, barParent);
    spbBackColor_->setObjectName(QStringLiteral("spbBackColor"));
    spbBackColor_->setToolTip(tx(texts::BackColourTitle));

    // The stripe buttons carry the colour pictures; their actions are the
    // commands that apply the colour.
    CommandRegistry& c = ctx_->commands();
    applyFont_ = c["optFontColor"];
    applyBack_ = c["optBackColor"];
    spbChoiseFontColor_ = c["spbChoiseFontColor"];
    spbChoiseBackColor_ = c["spbChoiseBackColor"];
    c.setHandler("optFontColor", [this] { spbFontColorClick(); });
    c.setHandler("optBackColor", [this] { spbBackColorClick(); });
    c.setHandler("spbChoiseFontColor", [this] { spbChoiseFontColorClick(); });
    c.setHandler("spbChoiseBackColor", [this] { spbChoiseBackColorClick(); });
    // The buttons are enabled and disabled by the same CanFormat fact as the formatting commands.
    c.bindWidget(spbFontColor_, Fact::CanFormat);
    c.bindWidget(spbBackColor_, Fact::CanFormat);
    // Clicking a button and triggering its registry command both reach the same apply path.
    connect(spbFontColor_, &QToolButton::clicked, this, &ColorCommands::spbFontColorClick);
    connect(spbBackColor_, &QToolButton::clicked, this, &ColorCommands::spbBackColorClick);
}

void ColorCommands::apply(bool background)
{
    // The same guard as the character formatting commands: nothing happens while the toolbar syncs
    // or when formatting is not allowed.
    if (ctx_->syncingToolbar() || !ctx_->canFormat())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    QTextCharFormat f;
    // Only one of the two colours is merged, so the other colour and the remaining attributes are
    // kept.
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
    const auto c = prompter().chooseColour(tx(background ? texts::BackColourTitle : texts::TextColourTitle), b->currentColor());
    // Cancelling the dialog leaves the button's colour and the text unchanged.
    if (!c)
        return;
    // The button's colour is updated before apply, because apply reads the colour from the button.
    b->setStripeColor(*c);
    apply(background);
}

void ColorCommands::spbFontColorClick() { apply(false); }
void ColorCommands::spbChoiseFontColorClick() { choose(false); }
void ColorCommands::spbBackColorClick() { apply(true); }
void ColorCommands::spbChoiseBackColorClick() { choose(true); }

} // namespace folian
