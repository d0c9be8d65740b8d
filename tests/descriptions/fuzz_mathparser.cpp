// Fuzzes the calculator's parser: whatever the input, the parse ends, the
// stack never holds more than 15 entries, a failure leaves the value 0 and a
// success gives a finite value whose text reads back as a number.
#include "descriptions/Calculator.h"
#include "descriptions/MathParser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace folian::descr;
    TMathParser p;
    p.ParseString = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    p.OnGetVar = calculatorVariable;
    p.Parse();
    if (p.peakStackDepth() > TMathParser::kStackSize)
        std::abort();
    if (p.position() < 1 || p.position() > p.ParseString.size() + 1)
        std::abort();
    if (p.ParseError()) {
        if (p.ParseValue() != 0)
            std::abort();
        return 0;
    }
    if (!std::isfinite(p.ParseValue()))
        std::abort();
    // The result text is a number the parser reads again.
    TMathParser again;
    again.ParseString = formatGeneral(p.ParseValue());
    again.Parse();
    if (again.ParseError())
        std::abort();
    (void)calculatorReplacement(p.ParseString, CalcCommand::AddResult);
    return 0;
}
