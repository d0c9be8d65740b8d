#pragma once
// The features window: what the chosen engine says about itself, one line
// a fact.  Shown without blocking; "Exit" closes it.
#include "speech/SpeechEngine.h"

#include <QDialog>

class QLabel;

namespace folian::speech {

class TfrmReaderProp final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReaderProp(QWidget* parent = nullptr);
    void fill(const EngineInfo& info);
    // The lines as shown, for tests.
    QStringList lines() const;

private:
    QList<QLabel*> labels_;
};

} // namespace folian::speech
