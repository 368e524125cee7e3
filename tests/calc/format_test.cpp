#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "calc/overtaking.h"

namespace {

// ------------------------------------------------------------- formatting

struct FormatCase {
    const char* name;
    double value;
    const char* text;  // with a comma
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatGeneral : public testing::TestWithParam<FormatCase> {};
class FormatFixed2 : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatGeneral, Text) {
    EXPECT_EQ(calc::formatGeneral(GetParam().value, ","), GetParam().text);
}

TEST_P(FormatFixed2, Text) {
    EXPECT_EQ(calc::formatFixed2(GetParam().value, ","), GetParam().text);
}

const FormatCase kGeneral[] = {
    {"Hundred", 100, "100"},
    {"OneDecimal", 4.5, "4,5"},
    {"SmallestPlain", 0.0001, "0,0001"},
    {"ScientificBelow", 0.00001, "1E-5"},
    {"ScientificFromTenToTheFifteen", 1e15, "1E15"},
    {"LargestPlainInteger", 999999999999999.0, "999999999999999"},
    {"FifteenDigitsRoundHalfUp", 123456789012345.6, "123456789012346"},
    {"CarryMakesScientific", 999999999999999.9, "1E15"},
    {"Zero", 0.0, "0"},
    {"NegativeZeroLosesSign", -0.0, "0"},
    {"Negative", -4.5, "-4,5"},
    {"BinaryNoiseRemoved", 0.3, "0,3"},
    {"OneThird", 1.0 / 3, "0,333333333333333"},
    {"TwoThirdsRoundsUp", 2.0 / 3, "0,666666666666667"},
    {"ScientificWithDigits", 1.5e-5, "1,5E-5"},
    {"PositiveExponentHasNoPlus", 1.5e300, "1,5E300"},
    {"SmallestSubnormal", 5e-324, "4,94065645841247E-324"},
    {"Largest", DBL_MAX, "1,79769313486232E308"},
    {"NegativeScientific", -2.5e-7, "-2,5E-7"},
    // Exactly 9.48127120544641499577...: the 18-digit pre-rounding lifts
    // digit 16 to 5, which then rounds up.
    {"EighteenDigitPreRounding", 9.481271205446415, "9,48127120544642"},
    // Exactly 426438.23799566749949...; scaled by 10^12 at extended
    // precision it is ...667499.5, whose 18 digits end ...667500.
    {"EighteenDigitsScaledAtExtendedPrecision", 426438.2379956675, "426438,237995668"},
    // Scaled to 18 digits, the binary64 values nearest to these powers
    // round to 10^18, a digit too many: the exponent must move up, or the
    // trailing zeros strip to nothing.
    {"TenToThe303NotZero", 1e303, "1E303"},
    {"TenToThe153NotZero", 1e153, "1E153"},
    {"TenToThe80NotZero", 1e80, "1E80"},
};

const FormatCase kFixed2[] = {
    {"StartDistance", 2782.4999999999995, "2782,50"},
    {"StartTime", 95.39999999999998, "95,40"},
    {"Integer", 100, "100,00"},
    {"Zero", 0.0, "0,00"},
    {"NegativeZero", -0.0, "0,00"},
    {"HalfUpNotToEven", 0.125, "0,13"},
    {"RoundsUpFromBelowTheThirdDigit", 0.005, "0,01"},
    {"RoundsToZeroLosesSign", -0.004, "0,00"},
    {"NegativeRoundsAwayFromZero", -0.005, "-0,01"},
    {"TooSmallForTwoDecimals", 1e-300, "0,00"},
    // Its hundredths, 100 x 2^52 / 2^64, are all shifted out: a shift by
    // 64, which the processor would take as one by 0.
    {"HundredthsShiftedOutWhole", 0x1p-12, "0,00"},
    {"LeadingFractionZero", 0.05, "0,05"},
    {"AllNinesCarry", 0.999, "1,00"},
    {"TruncatesBelowHalf", 0.995, "0,99"},
    {"Negative", -2782.4999999999995, "-2782,50"},
    {"DigitsBeyondFifteenPrintAsZero", 12345678901234.567, "12345678901234,60"},
    {"FifteenIntegerDigits", 123456789012345.67, "123456789012346,00"},
    {"CarryIntoSixteenDigitsIsScientific", 999999999999999.9, "1E15"},
    {"SixteenIntegerDigitsIsScientific", 1e15, "1E15"},
    {"LargeIsScientific", 1.5e20, "1,5E20"},
    // Exactly 1000.00499999999999995452...: its 18 leading digits round to
    // ...500000, so the third decimal is 5.
    {"EighteenDigitPreRounding", 1000.005, "1000,01"},
    // The hundredths from the exact value times 100 are safe while its
    // fraction lies at least 2^-10 from one half; these two lie between
    // 2^-12 and 2^-10 from it, where only the leading digits decide.
    {"HalfHundredthInsideTheMarginRoundsUp", 1038827485496.245, "1038827485496,25"},
    {"HalfHundredthInsideTheMarginRoundsUpToo", 1044110331578.745, "1044110331578,75"},
};

INSTANTIATE_TEST_SUITE_P(Values, FormatGeneral, testing::ValuesIn(kGeneral),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Values, FormatFixed2, testing::ValuesIn(kFixed2),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatSeparator, EverySeparatorIsInsertedWhole) {
    EXPECT_EQ(calc::formatGeneral(4.5, "\u066b"), "4\u066b5");
    EXPECT_EQ(calc::formatFixed2(2.5, "\u066b"), "2\u066b50");
    EXPECT_EQ(calc::formatGeneral(1.5e-5, "."), "1.5E-5");
    EXPECT_EQ(calc::formatFixed2(2.5, ""), "2.50");
}

TEST(FormatNonFinite, NamedNotNumbered) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(calc::formatGeneral(inf, ","), "INF");
    EXPECT_EQ(calc::formatFixed2(-inf, ","), "-INF");
    EXPECT_EQ(calc::formatFixed2(std::nan(""), ","), "NAN");
}

// What formatGeneral writes back into a field reads as the same binary64.
TEST(FormatGeneral, WrittenBackTextsReadBack) {
    for (double v : {100.0, 4.5, 0.1, 16.5, -7.25, 1e-5, 123456.789, 1e300}) {
        const std::string text = calc::formatGeneral(v, ",");
        EXPECT_EQ(calc::readInput(text, "0", "0", "0", ",").v1, v) << text;
    }
}

}  // namespace
