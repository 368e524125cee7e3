/*
 * Checks both directions between texts and numbers: what a text reads as, which texts are refused
 * and with what message, and how a binary64 is written in general and two-decimal form. Rows of
 * cases flow through INSTANTIATE_TEST_SUITE_P into one TEST_P body per table, so a new case needs
 * a row and no new code. Single tests cover what does not fit a row, such as an embedded NUL. The
 * last test joins the two directions by reading back what the formatter wrote.
 */
#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "calc/overtaking.h"

namespace {

using calc::ConversionError;
using calc::Extended;

std::string message(const std::string& text) {
    return "'" + text + "' ist kein gültiger Gleitkommawert";
}

// ---------------------------------------------------------------- parsing

struct ParseCase {
    const char* name;
    std::string text;
    std::string separator;
    Extended expected;
};

class ParseAccepts : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseAccepts, ExactExtendedValue) {
    const ParseCase& c = GetParam();
    const Extended value = calc::parseNumber(c.text, c.separator);
    EXPECT_EQ(value, c.expected) << c.text;
    // Minus zero normally compares equal to zero, so the sign is checked on its own; otherwise -0
    // read as 0 could pass.
    EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << c.text;
}

// The expected values are long double literals, which the compiler rounds
// correctly to the extended format: exactly what the text must read as.
const ParseCase kAccepted[] = {
    {"Integer", "100", ",", 100.0L},
    {"BlanksAround", "   100  ", ",", 100.0L},
    {"LeadingPlus", "+100", ",", 100.0L},
    {"ExponentUpper", "1E2", ",", 100.0L},
    {"ExponentLower", "1e2", ",", 100.0L},
    {"BlanksSignExponent", " +1E2 ", ",", 100.0L},
    {"Comma", "4,5", ",", 4.5L},
    {"Dot", "4.5", ".", 4.5L},
    {"MultiByteSeparator", "4\u066b5", "\u066b", 4.5L},
    {"EmptySeparatorMeansDot", "4.5", "", 4.5L},
    {"LoneSeparator", ",", ",", 0.0L},
    {"SeparatorFirst", ",25", ",", 0.25L},
    {"SeparatorLast", "7,", ",", 7.0L},
    {"NegativeFraction", "-0,5", ",", -0.5L},
    {"NegativeZero", "-0", ",", -0.0L},
    {"NegativeLoneSeparator", "-,", ",", -0.0L},
    {"ExponentWithoutDigits", "3E", ",", 3.0L},
    {"LoneSeparatorWithExponent", ",E5", ",", 0.0L},
    {"SeparatorBeforeExponent", "1,E2", ",", 100.0L},
    {"ExponentSignWithoutDigits", "3e-", ",", 3.0L},
    {"ExponentLeadingZerosAreFree", "1E000000000002", ",", 100.0L},
    {"NegativeExponent", "25E-2", ",", 0.25L},
    {"OneTenthRoundedToExtended", "0,1", ",", 0.1L},
    {"TwentySevenDigits", "3,14159265358979323846264338", ",", 3.14159265358979323846264338L},
    {"LargeExponent", "1E100", ",", 1e100L},
    {"BeyondBinary64StillExtended", "1E400", ",", 1e400L},
    {"ExtendedMaximumOrder", "1,1E4932", ",", 1.1e4932L},
    {"TinyBelowExtendedReadsZero", "1E-4999", ",", 0.0L},
    {"NegativeTinyKeepsSign", "-1E-4999", ",", -0.0L},
    {"BelowNormalExtendedReadsZero", "1E-4940", ",", 0.0L},
    {"LongLeadingZeros", std::string(30000, '0') + "1", ",", 1.0L},
    {"ZerosAroundSeparator", "000,000", ",", 0.0L},
    {"ManyDigitsScaledBack", "1" + std::string(400, '0') + "E-400", ",", 1.0L},
};

