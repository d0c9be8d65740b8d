#include "descriptions/MathParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace folian::descr {
namespace {

enum class Tok : std::uint8_t { Plus, Minus, Times, Divide, Power, LParen, RParen, Number, Func, Mod, End, Bang, Bad };
enum class Fn : std::uint8_t { None, Abs, Atan, Cos, Exp, Ln, Round, Sin, Sqrt, Sqr, Trunc };

struct Token {
    Tok kind = Tok::End;
    long double value = 0;
    Fn fn = Fn::None;
    int start = 0;  // 0-based offset in the expression
    bool badNumber = false;  // a number whose text does not convert
};

// ---- Tokens ----------------------------------------------------------------

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

Fn functionNamed(const QString& upper)
{
    static const std::array<std::pair<const char*, Fn>, 10> names = {{
        {"ABS", Fn::Abs}, {"ATAN", Fn::Atan}, {"COS", Fn::Cos}, {"EXP", Fn::Exp}, {"LN", Fn::Ln},
        {"ROUND", Fn::Round}, {"SIN", Fn::Sin}, {"SQRT", Fn::Sqrt}, {"SQR", Fn::Sqr}, {"TRUNC", Fn::Trunc},
    }};
    for (const auto& [name, fn] : names)
        if (upper == QLatin1String(name))
            return fn;
    return Fn::None;
}

class Lexer {
public:
    Lexer(QStringView text, const std::function<bool(const QString&, long double&)>& getVar)
        : s_(text), getVar_(getVar) {}

    Token next()
    {
        while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\t'))
            ++pos_;
        Token t;
        t.start = int(pos_);
        if (pos_ >= s_.size())
            return t;
        const QChar c = s_[pos_];
        if (isDigit(c) || c == u'.')
            return number(t);
        if (isAsciiLetter(c))
            return identifier(t);
        ++pos_;
        switch (c.unicode()) {
        case '+': t.kind = Tok::Plus; break;
        case '-': t.kind = Tok::Minus; break;
        case '*': t.kind = Tok::Times; break;
        case '/': t.kind = Tok::Divide; break;
        case '^': t.kind = Tok::Power; break;
        case '(': t.kind = Tok::LParen; break;
        case ')': t.kind = Tok::RParen; break;
        case '!': t.kind = Tok::Bang; break;
        default: t.kind = Tok::Bad; break;
        }
        return t;
    }

private:
    Token number(Token t)
    {
        // Digits with at most one point, then an exponent of at most four
        // digits; whatever follows is the next token.
        QByteArray text;
        bool point = false, digits = false;
        while (pos_ < s_.size() && (isDigit(s_[pos_]) || (s_[pos_] == u'.' && !point))) {
            point = point || s_[pos_] == u'.';
            digits = digits || s_[pos_] != u'.';
            text.append(char(s_[pos_].unicode()));
            ++pos_;
        }
        if (!digits && t.start == 0) {
            // A point with no digits opening the expression is no number.
            t.kind = Tok::Bad;
            return t;
        }
        if (pos_ < s_.size() && (s_[pos_] == u'E' || s_[pos_] == u'e')) {
            text.append('E');
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == u'+' || s_[pos_] == u'-'))
                text.append(char(s_[pos_++].unicode()));
            for (int n = 0; n < 4 && pos_ < s_.size() && isDigit(s_[pos_]); ++n)
                text.append(char(s_[pos_++].unicode()));
        }
        if (text.startsWith('.'))
            text.prepend('0');
        long double v = 0;
        const char* end = text.constData() + text.size();
        const auto [ptr, ec] = std::from_chars(text.constData(), end, v);
        t.kind = Tok::Number;
        if (ec == std::errc::result_out_of_range && ptr == end && text.contains("E-"))
            v = 0;  // too small for the extended range reads as zero
        else if (ec != std::errc() || ptr != end)
            t.badNumber = true;
        t.value = v;
        return t;
    }

    Token identifier(Token t)
    {
        const qsizetype from = pos_;
        while (pos_ < s_.size() && (isAsciiLetter(s_[pos_]) || isDigit(s_[pos_]) || s_[pos_] == u'_'))
            ++pos_;
        const QString name = s_.sliced(from, pos_ - from).toString();
        const QString upper = name.toUpper();
        if (const Fn fn = functionNamed(upper); fn != Fn::None) {
            t.kind = Tok::Func;
            t.fn = fn;
        } else if (upper == QLatin1String("MOD")) {
            t.kind = Tok::Mod;
        } else if (long double v = 0; getVar_ && getVar_(name, v)) {
            t.kind = Tok::Number;
            t.value = v;
        } else {
            t.kind = Tok::Bad;
        }
        return t;
    }

    QStringView s_;
    qsizetype pos_ = 0;
    const std::function<bool(const QString&, long double&)>& getVar_;
};

