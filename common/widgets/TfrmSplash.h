#pragma once
// The splash window shown while a program starts: the program's picture
// with its name and maker line, a caption (the version) and the label
// `lblSplash` that says what is being done.  Each program gives its texts.
#include <QWidget>

class QLabel;

namespace folian {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    TfrmSplash(const QString& caption, const QString& makerLine, const QString& status);
    void setText(const QString& text);
    QString text() const;
    // Transparency in per cent (0 opaque); repaints at once.
    void setTransparency(int percent);

private:
    QLabel* lblSplash_;
};

// Places a window in the middle of the primary screen.
void centreOnScreen(QWidget* w);

} // namespace folian
