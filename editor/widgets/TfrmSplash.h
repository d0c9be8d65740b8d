#pragma once
// The splash window shown while the editor starts: a picture, the version
// and the label `lblSplash` ("Loading...", later "Catalogue opening...").
#include <QWidget>

class QLabel;

namespace folian {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(const QString& version);
    void setText(const QString& text);
    QString text() const;
    // Transparency in per cent (0 opaque); repaints at once.
    void setTransparency(int percent);

private:
    QLabel* lblSplash_;
};

// The strip shown while an older catalogue is converted.
class TfrmConvers : public QWidget {
    Q_OBJECT
public:
    TfrmConvers();
};

} // namespace folian
