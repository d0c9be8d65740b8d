#pragma once
// The popup link window (frmPopupLink): a branch's description shown
// read-only over the editor, titled with the branch's caption.  Branch links
// clicked in it stay in the window, with its own Back and Forward; other
// links open as in the editor.  Its history ends when it closes.
#include "links/LinkBuilders.h"
#include "links/LinkHistory.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QMenu;
class QTextEdit;

namespace folian {

class CatalogueDocument;

class TfrmPopupLink : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPopupLink(QWidget* parent = nullptr);

    // Shows branch cID of `document` (which must outlive the showing) with a
    // fresh history.  The caller has checked that the branch may be shown.
    void showBranch(CatalogueDocument& document, qint64 cID);

    QTextEdit* editor() const { return dbrWork_; }
    // The colours of the links typed as text.
    void setLinkColours(const links::LinkColours& colours) { colours_ = colours; }
    QMenu* menu() const { return pumWork_; }
    qint64 shownCid() const { return shown_; }

    // dbrWorkURLClick: a click on the link with this target.
    void followLink(const QString& target, Qt::MouseButton button);
    // The menu's commands.
    void optBackHRefClick();
    void optForwHRefClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* e) override;

private:
    bool load(qint64 cID);
    void step(bool back);
    void updateActions();

    QPointer<CatalogueDocument> doc_;
    links::PopupHistory history_;
    qint64 shown_ = 0;
    links::LinkColours colours_;
    QTextEdit* dbrWork_;
    QMenu* pumWork_;
    QAction *optBackHRef_, *optForwHRef_, *optCopy_, *optSelect_;
};

} // namespace folian
