#pragma once
// The picture shown while audio plays when visualization is on: a small
// level meter that follows the engine's level() and falls back smoothly.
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

private:
    void decay();
    int shown_ = 0;
    int peak_ = 0;
    QTimer decay_;
};

} // namespace folian::speech
