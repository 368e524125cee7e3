// The reader's exact integers: bit windows and sticky tests at limb edges and
// below bit 0, shifts by whole limbs, and powers of five across the steps
// the multiplication takes. Expected values are hexadecimal texts worked out
// with exact integers outside the library.
#include "big_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace {

using calc::detail::BigInteger;

// A number from its hexadecimal digits, least significant limb built last.
BigInteger fromHex(const std::string& hex) {
    // Horner's scheme from the leading digit: each step makes n = n x 16 + digit, so "1234" passes
    // through 0x1, 0x12 and 0x123. An empty text gives zero.
    BigInteger n;
    for (const char c : hex) {
        // Lower-case letters only: 'A' would give 'A' - 'a' + 10 = -22, which the cast below turns
        // into a huge addend.
        const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
        n.multiplyAdd(16, static_cast<std::uint64_t>(digit));
    }
    return n;
}

// The hexadecimal digits, without leading zeros ("0" for zero), read in
// whole limbs.
std::string hexOf(const BigInteger& n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Goes up from the lowest digit, so each new one is put in front. The loop ends with the digit
    // that holds the top set bit; for zero it never runs and hex stays empty.
    for (std::int64_t bit = 0; bit < n.bitLength(); bit += 4) {
        // The window starts at the limb that holds the digit, and the shift brings the digit to
        // the bottom: bit 68 reads bitsAt(64) and shifts by 4.
        hex.insert(hex.begin(), kDigits[n.bitsAt(bit / 64 * 64) >> (bit % 64) & 0xf]);
    }
    return hex.empty() ? "0" : hex;
}

// 0xaaaa x 2^64 + 0xffff000000000001: two limbs, both edges of the low one set.
const char* const kTwoLimbs = "aaaaffff000000000001";

