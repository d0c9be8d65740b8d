/*
 * Applies character formatting from toolbar and menu commands to the active description editor.
 * Each handler builds a QTextCharFormat holding only the attributes it changes, merges it into the
 * editor with mergeCurrentAttributes and marks the editor modified. allowed() makes every
 * formatting handler do nothing while the context reports toolbar syncing or disallows formatting.
 * sync reads the editor's current attributes back into the controls. Format transfer takes two
 * steps: spbCopyColorClick(true) remembers the editor, its selection and its mouse cursor, and
 * formatTransferClick later copies the attributes at the click onto that remembered range and
 * releases the button.
 */
#include "descriptions/widgets/CharFormatCommands.h"

#include "descriptions/DescriptionFormats.h"
#include "descriptions/DescriptionRules.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "common/Prompter.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionTexts.h"

#include <QFontComboBox>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace folian {

using descr::UnderlineKind;

// Thick shares SingleUnderline with solid and is told apart only by the control-word property.
void setUnderlineKind(QTextCharFormat& fmt, int code)
{
    using S = QTextCharFormat::UnderlineStyle;
    S style = S::NoUnderline;
    switch (UnderlineKind(code)) {
    case UnderlineKind::None: style = S::NoUnderline; break;
    case UnderlineKind::Solid: style = S::SingleUnderline; break;
    case UnderlineKind::Dotted: style = S::DotLine; break;
    case UnderlineKind::Dash: style = S::DashUnderline; break;
    case UnderlineKind::DashDot: style = S::DashDotLine; break;
    case UnderlineKind::DashDotDot: style = S::DashDotDotLine; break;
    case UnderlineKind::Wave: style = S::WaveUnderline; break;
    case UnderlineKind::Thick: style = S::SingleUnderline; break;
    // A code with no matching kind becomes solid, and code is rewritten so the property below is
    // emptied as well.
    default: style = S::SingleUnderline; code = int(UnderlineKind::Solid); break;
    }
    fmt.setUnderlineStyle(style);
    // Always set (empty for all but thick), so that merging a new kind
    // replaces the control word of the old one.
    fmt.setProperty(RtfProperty::CharUnderlineWord,
                    code == int(UnderlineKind::Thick) ? QString::fromLatin1(kThickUnderlineWord) : QString(""));
}

// The thick test must come first, because a thick underline also has the SingleUnderline style.
int underlineKind(const QTextCharFormat& fmt)
{
    if (isThickUnderline(fmt))
        return int(UnderlineKind::Thick);
    using S = QTextCharFormat::UnderlineStyle;
    switch (fmt.underlineStyle()) {
    // A format can report a font underline while its style is none; that still counts as solid
    // (1).
    case S::NoUnderline: return fmt.fontUnderline() ? 1 : 0;
    case S::SingleUnderline: return 1;
    case S::DotLine: return 4;
    case S::DashUnderline: return 5;
    case S::DashDotLine: return 6;
    case S::DashDotDotLine: return 7;
    case S::WaveUnderline: return 8;
    default: return 1;
    }
}

// Takes the command actions from the context's registry and routes their handlers here. It also
// creates the underline-style menu, the font box and the size box as children of barParent.
CharFormatCommands::CharFormatCommands(DescriptionContext* ctx, QWidget* barParent)
    : QObject(ctx)
    , ctx_(ctx)
{
    CommandRegistry& c = ctx_->commands();
    optBold_ = c["optBold"];
    optItalic_ = c["optItalic"];
    optUnderline_ = c["optUnderline"];
    c.setHandler("optBold", [this] { spbBoldClick(); });
    c.setHandler("optItalic", [this] { spbItalicClick(); });
    c.setHandler("optUnderline", [this] { spbUnderlineClick(); });

    pumULStyle_ = new QMenu(barParent);
    pumULStyle_->setObjectName(QStringLiteral("pumULStyle"));
    // Action names paired with the underline code that each one applies; the code is also stored
    // on the action as its "Tag" property.
    const std::pair<const char*, int> styles[] = {
        {"poptShortDotted", 4}, {"poptLongDotted", 5}, {"poptDashDotted", 6},
        {"poptDashDotDotted", 7}, {"poptWave", 8}, {"poptBoldsolid", 9},
    };
    for (const auto& style : styles) {
        QAction* a = c[style.first];
        const int code = style.second;
        a->setProperty("Tag", code);
        pumULStyle_->addAction(a);
        // n is captured by value, so each of the six items calls the shared handler with its own
        // code.
        c.setHandler(style.first, [this, code] { poptBoldsolidClick(code); });
    }
    spbUlStylesNew_ = c["spbUlStylesNew"];
    spbUlStylesNew_->setMenu(pumULStyle_);
    c.setHandler("spbUlStylesNew", [this] { pumULStyle_->popup(QCursor::pos()); });

    fcbFonts_ = new QFontComboBox(barParent);
    fcbFonts_->setObjectName(QStringLiteral("fcbFonts"));
    fcbFonts_->setMaximumWidth(170);
    c.bindWidget(fcbFonts_, Fact::CanFormat);
    connect(fcbFonts_, &QFontComboBox::currentFontChanged, this, &CharFormatCommands::fcbFontsChange);
    focusFonts_ = c["optFontName"];
    c.setHandler("optFontName", [this] { fcbFonts_->setFocus(Qt::ShortcutFocusReason); });

    udFontSize_ = new QSpinBox(barParent);
    udFontSize_->setObjectName(QStringLiteral("udFontSize"));
    udFontSize_->setRange(1, 1638);
    udFontSize_->setValue(8);
    // With keyboard tracking off, valueChanged fires only when the typed size is committed, not
    // for each digit, so no partial size is merged.
    udFontSize_->setKeyboardTracking(false);
    c.bindWidget(udFontSize_, Fact::CanFormat);
    connect(udFontSize_, &QSpinBox::valueChanged, this, &CharFormatCommands::udFontSizeChange);

    // The font box has Alt+F1; the dialog is reached through its menu item.
    optChangeFont_ = c["optChangeFont"];
    c.setHandler("optChangeFont", [this] { optChangeFontClick(); });

    spbSuperScript_ = c["spbSuperScript"];
    spbSubScript_ = c["spbSubScript"];
    // The other script button is unchecked first, so spbSubScriptClick sees at most one of the two
    // checked.
    c.setHandler("spbSuperScript", [this] {
        if (spbSuperScript_->isChecked())
            spbSubScript_->setChecked(false);
        spbSubScriptClick();
    });
    c.setHandler("spbSubScript", [this] {
        if (spbSubScript_->isChecked())
            spbSuperScript_->setChecked(false);
        spbSubScriptClick();
    });

    optHidden_ = c["optHidden"];
    c.setHandler("optHidden", [this] { optHiddenClick(); });

    spbCopyColor_ = c["spbCopyColor"];
    c.setHandler("spbCopyColor", [this] { spbCopyColorClick(spbCopyColor_->isChecked()); });
}

