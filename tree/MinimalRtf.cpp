#include "MinimalRtf.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>

namespace folian::minimalrtf {

QByteArray plainTextToRtf(const QString& text)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\uc1\\pard\\f0\\fs20 ";
    QString t = text;
    // CRLF is replaced before lone CR, so "a\r\nb" gives one \par, not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c == '\n')
            out += "\\par\n";
        else if (c == '\t')
            out += "\\tab ";
        else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x20)
            continue; // other control characters have no place in a description
        else {
            out += "\\u";
            out += QByteArray::number(static_cast<qint16>(c)); // RTF writes 16-bit signed values
            out += '?';
        }
    }
    // The closing \par is what rtfToPlainText chops off again.
    out += "\\par\n}";
    return out;
}

namespace {

// Destinations whose content is not text.
bool skippedDestination(const QByteArray& word)
{
    // Matched only as the first control word of a group (see the skip test below).
    static const char* const names[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object",
                                        "header", "footer", "headerl", "headerr", "footerl", "footerr",
                                        "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
                                        "themedata", "colorschememapping", "latentstyles", "datastore",
                                        "fldinst", "pntext", "listtext", "nonshppict", "bkmkstart", "bkmkend"};
    for (const char* n : names)
        if (word == n)
            return true;
    return false;
}

} // namespace

QString rtfToPlainText(const QByteArray& rtf)
{
    // No RTF header means the bytes are taken as UTF-8 text unchanged.
    if (!rtf.startsWith("{\\rtf"))
        return QString::fromUtf8(rtf);
    QString out;
    struct State {
        bool skip = false;
        int uc = 1;
    };
    QVarLengthArray<State, 32> stack;
    stack.append(State{});
    // Groups deeper than this are not pushed. They are counted in depthBeyond, their content is
    // dropped, and their '}' lowers the count instead of popping.
    constexpr int kMaxDepth = 256;
    int depthBeyond = 0;          // groups nested deeper than kMaxDepth (skipped)
    int pendingSkip = 0;          // fallback characters still to skip after \uN
    bool starNext = false;        // "\*" seen: the next destination is ignorable
    QByteArray bytes;             // \'hh bytes waiting to be decoded
    QStringDecoder cp1252("windows-1252", QStringDecoder::Flag::Stateless);
    // Decodes the gathered bytes in one call; without a windows-1252 codec they are read as
    // Latin-1.
    auto flush = [&]() {
        if (!bytes.isEmpty()) {
            out += cp1252.isValid() ? cp1252.decode(bytes) : QString::fromLatin1(bytes);
            bytes.clear();
        }
    };
    // Flushes first so that bytes gathered before a control word keep their place in front of its
    // text.
    auto put = [&](const QString& s) {
        flush();
        if (!stack.last().skip && depthBeyond == 0)
            out += s;
    };
    const qsizetype n = rtf.size();
    qsizetype i = 0;
    bool firstInGroup = false;
    while (i < n) {
        const char ch = rtf.at(i);
        if (ch == '{') {
            flush();
            if (stack.size() >= kMaxDepth)
                ++depthBeyond;
            else
                stack.append(stack.last());
            // The next control word is the group's first, the only place where a destination is
            // recognised.
            firstInGroup = true;
            starNext = false;
            ++i;
            continue;
        }
        if (ch == '}') {
            flush();
            if (depthBeyond > 0)
                --depthBeyond;
            else if (stack.size() > 1)
                stack.removeLast();
            firstInGroup = false;
            pendingSkip = 0;
            ++i;
            continue;
        }
        if (ch == '\\') {
            ++i;
            if (i >= n)
                break;
            const char c = rtf.at(i);
            if (c == '\'') {
                // Needs both hex digits; a truncated \' escape ends the parse.
                if (i + 2 < n) {
                    bool ok = false;
                    const int v = rtf.mid(i + 1, 2).toInt(&ok, 16);
                    i += 3;
                    if (!ok)
                        continue;
                    if (pendingSkip > 0) {
                        --pendingSkip;
                        continue;
                    }
                    if (!stack.last().skip && depthBeyond == 0)
                        bytes += static_cast<char>(v);
                } else {
                    i = n;
                }
                firstInGroup = false;
                continue;
            }
            if (c == '*') {
                starNext = true;
                ++i;
                continue;
            }
            // Besides the ones handled below, control symbols such as \- produce nothing.
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                // Control symbol.
                ++i;
                if (c == '\\' || c == '{' || c == '}')
                    put(QString(QLatin1Char(c)));
                else if (c == '~')
                    put(QString(QChar(0x00A0)));
                else if (c == '\n' || c == '\r')
                    put(QStringLiteral("\n"));
                else if (c == '_')
                    put(QString(QChar(0x2011)));
                firstInGroup = false;
                continue;
            }
            qsizetype s = i;
            // Only the first 32 letters form the word compared below.
            while (i < n && i - s < 32 && ((rtf.at(i) >= 'a' && rtf.at(i) <= 'z') || (rtf.at(i) >= 'A' && rtf.at(i) <= 'Z')))
                ++i;
            const QByteArray word = rtf.mid(s, i - s);
            while (i < n && ((rtf.at(i) >= 'a' && rtf.at(i) <= 'z') || (rtf.at(i) >= 'A' && rtf.at(i) <= 'Z')))
                ++i; // over-long words are cut, their tail ignored
            bool hasParam = false;
            qint64 param = 0;
            bool neg = false;
            if (i < n && rtf.at(i) == '-') {
                neg = true;
                ++i;
            }
            int digits = 0;
            while (i < n && rtf.at(i) >= '0' && rtf.at(i) <= '9') {
                // At most ten digits are taken, which keeps param well inside qint64.
                if (digits < 10)
                    param = param * 10 + (rtf.at(i) - '0');
                ++digits;
                hasParam = true;
                ++i;
            }
            if (neg)
                param = -param;
            // The one blank that ends a control word belongs to it, not to the text.
            if (i < n && rtf.at(i) == ' ')
                ++i;
            // "{\*\anything ...}" or a listed destination marks the whole group, and the nested
            // groups that copy its state, as skipped. "\*" leaves firstInGroup set so the word
            // after it still counts as first.
            if (firstInGroup && (starNext || skippedDestination(word)))
                stack.last().skip = true;
            starNext = false;
            firstInGroup = false;
            if (word == "par" || word == "line" || word == "row")
                put(QStringLiteral("\n"));
            else if (word == "tab" || word == "cell")
                put(QStringLiteral("\t"));
            else if (word == "uc" && hasParam)
                stack.last().uc = static_cast<int>(std::clamp<qint64>(param, 0, 16));
            else if (word == "u" && hasParam) {
                qint64 v = param;
                if (v < 0)
                    v += 65536;
                put(QString(QChar(static_cast<char16_t>(v & 0xFFFF))));
                pendingSkip = stack.last().uc;
                continue;
            } else if (word == "bin" && hasParam) {
                // \bin data is stepped over raw, never past the end of the input.
                i += std::clamp<qint64>(param, 0, n - i);
            }
            continue;
        }
        // Raw line breaks in RTF source are not text and do not count as fallback characters.
        if (ch == '\r' || ch == '\n') {
            ++i;
            continue;
        }
        if (pendingSkip > 0) {
            --pendingSkip;
            ++i;
            continue;
        }
        firstInGroup = false;
        // Plain bytes go through the windows-1252 decoder too, so bytes above 0x7F read as that
        // code page.
        if (!stack.last().skip && depthBeyond == 0)
            bytes += ch;
        ++i;
    }
    flush();
    // A description ends with a paragraph mark; its text does not.
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

} // namespace folian::minimalrtf
