/*
 * Provides five additional clipboards, numbered 1 to kCount, which are reached through the system
 * clipboard. Copy to N copies the selection to the system clipboard and stores its MIME data in
 * slot N. Paste from N puts slot N's content on the system clipboard and lets the editor paste it.
 * The clipboard window is made on first use and works on the same clipboards_ object. Page 0 is
 * the system clipboard, and pages 1 and up are the additional ones.
 */
#include "descriptions/widgets/ClipboardCommands.h"

#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/TextToolTexts.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/TfrmShowClipb.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

namespace folian {
namespace {

using F = Fact;

// Ctrl+F3 belongs to "Delete individual background colour", so Paste from 3
// is reached through the menus alone.
// clang-format off
const CommandSpec kCommands[] = {
    {"optCopyTo1", "poptCopyTo1", nullptr, "Copy to 1", "Copy the selection to clipboard 1", "Shift+F1", nullptr, F::RecordShown},
    {"optCopyTo2", "poptCopyTo2", nullptr, "Copy to 2", "Copy the selection to clipboard 2", "Shift+F2", nullptr, F::RecordShown},
    {"optCopyTo3", "poptCopyTo3", nullptr, "Copy to 3", "Copy the selection to clipboard 3", "Shift+F3", nullptr, F::RecordShown},
    {"optCopyTo4", "poptCopyTo4", nullptr, "Copy to 4", "Copy the selection to clipboard 4", "Shift+F4", nullptr, F::RecordShown},
    {"optCopyTo5", "poptCopyTo5", nullptr, "Copy to 5", "Copy the selection to clipboard 5", "Shift+F5", nullptr, F::RecordShown},
    {"optPasteFrom1", "poptPasteFrom1", nullptr, "Paste from 1", "Paste from clipboard 1", "Ctrl+F1", nullptr, F::CanEditText},
    {"optPasteFrom2", "poptPasteFrom2", nullptr, "Paste from 2", "Paste from clipboard 2", "Ctrl+F2", nullptr, F::CanEditText},
    {"optPasteFrom3", "poptPasteFrom3", nullptr, "Paste from 3", "Paste from clipboard 3", nullptr, nullptr, F::CanEditText},
    {"optPasteFrom4", "poptPasteFrom4", nullptr, "Paste from 4", "Paste from clipboard 4", "Ctrl+F4", nullptr, F::CanEditText},
    {"optPasteFrom5", "poptPasteFrom5", nullptr, "Paste from 5", "Paste from clipboard 5", "Ctrl+F5", nullptr, F::CanEditText},
    {"optShowClpb", nullptr, "spbShowClpb", "Show clipboard", "Show the clipboards", nullptr, "edit-paste", {}},
    {"optClearCurr", nullptr, nullptr, "Clear current", "Clear the clipboard shown", nullptr, "edit-clear", {}},
    {"optClearAll", nullptr, nullptr, "ClearAll", "Clear the system clipboard and the five additional ones", nullptr, "edit-clear-all", {}},
};
// clang-format on

const char* const kCopyTo[] = {"optCopyTo1", "optCopyTo2", "optCopyTo3", "optCopyTo4", "optCopyTo5"};
// Indexed by n - 1 for n from 1 to kCount, so this list and kCopyTo must each hold at least kCount
// names.
const char* const kPasteFrom[] = {"optPasteFrom1", "optPasteFrom2", "optPasteFrom3", "optPasteFrom4", "optPasteFrom5"};

} // namespace

ClipboardCommands::ClipboardCommands(DescriptionContext* ctx)
    : QObject(ctx)
    , ctx_(ctx)
{
    CommandRegistry& c = ctx_->commands();
    c.add(kCommands);
    for (int n = 1; n <= descr::AdditionalClipboards::kCount; ++n) {
        // n is captured by value, so each command keeps its own clipboard number.
        c.setHandler(kCopyTo[n - 1], [this, n] { optCopyToClick(n); });
        c.setHandler(kPasteFrom[n - 1], [this, n] { optPasteFromClick(n); });
    }
    c.setHandler("optShowClpb", [this] { spbShowClpbClick(); });
    c.setHandler("optClearCurr", [this] { optClearCurrClick(); });
    c.setHandler("optClearAll", [this] { optClearAllClick(); });
}

// window_ is a QPointer; if the window has already been destroyed elsewhere it is null, and
// deleting it does nothing.
ClipboardCommands::~ClipboardCommands() { delete window_; }

TfrmShowClipb* ClipboardCommands::window()
{
    // The window receives the same clipboards_ object, so what it shows follows later copies and
    // clears.
    if (!window_)
        window_ = new TfrmShowClipb(clipboards_, ctx_->commands());
    return window_;
}

void ClipboardCommands::fillMenu(QMenu* menu, bool contextMenu)
{
    CommandRegistry& c = ctx_->commands();
    QMenu* copy = menu->addMenu(tx(texts::CopyToMenu));
    // The context-menu sub-menus get different object names from the main-menu ones, so the two
    // can be told apart.
    copy->setObjectName(contextMenu ? QStringLiteral("poptCopyTo") : QStringLiteral("optCopyTo"));
    QMenu* paste = menu->addMenu(tx(texts::PasteFromMenu));
    paste->setObjectName(contextMenu ? QStringLiteral("poptPasteFrom") : QStringLiteral("optPasteFrom"));
    for (int n = 0; n < descr::AdditionalClipboards::kCount; ++n) {
        copy->addAction(c[kCopyTo[n]]);
        paste->addAction(c[kPasteFrom[n]]);
    }
    c.addToMenu(menu, {"optShowClpb"});
}

void ClipboardCommands::optCopyToClick(int n)
{
    DescriptionEdit* e = ctx_->activeEditor();
    // Copying needs a shown record; no selection is needed.
    if (!e || !e->hasRecord())
        return;
    // Without a selection the system clipboard keeps what it holds.
    if (e->textCursor().hasSelection())
        e->copy();
    // When the system clipboard holds no data, slot n is emptied instead of keeping its old
    // content.
    if (const QMimeData* mime = QApplication::clipboard()->mimeData())
        clipboards_.store(n, *mime);
    else
        clipboards_.clear(n);
}

void ClipboardCommands::optPasteFromClick(int n)
{
    DescriptionEdit* e = ctx_->activeEditor();
    // Pasting needs an editable editor; an empty slot does nothing.
    if (!e || !e->editingAllowed() || clipboards_.isEmpty(n))
        return;
    // The system clipboard keeps the pasted content afterwards.
    QApplication::clipboard()->setMimeData(clipboards_.content(n).release());
    e->paste();
    ctx_->markModified(e);
}

void ClipboardCommands::spbShowClpbClick()
{
    TfrmShowClipb* w = window();
    w->refreshSystemPage();
    w->show();
    w->raise();
    w->activateWindow();
}

void ClipboardCommands::optClearCurrClick()
{
    // When the window has never been opened, "current" means the system clipboard (page 0).
    const int page = window_ ? window_->currentPage() : 0;
    if (page == 0)
        QApplication::clipboard()->clear();
    else
        clipboards_.clear(page);
}

void ClipboardCommands::optClearAllClick()
{
    // Clears the system clipboard and every additional clipboard, whatever page the window shows.
    QApplication::clipboard()->clear();
    clipboards_.clearAll();
}

} // namespace folian