// ---- Semantics -------------------------------------------------------------

constexpr long double kExpLimit = 11356;  // e^11356 is near the top of the extended range

// Nearest whole number, halves to the even neighbour.
long double roundHalfEven(long double x)
{
    const long double r = std::round(x);  // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5L && std::fmod(r, 2.0L) != 0)
        return r - std::copysign(1.0L, x);
    return r;
}

std::optional<std::int64_t> toInt64(long double x)
{
    const long double r = roundHalfEven(x);
    constexpr long double limit = 9223372036854775808.0L;  // 2^63
    if (!(r >= -limit && r < limit))
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}

std::optional<long double> power(long double a, long double b)
{
    if (!(a > 0))
        return std::nullopt;
    const long double e = b * std::log(a);
    if (!(e >= -kExpLimit && e <= kExpLimit))
        return std::nullopt;
    return std::exp(e);
}

std::optional<long double> modulo(long double a, long double b)
{
    const auto x = toInt64(a), y = toInt64(b);
    if (!x || !y || *y == 0)
        return std::nullopt;
    if (*y == -1)
        return 0.0L;  // also keeps the smallest 64-bit value from overflowing
    return static_cast<long double>(*x % *y);
}

std::optional<long double> apply(Fn fn, long double x)
{
    switch (fn) {
    case Fn::Abs: return std::fabs(x);
    case Fn::Atan: return std::atan(x);
    case Fn::Cos:
        if (std::fabs(x) > 9e18L)
            return std::nullopt;
        return std::cos(x);
    case Fn::Sin:
        if (std::fabs(x) > 9e18L)
            return std::nullopt;
        return std::sin(x);
    case Fn::Exp:
        if (!(x >= -kExpLimit && x <= kExpLimit))
            return std::nullopt;
        return std::exp(x);
    case Fn::Ln:
        if (!(x > 0))
            return std::nullopt;
        return std::log(x);
    case Fn::Sqrt:
        if (x < 0)
            return std::nullopt;
        return std::sqrt(x);
    case Fn::Sqr:
        if (std::fabs(x) > std::sqrt(std::numeric_limits<long double>::max()))
            return std::nullopt;
        return x * x;
    case Fn::Round:
        if (std::fabs(x) > 1e9L)
            return std::nullopt;
        return roundHalfEven(x);
    case Fn::Trunc:
        if (std::fabs(x) > 1e9L)
            return std::nullopt;
        return std::trunc(x);
    case Fn::None: break;
    }
    return std::nullopt;
}

// ---- Parse tables ----------------------------------------------------------
//
// Rules (left side, length):
//   1 E -> E + T     2 E -> E - T     3 E -> T
//   4 T -> T * P     5 T -> T / P     6 T -> M
//   7 M -> M MOD P   8 M -> P
//   9 P -> G ^ P    10 P -> G
//  11 G -> F        12 G -> - F
//  13 F -> number   14 F -> ( E )    15 F -> func ( E )

enum NonTerminal : std::uint8_t { NtE, NtT, NtM, NtP, NtG, NtF, NtCount };

struct Rule {
    NonTerminal lhs;
    int length;
};
constexpr std::array<Rule, 16> kRules = {{
    {NtE, 0},
    {NtE, 3}, {NtE, 3}, {NtE, 1},
    {NtT, 3}, {NtT, 3}, {NtT, 1},
    {NtM, 3}, {NtM, 1},
    {NtP, 3}, {NtP, 1},
    {NtG, 1}, {NtG, 2},
    {NtF, 1}, {NtF, 3}, {NtF, 4},
}};

