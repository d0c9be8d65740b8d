// The expression calculator: results, error codes, the stack limit and the
// text that Add result / Replace expression put in place of the selection.
#include "descriptions/Calculator.h"
#include "descriptions/MathParser.h"

#include <QTest>

using namespace folian::descr;

namespace {
// The sentinel for an arithmetic failure. results() maps it to an error that has mathError set and
// errorCode 0.
constexpr int Math = -1;  // an arithmetic failure: ParseError without a code
}

// Table-driven checks of the calculator through calculatorReplacement, plus direct use of
// TMathParser for positions, callbacks, the stack limit and calculatorEdit.
class TstCalculator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row holds the expression, the text ReplaceExpression would insert, and 0, Math or a
    // TMathParser syntax code.
    void results_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");  // as Replace inserts it
        QTest::addColumn<int>("code");        // 0 ok, Math, or the syntax error code

        // Each row is named by its own expression text.
        auto row = [](const char* expr, const char* result, int code = 0) {
            QTest::newRow(expr) << QString::fromUtf8(expr) << QString::fromUtf8(result) << code;
        };
        // Precedence and associativity.
        row("2+3*4", "14");
        // Subtraction and division group from the left: (1-2)-3 = -4 and (12/3)/2 = 2.
        row("1-2-3", "-4");
        row("12/3/2", "2");
        row("2*3+4*5-6/2", "23");
        row("(1+2)*3", "9");
        // Power groups from the right: 2^(3^2) = 2^9 = 512, not (2^3)^2 = 64.
        row("2^3^2", "512");
        row("2^10", "1024");
        // A unary minus is accepted on the exponent's primary, so 2^-2 = 0.25.
        row("2^-2", "0.25");
        row("2^(-1)", "0.5");
        // MOD: operands rounded half to even, sign of the dividend, first in a term only.
        row("10 mod 3", "1");
        row("-7 MOD 3", "-1");
        // The result takes the sign of the dividend: 7 mod -3 gives 1, and -7 mod 3 gives -1.
        row("7 mod -3", "1");
        // Operands are rounded first: 7.6 mod 3.4 becomes 8 mod 3 = 2. In 5 mod 2.5, the 2.5
        // rounds half to even to 2, giving 1.
        row("7.6 mod 3.4", "2");
        row("5 mod 2.5", "1");
        // mod binds tighter than + here: 1 + (7 mod 3) = 2. In the next rows it is applied before
        // the * and / that follow it, so (7 mod 3)*2 = 2.
        row("1+7 mod 3", "2");
        row("7 mod 3 * 2", "2");
        row("7 mod 3 / 2", "0.5");
        row("7 mod 3 mod 2", "1");
        // Power binds tighter than mod: 7 mod 2^2 = 7 mod 4 = 3, and 2^3 mod 5 = 8 mod 5 = 3.
        row("7 mod 2^2", "3");
        row("2^3 mod 5", "3");
        // mod after another operator in the same term is a syntax error. parserReportsErrors shows
        // it reported at the "mod".
        row("2*7 mod 3", "Error", TMathParser::OperatorOrEndExpected);
        row("7 mod 0", "Error", Math);
        // 0.4 rounds to 0, so this is a division by zero like "7 mod 0".
        row("7 mod 0.4", "Error", Math);
        // Unary minus: one, on a primary.
        row("-(2+3)", "-5");
        row("-(3^2)", "-9");
        // One unary minus on the primary after an operator: 2 - (-3) = 5.
        row("2--3", "5");
        row("2*-3", "-6");
        // The minus belongs to the primary 2, so the base is -2. A power needs a positive base,
        // which makes this an arithmetic error, while -(3^2) above is fine.
        row("-2^2", "Error", Math);
        row("-3^2", "Error", Math);
        // Only one leading minus is allowed, and a unary plus is not accepted at all.
        row("--2", "Error", TMathParser::OperandExpected);
        row("+2", "Error", TMathParser::OperandExpected);
        // Power: positive base, exponent within range.
        row("2^0.5", "1.4142135623731");
        row("(-8)^(1/3)", "Error", Math);
        // Zero is not a positive base either, so even 0^2 fails.
        row("0^2", "Error", Math);
        row("10^4933", "Error", Math);
        // Division.
        row("1/3", "0.333333333333333");
        row("2/3", "0.666666666666667");
        row("100/7", "14.2857142857143");
        row("1/0", "Error", Math);
        // A product that overflows the range is an arithmetic error, not a syntax error.
        row("1e4000*1e4000", "Error", Math);
        // Functions.
        row("sqr(3)", "9");
        row("sqrt(9)", "3");
        row("SQRT(2)", "1.4142135623731");
        // Function names need a parenthesis. Both "sqrt 9" and a bare "sin" fail with the same
        // code.
        row("sqrt 9", "Error", TMathParser::ParenExpectedAfterFunction);
        row("sin", "Error", TMathParser::ParenExpectedAfterFunction);
        row("sqrt(-1)", "Error", Math);
        row("abs(-3.5)", "3.5");
        row("ATAN(1)*4", "3.14159265358979");
        row("cos(0)", "1");
        row("sin(0)", "0");
        // Trigonometric arguments as large as 1e19 in either sign are rejected as arithmetic
        // errors.
        row("cos(1e19)", "Error", Math);
        row("sin(-1e19)", "Error", Math);
        row("exp(1)", "2.71828182845905");
        // exp fails both ways at 11357 in magnitude, so underflow is rejected here too.
        row("exp(11357)", "Error", Math);
        row("exp(-11357)", "Error", Math);
        row("ln(0)", "Error", Math);
        row("ln(exp(2))", "2");
        // The ceiling lies between these two: 1e2466 squared gives 1E4932 and is shown, while
        // 2e2466 squared gives 4E4932 and fails.
        row("sqr(1e2466)", "1E4932");
        row("sqr(2e2466)", "Error", Math);
        // round takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
        // trunc drops the fraction toward zero.
        row("round(2.5)", "2");
        row("round(3.5)", "4");
        row("round(-2.5)", "-2");
        row("round(2.4)", "2");
        row("trunc(-2.7)", "-2");
        // Large arguments to round and trunc are arithmetic errors; 2e9 already fails for trunc.
        row("round(1e10)", "Error", Math);
        row("trunc(2e9)", "Error", Math);
        // Variables.
        row("Pi*2", "6.28318530717959");
        row("PI", "3.14159265358979");
        // Unknown names, and unknown names followed by "(", both report OperandExpected rather
        // than an arithmetic error.
        row("x+1", "Error", TMathParser::OperandExpected);
        row("2 + x", "Error", TMathParser::OperandExpected);
        row("foo(1)", "Error", TMathParser::OperandExpected);
        // Numbers.
        row("1e400", "1E400");
        // position() reads 7 here in parserReportsErrors, so reading the number stops before the
        // '5', and that character is where an operator or the end was expected. With a 4-digit
        // exponent, as in "1e5000", the number itself is bad.
        row("1e12345", "Error", TMathParser::OperatorOrEndExpected);
        row("1e5000", "Error", TMathParser::BadNumber);
        // Underflow of a literal is not an error: 1e-5000 reads as 0.
        row("1e-5000", "0");
        row("1e", "Error", TMathParser::BadNumber);
        row("1.5e+", "Error", TMathParser::BadNumber);
        row(".5*2", "1");
        // "2+." evaluates to 2, while "." on its own is an operand error.
        row("2+.", "2");
        row(".", "Error", TMathParser::OperandExpected);
        row("1.2.3", "Error", TMathParser::OperatorOrEndExpected);
        // Formatting to 15 significant digits hides binary rounding, so 0.1+0.2 prints as 0.3.
        row("0.1+0.2", "0.3");
        // General format, 15 significant digits.
        row("123456789012345", "123456789012345");
        // At 16 digits the format switches to exponent form rounded to 15 digits: 1234567890123456
        // becomes 1.23456789012346E15.
        row("1234567890123456", "1.23456789012346E15");
        row("1e15", "1E15");
        row("0.00001", "0.00001");
        // Small values stay in fixed form down to 0.00001. At 0.000001 they switch to "E" form.
        row("0.000001", "1E-6");
        row("0.0000015", "1.5E-6");
        row("-1.5e-7", "-1.5E-7");
        // A negative zero prints as "0".
        row("0*-1", "0");
        // Syntax.
        row("", "Error", TMathParser::OperandExpected);
        row("2 3", "Error", TMathParser::OperatorOrEndExpected);
        row("2!", "Error", TMathParser::OperatorOrEndExpected);
        row("!2", "Error", TMathParser::OperandExpected);
        // An unclosed parenthesis and a missing function close both report
        // OperatorOrParenExpected. An extra ")" reports OperatorOrEndExpected instead.
        row("((1)", "Error", TMathParser::OperatorOrParenExpected);
        row("(1))", "Error", TMathParser::OperatorOrEndExpected);
        row("sqrt(", "Error", TMathParser::OperandExpected);
        row("sqrt(9", "Error", TMathParser::OperatorOrParenExpected);
        // Inside parentheses the misplaced mod is reported with the parenthesis code, not
        // OperatorOrEndExpected.
        row("(2*7 mod 3)", "Error", TMathParser::OperatorOrParenExpected);
        row("2 ? 3", "Error", TMathParser::OperatorOrEndExpected);
        // The 15-entry stack: a dozen open parentheses or pending operators.
        row("((((((((((((1))))))))))))", "1");
        row("(((((((((((((1)))))))))))))", "Error", TMathParser::StackOverflow);
        row("2^1^1^1^1^1^1", "2");
        row("2^1^1^1^1^1^1^1", "Error", TMathParser::StackOverflow);
        // Six nested square roots of 256 give 256^(1/64) = 2^(1/8), about 1.0905.
        row("sqrt(sqrt(sqrt(sqrt(sqrt(sqrt(256))))))", "1.09050773266526");
        row("sqrt(sqrt(sqrt(sqrt(sqrt(sqrt(sqrt(256)))))))", "Error", TMathParser::StackOverflow);
        // 1 + 2*(3 + 4*5) = 1 + 2*23 = 47.
        row("1+(2*(3+(4*5)))", "47");
        row("1+(2*(3+(4*(5+6))))", "Error", TMathParser::StackOverflow);
    }

    // Any nonzero code means an error. mathError holds only for the Math sentinel, and errorCode
    // then stays 0.
    void results()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        QFETCH(int, code);
        const CalcReplacement r = calculatorReplacement(expression, CalcCommand::ReplaceExpression);
        QCOMPARE(r.text, result);
        QCOMPARE(r.error, code != 0);
        QCOMPARE(r.mathError, code == Math);
        QCOMPARE(r.errorCode, code == Math ? 0 : code);
    }

    // One parser is reused for several parses, so each Parse must reset the previous error, value
    // and position. OnParseError fires only for syntax errors.
    void parserReportsErrors()
    {
        TMathParser p;
        QList<int> reported;
        p.OnParseError = [&](int code) { reported << code; };
        p.ParseString = QStringLiteral("2*7 mod 3");
        p.Parse();
        QVERIFY(p.ParseError());
        QCOMPARE(p.ParseValue(), 0.0L);
        // The 1-based position in "2*7 mod 3" is 5, the 'm'.
        QCOMPARE(p.position(), 5);  // points back at "mod"
        QCOMPARE(reported, QList<int>{TMathParser::OperatorOrEndExpected});

        p.ParseString = QStringLiteral("1/0");
        p.Parse();
        QVERIFY(p.ParseError());
        QVERIFY(p.mathError());
        QCOMPARE(reported.size(), 1);  // arithmetic failures carry no code

        p.ParseString = QStringLiteral("sqrt 9");
        p.Parse();
        QCOMPARE(p.position(), 6);
        p.ParseString = QStringLiteral("1e12345");
        p.Parse();
        // "1e12345" stops at 7, the character after four exponent digits.
        QCOMPARE(p.position(), 7);

        p.ParseString = QStringLiteral("6*7");
        p.Parse();
        QVERIFY(!p.ParseError());
        QCOMPARE(p.ParseValue(), 42.0L);
    }

    void variablesComeFromOnGetVar()
    {
        TMathParser p;
        QStringList asked;
        // The callback writes 4 for any name but accepts only "Four". Four*sqrt(Four) = 4*2 = 8,
        // and the name "sqrt" is never passed to it.
        p.OnGetVar = [&](const QString& name, long double& v) {
            asked << name;
            v = 4;
            return name == QLatin1String("Four");
        };
        p.ParseString = QStringLiteral("Four*sqrt(Four) + 0");
        p.Parse();
        QVERIFY(!p.ParseError());
        QCOMPARE(p.ParseValue(), 8.0L);
        QCOMPARE(asked, (QStringList{"Four", "Four"}));  // functions are not asked
        p.ParseString = QStringLiteral("five");
        p.Parse();
        // A name the callback rejects is reported as OperandExpected.
        QCOMPARE(p.errorCode(), int(TMathParser::OperandExpected));

        long double pi = 0;
        // calculatorVariable matches "pI" regardless of case and gives pi at long double
        // precision. Other names, such as "e", are refused.
        QVERIFY(calculatorVariable(QStringLiteral("pI"), pi));
        QCOMPARE(pi, 3.14159265358979323846264338327950288L);
        QVERIFY(!calculatorVariable(QStringLiteral("e"), pi));
    }

    // 500 opening parentheses must stop with StackOverflow without the depth ever passing
    // kStackSize. The stop is reported at position 15.
    void stackNeverExceedsFifteen()
    {
        TMathParser p;
        p.ParseString = QString(500, u'(') + QStringLiteral("1");
        p.Parse();
        QCOMPARE(p.errorCode(), int(TMathParser::StackOverflow));
        QCOMPARE(p.peakStackDepth(), TMathParser::kStackSize);
        QCOMPARE(p.position(), 15);
    }

    // The third argument of calculatorReplacement is the decimal separator used in the result,
    // including in exponent form: -1e-7/4 gives -2,5E-8.
    void formatsWithTheDecimalPoint()
    {
        QCOMPARE(calculatorReplacement(u"1/4", CalcCommand::ReplaceExpression, QStringLiteral(",")).text,
                 QStringLiteral("0,25"));
        QCOMPARE(calculatorReplacement(u"-1e-7/4", CalcCommand::ReplaceExpression, QStringLiteral(",")).text,
                 QStringLiteral("-2,5E-8"));
    }

    // anchor and caret give the selection in either order. position and removed are the replaced
    // range, and inserted is the new text. In "Total: 2+3*4 units" the expression spans 7 to 12.
    void edits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");

        const QString total = QStringLiteral("Total: 2+3*4 units");
        QTest::newRow("add result") << total << 7 << 12 << true << "2+3*4=14" << 7 << 5;
        QTest::newRow("replace expression") << total << 7 << 12 << false << "14" << 7 << 5;
        QTest::newRow("selected backwards") << total << 12 << 7 << false << "14" << 7 << 5;
        // With the blanks on both sides selected (6 to 13), all 7 characters are replaced, and the
        // inserted text has no blanks.
        QTest::newRow("blanks around are dropped") << total << 6 << 13 << true << "2+3*4=14" << 6 << 7;
        const QString para = QStringLiteral("2+3*4") + QChar::ParagraphSeparator + QStringLiteral("next");
        // A paragraph separator at the end of the selection is removed along with the expression
        // and put back after the result, so the paragraph break survives.
        QTest::newRow("paragraph break kept (add)")
            << para << 0 << 6 << true << QStringLiteral("2+3*4=14") + QChar::ParagraphSeparator << 0 << 6;
        QTest::newRow("paragraph break kept (replace)")
            << para << 0 << 6 << false << QStringLiteral("14") + QChar::ParagraphSeparator << 0 << 6;
        // A carriage return at the end of the selection is kept the same way: "6/4\r" becomes
        // "1.5\r".
        QTest::newRow("carriage return kept") << QStringLiteral("6/4\rx") << 0 << 4 << false << "1.5\r" << 0 << 4;
        QTest::newRow("error after =") << QStringLiteral("x+1") << 0 << 3 << true << "x+1=Error" << 0 << 3;
        QTest::newRow("error word alone") << QStringLiteral("x+1") << 0 << 3 << false << "Error" << 0 << 3;
    }

    void edits()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(bool, add);
        QFETCH(QString, inserted);
        QFETCH(int, position);
        QFETCH(int, removed);
        // For every row, the caret ends right after the inserted text, and error is set exactly
        // when "Error" was inserted.
        const auto e = calculatorEdit(text, anchor, caret, add ? CalcCommand::AddResult : CalcCommand::ReplaceExpression);
        QVERIFY(e);
        QCOMPARE(e->insertText, inserted);
        QCOMPARE(e->position, position);
        QCOMPARE(e->removeLength, removed);
        QCOMPARE(e->caretAfter, position + int(inserted.size()));
        QCOMPARE(e->error, inserted.contains(QLatin1String("Error")));
    }

    // An empty selection, even in a non-empty text, yields no edit.
    void noSelectionNoEdit()
    {
        QVERIFY(!calculatorEdit(u"2+2", 1, 1, CalcCommand::AddResult));
        QVERIFY(!calculatorEdit(u"", 0, 0, CalcCommand::ReplaceExpression));
    }
};

QTEST_GUILESS_MAIN(TstCalculator)
#include "tst_calculator.moc"
