#pragma once
// The description editor's small text tools as text logic: sorting and
// joining lines, case conversion, matching brackets, the date/time and
// special-character texts.  The editor applies them to its selection;
// folian-cli text applies them to a description or to standard input.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace folian::descr {

// The lines of a text: breaks are CR LF, LF, CR and the paragraph separator
// a text editor reports.  A break that ends the text starts no further line.
QStringList splitLines(QStringView text);

// The order of lines sorted by the locale's collation, ignoring letter case;
// lines that compare equal keep their order.  Element i is the index of the
// line that goes to place i.
std::vector<int> sortedLineOrder(const QStringList& lines, const QLocale& locale);

// The lines of text sorted, each one followed by lineBreak (so the last
// sorted line is followed by one too).  Equal lines are all kept.
QString sortLinesText(QStringView text, const QLocale& locale, QStringView lineBreak = u"\n");

// Every line break inside text becomes one blank.
QString joinLinesText(QStringView text);

enum class LetterCase { Upper, Lower };
QString convertCase(QStringView text, LetterCase to, const QLocale& locale);

// Match brackets: the position of the bracket that pairs with the one the
// caret examines (the character after the caret, or the last selected one
// when anchor and caret differ).  Brackets pair as ( ), [ ], { }, < >;
// nested brackets of the same kind are skipped, quotes mean nothing.
// Nothing when that character is no bracket or has no partner.
std::optional<int> matchingBracket(QStringView text, int anchor, int caret);

// The text inserted by "Insert date & time" (0), "date" (1) or "time" (2):
// the locale's short date and its time with seconds, one blank before and
// one after.
enum class DateTimeChoice { DateTime = 0, Date = 1, Time = 2 };
QString dateTimeInsertText(const QDateTime& when, DateTimeChoice choice, const QLocale& locale);

// The special characters the editor inserts.
inline constexpr char16_t kRegistered = u'\u00AE';
inline constexpr char16_t kCopyright = u'\u00A9';
inline constexpr char16_t kTrademark = u'\u2122';
inline constexpr char16_t kEllipsis = u'\u2026';

} // namespace folian::descr
