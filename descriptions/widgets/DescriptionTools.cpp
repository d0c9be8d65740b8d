#include "descriptions/widgets/DescriptionTools.h"

#include "descriptions/widgets/CharFormatCommands.h"
#include "descriptions/widgets/ColorCommands.h"
#include "descriptions/widgets/DescriptionBar.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionRuler.h"
#include "descriptions/widgets/EditCommands.h"
#include "descriptions/widgets/ParagraphCommands.h"
#include "descriptions/widgets/RecordCommands.h"
#include "descriptions/widgets/StripeButton.h"
#include "descriptions/widgets/ViewCommands.h"

#include <QFontComboBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace folian {
namespace {

// Icons of the desktop's theme for the tool buttons; where the theme has
// none (or there is no theme) the button shows its short label.
const QHash<QString, QString>& themeIcons()
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("spbBold"), QStringLiteral("format-text-bold")},
        {QStringLiteral("spbItalic"), QStringLiteral("format-text-italic")},
        {QStringLiteral("spbUnderline"), QStringLiteral("format-text-underline")},
        {QStringLiteral("spbLeftAlign"), QStringLiteral("format-justify-left")},
        {QStringLiteral("spbCenterAlign"), QStringLiteral("format-justify-center")},
        {QStringLiteral("spbRightAlign"), QStringLiteral("format-justify-right")},
        {QStringLiteral("spbBullets"), QStringLiteral("format-list-unordered")},
        {QStringLiteral("spbNumering"), QStringLiteral("format-list-ordered")},
        {QStringLiteral("spbCut"), QStringLiteral("edit-cut")},
        {QStringLiteral("spbCopy"), QStringLiteral("edit-copy")},
        {QStringLiteral("spbPaste"), QStringLiteral("edit-paste")},
        {QStringLiteral("spbUndo"), QStringLiteral("edit-undo")},
        {QStringLiteral("spbRedo"), QStringLiteral("edit-redo")},
        {QStringLiteral("spbInsImage"), QStringLiteral("insert-image")},
        {QStringLiteral("spbInsObj"), QStringLiteral("mail-attachment")},
        {QStringLiteral("spbSuperScript"), QStringLiteral("format-text-superscript")},
        {QStringLiteral("spbSubScript"), QStringLiteral("format-text-subscript")},
    };
    return icons;
}

// A tool button for an action, named like the tool-bar button.
QToolButton* buttonFor(QToolBar* tb, QAction* a, const QString& name, const QString& text = {})
{
    auto* b = new QToolButton(tb);
    b->setDefaultAction(a);
    b->setObjectName(name);
    b->setAutoRaise(true);
    // The button shows the short label, menus the action's full text; a
    // label set on the button alone would be lost on the next action change.
    if (!text.isEmpty())
        a->setIconText(text);
    const QString icon = themeIcons().value(name);
    if (!icon.isEmpty() && QIcon::hasThemeIcon(icon)) {
        a->setIcon(QIcon::fromTheme(icon));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    tb->addWidget(b);
    return b;
}

} // namespace

DescriptionTools::DescriptionTools(QWidget* host)
    : QObject(host)
    , host_(host)
    , ctx_(new DescriptionContext(this))
{
    bar_ = new DescriptionBar(host);
    ruler_ = new DescriptionRuler(host);
    chars_ = new CharFormatCommands(ctx_, bar_);
    colors_ = new ColorCommands(ctx_, bar_);
    paras_ = new ParagraphCommands(ctx_, bar_, ruler_);
    view_ = new ViewCommands(ctx_);
    records_ = new RecordCommands(ctx_);
    edit_ = new EditCommands(ctx_);
    view_->setBarWidgets(bar_, ruler_);
    records_->setBookmarkButtonVisible([this] {
        QToolBar* tb = bar_->toolbar(QStringLiteral("tbBM"));
        auto* b = bar_->findChild<QToolButton*>(QStringLiteral("spbBM"));
        return b && !b->isHidden() && tb && !tb->isHidden();
    });
    buildBar();
    buildContextMenu();

    // Every command's shortcut works anywhere in the host window.
    const QList<QAction*> all = findChildren<QAction*>();
    for (QAction* a : all) {
        if (!a->shortcut().isEmpty())
            host_->addAction(a);
    }

    connect(ctx_, &DescriptionContext::syncRequested, this, &DescriptionTools::syncToolbar);
    connect(ctx_, &DescriptionContext::activeEditorChanged, this, &DescriptionTools::syncToolbar);
    connect(paras_, &ParagraphCommands::indentsChanged, this, &DescriptionTools::syncToolbar);
    connect(bar_, &DescriptionBar::clicked, bar_, [] {});
}