constexpr std::uint8_t kAccept = 0xFF;

struct Shift {
    Tok token;
    std::uint8_t target;
};

// One parser state: the tokens it shifts, and otherwise the rule it reduces
// by (whatever the lookahead) or, when it reduces nothing, the error code.
struct State {
    std::array<Shift, 4> shifts;
    int shiftCount;
    int reduce;  // rule, 0 for none
    int error;
};

// Shifts of every state that expects an operand.
constexpr std::array<Shift, 4> kOperand = {{{Tok::Minus, 7}, {Tok::Number, 8}, {Tok::LParen, 9}, {Tok::Func, 10}}};

constexpr std::array<State, 29> kStates = {{
    /* 0  start               */ {kOperand, 4, 0, TMathParser::OperandExpected},
    /* 1  S -> E . end        */ {{{{Tok::End, kAccept}, {Tok::Plus, 11}, {Tok::Minus, 12}}}, 3, 0, TMathParser::OperatorOrEndExpected},
    /* 2  E -> T .            */ {{{{Tok::Times, 13}, {Tok::Divide, 14}}}, 2, 3, 0},
    /* 3  T -> M .            */ {{{{Tok::Mod, 15}}}, 1, 6, 0},
    /* 4  M -> P .            */ {{}, 0, 8, 0},
    /* 5  P -> G . (^ P)      */ {{{{Tok::Power, 16}}}, 1, 10, 0},
    /* 6  G -> F .            */ {{}, 0, 11, 0},
    /* 7  G -> - . F          */ {{{{Tok::Number, 8}, {Tok::LParen, 9}, {Tok::Func, 10}}}, 3, 0, TMathParser::OperandExpected},
    /* 8  F -> number .       */ {{}, 0, 13, 0},
    /* 9  F -> ( . E )        */ {kOperand, 4, 0, TMathParser::OperandExpected},
    /* 10 F -> func . ( E )   */ {{{{Tok::LParen, 19}}}, 1, 0, TMathParser::ParenExpectedAfterFunction},
    /* 11 E -> E + . T        */ {kOperand, 4, 0, TMathParser::OperandExpected},
    /* 12 E -> E - . T        */ {kOperand, 4, 0, TMathParser::OperandExpected},
    /* 13 T -> T * . P        */ {kOperand, 4, 0, TMathParser::OperandExpected},
    /* 14 T -> T / . P        */ {kOperand, 4, 0, TMathParser::OperandExpected},
    /* 15 M -> M MOD . P      */ {kOperand, 4, 0, TMathParser::OperandExpected},
    /* 16 P -> G ^ . P        */ {kOperand, 4, 0, TMathParser::OperandExpected},
    /* 17 G -> - F .          */ {{}, 0, 12, 0},
    /* 18 F -> ( E . )        */ {{{{Tok::RParen, 26}, {Tok::Plus, 11}, {Tok::Minus, 12}}}, 3, 0, TMathParser::OperatorOrParenExpected},
    /* 19 F -> func ( . E )   */ {kOperand, 4, 0, TMathParser::OperandExpected},
    /* 20 E -> E + T .        */ {{{{Tok::Times, 13}, {Tok::Divide, 14}}}, 2, 1, 0},
    /* 21 E -> E - T .        */ {{{{Tok::Times, 13}, {Tok::Divide, 14}}}, 2, 2, 0},
    /* 22 T -> T * P .        */ {{}, 0, 4, 0},
    /* 23 T -> T / P .        */ {{}, 0, 5, 0},
    /* 24 M -> M MOD P .      */ {{}, 0, 7, 0},
    /* 25 P -> G ^ P .        */ {{}, 0, 9, 0},
    /* 26 F -> ( E ) .        */ {{}, 0, 14, 0},
    /* 27 F -> func ( E . )   */ {{{{Tok::RParen, 28}, {Tok::Plus, 11}, {Tok::Minus, 12}}}, 3, 0, TMathParser::OperatorOrParenExpected},
    /* 28 F -> func ( E ) .   */ {{}, 0, 15, 0},
}};