bool CharFormatCommands::allowed() const
{
    return !ctx_->syncingToolbar() && ctx_->canFormat();
}

// bit selects the attribute (1 bold, 2 italic, 4 underline), and the button's checked state is the
// new value. Focus returns to the editor after the change.
void CharFormatCommands::setStyleBit(QAction* button, int bit)
{
    DescriptionEdit* e = ctx_->activeEditor();
    QTextCharFormat f;
    const bool on = button->isChecked();
    switch (bit) {
    case 1: f.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
    case 2: f.setFontItalic(on); break;
    case 4:
        f.setFontUnderline(on);
        // Setting the kind too makes sure the thick control word is replaced, not kept beside a
        // plain underline.
        setUnderlineKind(f, on ? int(UnderlineKind::Solid) : int(UnderlineKind::None));
        break;
    }
    e->mergeCurrentAttributes(f);
    ctx_->markModified(e);
    e->setFocus();
}

void CharFormatCommands::spbBoldClick()
{
    if (allowed())
        setStyleBit(optBold_, 1);
}

void CharFormatCommands::spbItalicClick()
{
    if (allowed())
        setStyleBit(optItalic_, 2);
}

void CharFormatCommands::spbUnderlineClick()
{
    if (allowed())
        setStyleBit(optUnderline_, 4);
}

// Turns underline on with the chosen kind, then asks for a toolbar sync so the underline button
// shows the new state.
void CharFormatCommands::poptBoldsolidClick(int underlineCode)
{
    if (!allowed())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    QTextCharFormat f;
    f.setFontUnderline(true);
    setUnderlineKind(f, underlineCode);
    e->mergeCurrentAttributes(f);
    ctx_->markModified(e);
    ctx_->syncRequested();
}

void CharFormatCommands::fcbFontsChange()
{
    if (!allowed())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    QTextCharFormat f;
    // Only the family is merged; size, weight and the other attributes at the caret stay
    // unchanged.
    f.setFontFamilies({fcbFonts_->currentFont().family()});
    e->mergeCurrentAttributes(f);
    ctx_->markModified(e);
    e->setFocus();
}

void CharFormatCommands::udFontSizeChange(int size)
{
    // The size box's minimum is 1, but size is checked here as well, since this handler is public.
    if (!allowed() || size <= 0)
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    QTextCharFormat f;
    f.setFontPointSize(size);
    e->mergeCurrentAttributes(f);
    ctx_->markModified(e);
}

