#pragma once
// The five additional clipboards: copy the selection to N, paste from N,
// show the clipboard window, clear the current page or all clipboards.
#include "descriptions/AdditionalClipboards.h"

#include <QObject>
#include <QPointer>

class QMenu;

namespace folian {

class DescriptionContext;
class TfrmShowClipb;

class ClipboardCommands : public QObject {
    Q_OBJECT
public:
    // Registers the commands in the context's registry and handles them.
    explicit ClipboardCommands(DescriptionContext* ctx);
    ~ClipboardCommands() override;

    descr::AdditionalClipboards& clipboards() { return clipboards_; }
    // The clipboard window, made on first use.
    TfrmShowClipb* window();

    // "Copy to N" and "Paste from N" sub-menus and Show clipboard in a menu;
    // the sub-menus of a context menu are named poptCopyTo and poptPasteFrom.
    void fillMenu(QMenu* menu, bool contextMenu = false);

    void optCopyToClick(int n);
    void optPasteFromClick(int n);
    void spbShowClpbClick();
    void optClearCurrClick();
    void optClearAllClick();

private:
    DescriptionContext* ctx_;
    descr::AdditionalClipboards clipboards_;
    QPointer<TfrmShowClipb> window_;
};

} // namespace folian
