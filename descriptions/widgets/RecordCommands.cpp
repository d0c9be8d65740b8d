/*
 * Wires the record-level commands from the command registry to handlers that edit stored
 * descriptions and record fields, not just the editor's text. Bookmarks follow editor events:
 * leaving() may store the caret as the record's bookmark, and arrived() moves the caret back to
 * it, both as decided by the descr bookmark rules. The background commands first commit the editor
 * to the record, then edit the raw RTF bytes, write them back, post, and reload the editor. The
 * repair commands either fix the shown document in place (tag 2) or load, repair and save every
 * record (tag 1).
 */
#include "descriptions/widgets/RecordCommands.h"

#include "descriptions/CharsetRepair.h"
#include "descriptions/DescriptionCodec.h"
#include "descriptions/DescriptionRecord.h"
#include "descriptions/DescriptionRules.h"
#include "descriptions/RtfTextEdits.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "common/Prompter.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionTexts.h"

#include <QApplication>

namespace folian {

namespace {

// Scoped wait cursor: the destructor restores the cursor on every return path, including the early
// returns that follow its creation.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

RecordCommands::RecordCommands(DescriptionContext* ctx)
    : QObject(ctx)
    , ctx_(ctx)
{
    CommandRegistry& c = ctx_->commands();
    optBackDescrColor_ = c["optBackDescrColor"];
    optDelIndBackColor_ = c["optDelIndBackColor"];
    c.setHandler("optBackDescrColor", [this] { optBackDescrColorClick(); });
    c.setHandler("optDelIndBackColor", [this] { optDelIndBackColorClick(); });

    // The bookmark mode belongs to the setting; the command shows it.
    spbBM_ = c["optBMOnOff"];
    // The command's check mark starts from the context's setting.
    spbBM_->setChecked(ctx_->bookmarksOn());
    c.setHandler("optBMOnOff", [this] {
        // The action's checked state is copied into the context first, so spbBMClick() sees the
        // new mode and jumps to the bookmark when it was just switched on.
        ctx_->setBookmarksOn(spbBM_->isChecked());
        spbBMClick();
    });
    connect(ctx_, &DescriptionContext::bookmarksChanged, this, [this](bool on) {
        // The action's signals are blocked while it mirrors a change made elsewhere, so that
        // change is not fed back into the context as a user toggle.
        const QSignalBlocker block(spbBM_);
        spbBM_->setChecked(on);
    });
    optClearBM_ = c["optClearBM"];
    c.setHandler("optClearBM", [this] { optClearBMClick(); });

    poptDelCurrZuk_ = c["poptDelCurrZuk"];
    // The Tag values match the arguments the handlers below pass to poptDelZukClick: 2 repairs the
    // shown description, 1 repairs every record.
    poptDelCurrZuk_->setProperty("Tag", 2);
    poptDelZuk_ = c["poptDelZuk"];
    poptDelZuk_->setProperty("Tag", 1);
    c.setHandler("poptDelCurrZuk", [this] { poptDelZukClick(2); });
    c.setHandler("poptDelZuk", [this] { poptDelZukClick(1); });
}

void RecordCommands::watchEditor(DescriptionEdit* e)
{
    // leavingRecord stores the bookmark before the record changes, and contentReplaced restores
    // the caret once the new content is loaded.
    connect(e, &DescriptionEdit::leavingRecord, this, [this, e] { leaving(e); });
    connect(e, &DescriptionEdit::contentReplaced, this, [this, e] { arrived(e); });
}

bool RecordCommands::bookmarksOn() const { return ctx_->bookmarksOn(); }

void RecordCommands::leaving(DescriptionEdit* e)
{
    DescriptionRecord* r = e->record();
    if (!r)
        return;
    descr::BookmarkLeaveState s;
    s.modeOn = bookmarksOn();
    // With no callback set, the button counts as visible.
    s.buttonVisible = !bmVisible_ || bmVisible_();
    s.tableEmpty = !r->hasRecord();
    s.openingComplete = r->openingComplete();
    // The stored bookmark and caret are read only when the table holds a record; otherwise they
    // keep their defaults.
    if (!s.tableEmpty) {
        s.storedBm = r->bookmark();
        s.caret = e->textCursor().position();
    }
    // An empty result means nothing is stored, so the record is written and posted only when the
    // rules return a position.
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
        // characterCount() includes the final paragraph separator, so for the text "abc" it is 4;
        // a stored bookmark of 10 is clamped to 3, the end of the text.
        c.setPosition(std::clamp(*caret, 0, e->document()->characterCount() - 1));
        e->setTextCursor(c);
        e->ensureCursorVisible();
    }
}

void RecordCommands::spbBMClick()
{
    // Switching the mode off leaves the caret where it is.
    if (!bookmarksOn())
        return;
    if (DescriptionEdit* e = ctx_->activeEditor())
        arrived(e);
}

void RecordCommands::optClearBMClick()
{
    if (ctx_->activeReviewOnly())
        return;
    // Defaults to No; any answer other than Yes cancels.
    if (prompter().ask(tx(texts::ClearBookmarks), Buttons::YesNo, Answer::No) != Answer::Yes)
        return;
    if (!ctx_->panelCheck())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    DescriptionRecord* r = e->record();
    WaitCursor wait;
    // Pending edits are posted before the loop, so the pass over the records does not leave the
    // shown text unsaved.
    e->commitToRecord();
    r->post();
    r->forEachRecord([r] {
        r->setBookmark(0);
        r->post();
    });
    // The lookup is refreshed once, after every record has been set to bookmark 0 and posted.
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
    // Bytes without a closing brace are left alone and the colour dialog is not shown.
    if (opis.lastIndexOf('}') < 0)
        return;
    const auto old = rtfedit::individualBackground(opis);
    // The dialog opens on the description's own background if it has one, otherwise on the colour
    // the editor currently shows.
    const QColor preset = old ? descr::fromColorRef(*old) : e->shownBackground();
    const auto chosen = prompter().chooseColour(tx(texts::IndividualBackTitle), preset);
    if (!chosen)
        return;
    WaitCursor wait;
    const auto edited = rtfedit::setIndividualBackground(opis, descr::toColorRef(*chosen));
    // When the RTF edit fails, nothing is written and the record stays as it was.
    if (!edited)
        return;
    r->writeOpis(*edited);
    r->post();
    // Reloading makes the editor show the background just written into the stored bytes.
    e->loadFromRecord();
    ctx_->markModified(e);
}

void RecordCommands::optDelIndBackColorClick()
{
    if (ctx_->activeReviewOnly() || !ctx_->panelCheck())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    DescriptionRecord* r = e->record();
    e->commitToRecord();
    const QByteArray opis = r->opis();
    // Without the background marker there is nothing to remove, and the question is not asked.
    if (!opis.contains(rtfedit::kBackgroundMarker))
        return;
    if (prompter().ask(tx(texts::DeleteBackground), Buttons::YesNo, Answer::No) != Answer::Yes)
        return;
    const auto edited = rtfedit::removeIndividualBackground(opis);
    if (!edited)
        return;
    r->writeOpis(*edited);
    r->post();
    e->loadFromRecord();
    ctx_->markModified(e);
}

void RecordCommands::poptDelZukClick(int tag)
{
    if (ctx_->activeReviewOnly())
        return;
    DescriptionEdit* e = ctx_->activeEditor();
    DescriptionRecord* r = e->record();
    WaitCursor wait;
    if (tag == 2) {
        // The shown description is repaired as an edit of its own (undoable).
        if (e->isTxtView() || !e->editingAllowed())
            return;
        if (descr::repairGarbledText(*e->document()) > 0) {
            e->commitToRecord();
            ctx_->markModified(e);
        }
        // Posted whether or not any text was repaired.
        r->post();
        return;
    }
    e->commitToRecord();
    // The reload runs when the function returns, after markModified, because the records under the
    // editor were rewritten directly.
    struct Reload {
        DescriptionEdit* e;
        ~Reload() { e->loadFromRecord(); }
    } reload{e};
    bool any = false;
    r->forEachRecord([r, &any] {
        // Each record is repaired in a scratch document, so the editor's own document is untouched
        // until the reload.
        QTextDocument doc;
        descr::loadDescription(doc, r->opis());
        if (descr::repairGarbledText(doc) > 0) {
            r->writeOpis(descr::saveDescription(doc));
            any = true;
        }
        r->post();
    });
    if (any)
        ctx_->markModified(e);
}

} // namespace folian
