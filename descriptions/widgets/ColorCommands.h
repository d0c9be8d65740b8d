/*
 * Groups the description editor's colour commands for text and background. There are two stripe
 * buttons that hold the current colours, and four actions: one pair applies a colour and one pair
 * chooses it. Getters hand the buttons and actions out. The public click handlers and the private
 * helpers all act through the DescriptionContext given at construction.
 */
#pragma once
// Text and background colour of the current attributes, with the stripe
// buttons that hold the current colours.
#include <QObject>

class QAction;
class QWidget;

namespace folian {

class DescriptionContext;
class StripeButton;

class ColorCommands : public QObject {
    Q_OBJECT
public:
    ColorCommands(DescriptionContext* ctx, QWidget* barParent);

    StripeButton* fontColorButton() const { return spbFontColor_; }
    StripeButton* backColorButton() const { return spbBackColor_; }
    QAction* applyFontColor() const { return applyFont_; }
    QAction* chooseFontColor() const { return spbChoiseFontColor_; }
    QAction* applyBackColor() const { return applyBack_; }
    QAction* chooseBackColor() const { return spbChoiseBackColor_; }

    void spbFontColorClick();
    void spbChoiseFontColorClick();
    void spbBackColorClick();
    void spbChoiseBackColorClick();

private:
    // Both helpers take true for the background colour and false for the text colour.
    void apply(bool background);
    void choose(bool background);

    DescriptionContext* ctx_;
    StripeButton *spbFontColor_, *spbBackColor_;
    QAction *applyFont_, *applyBack_, *spbChoiseFontColor_, *spbChoiseBackColor_;
};

} // namespace folian