DescriptionTools::~DescriptionTools() = default;

void DescriptionTools::buildBar()
{
    auto tb = [this](const char* name) { return bar_->toolbar(QString::fromLatin1(name)); };

    QToolBar* styles = tb("tbFontStyles");
    buttonFor(styles, chars_->bold(), QStringLiteral("spbBold"), QStringLiteral("B"))
        ->setStyleSheet(QStringLiteral("font-weight: bold"));
    buttonFor(styles, chars_->italic(), QStringLiteral("spbItalic"), QStringLiteral("I"))
        ->setStyleSheet(QStringLiteral("font-style: italic"));
    buttonFor(styles, chars_->underline(), QStringLiteral("spbUnderline"), QStringLiteral("U"))
        ->setStyleSheet(QStringLiteral("text-decoration: underline"));
    chars_->underlineStylesButton()->setParent(styles);
    styles->addWidget(chars_->underlineStylesButton());

    QToolBar* align = tb("tbAlign");
    buttonFor(align, paras_->alignLeft(), QStringLiteral("spbLeftAlign"), QStringLiteral("\u2261L"));
    buttonFor(align, paras_->alignCenter(), QStringLiteral("spbCenterAlign"), QStringLiteral("\u2261C"));
    buttonFor(align, paras_->alignRight(), QStringLiteral("spbRightAlign"), QStringLiteral("\u2261R"));

    QToolBar* bullets = tb("tbBullets");
    buttonFor(bullets, paras_->bullets(), QStringLiteral("spbBullets"), QStringLiteral("\u2022"));
    buttonFor(bullets, paras_->numbering(), QStringLiteral("spbNumering"), QStringLiteral("1."));

    QToolBar* clip = tb("tbClipBrd");
    buttonFor(clip, edit_->cut(), QStringLiteral("spbCut"), tr("Cut"));
    buttonFor(clip, edit_->copy(), QStringLiteral("spbCopy"), tr("Copy"));
    buttonFor(clip, edit_->paste(), QStringLiteral("spbPaste"), tr("Paste"));

    QToolBar* insert = tb("tbInsert");
    buttonFor(insert, edit_->insertImage(), QStringLiteral("spbInsImage"), tr("Picture"));
    buttonFor(insert, edit_->insertObject(), QStringLiteral("spbInsObj"), tr("Object"));

    QToolBar* bm = tb("tbBM");
    buttonFor(bm, records_->bookmarks(), QStringLiteral("spbBM"), QStringLiteral("BM"));

    QToolBar* font = tb("tbFont");
    chars_->fonts()->setParent(font);
    font->addWidget(chars_->fonts());
    chars_->fontSize()->setParent(font);
    font->addWidget(chars_->fontSize());

    QToolBar* color = tb("tbColor");
    colors_->fontColorButton()->setParent(color);
    color->addWidget(colors_->fontColorButton());
    buttonFor(color, colors_->chooseFontColor(), QStringLiteral("spbChoiseFontColor"), QStringLiteral("\u25BE"));
    colors_->backColorButton()->setParent(color);
    color->addWidget(colors_->backColorButton());
    buttonFor(color, colors_->chooseBackColor(), QStringLiteral("spbChoiseBackColor"), QStringLiteral("\u25BE"));
    buttonFor(color, chars_->copyColor(), QStringLiteral("spbCopyColor"), QStringLiteral("A\u2192"))
        ->setToolTip(tr("Format transfer"));

    QToolBar* rtf = tb("tbRtfTxt");
    buttonFor(rtf, view_->rtfView(), QStringLiteral("spbRTF"), QStringLiteral("RTF"));
    buttonFor(rtf, view_->txtView(), QStringLiteral("spbTXT"), QStringLiteral("TXT"));

    QToolBar* ind = tb("tbInd");
    buttonFor(ind, chars_->superScript(), QStringLiteral("spbSuperScript"), QStringLiteral("x\u00B2"));
    buttonFor(ind, chars_->subScript(), QStringLiteral("spbSubScript"), QStringLiteral("x\u2082"));

    QToolBar* undo = tb("tbUndoRedo");
    buttonFor(undo, edit_->undo(), QStringLiteral("spbUndo"), QStringLiteral("\u21B6"));
    buttonFor(undo, edit_->redo(), QStringLiteral("spbRedo"), QStringLiteral("\u21B7"));

    QToolBar* spacing = bar_->addToolbar(QStringLiteral("tbSpacing"));
    for (QSpinBox* s : {paras_->spaceBefore(), paras_->spaceAfter(), paras_->lineSpacing()}) {
        s->setParent(spacing);
        spacing->addWidget(s);
    }
    bar_->updateVisibility();
}

