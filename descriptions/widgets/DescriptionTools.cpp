/*
 * Builds and wires the description tools that a host window embeds. The constructor registers the
 * description commands, then creates the bar, the ruler and the command groups, which look up
 * their actions by name in that registry. After that it fills the toolbars and the context menu.
 * Each editor passed to addEditor is wired so that cursor, selection and content changes in the
 * active editor lead to syncToolbar. syncToolbar copies the paragraph, character and view state
 * into the bar while a sync guard is held, then refreshes the commands.
 */
#include "descriptions/widgets/DescriptionTools.h"

#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/CharFormatCommands.h"
#include "descriptions/widgets/ClipboardCommands.h"
#include "descriptions/widgets/ColorCommands.h"
#include "descriptions/widgets/DescriptionBar.h"
#include "descriptions/widgets/DescriptionCommands.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionRuler.h"
#include "descriptions/widgets/EditCommands.h"
#include "descriptions/widgets/ParagraphCommands.h"
#include "descriptions/widgets/DescriptionTexts.h"
#include "descriptions/widgets/RecordCommands.h"
#include "descriptions/widgets/SpellingCommands.h"
#include "descriptions/widgets/StripeButton.h"
#include "descriptions/widgets/TextToolCommands.h"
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

DescriptionTools::DescriptionTools(QWidget* host, CommandRegistry& commands, Settings& settings)
    : QObject(host)
    , host_(host)
    , ctx_(new DescriptionContext(commands, settings, this))
{
    // This must come before the command groups are built, because their constructors fetch their
    // actions from the registry by name.
    commands.add(descriptionCommands());
    bar_ = new DescriptionBar(host);
    ruler_ = new DescriptionRuler(host);
    chars_ = new CharFormatCommands(ctx_, bar_);
    colors_ = new ColorCommands(ctx_, bar_);
    paras_ = new ParagraphCommands(ctx_, bar_, ruler_);
    view_ = new ViewCommands(ctx_);
    records_ = new RecordCommands(ctx_);
    edit_ = new EditCommands(ctx_);
    spelling_ = new SpellingCommands(ctx_, settings);
    textTools_ = new TextToolCommands(ctx_);
    clipboards_ = new ClipboardCommands(ctx_);
    // View commands get the bar and ruler only after both exist, so their sync can show or hide
    // them.
    view_->setBarWidgets(bar_, ruler_);
    // The bookmark button counts as visible only if the spbBM button is found among the bar's
    // children and neither it nor the tbBM toolbar is hidden. isHidden checks each widget's own
    // hidden flag, so the answer does not depend on whether the host is on screen.
    records_->setBookmarkButtonVisible([this] {
        QToolBar* tb = bar_->toolbar(QStringLiteral("tbBM"));
        auto* b = bar_->findChild<QToolButton*>(QStringLiteral("spbBM"));
        return b && !b->isHidden() && tb && !tb->isHidden();
    });
    // The bar is built before the menu, and the menu is built before any editor is added, because
    // addEditor's context-menu handler uses popEdit_.
    buildBar();
    buildContextMenu();
    // A state source already set in the registry is kept. Only when there is none do the
    // description commands' facts become the registry's state.
    if (!commands.hasStateSource())
        commands.setStateSource([this] {
            Facts f;
            addFacts(f);
            return f;
        });

    // The toolbar is resynced on three triggers: an explicit request, such as after undo or redo;
    // a change of the active editor; and a ruler drop, whether or not the drop was applied.
    connect(ctx_, &DescriptionContext::syncRequested, this, &DescriptionTools::syncToolbar);
    connect(ctx_, &DescriptionContext::activeEditorChanged, this, &DescriptionTools::syncToolbar);
    connect(paras_, &ParagraphCommands::indentsChanged, this, &DescriptionTools::syncToolbar);
}

DescriptionTools::~DescriptionTools() = default;

