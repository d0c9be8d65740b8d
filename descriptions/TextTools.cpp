/*
 * Stateless text helpers for the description editor: splitting, sorting and joining lines, locale
 * case conversion, bracket matching and the date/time insert text. sortLinesText is built from
 * splitLines and sortedLineOrder, so all three treat line breaks the same way. joinLinesText uses
 * the same break test, but it works in one pass without splitting.
 */
#include "descriptions/TextTools.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace folian::descr {
namespace {

// CR, LF and the two Unicode separators each count as a break; callers treat CR directly followed
// by LF as one break by skipping the LF.
bool isBreak(QChar c) { return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

constexpr QStringView kOpening = u"([{<";
constexpr QStringView kClosing = u")]}>";

} // namespace

// Example: "a\r\nb\n" gives "a" at the CR (the LF is skipped, start becomes 3), then "b" at the
// LF; start then equals the size, so no empty line follows. "a\n\nb" gives "a", "" and "b", and
// empty text gives an empty list.
QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text[i]))
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Only a last line that has no break after it is added here.
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

std::vector<int> sortedLineOrder(const QStringList& lines, const QLocale& locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The indexes 0..n-1 are sorted instead of the strings; stable_sort keeps lines that compare
    // equal in their original order.
    std::vector<int> order(size_t(lines.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return collator.compare(lines[a], lines[b]) < 0; });
    return order;
}

QString sortLinesText(QStringView text, const QLocale& locale, QStringView lineBreak)
{
    const QStringList lines = splitLines(text);
    QString out;
    // Empty text has no lines, so the result is empty, with no lineBreak either.
    for (int i : sortedLineOrder(lines, locale)) {
        out += lines[i];
        out += lineBreak;
    }
    return out;
}

QString joinLinesText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text[i])) {
            out += text[i];
            continue;
        }
        // CR LF gives one blank, not two; "a\r\nb" becomes "a b", while "a\n\nb" becomes "a  b".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        out += u' ';
    }
    return out;
}

QString convertCase(QStringView text, LetterCase to, const QLocale& locale)
{
    const QString s = text.toString();
    return to == LetterCase::Upper ? locale.toUpper(s) : locale.toLower(s);
}

std::optional<int> matchingBracket(QStringView text, int anchor, int caret)
{
    // With no selection the caret's own index, the character after it, is examined; with anchor 2
    // and caret 5 it is index 4, the last selected character.
    const int examined = anchor == caret ? caret : std::max(anchor, caret) - 1;
    if (examined < 0 || examined >= text.size())
        return std::nullopt;
    const QChar c = text[examined];
    const qsizetype open = kOpening.indexOf(c);
    const qsizetype close = kClosing.indexOf(c);
    if (open < 0 && close < 0)
        return std::nullopt;
    const bool forward = open >= 0;
    const QChar partner = forward ? kClosing[open] : kOpening[close];
    // Depth counts unclosed brackets of the same kind: in "(a(b))" from 0, the '(' at 2 raises
    // depth to 1, the ')' at 4 lowers it to 0, and the ')' at 5 is returned.
    int depth = 0;
    for (int i = forward ? examined + 1 : examined - 1; i >= 0 && i < text.size(); i += forward ? 1 : -1) {
        if (text[i] == c) {
            ++depth;
        } else if (text[i] == partner) {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return std::nullopt;
}

QString dateTimeInsertText(const QDateTime& when, DateTimeChoice choice, const QLocale& locale)
{
    // The long time format without the time zone: hours, minutes, seconds.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // 't' is the time-zone letter of Qt's format strings; trimming then drops the blank that was
    // in front of it.
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    const QString time = locale.toString(when.time(), timeFormat);
    switch (choice) {
    case DateTimeChoice::Date: return u' ' + date + u' ';
    case DateTimeChoice::Time: return u' ' + time + u' ';
    // DateTime and any value outside the enum both reach the combined text below.
    case DateTimeChoice::DateTime: break;
    }
    return u' ' + date + u' ' + time + u' ';
}

} // namespace folian::descr
