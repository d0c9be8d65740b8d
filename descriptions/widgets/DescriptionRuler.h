#pragma once
// The ruler above the description (pnlRuler): tick marks on pnlRuler2 and
// three markers, FirstInd (first-line indent), LeftInd (left indent of the
// other lines) and RightInd (right indent).  Dragging a marker shows a
// dotted guide line across the editor; dropping it reports the marker's
// centre in pixels from the left edge of the editor's formatting rectangle.
// Positions follow the editor's zoom and its width: the markers are placed
// again whenever the editor is resized or zoomed.
#include "descriptions/DescriptionRules.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace folian {

class DescriptionEdit;

class DescriptionRuler : public QWidget {
    Q_OBJECT
public:
    explicit DescriptionRuler(QWidget* parent = nullptr);

    void setEditor(DescriptionEdit* editor);
    DescriptionEdit* editor() const { return editor_; }

    // Places the markers for the given indents.
    void placeMarkers(const descr::Indents& indents);
    QWidget* marker(descr::RulerMarker m) const;
    // Left edge of the formatting rectangle, in ruler pixels.
    int originX() const;
    // Width of the formatting rectangle in pixels of the unzoomed text.
    int formatWidth() const;
    // The guide line shown while dragging (for tests).
    QWidget* guideLine() const { return guide_; }
    bool dragging() const { return dragged_ != nullptr; }

Q_SIGNALS:
    void markerDropped(descr::RulerMarker marker, double centrePx, int formatWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void RulerItemMouseDown(QWidget* m, int x);
    void RulerItemMouseMove(int x);
    void markerMouseUp();
    void moveGuide();
    void placeAgain();
    double zoom() const;
    descr::RulerMarker kindOf(QWidget* m) const;

    QLabel* ticks_;
    QWidget *firstInd_, *leftInd_, *rightInd_;
    QPointer<DescriptionEdit> editor_;
    QPointer<QWidget> guide_;
    QWidget* dragged_ = nullptr;
    int halfWidth_ = 0;
    descr::Indents indents_;
};

} // namespace folian
