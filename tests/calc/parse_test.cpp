#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
        EXPECT_EQ(e.what(), message(c.text));
        EXPECT_EQ(e.text(), c.text);
    }
}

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
    const std::string text("1\0" "2", 3);
    try {
        calc::parseNumber(text, ",");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.text(), text);
        EXPECT_STREQ(e.what(), "'1");
    }
}

}  // namespace
