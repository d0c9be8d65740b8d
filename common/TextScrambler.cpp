/*
 * Implements the scrambler, which is its own inverse, so one function both scrambles and
 * unscrambles; the built-in password is unscrambled again on every call.
 */
#include "common/TextScrambler.h"

#include <algorithm>

namespace folian {
namespace {

// The built-in catalogue password, scrambled.
constexpr unsigned char kBuiltInPassword[] = {0xdd, 0x95, 0xf6, 0xcc, 0x84, 0x90, 0xcb, 0xe1};

} // namespace

QByteArray scramble(const QByteArray& bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    // Output byte i comes from input byte n-1-i. With n = 3, out[0] is in[2] ^ kScrambleByte and
    // out[2] is in[0] ^ kScrambleByte.
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(bytes.at(n - 1 - i)) ^ kScrambleByte);
    return out;
}

QByteArray scrambleText(const QString& text) { return scramble(text.toUtf8()); }

QString unscrambleText(const QByteArray& scrambled) { return QString::fromUtf8(scramble(scrambled)); }

QString defaultCataloguePassword()
{
    return unscrambleText(QByteArray(reinterpret_cast<const char*>(kBuiltInPassword), sizeof kBuiltInPassword));
}

} // namespace folian
