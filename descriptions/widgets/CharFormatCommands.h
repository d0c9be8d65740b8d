#pragma once
// Character formatting: bold, italic, underline and its kinds, font name,
// size and dialog, super/subscript, hidden text and format transfer.
#include <QObject>
#include <QTextCharFormat>

class QAction;
class QFontComboBox;
class QMenu;
class QSpinBox;
class QToolButton;
class QWidget;

namespace folian {

class DescriptionContext;
class DescriptionEdit;

class CharFormatCommands : public QObject {
    Q_OBJECT
public:
    CharFormatCommands(DescriptionContext* ctx, QWidget* barParent);

    QAction* bold() const { return optBold_; }
    QAction* italic() const { return optItalic_; }
    QAction* underline() const { return optUnderline_; }
    QAction* superScript() const { return spbSuperScript_; }
    QAction* subScript() const { return spbSubScript_; }
    QAction* changeFont() const { return optChangeFont_; }
    QAction* hidden() const { return optHidden_; }
    QAction* focusFonts() const { return focusFonts_; }
    QAction* copyColor() const { return spbCopyColor_; }
    QMenu* underlineStyles() const { return pumULStyle_; }
    QAction* underlineStylesButton() const { return spbUlStylesNew_; }
    QFontComboBox* fonts() const { return fcbFonts_; }
    QSpinBox* fontSize() const { return udFontSize_; }

    // Copies the active editor's current attributes into the controls.
    void sync();

    // Handlers.
    void spbBoldClick();
    void spbItalicClick();
    void spbUnderlineClick();
    void poptBoldsolidClick(int underlineCode);
    void fcbFontsChange();
    void udFontSizeChange(int size);
    void optChangeFontClick();
    void spbSubScriptClick();
    void optHiddenClick();
    void spbCopyColorClick(bool down);
    // A left click in an editor while format transfer is down.
    void formatTransferClick(DescriptionEdit* editor);

private:
    bool allowed() const;
    void setStyleBit(QAction* button, int bit);

    DescriptionContext* ctx_;
    QAction *optBold_, *optItalic_, *optUnderline_, *spbSuperScript_, *spbSubScript_;
    QAction *optChangeFont_, *optHidden_, *focusFonts_, *spbCopyColor_;
    QMenu* pumULStyle_;
    QAction* spbUlStylesNew_;
    QFontComboBox* fcbFonts_;
    QSpinBox* udFontSize_;
    // Format transfer target: caret position and selection length.
    int transferPos_ = 0, transferLen_ = 0;
    DescriptionEdit* transferEditor_ = nullptr;
    Qt::CursorShape transferCursor_ = Qt::IBeamCursor;
};

// Applies an underline kind code (0 none, 1 solid, 4..9 the styled kinds)
// to a character format.
void setUnderlineKind(QTextCharFormat& fmt, int code);
// The underline kind code of a format.
int underlineKind(const QTextCharFormat& fmt);

} // namespace folian
