#pragma once
// Writes 16-bit stereo PCM at 22050 Hz as a WAV file, streamed: the header's
// sizes are filled in by finish(), which puts the file in place atomically.
#include <QSaveFile>

namespace folian::speech {

class WavWriter {
public:
    explicit WavWriter(const QString& path);
    bool open();
    bool write(const QByteArray& pcm);
    // Returns false when the file could not be written.
    bool finish();
    QString errorString() const { return file_.errorString(); }
    qint64 dataBytes() const { return data_; }

private:
    QSaveFile file_;
    qint64 data_ = 0;
};

} // namespace folian::speech
