#include "descriptions/widgets/RecordCommands.h"

#include "descriptions/DescriptionRecord.h"
#include "descriptions/DescriptionRules.h"
#include "descriptions/RtfTextEdits.h"
#include "descriptions/widgets/DescriptionActions.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "common/Prompter.h"

#include <QApplication>

namespace folian {

using descr::makeAction;

namespace {

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

RecordCommands::RecordCommands(DescriptionContext* ctx)
    : QObject(ctx)
    , ctx_(ctx)
{
    optBackDescrColor_ = makeAction(this, QStringLiteral("optBackDescrColor"), tr("Individual background colour..."),
                                    QKeySequence(Qt::Key_F3));
    optDelIndBackColor_ = makeAction(this, QStringLiteral("optDelIndBackColor"),
                                     tr("Delete individual background colour"), QKeySequence(Qt::CTRL | Qt::Key_F3));
    poptDelIndBackColor_ = makeAction(this, QStringLiteral("poptDelIndBackColor"),
                                      tr("Delete individual background colour"));
    connect(optBackDescrColor_, &QAction::triggered, this, &RecordCommands::optBackDescrColorClick);
    connect(optDelIndBackColor_, &QAction::triggered, this, &RecordCommands::optDelIndBackColorClick);
    connect(poptDelIndBackColor_, &QAction::triggered, this, &RecordCommands::optDelIndBackColorClick);
    optDelIndBackColor_->setEnabled(false);
    poptDelIndBackColor_->setEnabled(false);

    spbBM_ = makeAction(this, QStringLiteral("spbBM"), tr("Bookmarks"), {}, true);
    spbBM_->setToolTip(tr("Bookmarks on/off"));
    optBMOnOff_ = makeAction(this, QStringLiteral("optBMOnOff"), tr("Bookmarks"), {}, true);
    poptBMOnOff_ = makeAction(this, QStringLiteral("poptBMOnOff"), tr("Bookmarks"), {}, true);
    connect(spbBM_, &QAction::triggered, this, [this](bool on) {
        setBookmarkMode(on);
        spbBMClick();
    });
    for (QAction* a : {optBMOnOff_, poptBMOnOff_}) {
        connect(a, &QAction::triggered, this, [this](bool on) {
            setBookmarkMode(on);
            spbBMClick();
        });
    }
    optClearBM_ = makeAction(this, QStringLiteral("optClearBM"), tr("Clear bookmarks"));
    connect(optClearBM_, &QAction::triggered, this, &RecordCommands::optClearBMClick);

    poptDelCurrZuk_ = makeAction(this, QStringLiteral("poptDelCurrZuk"), tr("Fix the current garbled characters"));
    poptDelCurrZuk_->setToolTip(tr("For the current branch"));
    poptDelCurrZuk_->setProperty("Tag", 2);
    poptDelZuk_ = makeAction(this, QStringLiteral("poptDelZuk"), tr("Fix all garbled characters"));
    poptDelZuk_->setToolTip(tr("For the whole catalogue"));
    poptDelZuk_->setProperty("Tag", 1);
    connect(poptDelCurrZuk_, &QAction::triggered, this, [this] { poptDelZukClick(2); });
    connect(poptDelZuk_, &QAction::triggered, this, [this] { poptDelZukClick(1); });

    connect(ctx_, &DescriptionContext::activeEditorChanged, this, &RecordCommands::refreshBackgroundCommands);
}

void RecordCommands::watchEditor(DescriptionEdit* e)
{
    connect(e, &DescriptionEdit::leavingRecord, this, [this, e] { leaving(e); });
    connect(e, &DescriptionEdit::contentReplaced, this, [this, e] {
        arrived(e);
        if (e == ctx_->activeEditor())
            refreshBackgroundCommands();
    });
}

bool RecordCommands::bookmarksOn() const
{
    return spbBM_->isChecked();
}

void RecordCommands::setBookmarkMode(bool on)
{
    spbBM_->setChecked(on);
    optBMOnOff_->setChecked(on);
    poptBMOnOff_->setChecked(on);
}

void RecordCommands::leaving(DescriptionEdit* e)
{
    DescriptionRecord* r = e->record();
    if (!r)
        return;
    descr::BookmarkLeaveState s;
    s.modeOn = bookmarksOn();
    s.buttonVisible = !bmVisible_ || bmVisible_();
    s.tableEmpty = !r->hasRecord();
    s.openingComplete = r->openingComplete();
    if (!s.tableEmpty) {
        s.storedBm = r->bookmark();
        s.caret = e->textCursor().position();
    }
    if (const auto v = descr::bookmarkToStoreOnLeave(s)) {
        r->setBookmark(*v);
        r->post();
    }
}

void RecordCommands::arrived(DescriptionEdit* e)
{
    DescriptionRecord* r = e->record();
    if (!r || !r->hasRecord())
        return;
    if (const auto caret = descr::caretOnArrival(bookmarksOn(), r->bookmark())) {
        QTextCursor c = e->textCursor();
        c.setPosition(std::clamp(*caret, 0, e->document()->characterCount() - 1));
        e->setTextCursor(c);
        e->ensureCursorVisible();
    }
}

void RecordCommands::storeBookmarkBeforeSave(int panel)
{
    DescriptionEdit* e = ctx_->editor(panel);
    if (!e || !bookmarksOn() || !e->hasRecord() || e->reviewOnly())
        return;
    e->record()->setBookmark(e->textCursor().position());
}

void RecordCommands::spbBMClick()
{
    if (!bookmarksOn())
        return;
    if (DescriptionEdit* e = ctx_->activeEditor())
        arrived(e);
}

void RecordCommands::optClearBMClick()
{
    if (ctx_->activeReviewOnly())
        return;
    if (prompter().ask(tr("Clear all bookmarks?"), Buttons::YesNo, Answer::No) != Answer::Yes)
        return;
    if (!ctx_->panelCheck())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    DescriptionRecord* r = e->record();
    WaitCursor wait;
    e->commitToRecord();
    r->post();
    r->forEachRecord([r] {
        r->setBookmark(0);
        r->post();
    });
    r->refreshLookup();
    ctx_->markModified(e);
}

void RecordCommands::optBackDescrColorClick()
{
    if (ctx_->activeReviewOnly() || !ctx_->panelCheck())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    DescriptionRecord* r = e->record();
    e->commitToRecord();
    const QByteArray opis = r->opis();
    if (opis.lastIndexOf('}') < 0)
        return;
    const auto old = rtfedit::individualBackground(opis);
    const QColor preset = old ? descr::fromColorRef(*old) : e->shownBackground();
    const auto chosen = prompter().chooseColour(tr("Individual background colour"), preset);
    if (!chosen)
        return;
    WaitCursor wait;
    const auto edited = rtfedit::setIndividualBackground(opis, descr::toColorRef(*chosen));
    if (!edited)
        return;
    r->writeOpis(*edited);
    r->post();
    e->loadFromRecord();
    ctx_->markModified(e);
    refreshBackgroundCommands();
}

void RecordCommands::optDelIndBackColorClick()
{
    if (ctx_->activeReviewOnly() || !ctx_->panelCheck())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    DescriptionRecord* r = e->record();
    e->commitToRecord();
    const QByteArray opis = r->opis();
    if (!opis.contains(rtfedit::kBackgroundMarker))
        return;
    if (prompter().ask(tr("Delete the individual background colour of this description?"), Buttons::YesNo,
                       Answer::No)
        != Answer::Yes)
        return;
    const auto edited = rtfedit::removeIndividualBackground(opis);
    if (!edited)
        return;
    r->writeOpis(*edited);
    r->post();
    e->loadFromRecord();
    ctx_->markModified(e);
    refreshBackgroundCommands();
}

void RecordCommands::refreshBackgroundCommands()
{
    DescriptionEdit* e = ctx_->activeEditor();
    const bool has = e && e->hasRecord() && e->storedBackground();
    optDelIndBackColor_->setEnabled(has);
    poptDelIndBackColor_->setEnabled(has);
}

void RecordCommands::poptDelZukClick(int tag)
{
    if (ctx_->activeReviewOnly())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    DescriptionRecord* r = e->record();
    WaitCursor wait;
    e->commitToRecord();
    auto repairOne = [r] {
        QByteArray opis = r->opis();
        if (rtfedit::repairGarbledCharset(opis) > 0)
            r->writeOpis(opis);
        r->post();
    };
    struct Reload {
        DescriptionEdit* e;
        ~Reload() { e->loadFromRecord(); }
    } reload{e};
    if (tag == 2)
        repairOne();
    else
        r->forEachRecord(repairOne);
    ctx_->markModified(e);
}

} // namespace folian
