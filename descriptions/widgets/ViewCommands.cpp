#include "descriptions/widgets/ViewCommands.h"

#include "descriptions/DescriptionRecord.h"
#include "descriptions/DescriptionRules.h"
#include "descriptions/widgets/DescriptionActions.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"

#include <QActionGroup>
#include <QApplication>
#include <QWidget>

namespace folian {

using descr::makeAction;

ViewCommands::ViewCommands(DescriptionContext* ctx)
    : QObject(ctx)
    , ctx_(ctx)
{
    optNotZoom_ = makeAction(this, QStringLiteral("optNotZoom"), tr("Real size"), QKeySequence(Qt::ALT | Qt::Key_Q));
    optZoomIn_ = makeAction(this, QStringLiteral("optZoomIn"), tr("Zoom in"), QKeySequence(Qt::ALT | Qt::Key_W));
    optZoomOut_ = makeAction(this, QStringLiteral("optZoomOut"), tr("Zoom out"), QKeySequence(Qt::ALT | Qt::Key_E));
    connect(optNotZoom_, &QAction::triggered, this, &ViewCommands::optNotZoomClick);
    connect(optZoomIn_, &QAction::triggered, this, &ViewCommands::optZoomInClick);
    connect(optZoomOut_, &QAction::triggered, this, &ViewCommands::optZoomOutClick);

    optWordWrap_ = makeAction(this, QStringLiteral("optWordWrap"), tr("Word wrap"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), true);
    poptWordWrap_ = makeAction(this, QStringLiteral("poptWordWrap"), tr("Word wrap"), {}, true);
    optWordWrap_->setChecked(true);
    poptWordWrap_->setChecked(true);
    connect(optWordWrap_, &QAction::triggered, this, &ViewCommands::optWordWrapClick);
    connect(poptWordWrap_, &QAction::triggered, this, &ViewCommands::optWordWrapClick);

    spbRTF_ = makeAction(this, QStringLiteral("spbRTF"), tr("RTF"), {}, true);
    spbTXT_ = makeAction(this, QStringLiteral("spbTXT"), tr("TXT"), {}, true);
    spbRTF_->setToolTip(tr("View as formatted text"));
    spbTXT_->setToolTip(tr("View as RTF source"));
    viewGroup_ = new QActionGroup(this);
    viewGroup_->addAction(spbRTF_);
    viewGroup_->addAction(spbTXT_);
    spbRTF_->setChecked(true);
    connect(spbRTF_, &QAction::triggered, this, &ViewCommands::spbRTFClick);
    connect(spbTXT_, &QAction::triggered, this, &ViewCommands::spbRTFClick);

    optHideTBNote_ = makeAction(this, QStringLiteral("optHideTBNote"), tr("Formatting bar and ruler"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), true);
    optHideTBNote_->setChecked(true);
    connect(optHideTBNote_, &QAction::triggered, this, &ViewCommands::optHideTBNoteClick);
}

void ViewCommands::setBarWidgets(QWidget* cbarDescr, QWidget* pnlRuler)
{
    bar_ = cbarDescr;
    ruler_ = pnlRuler;
}

void ViewCommands::sync()
{
    if (DescriptionEdit* e = ctx_->activeEditor()) {
        spbTXT_->setChecked(e->isTxtView());
        spbRTF_->setChecked(!e->isTxtView());
    }
}

void ViewCommands::optNotZoomClick()
{
    if (DescriptionEdit* e = ctx_->activeEditor())
        e->setZoom(descr::kZoomDenominator);
}

void ViewCommands::optZoomInClick()
{
    if (DescriptionEdit* e = ctx_->activeEditor())
        e->setZoom(descr::zoomIn(e->zoom()));
}

void ViewCommands::optZoomOutClick()
{
    if (DescriptionEdit* e = ctx_->activeEditor())
        e->setZoom(descr::zoomOut(e->zoom()));
}

void ViewCommands::optWordWrapClick(bool on)
{
    optWordWrap_->setChecked(on);
    poptWordWrap_->setChecked(on);
    for (int panel : {1, 2}) {
        if (DescriptionEdit* e = ctx_->editor(panel))
            e->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    }
}

void ViewCommands::spbRTFClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e)
        return;
    const bool txt = spbTXT_->isChecked();
    if (txt == e->isTxtView())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (DescriptionRecord* r = e->record(); r && r->hasRecord() && !r->reviewOnly()) {
        e->commitToRecord();
        r->flushForViewSwitch();
    }
    e->setTxtView(txt);
    ctx_->syncRequested();
}

void ViewCommands::optHideTBNoteClick(bool show)
{
    optHideTBNote_->setChecked(show);
    if (ruler_)
        ruler_->setVisible(show);
    if (bar_)
        bar_->setVisible(show);
    if (barHook_)
        barHook_(show);
}

} // namespace folian