void CharFormatCommands::optChangeFontClick()
{
    if (!allowed())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    // The dialog is seeded with the font at the caret; cancelling leaves the text as it is.
    const QTextCharFormat cur = e->currentAttributes();
    const QFont initial = cur.font();
    const auto chosen = prompter().chooseFont(tx(texts::FontTitle), initial);
    if (!chosen)
        return;
    QTextCharFormat f;
    f.setFontFamilies({chosen->family()});
    f.setFontWeight(chosen->bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(chosen->italic());
    f.setFontUnderline(chosen->underline());
    // An already styled underline keeps its kind: wave (8) stays 8, while none (0) becomes solid
    // (1).
    setUnderlineKind(f, chosen->underline() ? std::max(1, underlineKind(cur)) : 0);
    f.setFontStrikeOut(chosen->strikeOut());
    // A font whose size is given in pixels reports a point size of -1, so in that case the size is
    // left alone.
    if (chosen->pointSizeF() > 0)
        f.setFontPointSize(chosen->pointSizeF());
    e->mergeCurrentAttributes(f);
    ctx_->markModified(e);
    ctx_->syncRequested();
}

void CharFormatCommands::spbSubScriptClick()
{
    if (!allowed())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    QTextCharFormat f;
    // Superscript is tested first; the handlers make sure the two buttons are never both checked.
    if (spbSuperScript_->isChecked())
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (spbSubScript_->isChecked())
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else
        f.setVerticalAlignment(QTextCharFormat::AlignNormal);
    e->mergeCurrentAttributes(f);
    ctx_->markModified(e);
    e->setFocus();
}

void CharFormatCommands::optHiddenClick()
{
    if (!allowed())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    QTextCharFormat f;
    // Toggles based on the attributes at the caret, so a mixed selection becomes entirely hidden
    // or entirely shown.
    f.setProperty(descr::HiddenTextProperty,
                  !e->currentAttributes().boolProperty(descr::HiddenTextProperty));
    e->mergeCurrentAttributes(f);
    ctx_->markModified(e);
}

// Pressing the button records the target: the editor, its selection start and length (0 without a
// selection) and its mouse cursor shape. It then shows a pointing hand. Releasing it restores the
// recorded shape.
void CharFormatCommands::spbCopyColorClick(bool down)
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e)
        return;
    if (down) {
        const QTextCursor c = e->textCursor();
        transferEditor_ = e;
        transferPos_ = c.selectionStart();
        transferLen_ = c.selectionEnd() - c.selectionStart();
        transferCursor_ = e->viewport()->cursor().shape();
        e->viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        if (transferEditor_)
            transferEditor_->viewport()->setCursor(transferCursor_);
        transferEditor_ = nullptr;
    }
}

void CharFormatCommands::formatTransferClick(DescriptionEdit* editor)
{
    // Clicks in any editor other than the one that was recorded are ignored.
    if (!spbCopyColor_->isChecked() || editor != transferEditor_)
        return;
    // When the editor can no longer be edited, or shows plain text, the button is released without
    // copying anything.
    if (!editor->editingAllowed() || editor->isTxtView()) {
        spbCopyColor_->setChecked(false);
        spbCopyColorClick(false);
        return;
    }
    // The source is the format at the editor's caret, where the click has placed it; only the
    // attributes listed below are copied.
    const QTextCharFormat src = editor->currentAttributes();
    QTextCharFormat f;
    f.setForeground(src.foreground());
    f.setBackground(src.background());
    f.setFontFamilies(src.fontFamilies().toStringList());
    // A point size is copied only when the source sets one, so a default size is never turned into
    // a fixed one.
    if (src.hasProperty(QTextFormat::FontPointSize))
        f.setFontPointSize(src.fontPointSize());
    f.setFontWeight(src.fontWeight());
    f.setFontItalic(src.fontItalic());
    f.setFontStrikeOut(src.fontStrikeOut());
    f.setFontUnderline(src.fontUnderline());
    setUnderlineKind(f, underlineKind(src));
    f.setVerticalAlignment(src.verticalAlignment());
    if (src.hasProperty(RtfProperty::CharFontCharset))
        f.setProperty(RtfProperty::CharFontCharset, src.property(RtfProperty::CharFontCharset));
    QTextCursor c = editor->textCursor();
    c.setPosition(transferPos_);
    // The end is limited to characterCount() - 1, because the document's last character is its
    // closing paragraph separator. For example, position 10 with length 5 in a document of 13
    // characters ends at 12.
    c.setPosition(std::min(transferPos_ + transferLen_, editor->document()->characterCount() - 1),
                  QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    // An empty recorded selection moves the caret back to the recorded position and formats
    // nothing.
    if (c.hasSelection())
        c.mergeCharFormat(f);
    ctx_->markModified(editor);
    spbCopyColor_->setChecked(false);
    spbCopyColorClick(false); // restores the cursor
}

void CharFormatCommands::sync()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e)
        return;
    const QTextCharFormat f = e->currentAttributes();
    // Any weight from Bold upwards counts as bold.
    optBold_->setChecked(f.fontWeight() >= QFont::Bold);
    optItalic_->setChecked(f.fontItalic());
    optUnderline_->setChecked(f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline);
    spbSuperScript_->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    spbSubScript_->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
    const QFont font = f.font();
    const QStringList fams = f.fontFamilies().toStringList();
    // With no family in the format, the document's default family is shown.
    fcbFonts_->setCurrentFont(QFont(fams.isEmpty() ? e->document()->defaultFont().family() : fams.first()));
    double pts = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                             : e->document()->defaultFont().pointSizeF();
    if (pts > 0)
        udFontSize_->setValue(std::max(1, int(std::lround(pts))));
}

} // namespace folian