// Instances are named after their rows, so a duplicate name within a table is an error. One row to
// note: 1E-4940 is below the smallest normal extended value, about 3.4E-4932, and must read as
// zero although a subnormal could hold it.
INSTANTIATE_TEST_SUITE_P(Texts, ParseAccepts, testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

struct RejectCase {
    const char* name;
    std::string text;
    std::string separator;
};

class ParseRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(ParseRejects, ConversionErrorQuotesTheText) {
    const RejectCase& c = GetParam();
    try {
        calc::parseNumber(c.text, c.separator);
        FAIL() << "accepted " << c.text;
    } catch (const ConversionError& e) {
        // The text is quoted as given: three blanks must come back as three blanks between the
        // quotes, though blanks around a number are ignored when it is read.
        EXPECT_EQ(e.what(), message(c.text));
        EXPECT_EQ(e.text(), c.text);
    }
}

// The limits here pair with accepted rows. 1,1E4932 is read but 1E4933 is refused, since the
// extended format ends near 1.19E4932. 1E-4999 reads as zero but 1E-5000 is refused, so not every
// tiny value is taken as zero. A 1 with 5000 zeros overflows without any exponent, while a 1 with
// 400 zeros and E-400 is simply 1.
const RejectCase kRejected[] = {
    {"Empty", "", ","},
    {"OnlyBlanks", "   ", ","},
    {"OtherSeparator", "12.5", ","},
    {"CommaWhenDot", "12,5", "."},
    {"ThousandsSeparator", "1.000,5", ","},
    {"BlankAsThousandsSeparator", "1 000", ","},
    {"TwoSeparators", "1,2,3", ","},
    {"LeadingTab", "\t100", ","},
    {"TrailingTab", "100\t", ","},
    {"NonBreakingSpace", "\u00a0100", ","},
    {"Hexadecimal", "0x10", ","},
    {"HexadecimalFloat", "0x1p3", "."},
    {"Infinity", "inf", ","},
    {"InfinityUpper", "INF", ","},
    {"NotANumber", "nan", ","},
    {"ArabicIndicDigits", "\u0661\u0660\u0660", ","},
    {"FullwidthDigits", "\uff11\uff10", ","},
    {"SignOnly", "-", ","},
    {"TwoSigns", "+-1", ","},
    {"BlankAfterSign", "- 5", ","},
    {"ExponentOnly", "E5", ","},
    {"SignThenExponentOnly", "+E1", ","},
    {"BlankBeforeExponent", "1 E2", ","},
    {"DigitLeftAfterFiveHundred", "1E5000", ","},
    {"DigitLeftAfterFiveHundredNegative", "1E-5000", ","},
    {"ExtendedOverflow", "1E4933", ","},
    {"ExtendedOverflowLargestExponent", "1E4999", ","},
    {"ExtendedOverflowByDigits", "1" + std::string(5000, '0'), ","},
    {"TrailingLetter", "100a", ","},
    {"Word", "abc", ","},
    {"Markup", "<b>x</b><img src=x>", ","},
    {"FormatDirectives", "%s%n%d", ","},
    {"Quotes", "'\"'", ","},
    {"NonAscii", "\u00e4\u00f6\u00fc\u20ac", ","},
    {"MaximumFieldLength", std::string(32767, 'x'), ","},
};

INSTANTIATE_TEST_SUITE_P(Texts, ParseRejects, testing::ValuesIn(kRejected),
                         [](const auto& info) { return std::string(info.param.name); });

// what() is a C string and ends at a NUL byte; text() keeps the whole text.
TEST(ParseRejects, EmbeddedNulKeptInText) {
    // The length 3 keeps the byte after the NUL, where a plain C string would stop. The literal is
    // split because \02 would be read as one octal escape.
    const std::string text("1\0" "2", 3);
    try {
        calc::parseNumber(text, ",");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.text(), text);
        EXPECT_STREQ(e.what(), "'1");
    }
}

// ------------------------------------------------------------- formatting

struct FormatCase {
    const char* name;
    // The literal is first rounded to binary64, and that value is what counts: 0.995 is stored as
    // about 0.99499999999999999556, whose third decimal stays 4 even at 18 digits, so two decimals
    // give 0,99.
    double value;
    const char* text;  // with a comma
};

class FormatGeneral : public testing::TestWithParam<FormatCase> {};
class FormatFixed2 : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatGeneral, Text) {
    EXPECT_EQ(calc::formatGeneral(GetParam().value, ","), GetParam().text);
}

TEST_P(FormatFixed2, Text) {
    EXPECT_EQ(calc::formatFixed2(GetParam().value, ","), GetParam().text);
}

// Plain notation runs from 0.0001 to below 10^15, and the choice has to follow the rounding:
// 999999999999999.9 has 15 integer digits, but at 15 significant digits it becomes 10^15 and needs
// the scientific form.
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
};

// Two decimals, but still at most 15 significant digits: 12345678901234.567 has 14 integer digits,
// which leaves one decimal, so .567 becomes .6 and prints as 60. 0.125 is exact in binary and thus
// a true tie; rounding to even would give 0,12.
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
};

INSTANTIATE_TEST_SUITE_P(Values, FormatGeneral, testing::ValuesIn(kGeneral),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Values, FormatFixed2, testing::ValuesIn(kFixed2),
                         [](const auto& info) { return std::string(info.param.name); });

// U+066B takes more than one byte in UTF-8, so copying a single char would break the text. An
// empty separator stands for a dot, as in parsing; otherwise 2.5 would come out as 250.
TEST(FormatSeparator, EverySeparatorIsInsertedWhole) {
    EXPECT_EQ(calc::formatGeneral(4.5, "\u066b"), "4\u066b5");
    EXPECT_EQ(calc::formatFixed2(2.5, "\u066b"), "2\u066b50");
    EXPECT_EQ(calc::formatGeneral(1.5e-5, "."), "1.5E-5");
    EXPECT_EQ(calc::formatFixed2(2.5, ""), "2.50");
}

// Infinity keeps its sign and NaN shows none. The parser refuses INF, so an infinity written out
// cannot be read back in.
TEST(FormatNonFinite, NamedNotNumbered) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(calc::formatGeneral(inf, ","), "INF");
    EXPECT_EQ(calc::formatFixed2(-inf, ","), "-INF");
    EXPECT_EQ(calc::formatFixed2(std::nan(""), ","), "NAN");
}

// What formatGeneral writes back into a field reads as the same binary64.
TEST(FormatGeneral, WrittenBackTextsReadBack) {
    // These values have at most 15 significant digits, which the written text keeps whole. 1.0 / 3
    // would not survive: 0,333333333333333 reads as a different binary64.
    for (double v : {100.0, 4.5, 0.1, 16.5, -7.25, 1e-5, 123456.789, 1e300}) {
        const std::string text = calc::formatGeneral(v, ",");
        EXPECT_EQ(calc::readInput(text, "0", "0", "0", ",").v1, v) << text;
    }
}

}  // namespace