void DescriptionTools::buildBar()
{
    CommandRegistry& c = ctx_->commands();
    // Fetches a named toolbar from the bar and adds the registry's buttons to it in the listed
    // order; the returned toolbar is not used here.
    auto buttons = [&](const char* bar, std::initializer_list<const char*> names) {
        QToolBar* tb = bar_->toolbar(QString::fromLatin1(bar));
        for (const char* n : names)
            c.addButton(tb, n);
        return tb;
    };
    buttons("tbFontStyles", {"optBold", "optItalic", "optUnderline", "spbUlStylesNew"});
    buttons("tbAlign", {"spbLeftAlign", "spbCenterAlign", "spbRightAlign"});
    buttons("tbBullets", {"spbBullets", "spbNumering"});
    buttons("tbClipBrd", {"optCut", "optCopy", "optPaste", "optShowClpb"});
    buttons("tbInsert", {"optInsImage", "optInsObj"});
    buttons("tbBM", {"optBMOnOff"});

    QToolBar* font = bar_->toolbar(QStringLiteral("tbFont"));
    // The font and size widgets belong to the character commands and are reparented to the toolbar
    // before they are added.
    chars_->fonts()->setParent(font);
    font->addWidget(chars_->fonts());
    chars_->fontSize()->setParent(font);
    font->addWidget(chars_->fontSize());

    QToolBar* color = bar_->toolbar(QStringLiteral("tbColor"));
    // Each colour button made by the colour commands is followed by its registry chooser command,
    // and the copy-colour command comes last.
    colors_->fontColorButton()->setParent(color);
    color->addWidget(colors_->fontColorButton());
    c.addButton(color, "spbChoiseFontColor");
    colors_->backColorButton()->setParent(color);
    color->addWidget(colors_->backColorButton());
    c.addButton(color, "spbChoiseBackColor");
    c.addButton(color, "spbCopyColor");

    buttons("tbRtfTxt", {"spbRTF", "spbTXT"});
    buttons("tbInd", {"spbSuperScript", "spbSubScript"});
    buttons("tbUndoRedo", {"poptUndo", "poptRedo"});

    // The three spin boxes were created by ParagraphCommands with the bar as parent and are moved
    // into this toolbar.
    QToolBar* spacing = bar_->addToolbar(QStringLiteral("tbSpacing"));
    for (QSpinBox* s : {paras_->spaceBefore(), paras_->spaceAfter(), paras_->lineSpacing()}) {
        s->setParent(spacing);
        spacing->addWidget(s);
    }
    textTools_->addButtons(bar_);
    // Visibility is applied only after every toolbar has been filled.
    bar_->updateVisibility();
}

void DescriptionTools::buildContextMenu()
{
    popEdit_ = new QMenu(host_);
    popEdit_->setObjectName(QStringLiteral("popEdit"));
    // Hidden is not in the menu: it is reached by its shortcut.
    ctx_->commands().addToMenu(popEdit_, {"poptUndo", "poptRedo", nullptr, "optCut", "optCopy", "optPaste",
                                          "poptSelectAll", nullptr, "optBold", "optItalic", "optUnderline", nullptr,
                                          "optWordWrap", "optBMOnOff", "optDelIndBackColor", "poptSaveObj", nullptr,
                                          "poptDelCurrZuk", "poptDelZuk"});
    textTools_->fillContextMenu(popEdit_);
    popEdit_->addSeparator();
    clipboards_->fillMenu(popEdit_, true);
    // Command states are refreshed each time the menu opens, so enabled and checked marks match
    // the active editor at that moment.
    connect(popEdit_, &QMenu::aboutToShow, ctx_, &DescriptionContext::refreshCommands);
}

