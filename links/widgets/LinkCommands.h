#pragma once
// The link commands of a program with description editors: links found in
// the editors' text (coloured, followed on a click, their hint in the status
// bar while the mouse is over them), the popup link window, Insert link,
// Insert branch contents, Make phone number, Back and Forward through each
// panel's link history, and the remembered branch.
//
// A click is followed in the panel of the editor it was made in: a branch
// link selects the branch in that panel's tree.  Files and addresses go to
// the desktop's opener as URLs, never to a shell.
#include "links/LinkBuilders.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QMenu;
class QPoint;

namespace folian {

class CataloguePanel;
class DescriptionEdit;
class Facts;
class LinkHost;
class TfrmMakeLink;
class TfrmPopupLink;
struct Thl;

class LinkCommands : public QObject {
    Q_OBJECT
public:
    // Registers the link commands in the host's registry with their handlers.
    LinkCommands(LinkHost& host, QObject* parent);
    ~LinkCommands() override;

    // Recognises, colours and follows the links of this editor.
    void watchEditor(DescriptionEdit* editor);
    // The facts of the link commands (for the program's state function).
    void addFacts(Facts& facts) const;
    // The link colours of the settings.
    links::LinkColours colours() const;
    // The link items of the description menu.
    void fillMenu(QMenu* menu) const;

    // dbrOpURLClick: a click with `button` and `modifiers` on the link with
    // this target in `editor`.
    void followLink(DescriptionEdit* editor, const QString& target, Qt::MouseButton button,
                    Qt::KeyboardModifiers modifiers);
    // dbrOpMouseMove: the hint of the link under `point` (viewport
    // coordinates) in the status bar.
    void showHint(DescriptionEdit* editor, const QPoint& point);

    // Handlers named as the commands.
    void spbInsLinkClick();
    void spbInsContClick();
    void spbMakePhoneClick();
    void spbHRefBackClick();
    void spbHRefForwClick();
    void optRememberBranchClick();
    void optBackToBranchClick();

    // The windows, made on first use.
    TfrmMakeLink* makeLinkDialog();
    TfrmPopupLink* popupWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CataloguePanel& active() const;
    DescriptionEdit* editorOfViewport(QObject* viewport) const;
    // Selects the entry's branch in the panel and looks for its anchor.
    bool showEntry(CataloguePanel& panel, const Thl& entry);
    void historyStep(bool back);
    void remark(DescriptionEdit* editor);
    void queueRemark(DescriptionEdit* editor);

    LinkHost& host_;
    QList<QPointer<DescriptionEdit>> editors_;
    QList<DescriptionEdit*> remarkQueued_;
    QPointer<TfrmMakeLink> makeLink_;
    QPointer<TfrmPopupLink> popup_;
    QString hint_;
};

} // namespace folian