// Goto after a reduction: the state that follows `from` on the rule's left
// side (0 where none can occur).
constexpr std::uint8_t kGoto[29][NtCount] = {
    /*  0 */ {1, 2, 3, 4, 5, 6},
    /*  1 */ {}, /* 2 */ {}, /* 3 */ {}, /* 4 */ {}, /* 5 */ {}, /* 6 */ {},
    /*  7 */ {0, 0, 0, 0, 0, 17},
    /*  8 */ {},
    /*  9 */ {18, 2, 3, 4, 5, 6},
    /* 10 */ {},
    /* 11 */ {0, 20, 3, 4, 5, 6},
    /* 12 */ {0, 21, 3, 4, 5, 6},
    /* 13 */ {0, 0, 0, 22, 5, 6},
    /* 14 */ {0, 0, 0, 23, 5, 6},
    /* 15 */ {0, 0, 0, 24, 5, 6},
    /* 16 */ {0, 0, 0, 25, 5, 6},
    /* 17 */ {}, /* 18 */ {},
    /* 19 */ {27, 2, 3, 4, 5, 6},
};

struct Entry {
    std::uint8_t state = 0;
    Token token;
};

// The value of rule `rule` over the popped entries e[0..length-1].
std::optional<long double> reduceValue(int rule, const Entry* e)
{
    switch (rule) {
    case 1: return e[0].token.value + e[2].token.value;
    case 2: return e[0].token.value - e[2].token.value;
    case 4: return e[0].token.value * e[2].token.value;
    case 5:
        if (e[2].token.value == 0)
            return std::nullopt;
        return e[0].token.value / e[2].token.value;
    case 7: return modulo(e[0].token.value, e[2].token.value);
    case 9: return power(e[0].token.value, e[2].token.value);
    case 12: return -e[1].token.value;
    case 14: return e[1].token.value;
    case 15: return apply(e[0].token.fn, e[2].token.value);
    default: return e[0].token.value;  // chain rules pass their value on
    }
}

} // namespace

void TMathParser::Parse()
{
    errorCode_ = NoError;
    mathError_ = false;
    value_ = 0;
    position_ = 1;
    peakDepth_ = 0;

    std::array<Entry, kStackSize> stack;
    int depth = 0;
    auto fail = [&](int code, const Token& at) {
        errorCode_ = code;
        position_ = at.start + 1;
        value_ = 0;
        if (OnParseError)
            OnParseError(code);
    };
    auto push = [&](std::uint8_t state, const Token& token) {
        if (depth == kStackSize)
            return false;
        stack[std::size_t(depth++)] = {state, token};
        peakDepth_ = std::max(peakDepth_, depth);
        return true;
    };

    Lexer lexer(ParseString, OnGetVar);
    push(0, Token{});
    Token look = lexer.next();
    for (;;) {
        position_ = look.start + 1;
        if (look.badNumber) {
            fail(BadNumber, look);
            return;
        }
        const State& st = kStates[stack[std::size_t(depth - 1)].state];
        const Shift* shift = nullptr;
        for (int i = 0; i < st.shiftCount; ++i)
            if (st.shifts[std::size_t(i)].token == look.kind)
                shift = &st.shifts[std::size_t(i)];
        if (shift) {
            if (shift->target == kAccept) {
                value_ = stack[std::size_t(depth - 1)].token.value;
                if (!std::isfinite(value_)) {
                    mathError_ = true;
                    value_ = 0;
                }
                return;
            }
            if (!push(shift->target, look)) {
                fail(StackOverflow, look);
                return;
            }
            look = lexer.next();
            continue;
        }
        if (st.reduce == 0) {
            fail(st.error, look);
            return;
        }
        const Rule& rule = kRules[std::size_t(st.reduce)];
        depth -= rule.length;
        const std::optional<long double> v = reduceValue(st.reduce, &stack[std::size_t(depth)]);
        if (!v || !std::isfinite(*v)) {
            mathError_ = true;
            value_ = 0;
            return;
        }
        Token result;
        result.kind = Tok::Number;
        result.value = *v;
        result.start = stack[std::size_t(depth)].token.start;
        push(kGoto[stack[std::size_t(depth - 1)].state][rule.lhs], result);
    }
}

} // namespace folian::descr