void DescriptionTools::fillDescriptionMenu(QMenu* m) const
{
    CommandRegistry& c = ctx_->commands();
    // The submenu's object name repeats the text key optFont; the zoom submenu below does the same
    // with optZoom.
    QMenu* format = m->addMenu(tx(texts::FontMenu));
    format->setObjectName(QStringLiteral("optFont"));
    c.addToMenu(format, {"optBold", "optItalic", "optUnderline", "optChangeFont", "spbChoiseFontColor",
                         "spbChoiseBackColor", "optHidden"});
    m->addSeparator();
    c.addToMenu(m, {"optCut", "optCopy", "optPaste", "optCopyAll", nullptr});
    QMenu* zoom = m->addMenu(tx(texts::ZoomMenu));
    zoom->setObjectName(QStringLiteral("optZoom"));
    c.addToMenu(zoom, {"optNotZoom", "optZoomIn", "optZoomOut"});
    c.addToMenu(m, {"optWordWrap", "optHideTBNote", nullptr, "optBackDescrColor", "optDelIndBackColor", nullptr,
                    "optBMOnOff", "optClearBM", nullptr, "optInsImage", "optInsObj", nullptr, "optSpelling",
                    "optSpellAsYouType", nullptr});
    textTools_->fillMenu(m);
    m->addSeparator();
    clipboards_->fillMenu(m);
    connect(m, &QMenu::aboutToShow, ctx_, &DescriptionContext::refreshCommands);
}

DescriptionEdit* DescriptionTools::createEditor(int panel, QWidget* parent)
{
    // The editor is parented to the given widget; from then on it is handled exactly like one
    // passed to addEditor.
    auto* e = new DescriptionEdit(panel, parent);
    addEditor(e);
    return e;
}

void DescriptionTools::addEditor(DescriptionEdit* e)
{
    // The editor is stored under the panel number it reports, so a second editor for the same
    // panel is registered under that panel again.
    ctx_->setEditor(e->panel(), e);
    records_->watchEditor(e);
    // Both editors feed the same handlers; this filter keeps an editor that is not active from
    // resyncing the bar.
    auto syncIfActive = [this, e] {
        if (e == ctx_->activeEditor())
            syncToolbar();
    };
    connect(e, &QTextEdit::cursorPositionChanged, this, syncIfActive);
    connect(e, &QTextEdit::selectionChanged, this, syncIfActive);
    connect(e, &DescriptionEdit::contentReplaced, this, syncIfActive);
    connect(e, &DescriptionEdit::undoRedoChanged, this, [this, e] {
        if (e == ctx_->activeEditor())
            ctx_->refreshCommands();
    });
    connect(e, &DescriptionEdit::leftPressed, this,
            [this, e](Qt::KeyboardModifiers mods) { editorClicked(e, mods); });
    // The spelling items for the clicked position are added just before popEdit_ opens. The
    // position arrives in viewport coordinates, hence the mapping through the viewport.
    connect(e, &QWidget::customContextMenuRequested, this, [this, e](const QPoint& pos) {
        spelling_->addContextItems(popEdit_, e, pos);
        popEdit_->popup(e->viewport()->mapToGlobal(pos));
    });
    spelling_->watchEditor(e);
    // A new editor takes its wrap mode from the current state of the word-wrap action.
    e->setLineWrapMode(view_->wordWrap()->isChecked() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    if (e == ctx_->activeEditor())
        syncToolbar();
}

void DescriptionTools::editorClicked(DescriptionEdit* e, Qt::KeyboardModifiers mods)
{
    // The clicked panel becomes active before the format transfer and the spacing read, so both
    // act on this editor.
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
        // While the guard is held, handlers that check syncingToolbar, such as
        // ParagraphCommands::allowed, ignore the change signals set off by filling the widgets.
        // Commands are refreshed only after the guard's scope ends.
        DescriptionContext::SyncGuard guard(ctx_);
        paras_->sync();
        chars_->sync();
        view_->sync();
    }
    ctx_->refreshCommands();
}

void DescriptionTools::addFacts(Facts& facts) const { ctx_->addFacts(facts); }

} // namespace folian
