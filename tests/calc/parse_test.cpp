#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "exact_decimal.h"

namespace {

using calc::ConversionError;
using calc::Extended;

// The wording is compared with what() in full, so a change to the library's message has to be made
// here too. The text goes in unescaped, which the rows with markup, quotes and format directives
// rely on.
std::string message(const std::string& text) {
    return "'" + text + "' ist kein gültiger Gleitkommawert";
}

// ---------------------------------------------------------------- parsing

// The exact decimal text of odd x 2^q, with a comma: odd x 2^q for q >= 0,
// else the digits of odd x 5^-q placed -q places behind the separator.
std::string exactText(const std::string& odd, int q) {
    // A negative power of two becomes a decimal fraction through 2^-p = 5^p / 10^p: multiply by
    // 5^p, then move the separator p places. For odd = 5 and q = -1 the digits are 25, with one
    // place, giving "2,5".
    const std::string digits =
        calc::testing::DecimalInteger(odd).multiplyByPower(q >= 0 ? 2 : 5, q >= 0 ? q : -q).digits();
    if (q >= 0) return digits;
    const std::size_t places = static_cast<std::size_t>(-q);
    // With no digits left for the whole part, zeros fill the gap behind "0,". For odd = 1 and q =
    // -4 the digits are 625 and the places 4, so one zero is added: "0,0625".
    if (digits.size() <= places) return "0," + std::string(places - digits.size(), '0') + digits;
    return digits.substr(0, digits.size() - places) + "," + digits.substr(digits.size() - places);
}

// The decimal text `exact` (ending in a non-zero digit) moved by less than a
// unit of its last digit: up by a "1" after zeros, or down by lowering the
// last digit and appending nines, padded to `length` characters.
std::string justAbove(std::string exact, std::size_t length) {
    // Without a separator the appended zeros would multiply a whole number instead of extending
    // its fraction: "12" at length 6 becomes "12,001".
    if (exact.find(',') == std::string::npos) exact += ',';
    // The separator counts towards the length. `length` must exceed the size of `exact` with its
    // separator, or the unsigned subtraction wraps around. "4,5" at length 8 gives "4,500001".
    return exact + std::string(length - exact.size() - 1, '0') + "1";
}

// "4,5" at length 6 becomes "4,4999", and "12" becomes "11,999". `length` must be greater than the
// size of `exact` with its separator, so that at least one nine follows.
std::string justBelow(std::string exact, std::size_t length) {
    // Nothing is borrowed from the digit before, so a final '0' would turn into '/'. The texts
    // passed here end in a non-zero digit: they are either odd x 5^p, which ends in 5, or a whole
    // number without the factor 5.
    --exact.back();
    if (exact.find(',') == std::string::npos) exact += ',';
    return exact + std::string(length - exact.size(), '9');
}

// Counts every character, the separator and a sign included, so the row that puts "-" in front
// asks for one character less. The MaximumFieldLength row repeats the number and has to change
// with it.
constexpr std::size_t kFieldLength = 32767;

// 2^65 - 1, the odd factor of the halfway points at both edges of the
// extended range and of the binades' tops.
const std::string kLastOdd = "36893488147419103231";

// The largest extended number, (2^64 - 1) x 2^16320, and the halfway point
// above it, from which on a value overflows.
const std::string kMaximum = exactText("18446744073709551615", 16320);
// Equals (2^64 - 1/2) x 2^16320, half a step above kMaximum. The significand of kMaximum is odd,
// so the tie goes up to 2^16384, outside the range: this text itself is refused, and only a value
// below it still reads as kLargest.
const std::string kOverflowThreshold = exactText(kLastOdd, 16319);
// The smallest normal extended number, 2^-16382, and the halfway point below
// it, under which a value reads as zero.
const std::string kSmallestNormal = exactText("1", -16382);
// Equals 2^-16382 - 2^-16447. The 64-bit neighbour below 2^-16382 would have an odd significand,
// so the tie goes up and this text itself still reads as kSmallest.
const std::string kVanishingThreshold = exactText(kLastOdd, -16447);
// 1 + 2^-64, halfway between 1 and its successor.
const std::string kHalfAboveOne = exactText("18446744073709551617", -64);

struct ParseCase {
    const char* name;
    std::string text;
    // May be longer than one byte, as in the U+066B row, and an empty one stands for the dot.
    std::string separator;
    Extended expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ParseCase.
// Printing the name alone keeps texts of 32,767 characters out of the reports.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseAccepts : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseAccepts, ExactExtendedValue) {
    const ParseCase& c = GetParam();
    const Extended value = calc::parseNumber(c.text, c.separator);
    // The text is cut to 80 characters and its full size given instead. std::hex comes last so
    // that the size and the exponent stay decimal.
    EXPECT_EQ(value, c.expected) << c.text.substr(0, 80) << " (" << c.text.size()
                                 << " characters) read as " << value.negative() << " "
                                 << value.exponent() << " " << std::hex << value.significand();
}

constexpr Extended kZero(false, 0, 0);
constexpr Extended kNegativeZero(true, 0, 0);
constexpr Extended kOne(false, 0, 0x8000000000000000);
// The top bit of the significand weighs 2^exponent. 0xC8 / 0x80 = 1.5625, and 1.5625 x 2^6 = 100.
constexpr Extended kHundred(false, 6, 0xC800000000000000);
constexpr Extended kFourAndAHalf(false, 2, 0x9000000000000000);
// The lowest significand bit weighs 2^(16383 - 63) = 2^16320, so this is the number kMaximum
// spells out.
constexpr Extended kLargest(false, 16383, 0xFFFFFFFFFFFFFFFF);
constexpr Extended kSmallest(false, -16382, 0x8000000000000000);

// Each expected value is the text's exact value rounded once to 64 bits,
// nearest, ties to even: Extended(negative, exponent, significand).
const ParseCase kAccepted[] = {
    {"Integer", "100", ",", kHundred},
    {"BlanksAround", "   100  ", ",", kHundred},
    {"LeadingPlus", "+100", ",", kHundred},
    {"ExponentUpper", "1E2", ",", kHundred},
    {"ExponentLower", "1e2", ",", kHundred},
    {"BlanksSignExponent", " +1E2 ", ",", kHundred},
    {"Comma", "4,5", ",", kFourAndAHalf},
    {"Dot", "4.5", ".", kFourAndAHalf},
    {"MultiByteSeparator", "4\u066b5", "\u066b", kFourAndAHalf},
    {"EmptySeparatorMeansDot", "4.5", "", kFourAndAHalf},
    {"LoneSeparator", ",", ",", kZero},
    {"SeparatorFirst", ",25", ",", Extended(false, -2, 0x8000000000000000)},
    {"SeparatorLast", "7,", ",", Extended(false, 2, 0xE000000000000000)},
    {"NegativeFraction", "-0,5", ",", Extended(true, -1, 0x8000000000000000)},
    {"NegativeZero", "-0", ",", kNegativeZero},
    {"NegativeLoneSeparator", "-,", ",", kNegativeZero},
    {"ExponentWithoutDigits", "3E", ",", Extended(false, 1, 0xC000000000000000)},
    {"LoneSeparatorWithExponent", ",E5", ",", kZero},
    {"SeparatorBeforeExponent", "1,E2", ",", kHundred},
    {"ExponentSignWithoutDigits", "3e-", ",", Extended(false, 1, 0xC000000000000000)},
    {"ExponentLeadingZerosAreFree", "1E000000000002", ",", kHundred},
    {"NegativeExponent", "25E-2", ",", Extended(false, -2, 0x8000000000000000)},
    {"OneTenthRoundedToExtended", "0,1", ",", Extended(false, -4, 0xCCCCCCCCCCCCCCCD)},
    {"TwentySevenDigits", "3,14159265358979323846264338", ",",
     Extended(false, 1, 0xC90FDAA22168C235)},
    {"LargeExponent", "1E100", ",", Extended(false, 332, 0x924D692CA61BE758)},
    {"BeyondBinary64StillExtended", "1E400", ",", Extended(false, 1328, 0xDA763FC8CB9FF9E6)},
    {"ExtendedMaximumOrder", "1,1E4932", ",", Extended(false, 16383, 0xECB12AED7F5875E1)},
    {"TinyBelowExtendedReadsZero", "1E-4999", ",", kZero},
    {"NegativeTinyKeepsSign", "-1E-4999", ",", kNegativeZero},
    {"BelowNormalExtendedReadsZero", "1E-4940", ",", kZero},
    {"LongLeadingZeros", std::string(30000, '0') + "1", ",", kOne},
    {"ZerosAroundSeparator", "000,000", ",", kZero},
    {"ManyDigitsScaledBack", "1" + std::string(400, '0') + "E-400", ",", kOne},
    {"ZeroWithLargestExponent", "0E4999", ",", kZero},
    {"ZerosOfTheWholeField", std::string(kFieldLength, '0'), ",", kZero},
    {"LeadingZerosBeforeExponent", "0," + std::string(4998, '0') + "1E4999", ",", kOne},
    {"TrailingZerosBeyondNineteenDigits", "1" + std::string(24, '0'), ",",
     Extended(false, 79, 0xD3C21BCECCEDA100)},
    {"TrailingZerosBringScaleIntoRange", "1000E-30", ",", Extended(false, -90, 0x9E74D1B791E07E48)},
    // 10^27 is the last exact power: one operation rounds once. 10^28 is
    // rounded, and one operation with it would round these twice, to the
    // neighbour of the correct value.
    {"OneOperationAtScale27", "1234567890123456789E27", ",", Extended(false, 149, 0xDD7093CE331830CE)},
    {"OneOperationAtScaleMinus27", "1234567890123456789E-27", ",",
     Extended(false, -30, 0xA9AD7EFAD7436E80)},
    {"Scale28NotOneOperation", "3356064425258417221E28", ",", Extended(false, 154, 0xBC1D29AA4F3D9283)},
    {"ScaleMinus28NotOneOperation", "8761568686074522602E-28", ",",
     Extended(false, -31, 0xF0D60EFCE7F6CBEB)},
    // Halfway points of more than 19 digits, and next to them.
    {"HalfwayAboveTwoTo64TiesDown", "18446744073709551617", ",", Extended(false, 64, 0x8000000000000000)},
    {"HalfwayTiesUpToEven", "18446744073709551619", ",", Extended(false, 64, 0x8000000000000002)},
    {"JustAboveHalfwayRoundsUp", "18446744073709551617,0000000000000000000000001", ",",
     Extended(false, 64, 0x8000000000000001)},
    {"JustBelowHalfwayRoundsDown", "18446744073709551616,99999999999999999999", ",",
     Extended(false, 64, 0x8000000000000000)},
    {"IntegerHalfwayTiesDown", "43556142965880123325673132992701153673216", ",",
     Extended(false, 135, 0x8000000000000000)},
    {"IntegerOneAboveHalfwayRoundsUp", "43556142965880123325673132992701153673217", ",",
     Extended(false, 135, 0x8000000000000001)},
    {"FractionalHalfwayTiesDown", kHalfAboveOne, ",", kOne},
    {"FractionalHalfwayTiesUp", exactText("18446744073709551619", -64), ",",
     Extended(false, 0, 0x8000000000000002)},
    {"NegativeHalfwayTiesToEven", "-" + kHalfAboveOne, ",", Extended(true, 0, 0x8000000000000000)},
    // Texts that fill the field: the last of 32,767 characters decides.
    {"FieldLongJustAboveHalfway", justAbove(kHalfAboveOne, kFieldLength), ",",
     Extended(false, 0, 0x8000000000000001)},
    {"FieldLongJustBelowHalfway", justBelow(kHalfAboveOne, kFieldLength), ",", kOne},
    {"FieldLongThirds", "0," + std::string(kFieldLength - 2, '3'), ",",
     Extended(false, -2, 0xAAAAAAAAAAAAAAAB)},
    // The edges of the extended range.
    {"LargestExtended", kMaximum, ",", kLargest},
    {"LargestExtendedShort", "1,18973149535723176505E4932", ",", kLargest},
    {"JustBelowOverflowThreshold", justBelow(kOverflowThreshold, kFieldLength), ",", kLargest},
    {"SmallestNormal", kSmallestNormal, ",", kSmallest},
    {"VanishingThresholdTiesUpToSmallestNormal", kVanishingThreshold, ",", kSmallest},
    {"JustAboveVanishingThreshold", justAbove(kVanishingThreshold, kFieldLength), ",", kSmallest},
    {"JustBelowVanishingThresholdReadsZero", justBelow(kVanishingThreshold, kFieldLength), ",",
     kZero},
    {"NegativeJustBelowVanishingThreshold", "-" + justBelow(kVanishingThreshold, kFieldLength - 1),
     ",", kNegativeZero},
    {"SmallestNormalShort", "3,36210314311209350618E-4932", ",", kSmallest},
    {"BelowSmallestNormalShortReadsZero", "3,36210314311209350617E-4932", ",", kZero},
};

// The row's name becomes the end of the test's name, as in
// Texts/ParseAccepts.ExactExtendedValue/Comma. gtest accepts only letters, digits and underscores
// there, and no name twice in a table.
INSTANTIATE_TEST_SUITE_P(Texts, ParseAccepts, testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

struct RejectCase {
    const char* name;
    std::string text;
    std::string separator;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class ParseRejects : public testing::TestWithParam<RejectCase> {};

// The exception is caught by hand because its contents are checked as well as its type.
TEST_P(ParseRejects, ConversionErrorQuotesTheText) {
    const RejectCase& c = GetParam();
    try {
        calc::parseNumber(c.text, c.separator);
        FAIL() << "accepted " << c.text;
    } catch (const ConversionError& e) {
        // Comparing a C string with a std::string stops at the first NUL of what(), so a text with
        // a NUL inside would fail here and has a test of its own below.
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
    {"OverflowThresholdTiesUp", kOverflowThreshold, ","},
    {"JustAboveOverflowThreshold", justAbove(kOverflowThreshold, kFieldLength), ","},
    {"JustAboveOverflowThresholdShort", "1,18973149535723176506E4932", ","},
    {"NegativeOverflow", "-1,2E4932", ","},
    // '/' precedes '0' in ASCII.
    {"SlashIsNoDigit", "1/", ","},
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
    // The length is passed because the constructor would otherwise stop at the NUL. The literal is
    // split because "\02" would be read as one octal escape.
    const std::string text("1\0" "2", 3);
    try {
        calc::parseNumber(text, ",");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.text(), text);
        // Both sides are C strings, for which EXPECT_EQ would compare the pointers.
        EXPECT_STREQ(e.what(), "'1");
    }
}

}  // namespace
