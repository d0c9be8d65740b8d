// folian-cli calc: evaluates an expression as the editor's calculator does.
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/Calculator.h"

#include <QLocale>

namespace folian::cli {
namespace {

int runCalc(const QStringList& argv)
{
    const Args args = parseArgs(argv, {}, {QStringLiteral("add")});
    if (args.positional.isEmpty())
        throw UsageError(QStringLiteral("Give the expression."));
    // Arguments are joined with single blanks: "1", "+", "2" become "1 + 2".
    const QString expression = args.positional.join(QLatin1Char(' '));
    const auto command = args.has(QStringLiteral("add")) ? descr::CalcCommand::AddResult
                                                         : descr::CalcCommand::ReplaceExpression;
    const descr::CalcReplacement r =
        descr::calculatorReplacement(expression, command, QLocale::system().decimalPoint());
    // Printed even on error, when the text holds the error word instead of a result.
    out(r.text + QLatin1Char('\n'));
    if (!r.error)
        return ExitOk;
    // The reason and its position go to stderr through err(), which escapes control characters.
    err(QStringLiteral("folian-cli calc: %1 (at position %2)\n")
            .arg(descr::calcErrorDescription(r.errorCode, r.mathError))
            .arg(r.errorPosition));
    return ExitFailed;
}

} // namespace

extern const Command cmdCalc = {
    "calc", "EXPR [--add]",
    "Evaluates an arithmetic expression and prints what the calculator would insert.",
    "Prints the result as \"Replace expression by result\" inserts it, or with --add\n"
    "as \"Add result to expression\" does (EXPR=result).  Several arguments are joined\n"
    "with blanks; put \"--\" first when the expression starts with \"--\".\n"
    "Operators + - * / ^ (right-associative) and MOD; one unary minus before a\n"
    "number, a parenthesis or a function; functions ABS ATAN COS EXP LN ROUND SIN\n"
    "SQRT SQR TRUNC with their argument in parentheses; the variable pi.  The result\n"
    "has 15 significant digits and the locale's decimal separator.  On an error the\n"
    "error word is printed in place of the result, the reason goes to stderr and the\n"
    "exit code is 1.",
    runCalc,
};

} // namespace folian::cli
