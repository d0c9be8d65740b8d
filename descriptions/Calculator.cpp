/*
 * Turns a selected arithmetic expression into replacement text. calculatorReplacement trims the
 * selection and parses it with TMathParser, where "pi" is the only variable. It formats the value
 * with formatGeneral, or writes the error word. calculatorEdit maps an anchor/caret selection onto
 * this and gives the range to replace and where the caret ends. calcErrorDescription gives message
 * text for the parser's error codes.
 */
#include "descriptions/Calculator.h"

#include "descriptions/MathParser.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace folian::descr {
namespace {

bool isTrimmed(QChar c)
{
    // Trimmed characters are code points up to space, any Unicode space and control characters, so
    // a leading tab or trailing no-break space does not break parsing.
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

bool isParagraphBreak(QChar c) { return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator; }

} // namespace

QString calcErrorWord()
{
    return QCoreApplication::translate("Calculator", "Error");
}

bool calculatorVariable(const QString& name, long double& value)
{
    if (name.toLower() != QLatin1String("pi"))
        return false;
    value = std::numbers::pi_v<long double>;
    return true;
}

QString formatGeneral(long double value, const QString& decimalPoint, int digits)
{
    // Zero, infinities and NaN all print as "0".
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // digits is clamped to 1–18.
    digits = std::clamp(digits, 1, 18);
    // Round to the wanted digits once; the C library rounds exactly.
    char buf[64];
    // For 1234.5 with 15 digits this gives "1.23450000000000e+03": the mantissa digits are
    // "123450000000000" and the exponent is 3.
    std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, value);
    const QByteArray s(buf);
    const qsizetype e = s.indexOf('e');
    QString mantissa;
    // Only digits are kept, which drops the sign and the point; the sign is added again from value
    // below.
    for (qsizetype i = 0; i < e; ++i)
        if (s[i] >= '0' && s[i] <= '9')
            mantissa.append(QLatin1Char(s[i]));
    const int exponent = s.mid(e + 1).toInt();
    // Trailing zeros are cut, leaving at least one digit, so "123450000000000" becomes "12345".
    while (mantissa.size() > 1 && mantissa.endsWith(u'0'))
        mantissa.chop(1);

    QString out = value < 0 ? QStringLiteral("-") : QString();
    if (exponent >= -5 && exponent < digits) {
        if (exponent < 0) {
            // For 0.00012345 the exponent is -4, which gives "0", the point, three zeros and
            // "12345".
            out += QLatin1Char('0') + decimalPoint + QString(-exponent - 1, u'0') + mantissa;
        } else {
            const qsizetype whole = exponent + 1;
            // With mantissa "15" and exponent 3, whole is 4 and the result is "1500". With
            // mantissa "12345", whole 4 gives "1234.5".
            if (mantissa.size() <= whole) {
                out += mantissa + QString(whole - mantissa.size(), u'0');
            } else {
                out += mantissa.left(whole) + decimalPoint + mantissa.mid(whole);
            }
        }
    } else {
        // Scientific form, for example 1.5e-7 as "1.5E-7" and 1e400 as "1E400".
        out += mantissa.left(1);
        if (mantissa.size() > 1)
            out += decimalPoint + mantissa.mid(1);
        out += QLatin1Char('E') + QString::number(exponent);
    }
    return out;
}

CalcReplacement calculatorReplacement(QStringView selectedText, CalcCommand command, const QString& decimalPoint)
{
    // A selection that runs to the end of a paragraph keeps its break.
    QString keptBreak;
    if (!selectedText.isEmpty() && isParagraphBreak(selectedText.back())) {
        keptBreak = selectedText.back();
        // A CR LF pair at the end is kept whole; trimming removes it from the expression itself.
        if (keptBreak == u"\n" && selectedText.size() > 1 && selectedText[selectedText.size() - 2] == u'\r')
            keptBreak = QStringLiteral("\r\n");
    }
    qsizetype from = 0, to = selectedText.size();
    while (from < to && isTrimmed(selectedText[from]))
        ++from;
    while (to > from && isTrimmed(selectedText[to - 1]))
        --to;

    TMathParser parser;
    // ParseString is the trimmed text, and AddResult writes it back, so blanks around the
    // expression are dropped from the output too.
    parser.ParseString = selectedText.sliced(from, to - from).toString();
    parser.OnGetVar = calculatorVariable;
    parser.Parse();

    CalcReplacement r;
    r.error = parser.ParseError();
    r.errorCode = parser.errorCode();
    r.mathError = parser.mathError();
    // The error position is reported only on failure.
    r.errorPosition = r.error ? parser.position() : 0;
    const QString result = r.error ? calcErrorWord() : formatGeneral(parser.ParseValue(), decimalPoint);
    // With AddResult, the selection " 2+3\n" becomes "2+3=5\n".
    r.text = command == CalcCommand::AddResult ? parser.ParseString + QLatin1Char('=') + result : result;
    r.text += keptBreak;
    return r;
}

QString calcErrorDescription(int errorCode, bool mathError)
{
    const char* text = nullptr;
    switch (errorCode) {
    case TMathParser::StackOverflow: text = QT_TRANSLATE_NOOP("Calculator", "the expression is nested too deeply"); break;
    case TMathParser::OperandExpected: text = QT_TRANSLATE_NOOP("Calculator", "a number, a function or \"(\" was expected"); break;
    case TMathParser::OperatorOrEndExpected: text = QT_TRANSLATE_NOOP("Calculator", "an operator or the end was expected"); break;
    case TMathParser::ParenExpectedAfterFunction: text = QT_TRANSLATE_NOOP("Calculator", "\"(\" was expected after the function name"); break;
    case TMathParser::OperatorOrParenExpected: text = QT_TRANSLATE_NOOP("Calculator", "an operator or \")\" was expected"); break;
    case TMathParser::BadNumber: text = QT_TRANSLATE_NOOP("Calculator", "the number is not valid"); break;
    // An unknown code without a math error gives an empty string.
    default:
        if (mathError)
            text = QT_TRANSLATE_NOOP("Calculator", "the value cannot be computed (division by zero, or outside a function's range)");
        break;
    }
    return text ? QCoreApplication::translate("Calculator", text) : QString();
}

std::optional<CalcEdit> calculatorEdit(QStringView text, int anchor, int caret, CalcCommand command,
                                       const QString& decimalPoint)
{
    // The ends are ordered and clamped: anchor 8 and caret 3 on a text of 6 characters give from 3
    // and to 6.
    const int from = std::clamp(std::min(anchor, caret), 0, int(text.size()));
    const int to = std::clamp(std::max(anchor, caret), 0, int(text.size()));
    if (from == to)
        return std::nullopt;
    const CalcReplacement r = calculatorReplacement(text.sliced(from, to - from), command, decimalPoint);
    CalcEdit e;
    e.position = from;
    e.removeLength = to - from;
    e.insertText = r.text;
    // The caret ends after the whole insertion, including any kept paragraph break.
    e.caretAfter = from + int(r.text.size());
    e.error = r.error;
    return e;
}

} // namespace folian::descr
