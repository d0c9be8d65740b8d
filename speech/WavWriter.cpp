/*
 * Streams PCM into a QSaveFile behind a 44-byte WAV header. open writes the header with a data
 * size of 0, and write appends samples and counts their bytes. finish seeks back, rewrites the
 * header with the real count, and commits the file.
 */
#include "WavWriter.h"

#include "AudioOutput.h"

#include <QtEndian>

namespace folian::speech {
namespace {

QByteArray header(quint32 dataBytes)
{
    QByteArray h(44, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, h.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, h.data() + at); };
    h.replace(0, 4, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data.
    put32(4, 36 + dataBytes);
    h.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 2);
    put32(24, SampleRate);
    put32(28, SampleRate * BytesPerFrame);
    put16(32, BytesPerFrame);
    put16(34, 16);
    h.replace(36, 4, "data");
    put32(40, dataBytes);
    return h;
}

} // namespace

WavWriter::WavWriter(const QString& path) : file_(path) {}

bool WavWriter::open()
{
    return file_.open(QIODevice::WriteOnly) && file_.write(header(0)) == 44;
}

bool WavWriter::write(const QByteArray& pcm)
{
    // A WAV file counts its size in 32 bits.
    if (data_ + pcm.size() > qint64(0xFFFFFFFFu) - 36)
        return false;
    if (file_.write(pcm) != pcm.size())
        return false;
    data_ += pcm.size();
    return true;
}

bool WavWriter::finish()
{
    if (!file_.seek(0) || file_.write(header(quint32(data_))) != 44)
        return false;
    return file_.commit();
}

} // namespace folian::speech
