/*
 * Binds the view commands to actions already held in the command registry and applies them to the
 * description editors. Zoom acts on the active editor, word wrap on both panels, and the RTF/TXT
 * pair switches the active editor's view. The bar command shows or hides the formatting bar and
 * ruler. sync copies the active editor's view back into the RTF/TXT actions.
 */
#include "descriptions/widgets/ViewCommands.h"

#include "descriptions/DescriptionRecord.h"
#include "descriptions/DescriptionRules.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"

#include <QActionGroup>
#include <QApplication>
#include <QWidget>

namespace folian {


ViewCommands::ViewCommands(DescriptionContext* ctx)
    : QObject(ctx)
    , ctx_(ctx)
{
    CommandRegistry& c = ctx_->commands();
    // The actions are looked up, not added, so the registry must already hold these names.
    optNotZoom_ = c["optNotZoom"];
    optZoomIn_ = c["optZoomIn"];
    optZoomOut_ = c["optZoomOut"];
    c.setHandler("optNotZoom", [this] { optNotZoomClick(); });
    c.setHandler("optZoomIn", [this] { optZoomInClick(); });
    c.setHandler("optZoomOut", [this] { optZoomOutClick(); });

    optWordWrap_ = c["optWordWrap"];
    optWordWrap_->setChecked(true);
    c.setHandler("optWordWrap", [this] { optWordWrapClick(optWordWrap_->isChecked()); });

    spbRTF_ = c["spbRTF"];
    spbTXT_ = c["spbTXT"];
    // The group keeps RTF and TXT exclusive. Both handlers call spbRTFClick, which reads the
    // target view from spbTXT_.
    viewGroup_ = new QActionGroup(this);
    viewGroup_->addAction(spbRTF_);
    viewGroup_->addAction(spbTXT_);
    spbRTF_->setChecked(true);
    c.setHandler("spbRTF", [this] { spbRTFClick(); });
    c.setHandler("spbTXT", [this] { spbRTFClick(); });

    optHideTBNote_ = c["optHideTBNote"];
    // Checked means the bar is shown.
    optHideTBNote_->setChecked(true);
    c.setHandler("optHideTBNote", [this] { optHideTBNoteClick(optHideTBNote_->isChecked()); });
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
    // Checks the action too, so a call from code keeps it in step with the editors.
    optWordWrap_->setChecked(on);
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
    // If the editor already shows the chosen view, for example when the checked action is clicked
    // again, nothing happens.
    if (txt == e->isTxtView())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every exit path below.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // For a loaded record that is not review-only, the editor's content is written back to the
    // record before the view changes; other records are switched as they are.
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
    // bar_ and ruler_ are QPointers, so a widget already destroyed is skipped.
    if (ruler_)
        ruler_->setVisible(show);
    if (bar_)
        bar_->setVisible(show);
    if (barHook_)
        barHook_(show);
}

} // namespace folian
