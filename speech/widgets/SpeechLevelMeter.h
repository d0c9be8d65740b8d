#pragma once
// The picture shown while audio plays when visualization is on: a small
// level meter that follows the engine's level() and falls back smoothly.
// While it shows, the user moves it by dragging it and sizes it by dragging
// its lower right corner, inside its parent; the bounds are kept by the
// speech settings when the audio stops.
#include <QTimer>
#include <QWidget>

namespace folian::speech {

class SpeechLevelMeter final : public QWidget {
    Q_OBJECT
public:
    explicit SpeechLevelMeter(QWidget* parent = nullptr);
    int level() const { return shown_; }
    QSize sizeHint() const override { return {160, 24}; }

public Q_SLOTS:
    void setLevel(int percent);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    enum class Drag { None, Move, Size };
    // The corner that sizes the meter, in pixels from its lower right.
    static constexpr int kGrip = 8;
    bool inGrip(const QPoint& p) const;
    void decay();
    Drag drag_ = Drag::None;
    QPoint pressedAt_;   // in the parent's coordinates
    QRect startBounds_;
    int shown_ = 0;
    int peak_ = 0;
    QTimer decay_;
};

} // namespace folian::speech
