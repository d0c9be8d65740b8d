#pragma once
// The calculator commands "Add result to expression" and "Replace expression
// by result" as text logic: what replaces the selected expression.  The
// editor hands in the selection and inserts what comes back; folian-cli calc
// prints it.
#include <QString>
#include <QStringView>

#include <optional>

namespace folian::descr {

enum class CalcCommand {
    AddResult,          // expression=result
    ReplaceExpression,  // result
};

// The word written in place of a result when the expression fails.
QString calcErrorWord();

// The calculator's variables: "pi" (any letter case) is pi in full extended
// precision; every other name is unknown.
bool calculatorVariable(const QString& name, long double& value);

// value in general format with `digits` significant digits: fixed notation
// while the decimal exponent is between -5 and digits - 1, otherwise
// mantissa, "E" and the exponent (1E400, 1.5E-7); trailing zeros dropped.
QString formatGeneral(long double value, const QString& decimalPoint = QStringLiteral("."), int digits = 15);

struct CalcReplacement {
    QString text;          // what replaces the selection
    bool error = false;    // the expression failed (text holds the error word)
    int errorCode = 0;     // TMathParser::ErrorCode of a syntax error, 0 otherwise
    bool mathError = false;
    int errorPosition = 0; // 1-based position in the trimmed expression
};

// The replacement for a selected expression.  Blanks and control characters
// around it are ignored; a paragraph break that ends the selection is kept
// after the result.  The result uses decimalPoint (the locale's in the
// editor).
CalcReplacement calculatorReplacement(QStringView selectedText, CalcCommand command,
                                      const QString& decimalPoint = QStringLiteral("."));

// What a syntax error code or an arithmetic failure means, for messages.
QString calcErrorDescription(int errorCode, bool mathError);

// The edit a calculator command makes in `text` with the selection between
// anchor and caret (either order): nothing when the selection is empty.
struct CalcEdit {
    int position = 0;       // where the replaced range starts
    int removeLength = 0;   // the selection's length
    QString insertText;
    int caretAfter = 0;     // caret after the insertion
    bool error = false;
};
std::optional<CalcEdit> calculatorEdit(QStringView text, int anchor, int caret, CalcCommand command,
                                       const QString& decimalPoint = QStringLiteral("."));

} // namespace folian::descr
