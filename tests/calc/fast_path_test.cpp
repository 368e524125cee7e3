// The shortcuts of the reader, the formats and the calculation against the
// general paths they stand in for: the same bits, texts and faults, at the
// edges of each shortcut and on random inputs around them.
#include "calc/calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "binary64.h"
#include "checked_ops.h"
#include "extended_arith.h"
#include "field_reader.h"
#include "general_paths.h"
#include "leading_digits.h"
#include "power_of_ten_division.h"
#include "show_bits.h"
#include "test_random.h"

namespace {

using calc::Extended;
namespace detail = calc::detail;

using calc::detail::bitsOf;
using calc::detail::doubleOf;
using calc::testing::show;

// What a conversion gave: a value, or the fault it raised.
struct Read {
    bool rejected = false;
    Extended value;
    // Two rejected reads compare equal without looking further, because readWith gives each of
    // them the same empty Extended. A read that one side rejects and the other accepts always
    // differs.
    bool operator==(const Read& other) const {
        return rejected == other.rejected && value == other.value;
    }
};

// Runs one reader and turns a ConversionError into an ordinary value, so that fast and general
// readers can be compared even where both refuse the text. Any other exception passes through and
// fails the test.
template <typename F>
Read readWith(F f) {
    try {
        return {false, f()};
    } catch (const calc::ConversionError&) {
        return {true, Extended()};
    }
}

// A text read into binary64: its bits, or the fault the reading or the
// store raised.
struct Stored {
    int fault = 0;  // 0, or 1 for a ConversionError, 2 for an overflow
    std::uint64_t bits = 0;
    // The bits are compared, not the doubles, so 0 and -0 count as different results. Faulted
    // results carry zero bits and therefore differ only by their fault number.
    bool operator==(const Stored& other) const { return fault == other.fault && bits == other.bits; }
};

// The callable has to do both the reading and the store, since a fault from either must end up in
// the same Stored. The two exception types stay apart as 1 and 2, so a path that reports an
// overflow as a bad text is noticed.
template <typename F>
Stored storeWith(F f) {
    try {
        return {0, bitsOf(f())};
    } catch (const calc::ConversionError&) {
        return {1, 0};
    } catch (const calc::ArithmeticError&) {
        return {2, 0};
    }
}

// Checks two shortcuts on one text: parseNumber against the stepwise reader in Extended, then
// parseStored, which goes straight to binary64, against the stepwise result put through store. The
// second pair must agree although the general route has an Extended value in between, where a
// second rounding can come in. Both checks are EXPECTs, so a failure of the first does not hide
// the second.
void expectSameRead(const std::string& text, const std::string& separator) {
    const Read fast = readWith([&] { return calc::parseNumber(text, separator); });
    const Read general = readWith([&] { return detail::parseNumberStepwise(text, separator); });
    // For a rejected side the message prints the empty Extended, so a value shown here may stand
    // for a fault.
    EXPECT_TRUE(fast == general) << "'" << text << "' with separator '" << separator << "': "
                                 << show(fast.value) << " against " << show(general.value);
    const Stored direct = storeWith([&] { return detail::parseStored(text, separator); });
    const Stored stored =
        storeWith([&] { return detail::store(detail::parseNumberStepwise(text, separator)); });
    EXPECT_TRUE(direct == stored) << "'" << text << "' with separator '" << separator << "' stored: "
                                  << direct.fault << " " << show(doubleOf(direct.bits)) << " against "
                                  << stored.fault << " " << show(doubleOf(stored.bits));
}

// Separators that are blanks, signs, digits or exponent letters, besides the
// ordinary ones and a multi-byte one.
const char* const kSeparators[] = {",", ".", " ", "+", "-", "5", "0", "e", "E", "\u066b", "ab"};

struct ReadRow {
    // Becomes the last part of the test's name through the lambda at the instantiation, so it must
    // be unique in the table and hold only letters, digits and underscores.
    const char* name;
    const char* text;
};

// A comma in a text marks the place of the separator, which the test replaces. The integers near
// powers of two have results that can be worked by hand: 9007199254740993 lies half-way between
// two doubles and goes to the even 9007199254740992, while 9007199254740995 goes up to
// 9007199254740996. 18446744073709550591 is 2^64 - 1025, just under the half-way point 2^64 -
// 1024, so it must go down to 2^64 - 2048 and not carry.
const ReadRow kReadRows[] = {
    {"NineteenDigits", "1234567890123456789"},
    {"TwentyDigits", "99999999999999999999"},
    {"NineteenWithLeadingZeros", "0000000000000000001"},
    {"TwentyWithLeadingZeros", "00000000000000000001"},
    {"NineteenFractionDigits", ",1234567890123456789"},
    {"TwentyFractionDigits", ",12345678901234567890"},
    {"NineteenAcrossTheSeparator", "123456789,0123456789"},
    {"TwoToThe64", "18446744073709551616"},
    // Integers stored straight to binary64: the last place, ties to even,
    // the carry into the next binade.
    {"TwoToThe53PlusOne", "9007199254740993"},
    {"TwoToThe53PlusThree", "9007199254740995"},
    {"JustBelowTwoToThe64", "18446744073709550591"},
    {"TwoToThe63MinusOneCarries", "9223372036854775807"},
    {"LargestNineteenDigits", "9999999999999999999"},
    {"BeyondBinary64", "1E309"},
    {"NegativeZero", "-0"},
    {"Zero", "0"},
    {"DigitsThenNonAsciiByte", "1\u00e9"},
    {"SignedFraction", "+,5"},
    {"LoneSeparator", ","},
    {"TrailingSeparator", "5,"},
    {"LeadingBlank", " 5"},
    {"TrailingBlank", "5 "},
    {"InnerBlank", "1 5"},
    {"BlankSeparatorFraction", "1 25"},
    {"MinusInside", "1-5"},
    {"PlusInside", "1+5"},
    {"DoubleSign", "--5"},
    {"DigitFive", "152"},
    {"ExponentLetter", "1e5"},
    {"ExponentCapital", "1E5"},
    {"ScaleTwentySeven", "1E-27"},
    {"ScaleTwentyEight", "1E-28"},
    {"ScaleTwentySevenUp", "123E27"},
    {"ScaleTwentyEightUp", "123E28"},
    {"Empty", ""},
    {"SignOnly", "-"},
    {"Letters", "abc"},
};

// The rows run as the suite Rows/FastRead and the random test below as plain FastRead, so a test
// filter must allow for both names.
class FastRead : public testing::TestWithParam<ReadRow> {};

TEST_P(FastRead, SameAsGeneralReader) {
    // Every row meets every separator, so a text that is plain for one is ambiguous for another:
    // "152" has the separator in its middle when that is "5", and "1e5" when it is "e".
    for (const char* separator : kSeparators) {
        std::string text;
        for (const char* p = GetParam().text; *p; ++p) {
            if (*p == ',') text += separator; else text += *p;
        }
        expectSameRead(text, separator);
        // The text as written goes in too, so that with any separator but "," the comma is a
        // foreign character that both readers must treat alike.
        expectSameRead(GetParam().text, separator);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FastRead, testing::ValuesIn(kReadRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FastRead, RandomTextsAroundTheShortcut) {
    calc::testing::Random random(14);
    // The comma, the blank and the 5 stand twice and are thus drawn twice as often as the other
    // characters.
    const char alphabet[] = "0123456789,,  +-eE5";
    for (int i = 0; i < 200000; ++i) {
        // The bounds are the first and last index of kSeparators, which has 11 entries. An entry
        // added there is drawn here only if the upper bound grows with it.
        const char* separator = kSeparators[random.between(0, 10)];
        std::string text;
        if (random.between(0, 3) == 0) text += random.coin() ? '-' : '+';
        // Up to 22 digits, so that the lengths run past the step from 19 to 20 digits which the
        // table tests by hand.
        const int digits = random.between(0, 22);
        // Both -1 and the value of digits leave the text without a separator, because the loop
        // only reaches digits - 1. A 0 puts the separator before the first digit.
        const int point = random.between(-1, digits);
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += separator;
            text += static_cast<char>('0' + random.between(0, 9));
        }
        // One text in eight gets a stray character at any position, both ends included. It may
        // fall inside a separator of several bytes and break it up. The index stops at sizeof - 2
        // to leave out the terminating null.
        if (random.between(0, 7) == 0) {
            text.insert(static_cast<std::size_t>(random.between(0, static_cast<int>(text.size()))), 1,
                        alphabet[random.between(0, sizeof alphabet - 2)]);
        }
        expectSameRead(text, separator);
    }
}

// ---------------------------------------------------------------- formats

void expectSameTexts(double value, const std::string& separator) {
    // The stepwise formats are the reference here; their texts are compared whole, so the sign,
    // the separator and the form with an exponent have to agree as well as the digits.
    EXPECT_EQ(calc::formatGeneral(value, separator),
              detail::formatGeneralStepwise(value, separator))
        << show(value);
    EXPECT_EQ(calc::formatFixed2(value, separator), detail::formatFixed2Stepwise(value, separator))
        << show(value);
}

// Separators of 1, 2 (in UTF-8), 16 and 17 bytes, since a format that assumes a one-byte point or
// a short one would go wrong only with the longer ones. The last two also contain digits, which
// must be copied through unchanged.
const char* const kFormatSeparators[] = {",", "\u066b", "0123456789abcdef", "0123456789abcdefg"};

struct FormatRow {
    const char* name;
    double value;
};

// The values sit where a digit count, a rounding or the form of the text changes. For example
// 9.999 becomes 10.00 with two decimals, so the carry adds an integer digit, and 0.005 and its
// neighbours decide between 0.00 and 0.01.
const FormatRow kFormatRows[] = {
    {"Zero", 0.0},
    {"NegativeZero", -0.0},
    {"Start", 2782.4999999999995},
    {"HalfUp", 0.005},
    {"JustBelowHalfHundredth", 0.004999999999999999},
    {"NegativeRoundsToZero", -0.004},
    {"Hundredth", 0.01},
    {"AllNinesCarry", 9.999},
    {"TenToTheThirteenBelow", 9999999999999.994},
    {"TenToTheThirteen", 1e13},
    {"TenToTheFourteen", 1e14},
    {"TenToTheFourteenBelow", 99999999999999.98},
    {"TenToTheFifteenBelow", 999999999999999.9},
    {"TenToTheFifteen", 1e15},
    {"IntegerBelowTenToTheFifteen", 999999999999999.0},
    {"TwoToTheMinusTen", 0.0009765625},
    {"TwoToTheMinusEleven", 0.00048828125},
    {"FiveToTheTenLimit", 102399999.9990234375},
    {"SmallestFixed", 0.0001},
    {"BelowSmallestFixed", 0.00009999999999999999},
    {"Subnormal", 4.9406564584124654e-324},
    {"Largest", 1.7976931348623157e308},
    {"NearestTo1E303", 1e303},
    {"BelowTwoToTheFortyThree", 0x1.fffffffffffffp42},
    {"TwoToTheFortyThree", 0x1p43},
    {"SmallestNormal", 0x1p-1022},
    {"HalfHundredthAboveTheMargin", 0.005 + 0x1p-16},
    {"HalfHundredthInTheMargin", 0.005 + 0x1p-20},
};

class FastFormat : public testing::TestWithParam<FormatRow> {};

TEST_P(FastFormat, SameAsGeneralFormat) {
    for (const char* separator : kFormatSeparators) {
        expectSameTexts(GetParam().value, separator);
        // Each row is also taken with the opposite sign, so the rows hold magnitudes, and a
        // negative value that rounds to zero is tried for each of them.
        expectSameTexts(-GetParam().value, separator);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FastFormat, testing::ValuesIn(kFormatRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FastFormat, ShortDecimalsAtTheirLimits) {
    // m x 2^-f around m x 5^f = 10^15, and integers around 10^15, for every f
    // the shortcut takes and one beyond.
    for (int f = -52; f <= 11; ++f) {
        double five = 1;
        for (int k = 0; k < (f > 0 ? f : 0); ++k) five *= 5;
        // The m at which the decimal digits reach 10^15. For f = 10 it is 10^15 / 9765625 =
        // 102400000, which as a value is 102400000 / 1024 = 100000. For f = -52 it is about 0.22,
        // so only the larger candidates are left.
        const double limit = f > 0 ? 1e15 / five : 1e15 / std::ldexp(1.0, -f);
        // The last candidate is odd and about two thirds of the limit, so it needs all f fraction
        // digits. The limit itself is even for positive f and shortens to fewer.
        for (double m : {limit - 2, limit - 1, limit, limit + 1, std::floor(limit / 3) * 2 + 1}) {
            // Below 1 the floor would give 0, which says nothing about the limit.
            if (m < 1) continue;
            // The floor is needed because the limit stops being an integer once f is below -15.
            // Scaling by a power of two is then exact.
            const double value = std::ldexp(std::floor(m), -f);
            expectSameTexts(value, ",");
            expectSameTexts(-value, ".");
        }
    }
}

TEST(FastFormat, IntegersAroundEveryPowerOfTen) {
    // Where the digit count of the integer part changes, in both formats.
    double power = 1;
    // At 10^16 doubles are 2 apart, so all four candidates round to 10^16 itself; up to 10^15 each
    // of them is held exactly.
    for (int k = 0; k <= 16; ++k, power *= 10) {
        for (double value : {power - 1, power, power + 1, power + 0.5}) {
            expectSameTexts(value, ",");
            expectSameTexts(-value, "\u066b");
        }
    }
}

TEST(FastFormat, RandomValuesOfEveryKind) {
    calc::testing::Random random(15);
    for (int i = 0; i < 200000; ++i) {
        double value;
        // The kinds take turns, so each of the first three gets 50000 values and the last one is
        // shared between two kinds by a coin.
        switch (i % 4) {
        case 0:
            value = random.finiteDouble();
            break;
        case 1:
            // Around the fixed format's shortcut: decimal exponents -3 to 15.
            value = std::ldexp(static_cast<double>(random.next() >> 11), random.between(-65, -3));
            break;
        case 2:
            // Short binary fractions, the written-back texts' shortcut.
            value = std::ldexp(static_cast<double>(random.next() >> random.between(11, 63)),
                               random.between(-12, 4));
            break;
        case 3:
            if (random.coin()) {
                // Around the halves of hundredths, a few units of the last
                // place off, where the direct hundredths step aside.
                const double half = (static_cast<double>(random.between(0, 99999999)) + 0.5) / 100;
                // Adding to the bit pattern of a positive double moves it by whole units of the
                // last place, here from -2000 to +2000. The smallest half is 0.005, whose pattern
                // is far above 2000, so the subtraction cannot wrap.
                value = doubleOf(bitsOf(half) + static_cast<std::uint64_t>(random.between(0, 4000)) - 2000);
                break;
            }
            // The other half of these turns becomes a typed decimal. As i % 4 is never above 3,
            // this is the only way into the default branch.
            [[fallthrough]];
        default:
            // Decimals with few digits, as typed.
            value = static_cast<double>(random.between(0, 99999999)) / std::pow(10.0, random.between(0, 6));
            break;
        }
        expectSameTexts(value, ",");
    }
}

// The inline leading digits against leadingDigitsStepwise: the same digits, or
// left to it.
struct LeadingRow {
    const char* name;
    double value;
    // Part of what is tested: false is expected not only outside the range but also for values
    // such as 0.1, which lie inside it and are still left to the stepwise path.
    bool taken;  // whether the inline path gives them
};

const LeadingRow kLeadingRows[] = {
    {"Start", 2782.4999999999995, true},
    {"Result", 95.39999999999998, true},
    {"One", 1.0, true},
    {"JustBelowOne", 0.9999999999999999, true},
    {"TenToTheThirteen", 1e13, true},
    {"JustBelowTenToTheThirteen", 9999999999999.998, true},
    {"TwoToTheMinusThirty", 0x1p-30, true},
    {"BelowTwoToTheMinusThirty", 0x1.fffffffffffffp-31, false},
    {"LastBelowTwoToTheFortySix", 0x1.fffffffffffffp45, true},
    {"TwoToTheFortySix", 0x1p46, false},
    {"TenthNeedsACorrection", 0.1, false},
    {"Hundredth", 0.01, false},
    {"Zero", 0.0, false},
    {"Negative", -2782.4999999999995, true},
};

class FastLeadingDigits : public testing::TestWithParam<LeadingRow> {};

TEST_P(FastLeadingDigits, SameAsLeadingDigits) {
    detail::LeadingDigits fast;
    // Checks the decision itself, so that a shortcut which quietly takes fewer or more values is
    // noticed even while its digits are right.
    EXPECT_EQ(detail::leadingDigitsInCommonRange(GetParam().value, fast), GetParam().taken);
    // Where the inline path declines, its output has no meaning for the caller and is not
    // compared.
    if (GetParam().taken) {
        const detail::LeadingDigits general = detail::leadingDigitsStepwise(GetParam().value);
        // The digits are an 18-digit integer and e places the point before the first of them: 1.0
        // is 10^17 with e = 1, that is 0.1 x 10^1.
        EXPECT_EQ(fast.digits, general.digits);
        EXPECT_EQ(fast.e, general.e);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FastLeadingDigits, testing::ValuesIn(kLeadingRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FastLeadingDigits, RandomValuesAcrossTheRange) {
    calc::testing::Random random(17);
    for (int i = 0; i < 200000; ++i) {
        // A 53-bit integer scaled so that the values stay below 2^47 and reach under 2^-30, past
        // both ends of the range in kLeadingRows.
        const double value =
            std::ldexp(static_cast<double>(random.next() >> 11), random.between(-32, 47) - 53);
        detail::LeadingDigits fast;
        // Declined values are passed over, so this test speaks only for the values the inline path
        // takes; when it must take one is fixed by the table.
        if (!detail::leadingDigitsInCommonRange(value, fast)) continue;
        const detail::LeadingDigits general = detail::leadingDigitsStepwise(value);
        EXPECT_TRUE(fast.digits == general.digits && fast.e == general.e) << show(value);
    }
}

TEST(FastFormat, PowerOfTenQuotientsAsDivisions) {
    calc::testing::Random random(18);
    for (int i = 0; i < 100000; ++i) {
        // After a shift of at least 4 the dividend is below 2^60, and the larger shifts give every
        // shorter length down to a single bit.
        const std::uint64_t n = random.next() >> random.between(4, 63);
        // The index is also the exponent of the power. As 10^18 is just under 2^60, the last
        // divisor still gives a quotient of 1 for the largest dividends.
        for (std::size_t j = 1; j <= 18; ++j) {
            const std::uint64_t d = detail::kIntegerPowersOfTen[j];
            std::uint64_t rest = 0;
            const std::uint64_t q = detail::divideByPowerOfTen(n, j, rest);
            // Plain division and remainder are the reference. An ASSERT stops at the first
            // difference, as a wrong quotient would otherwise be reported up to 1.8 million times.
            ASSERT_TRUE(q == n / d && rest == n % d) << n << " / 10^" << j;
        }
    }
}

// ------------------------------------------------------------ calculation

// What a calculation gave: its bits, or the fault it raised.
struct Outcome {
    bool faulted = false;
    // Has a meaning only when faulted is true; otherwise it keeps this filler, which the
    // comparison passes over.
    calc::FloatFault fault = calc::FloatFault::Overflow;
    bool feasible = false;
    std::uint64_t t = 0;
    std::uint64_t w = 0;
    // Faulted outcomes are compared by kind of fault alone, the others by feasible and the exact
    // bits. An infeasible outcome must therefore also agree in t and w, whatever they hold.
    bool operator==(const Outcome& o) const {
        return faulted == o.faulted && (faulted ? fault == o.fault
                                                : feasible == o.feasible && t == o.t && w == o.w);
    }
};

template <typename F>
Outcome outcomeOf(F f) {
    try {
        const calc::OvertakingOutcome o = f();
        return {false, calc::FloatFault::Overflow, o.feasible, bitsOf(o.t), bitsOf(o.w)};
    } catch (const calc::ArithmeticError& e) {
        // The remaining members keep their zero defaults, since a faulted calculation has no
        // result to compare.
        return {true, e.fault()};
    }
}

// Only results are compared, not which path computeOvertaking took, so an input that the direct
// path declines passes as long as the outcome is the same.
void expectSameOutcome(const calc::OvertakingInput& in) {
    const Outcome fast = outcomeOf([&] { return calc::computeOvertaking(in); });
    const Outcome general = outcomeOf([&] { return detail::computeStepwise(in); });
    EXPECT_TRUE(fast == general) << show(in.v1) << " " << show(in.v2) << " " << show(in.L1) << " "
                                 << show(in.L2);
}

struct ComputeRow {
    const char* name;
    calc::OvertakingInput input;
};

// These constants are built by a function call and may be initialized at run time, in the order
// they stand, so they must come before kComputeRows, which copies them.
const double kInf = doubleOf(0x7FF0000000000000);
const double kNaN = doubleOf(0x7FF8000000000000);
const double kSmallestNormal = doubleOf(0x0010000000000000);
// Three units of 2^-1074, the smallest step. Being odd, it has no exact half: 1.5 units lie
// between two doubles and must be rounded.
const double kSubnormal = doubleOf(0x0000000000000003);

// Rows with several special operands, such as equal speeds together with an infinite length, also
// test precedence: if the operands call for different faults, both paths must report the same one.
const ComputeRow kComputeRows[] = {
    {"Start", {100, 105, 15, 15}},
    {"LengthsCancel", {1, 2, 1e20, -1e20}},
    {"ZeroSum", {-30, 0, 15, 0}},
    {"NegativeZeroSum", {-0.0, 1, -0.0, -0.0}},
    {"TermsTooFarApartForOneScale", {1, 2, 1e30, 1e-30}},
    {"ShiftOfSixtyThree", {1, 2, std::ldexp(1.0, 60), 1}},
    {"ShiftOfSixtyFour", {1, 2, std::ldexp(1.0, 61), 1}},
    {"LastBitFallsOff", {1, 2, std::ldexp(1.0, 55), 1}},
    {"HalvingTheSmallestNormal", {kSmallestNormal, 1, 0, 0}},
    {"HalvingASubnormal", {kSubnormal, doubleOf(0x0000000000000005), 0, 0}},
    // The lengths' sum beyond binary64, the gaps cancelling each other.
    {"SumOverflows", {1.7976931348623157e308, -1.7976931348623157e308, 1.7976931348623157e308, 1e308}},
    {"SumOverflowsInTheStore", {1e308, 1.5e308, 1.7976931348623157e308, 0}},
    {"SpeedsTooCloseForMetresPerSecond", {1, 1.0000000000000002, 5, 5}},
    {"SpeedsTooCloseAndNoDistance", {-2, -1.9999999999999998, 1, 0}},
    {"InfiniteLength", {1, 2, kInf, 0}},
    {"NaNSpeed", {kNaN, 2, 0, 0}},
    {"NaNLengthAfterInfiniteSpeed", {1, kInf, kNaN, 0}},
    // The direct path's limits: terms of s and of du within 8 binary orders
    // of each other, operands in [2^-400, 2^401), none zero.
    {"SumSpreadOfEight", {512.3, 600.7, 1.1, 1.3}},
    {"SumSpreadOfNine", {1023.7, 1100.1, 1.1, 1.3}},
    {"SpeedsSpreadOfEight", {3.9, 1000, 3, 200}},
    {"SpeedsSpreadOfNine", {3.5, 1000, 3, 200}},
    {"LowestExponentOfTheWindow", {std::ldexp(1.0, -400), std::ldexp(1.5, -400), std::ldexp(1.0, -400), std::ldexp(1.25, -400)}},
    {"JustBelowTheWindow", {std::ldexp(1.0, -400), std::ldexp(1.5, -400), std::nextafter(std::ldexp(1.0, -400), 0.0), std::ldexp(1.25, -400)}},
    {"HighestExponentOfTheWindow", {std::ldexp(1.0, 400), std::nextafter(std::ldexp(2.0, 400), 0.0), std::ldexp(1.0, 400), std::ldexp(1.5, 400)}},
    {"JustAboveTheWindow", {std::ldexp(1.0, 400), std::ldexp(2.0, 400), std::ldexp(1.0, 400), std::ldexp(1.5, 400)}},
    {"SlowerVehicleStands", {0, 50, 15, 15}},
    {"NoLength", {100, 105, 0, 15}},
    {"BothNegative", {-105, -100, 15, 20}},
    {"OppositeSigns", {-60, 50, 15, 20}},
    {"SumOfNegativeLengths", {100, 105, -15, -20}},
    {"SumCancelsWithinTheSpread", {100, 105, -100, -2.5}},
    {"EqualSpeedsBeforeAnInfiniteLength", {100, 100, kInf, 0}},
    {"EqualZeroSpeeds", {0, -0.0, 15, 15}},
};

class FastCompute : public testing::TestWithParam<ComputeRow> {};

TEST_P(FastCompute, SameAsStepwise) { expectSameOutcome(GetParam().input); }

INSTANTIATE_TEST_SUITE_P(Rows, FastCompute, testing::ValuesIn(kComputeRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FastCompute, RandomInputsOfEveryKind) {
    calc::testing::Random random(16);
    // Gives one operand of the asked kind, so that a whole input can be of one kind or mix two.
    const auto pick = [&random](int kind) -> double {
        switch (kind) {
        case 0:
            return random.finiteDouble();
        case 1:
            // Typed values: few digits, so that the sums are exact.
            return static_cast<double>(random.between(-200000, 200000)) / 100;
        case 2:
            // Close to each other in size, with full significands.
            return std::ldexp(static_cast<double>(random.next() >> 11), random.between(-60, -45));
        // A shift of at least 1 clears the sign bit. From 12 on the exponent field is zero as
        // well, and the value is subnormal or zero.
        case 3:
            // Small and subnormal.
            return doubleOf(random.next() >> random.between(1, 63));
        case 4:
            // Full significands of either sign within a few binary orders,
            // as the direct path takes them: the sums' stores meet ties.
            return (random.coin() ? -1 : 1) *
                   std::ldexp(static_cast<double>(random.next() >> 11), random.between(-53, -45));
        // Magnitudes below 2^397 to 2^403, or below 2^-403 to 2^-397, so that operands fall on
        // both sides of the window's ends at 2^401 and 2^-400.
        default:
            // Around the edges of the direct path's window.
            return std::ldexp(static_cast<double>(random.next() >> 11),
                              (random.coin() ? 400 : -400) + random.between(-56, -50));
        }
    };
    for (int i = 0; i < 300000; ++i) {
        const int kind = i % 6;
        const int other = random.between(0, 5);
        // Half of the inputs draw the third operand from a random kind, which brings together
        // sizes that a single kind would never mix. The braces also fix the draws from left to
        // right, an order that plain function arguments would not have.
        expectSameOutcome({pick(kind), pick(kind), pick(random.coin() ? kind : other), pick(kind)});
    }
}

}  // namespace
