#pragma once
// Shows packing and unpacking of compressed catalogues in the main window's
// progress bar, which is visible only while they run, with a busy cursor;
// during start-up the splash window says that a catalogue is being unpacked.
#include <QObject>
#include <QPointer>

class QProgressBar;

namespace folian {

class TfrmSplash;

class ArchiveProgressBar : public QObject {
    Q_OBJECT
public:
    // Becomes the receiver of archive progress until it is destroyed.
    ArchiveProgressBar(QObject* parent, QProgressBar* bar, TfrmSplash* splash);
    ~ArchiveProgressBar() override;

private:
    void started(bool unpacking);
    void progress(int percent);
    void finished();

    QPointer<QProgressBar> bar_;
    QPointer<TfrmSplash> splash_;
    int depth_ = 0;
};

} // namespace folian