struct WindowCase {
    const char* name;
    const char* value;
    std::int64_t position;
    std::uint64_t bits;  // bitsAt(position)
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class BitsAt : public testing::TestWithParam<WindowCase> {};

TEST_P(BitsAt, SixtyFourBitsFromPosition) {
    const WindowCase& c = GetParam();
    // EXPECT_EQ prints both numbers in decimal, so the expected window is added in hexadecimal, as
    // the table writes it.
    EXPECT_EQ(fromHex(c.value).bitsAt(c.position), c.bits) << std::hex << c.bits;
}

// A window at position p holds the value shifted right by p, or left by -p for a negative p, cut
// to 64 bits. At 63 the low limb's top bit comes in below 0xaaaa x 2, which gives 0x15555. At -8
// the low limb's top byte 0xff is pushed out and the high limb plays no part.
const WindowCase kWindows[] = {
    {"HeaderExample", "1234", 4, 0x123},
    {"HeaderExampleBelowZero", "1234", -4, 0x12340},
    {"LowestBitMovedToTheTop", "1235", -63, 0x8000000000000000},
    {"WholeLimbBelowZeroIsEmpty", "1235", -64, 0},
    {"FarBelowZero", "1235", -1000, 0},
    {"ZeroBelowZero", "0", -4, 0},
    {"LowLimbWhole", kTwoLimbs, 0, 0xffff000000000001},
    {"HighLimbWhole", kTwoLimbs, 64, 0xaaaa},
    {"AcrossTheLimbEdge", kTwoLimbs, 63, 0x15555},
    {"JustAboveTheLimbEdge", kTwoLimbs, 65, 0x5555},
    {"NegativeTakesOnlyTheLowLimb", kTwoLimbs, -8, 0xff00000000000100},
    {"AboveTheTopIsEmpty", kTwoLimbs, 128, 0},
    {"FarAboveTheTop", kTwoLimbs, 6400, 0},
};

// Row names become part of the test names, so they must be unique within the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, BitsAt, testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

struct StickyCase {
    const char* name;
    const char* value;
    std::int64_t position;
    bool any;  // anyBitBelow(position)
};

void PrintTo(const StickyCase& c, std::ostream* os) { *os << c.name; }

class AnyBitBelow : public testing::TestWithParam<StickyCase> {};

TEST_P(AnyBitBelow, Sticky) {
    const StickyCase& c = GetParam();
    EXPECT_EQ(fromHex(c.value).anyBitBelow(c.position), c.any);
}

// The bit at the position itself does not count: 0x20 has only bit 5, so 5 gives false and 6 gives
// true. At 128 the two low limbs count whole and the third not at all; at 129 its lowest bit joins
// them.
const StickyCase kSticky[] = {
    {"NothingBelowZero", "1", 0, false},
    {"NothingBelowANegativePosition", "1", -5, false},
    {"ZeroHasNone", "0", 100, false},
    {"LowestBit", "1", 1, true},
    {"BitFiveNotBelowFive", "20", 5, false},
    {"BitFiveBelowSix", "20", 6, true},
    {"TopBitOfTheLowLimbNotBelow63", "8000000000000000", 63, false},
    {"TopBitOfTheLowLimbBelow64", "8000000000000000", 64, true},
    {"EmptyLowLimbAtTheLimbEdge", "10000000000000000", 64, false},
    {"SecondLimbsLowestBit", "10000000000000000", 65, true},
    {"EmptyLowLimbsThenABitAtTheThirdsEdge", "100000000000000000000000000000000", 128, false},
    {"ThirdLimbsLowestBit", "100000000000000000000000000000000", 129, true},
    {"FarAboveTheTop", "100000000000000000000000000000000", 6400, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, AnyBitBelow, testing::ValuesIn(kSticky),
                         [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
    const char* name;
    const char* value;
    std::function<void(BigInteger&)> step;
    const char* expected;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class Step : public testing::TestWithParam<StepCase> {};

TEST_P(Step, ExactResult) {
    const StepCase& c = GetParam();
    BigInteger n = fromHex(c.value);
    c.step(n);
    EXPECT_EQ(hexOf(n), c.expected);
}

auto shift(std::int64_t bits) {
    return [bits](BigInteger& n) { n.shiftLeft(bits); };
}
auto powerOfFive(std::int64_t exponent) {
    return [exponent](BigInteger& n) { n.multiplyByPowerOfFive(exponent); };
}
auto plus(const char* hex) {
    // The operand is converted once, when the table is built, and is const inside the lambda, so
    // add cannot change it.
    return [other = fromHex(hex)](BigInteger& n) { n.add(other); };
}

// Shifts by 0, 64 and 128 move no bits between neighbouring limbs, and a carry taken as limb >>
// (64 - 0) would be undefined in C++. 5^27 is the largest power of five below 2^64, so 26 stays
// below a whole step, 54 is two steps, and 100 is three with 5^19 left over.
const StepCase kSteps[] = {
    {"ShiftByZeroKeeps", "8000000000000001", shift(0), "8000000000000001"},
    {"ShiftByOneLimb", "8000000000000001", shift(64), "80000000000000010000000000000000"},
    {"ShiftByTwoLimbs", "1", shift(128), "100000000000000000000000000000000"},
    {"ShiftCarriesIntoANewLimb", "8000000000000001", shift(65), "100000000000000020000000000000000"},
    {"ShiftJustBelowALimb", "8000000000000001", shift(63), "40000000000000008000000000000000"},
    {"ShiftTwoLimbsByOneLimb", kTwoLimbs, shift(64), "aaaaffff0000000000010000000000000000"},
    {"ShiftOfZeroStaysZero", "0", shift(64), "0"},
    {"FiveToTheZero", "3", powerOfFive(0), "3"},
    {"FiveToTheOne", "3", powerOfFive(1), "f"},
    {"LastPowerBelowTheStep", "1", powerOfFive(26), "14adf4b7320334b9"},
    {"OneWholeStep", "1", powerOfFive(27), "6765c793fa10079d"},
    {"OneStepTimesThreeNeedsTwoLimbs", "3", powerOfFive(27), "1363156bbee3016d7"},
    {"StepAndOne", "1", powerOfFive(28), "204fce5e3e2502611"},
    {"TwoWholeSteps", "1", powerOfFive(54), "29c30f1029939b146664242d97d9f649"},
    {"TwoStepsAndOne", "3", powerOfFive(55), "2726de1f26fa61631ffde1eabe5c56e47"},
    {"ThreeWholeSteps", "3", powerOfFive(81), "329a40b9a3d7521f079c0f4637390a9d73dbd6804ee81d4f"},
    {"StepsAndARest", "1", powerOfFive(100),
     "1249ad2594c37ceb0b2784c4ce0bf38ace408e211a7caab24308a82e8f1"},
    {"AddCarriesThroughEveryLimb", "ffffffffffffffffffffffffffffffff", plus("1"),
     "100000000000000000000000000000000"},
    {"AddLongerToShorter", "1", plus(kTwoLimbs), "aaaaffff000000000002"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Step, testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BigIntegerCompare, ByLimbCountThenFromTheTop) {
    // The high limb 0xaaaa is smaller than the other number's single limb, so comparing top limbs
    // without the limb counts would give -1.
    EXPECT_EQ(compare(fromHex(kTwoLimbs), fromHex("ffffffffffffffff")), 1);
    EXPECT_EQ(compare(fromHex("aaaaffff000000000000"), fromHex(kTwoLimbs)), -1);
    EXPECT_EQ(compare(fromHex(kTwoLimbs), fromHex(kTwoLimbs)), 0);
    EXPECT_EQ(compare(BigInteger(), BigInteger(0)), 0);
}

}  // namespace
