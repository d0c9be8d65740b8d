#pragma once
// How the description is shown: zoom, word wrap, the RTF/TXT view and the
// formatting bar's visibility.
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QActionGroup;
class QWidget;

namespace folian {

class DescriptionContext;

class ViewCommands : public QObject {
    Q_OBJECT
public:
    explicit ViewCommands(DescriptionContext* ctx);

    QAction* realSize() const { return optNotZoom_; }
    QAction* zoomInAction() const { return optZoomIn_; }
    QAction* zoomOutAction() const { return optZoomOut_; }
    QAction* wordWrap() const { return optWordWrap_; }
    QAction* rtfView() const { return spbRTF_; }
    QAction* txtView() const { return spbTXT_; }
    QAction* hideBar() const { return optHideTBNote_; }

    // The formatting bar and ruler shown or hidden together.
    void setBarWidgets(QWidget* cbarDescr, QWidget* pnlRuler);
    // Called with the new state when the bar is shown or hidden, so that the
    // panel dialog can set its two check boxes.
    void setBarVisibilityHook(std::function<void(bool)> f) { barHook_ = std::move(f); }

    void sync();

    void optNotZoomClick();
    void optZoomInClick();
    void optZoomOutClick();
    void optWordWrapClick(bool on);
    void spbRTFClick();
    void optHideTBNoteClick(bool show);

private:
    DescriptionContext* ctx_;
    QAction *optNotZoom_, *optZoomIn_, *optZoomOut_, *optWordWrap_;
    QAction *spbRTF_, *spbTXT_, *optHideTBNote_;
    QActionGroup* viewGroup_;
    QPointer<QWidget> bar_, ruler_;
    std::function<void(bool)> barHook_;
};

} // namespace folian