void DescriptionTools::buildContextMenu()
{
    popEdit_ = new QMenu(host_);
    popEdit_->setObjectName(QStringLiteral("popEdit"));
    popEdit_->addAction(edit_->undo());
    popEdit_->addAction(edit_->redo());
    popEdit_->addSeparator();
    popEdit_->addAction(edit_->cut());
    popEdit_->addAction(edit_->copy());
    popEdit_->addAction(edit_->paste());
    popEdit_->addAction(edit_->selectAll());
    popEdit_->addSeparator();
    popEdit_->addAction(chars_->bold());
    popEdit_->addAction(chars_->italic());
    popEdit_->addAction(chars_->underline());
    popEdit_->addSeparator();
    popEdit_->addAction(view_->wordWrapPopup());
    popEdit_->addAction(records_->bookmarksPopup());
    popEdit_->addAction(records_->deleteBackgroundPopup());
    popEdit_->addAction(edit_->saveAttachment());
    popEdit_->addSeparator();
    popEdit_->addAction(records_->repairCurrent());
    popEdit_->addAction(records_->repairAll());
    // Hidden is reached by its shortcut only.
    QAction* hidden = chars_->hidden();
    hidden->setObjectName(QStringLiteral("optHidden"));
    host_->addAction(hidden);
}

void DescriptionTools::fillDescriptionMenu(QMenu* m) const
{
    QMenu* format = m->addMenu(tr("Font"));
    format->addAction(chars_->bold());
    format->addAction(chars_->italic());
    format->addAction(chars_->underline());
    format->addAction(chars_->changeFont());
    format->addAction(colors_->chooseFontColor());
    format->addAction(colors_->chooseBackColor());
    m->addSeparator();
    m->addAction(edit_->cut());
    m->addAction(edit_->copy());
    m->addAction(edit_->paste());
    m->addAction(edit_->copyAll());
    m->addSeparator();
    QMenu* zoom = m->addMenu(tr("Zoom"));
    zoom->addAction(view_->realSize());
    zoom->addAction(view_->zoomInAction());
    zoom->addAction(view_->zoomOutAction());
    m->addAction(view_->wordWrap());
    m->addAction(view_->hideBar());
    m->addSeparator();
    m->addAction(records_->setBackground());
    m->addAction(records_->deleteBackground());
    m->addSeparator();
    m->addAction(records_->bookmarksMenu());
    m->addAction(records_->clearBookmarks());
    m->addSeparator();
    m->addAction(edit_->insertImage());
    m->addAction(edit_->insertObject());
}

DescriptionEdit* DescriptionTools::createEditor(int panel, QWidget* parent)
{
    auto* e = new DescriptionEdit(panel, parent);
    addEditor(e);
    return e;
}

void DescriptionTools::addEditor(DescriptionEdit* e)
{
    ctx_->setEditor(e->panel(), e);
    records_->watchEditor(e);
    auto syncIfActive = [this, e] {
        if (e == ctx_->activeEditor())
            syncToolbar();
    };
    connect(e, &QTextEdit::cursorPositionChanged, this, syncIfActive);
    connect(e, &QTextEdit::selectionChanged, this, syncIfActive);
    connect(e, &DescriptionEdit::contentReplaced, this, syncIfActive);
    connect(e, &DescriptionEdit::undoRedoChanged, this, [this, e] {
        if (e == ctx_->activeEditor())
            edit_->refreshUndoRedo();
    });
    connect(e, &DescriptionEdit::leftPressed, this,
            [this, e](Qt::KeyboardModifiers mods) { editorClicked(e, mods); });
    connect(e, &QWidget::customContextMenuRequested, this,
            [this, e](const QPoint& pos) { popEdit_->popup(e->viewport()->mapToGlobal(pos)); });
    e->setLineWrapMode(view_->wordWrap()->isChecked() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    if (e == ctx_->activeEditor())
        syncToolbar();
}

void DescriptionTools::editorClicked(DescriptionEdit* e, Qt::KeyboardModifiers mods)
{
    Q_UNUSED(mods);
    ctx_->setActivePanel(e->panel());
    chars_->formatTransferClick(e);
    paras_->readSpacing();
}

void DescriptionTools::syncToolbar()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e)
        return;
    {
        DescriptionContext::SyncGuard guard(ctx_);
        paras_->sync();
        chars_->sync();
        view_->sync();
    }
    ctx_->refreshSelectionDependent();
    edit_->refreshUndoRedo();
    edit_->refreshAttachment();
}

} // namespace folian
