#pragma once
// TMathParser: the expression evaluator behind the calculator commands.
//
// A table-driven shift-reduce (LR) parser that evaluates while it parses, in
// extended precision.  Grammar, from loosest to tightest binding:
//
//   expression := term | expression "+" term | expression "-" term
//   term       := modchain | term "*" power | term "/" power
//   modchain   := power | modchain MOD power
//   power      := signed | signed "^" power          (right-associative)
//   signed     := primary | "-" primary              (one unary minus)
//   primary    := number | "(" expression ")" | function "(" expression ")"
//
// So a MOD chain can only stand first in a term (7 mod 3 * 2 is fine,
// 2 * 7 mod 3 is a syntax error) and -2^2 is (-2)^2.  The functions are ABS,
// ATAN, COS, EXP, LN, ROUND, SIN, SQRT, SQR and TRUNC; any other identifier
// is asked from OnGetVar.  Blanks (spaces, tabs) between tokens are skipped.
// The parse stack holds at most 15 entries, so
// deeply nested input fails with error 1 instead of growing without bound.
// Time is linear in the length of the input.
#include <QString>

#include <functional>

namespace folian::descr {

class TMathParser {
public:
    // Error codes reported through OnParseError (arithmetic errors have none).
    enum ErrorCode : int {
        NoError = 0,
        StackOverflow = 1,
        OperandExpected = 3,
        OperatorOrEndExpected = 4,
        ParenExpectedAfterFunction = 5,
        OperatorOrParenExpected = 6,
        BadNumber = 7,
    };
    static constexpr int kStackSize = 15;

    // The expression.
    QString ParseString;
    // Asked for every identifier that is neither a function nor MOD; returns
    // whether the name is known and sets its value.
    std::function<bool(const QString& name, long double& value)> OnGetVar;
    // Told the code of a syntax error or stack overflow.
    std::function<void(int code)> OnParseError;

    // Parses and evaluates ParseString.
    void Parse();

    // The value; 0 after an error.
    long double ParseValue() const { return value_; }
    // True when the last parse failed for any reason.
    bool ParseError() const { return errorCode_ != NoError || mathError_; }
    // The syntax error code of the last parse, NoError for none (and for a
    // failure that was arithmetic).
    int errorCode() const { return errorCode_; }
    // The last parse failed on arithmetic (division by zero, a value outside
    // a function's domain or range, a result beyond the extended range).
    bool mathError() const { return mathError_; }
    // 1-based position in ParseString of the token the parse stopped at.
    int position() const { return position_; }
    // The most stack entries the last parse held (never above kStackSize).
    int peakStackDepth() const { return peakDepth_; }

private:
    int errorCode_ = NoError;
    bool mathError_ = false;
    long double value_ = 0;
    int position_ = 1;
    int peakDepth_ = 0;
};

} // namespace folian::descr
