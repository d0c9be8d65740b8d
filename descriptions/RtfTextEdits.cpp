#include "descriptions/RtfTextEdits.h"

#include <cstring>

namespace folian::rtfedit {
namespace {

// Position of the value run inside the background group, and its length
// (up to the next "}").  The fill-colour key is looked for only inside a
// background group, so a fill colour of some drawing in the text is never
// taken for the description's background.
struct ValueRun {
    qsizetype pos = -1;
    qsizetype len = 0;
};

ValueRun findValueRun(const QByteArray& rtf)
{
    const qsizetype group = rtf.indexOf(kBackgroundMarker);
    if (group < 0)
        return {};
    const qsizetype key = rtf.indexOf(kFillColorKey, group);
    if (key < 0)
        return {};
    const qsizetype start = key + qsizetype(std::strlen(kFillColorKey));
    const qsizetype end = rtf.indexOf('}', start);
    if (end < 0)
        return {};
    return {start, end - start};
}

} // namespace

bool hasIndividualBackground(const QByteArray& rtf)
{
    return findValueRun(rtf).pos >= 0;
}

std::optional<quint32> individualBackground(const QByteArray& rtf)
{
    const ValueRun run = findValueRun(rtf);
    if (run.pos < 0)
        return std::nullopt;
    bool ok = false;
    const qulonglong v = rtf.mid(run.pos, run.len).trimmed().toULongLong(&ok);
    if (!ok || v > 0xffffffu)
        return std::nullopt;
    return quint32(v);
}

std::optional<QByteArray> setIndividualBackground(const QByteArray& rtf, quint32 colorRef)
{
    const qsizetype last = rtf.lastIndexOf('}');
    if (last < 0)
        return std::nullopt;
    const QByteArray value = QByteArray::number(colorRef);
    QByteArray out = rtf;
    const ValueRun run = findValueRun(rtf);
    if (run.pos >= 0) {
        out.replace(run.pos, run.len, value);
    } else {
        out.insert(last, QByteArray(kGroupStart) + value + kGroupEnd);
    }
    return out;
}

std::optional<QByteArray> removeIndividualBackground(const QByteArray& rtf)
{
    const qsizetype start = rtf.indexOf(kBackgroundMarker);
    if (start < 0)
        return std::nullopt;
    const qsizetype close = rtf.indexOf(kGroupClose, start);
    if (close < 0)
        return std::nullopt;
    QByteArray out = rtf;
    out.remove(start, close + qsizetype(std::strlen(kGroupClose)) - start);
    return out;
}

} // namespace folian::rtfedit
