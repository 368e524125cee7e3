// The extended arithmetic's rounding edges, with results worked out in
// exact rationals. Every row runs on every machine the library is built for.
#include "extended_arith.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "calc/extended.h"
#include "calc/overtaking.h"
#include "show_bits.h"
#include "wide_integer.h"

namespace {

using calc::Extended;
namespace d = calc::detail;

// The leading bit of a normalised significand. A value is significand x 2^(exponent - 63), so kTop
// with exponent 0 is 1, and kTop | 1 is the next number above it, 1 + 2^-63.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// Shorthand for the tables: the exponent is that of the leading bit, so X(false, 3,
// 0xA000000000000000) is 1.25 x 2^3 = 10. Zero is written with significand 0 and still carries a
// sign.
Extended X(bool negative, int exponent, std::uint64_t significand) {
    return Extended(negative, exponent, significand);
}

// ------------------------------------------------------------ operations

enum class Op { Add, Subtract, Multiply, Divide };

struct OperationCase {
    const char* name;
    Op op;
    Extended a;
    Extended b;
    Extended expected;
};

void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

class Operation : public testing::TestWithParam<OperationCase> {};

// One body serves the four operations. The switch has no default, so a new Op needs a case here;
// without one, got would keep its initial value and be compared as if it were a result.
TEST_P(Operation, RoundsOnceToNearestEven) {
    const OperationCase& c = GetParam();
    Extended got;
    switch (c.op) {
    case Op::Add:
        got = d::add(c.a, c.b);
        break;
    case Op::Subtract:
        got = d::subtract(c.a, c.b);
        break;
    case Op::Multiply:
        got = d::multiply(c.a, c.b);
        break;
    case Op::Divide:
        got = d::divide(c.a, c.b);
        break;
    }
    EXPECT_EQ(got, c.expected) << calc::testing::show(got);
}

// Has to stand before the tables that copy it, since namespace-scope objects in one source file
// that need dynamic initialisation are set up in order of definition.
const Extended kOne = X(false, 0, kTop);

// In the division rows the quotient's exponent is the difference of the exponents, less one when
// the dividend's significand is the smaller: 1 / 10 gives 0 - 3 - 1 = -4, and 2 / 3 gives 1 - 1 -
// 1 = -1. The endings ...AB and ...CD come from rounding up the repeating patterns AAAA... and
// CCCC..., whose discarded part is above one half.
const OperationCase kOperations[] = {
    // 1 + 2^-64 lies halfway between 1 and its successor: to even, down.
    {"AddTieToEvenDown", Op::Add, kOne, X(false, -64, kTop), kOne},
    // 1 + 3 x 2^-64: halfway between 1 + 2^-63 (odd) and 1 + 2^-62.
    {"AddTieToEvenUp", Op::Add, kOne, X(false, -63, 0xC000000000000000), X(false, 0, kTop | 2)},
    // 1 + 2^-64 + 2^-130: a bit 66 places below decides against the tie.
    {"StickyBitBeyondTheWord", Op::Add, kOne, X(false, -64, kTop | 1), X(false, 0, kTop | 1)},
    {"AddCarriesIntoNextBinade", Op::Add, X(false, 0, ~std::uint64_t{0}), X(false, -63, kTop),
     X(false, 1, kTop)},
    {"FarSmallerAddendVanishes", Op::Add, kOne, X(false, -200, kTop), kOne},
    // 1 - 2^-70 is within half an ulp of 1 (the ulp below 1 is 2^-64).
    {"SubtractStaysAtOne", Op::Subtract, kOne, X(false, -70, kTop), kOne},
    // 1 - 2^-65 - 2^-140 is just below the halfway point 1 - 2^-65.
    {"SubtractBorrowThroughSticky", Op::Add, kOne, X(true, -65, kTop | 1),
     X(false, -1, ~std::uint64_t{0})},
    {"CancellationIsExact", Op::Subtract, X(false, 0, kTop | 1), kOne, X(false, -63, kTop)},
    // 1 - (1 - 2^-64): the operands one binade apart, all but the last bit cancel.
    {"CancellationToTheLastBitExponent", Op::Add, kOne, X(true, -1, ~std::uint64_t{0}),
     X(false, -64, kTop)},
    {"ExactZeroIsPositive", Op::Subtract, X(true, 5, kTop | 7), X(true, 5, kTop | 7), Extended()},
    {"NegativeZerosAdd", Op::Add, X(true, 0, 0), X(true, 0, 0), X(true, 0, 0)},
    {"MixedZerosAdd", Op::Add, X(true, 0, 0), Extended(), Extended()},
    {"ZeroAddendGivesTheOther", Op::Add, Extended(), X(true, 3, kTop | 5), X(true, 3, kTop | 5)},
    // (2 - 2^-63)^2 = 4 - 2^-61 + 2^-126.
    {"MultiplyLowWordDecides", Op::Multiply, X(false, 0, ~std::uint64_t{0}),
     X(false, 0, ~std::uint64_t{0}), X(false, 1, 0xFFFFFFFFFFFFFFFE)},
    {"MultiplySignAndZero", Op::Multiply, X(true, 4, kTop), Extended(), X(true, 0, 0)},
    {"MultiplyExactPowers", Op::Multiply, X(false, 3, 0xA000000000000000),
     X(false, 3, 0xA000000000000000), X(false, 6, 0xC800000000000000)},
    // 18 / 5 is the nearest extended number to 3.6, the km/h divisor.
    {"DivideGivesKmhPerMs", Op::Divide, X(false, 4, 0x9000000000000000),
     X(false, 2, 0xA000000000000000), calc::kKmhPerMs},
    {"DivideOneThird", Op::Divide, kOne, X(false, 1, 0xC000000000000000),
     X(false, -2, 0xAAAAAAAAAAAAAAAB)},
    {"DivideTwoThirdsDividendSmaller", Op::Divide, X(false, 1, kTop), X(false, 1, 0xC000000000000000),
     X(false, -1, 0xAAAAAAAAAAAAAAAB)},
    {"DivideOneTenth", Op::Divide, kOne, X(false, 3, 0xA000000000000000),
     X(false, -4, 0xCCCCCCCCCCCCCCCD)},
    {"DivideSigns", Op::Divide, X(true, 1, kTop), X(false, 0, kTop), X(true, 1, kTop)},
};

INSTANTIATE_TEST_SUITE_P(Rows, Operation, testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------ store to binary64

struct StoreCase {
    const char* name;
    Extended value;
    bool fits;
    std::uint64_t bits;  // of the stored binary64, when it fits
};

class Store : public testing::TestWithParam<StoreCase> {};

TEST_P(Store, RoundsToBinary64) {
    const StoreCase& c = GetParam();
    double got = 0;
    ASSERT_EQ(d::toDouble(c.value, got), c.fits);
    if (c.fits) {
        // Bit patterns are compared instead of doubles because 0.0 == -0.0 holds, so a lost sign
        // of zero would go unnoticed.
        EXPECT_EQ(d::bitsOf(got), c.bits) << std::hex << d::bitsOf(got);
    }
}

// A normal binary64 keeps 53 of the 64 significand bits, so the low 11 are rounded off and 0x400
// in them is exactly half a unit. Below 2^-1022 fewer bits remain, as the last place stays at
// 2^-1074, and the rounding position moves up with the falling exponent.
const StoreCase kStores[] = {
    {"One", kOne, true, 0x3FF0000000000000},
    {"NegativeZero", X(true, 0, 0), true, 0x8000000000000000},
    // 1 + 2^-53 is halfway between 1 and 1 + 2^-52: even, down.
    {"TieToEven", X(false, 0, 0x8000000000000400), true, 0x3FF0000000000000},
    {"AboveTieRoundsUp", X(false, 0, 0x8000000000000401), true, 0x3FF0000000000001},
    {"LargestDouble", X(false, 1023, 0xFFFFFFFFFFFFF800), true, 0x7FEFFFFFFFFFFFFF},
    {"JustBelowOverflowThreshold", X(false, 1023, 0xFFFFFFFFFFFFFBFF), true, 0x7FEFFFFFFFFFFFFF},
    // DBL_MAX + ulp/2 is a tie, and even is up: beyond the range.
    {"OverflowThreshold", X(false, 1023, 0xFFFFFFFFFFFFFC00), false, 0},
    {"NegativeOverflow", X(true, 1024, kTop), false, 0},
    {"SmallestSubnormal", X(false, -1074, kTop), true, 0x0000000000000001},
    {"HalfSmallestSubnormalTiesToZero", X(false, -1075, kTop), true, 0},
    {"AboveHalfSmallestSubnormal", X(false, -1075, kTop | 1), true, 0x0000000000000001},
    {"FarBelowSubnormalsKeepsSign", X(true, -1200, kTop), true, 0x8000000000000000},
    // 3 x 2^-1075, halfway between one and two smallest subnormals.
    {"SubnormalTieToEven", X(false, -1074, 0xC000000000000000), true, 0x0000000000000002},
    // 2^-1022 - 2^-1075 rounds up into the smallest normal number.
    {"SubnormalCarriesIntoNormal", X(false, -1023, 0xFFFFFFFFFFFFF800), true, 0x0010000000000000},
};

INSTANTIATE_TEST_SUITE_P(Rows, Store, testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FromDouble, ExactAndBackAgain) {
    // 0.5, negative zero, the smallest and the largest subnormal, the largest finite number and
    // -105. The way back must be exact because 53 bits fit into 64 and the wider exponent range
    // lets subnormals be normalised.
    const std::uint64_t patterns[] = {0x3FE0000000000000, 0x8000000000000000, 0x0000000000000001,
                                      0x000FFFFFFFFFFFFF, 0x7FEFFFFFFFFFFFFF, 0xC05A400000000000};
    for (const std::uint64_t bits : patterns) {
        double back = 0;
        ASSERT_TRUE(d::toDouble(d::fromDouble(d::doubleOf(bits)), back));
        EXPECT_EQ(d::bitsOf(back), bits) << std::hex << bits;
    }
    // These pin the representation itself, as a round trip alone would also pass if two opposite
    // errors cancelled out. The smallest subnormal must come out with its single bit moved to the
    // top and exponent -1074.
    EXPECT_EQ(d::fromDouble(0.5), X(false, -1, kTop));
    EXPECT_EQ(d::fromDouble(d::doubleOf(1)), X(false, -1074, kTop));
}

// ------------------------------------------------- integers and powers

struct IntegerCase {
    const char* name;
    Extended value;
    std::uint64_t expected;
};

class RoundToInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(RoundToInteger, NearestTiesToEven) {
    EXPECT_EQ(d::roundToInteger(GetParam().value), GetParam().expected);
}

// With exponent e the integer part is the significand shifted right by 63 - e, and the bits
// shifted out decide the rounding. At 63 nothing is shifted, so any 64-bit significand comes back
// unchanged. AboveHalfIsOne is 0.5 + 2^-64, the smallest step above the tie.
const IntegerCase kIntegers[] = {
    {"Zero", Extended(), 0},
    {"QuarterIsZero", X(false, -2, kTop), 0},
    {"HalfTiesToZero", X(false, -1, kTop), 0},
    {"AboveHalfIsOne", X(false, -1, kTop | 1), 1},
    {"OneAndHalfTiesToTwo", X(false, 0, 0xC000000000000000), 2},
    {"TwoAndHalfTiesToTwo", X(false, 1, 0xA000000000000000), 2},
    // The last exponent below 63 still shifts: the significand halved.
    {"ExponentSixtyTwoHalves", X(false, 62, 0xC000000000000000), 0x6000000000000000},
    {"LargestExponentKept", X(false, 63, 0xFFFFFFFFFFFFFFFF), 0xFFFFFFFFFFFFFFFF},
    {"TenToTheEighteen", d::fromInteger(1000000000000000000), 1000000000000000000},
};

INSTANTIATE_TEST_SUITE_P(Rows, RoundToInteger, testing::ValuesIn(kIntegers),
                         [](const auto& info) { return std::string(info.param.name); });

// Exact while 5^n fits 64 bits, rounded beyond (values from exact integers).
TEST(PowerOfTen, ExactThenNearest) {
    std::uint64_t power = 1;
    // 10^19 is the last power of ten below 2^64. The multiplication after the final round wraps,
    // which is defined for unsigned integers, and its result is not used.
    for (int n = 0; n <= 19; ++n, power *= 10) EXPECT_EQ(d::powerOfTen(n), d::fromInteger(power)) << n;
    // 5^27 is about 7.45 x 10^18 and fits 64 bits, so 10^27 is still exact; 5^28, about 3.7 x
    // 10^19, does not, which makes 10^28 the first rounded power.
    EXPECT_EQ(d::powerOfTen(27), X(false, 89, 0xCECB8F27F4200F3A));
    EXPECT_EQ(d::powerOfTen(28), X(false, 93, 0x813F3978F8940984));
    EXPECT_EQ(d::powerOfTen(342), X(false, 1136, 0x892179BE91D43A44));
    EXPECT_EQ(d::powerOfTen(d::kLargestPowerOfTen), X(false, 1139, 0xAB69D82E364948D4));
}

// --------------------------------------------------- 128-bit integer steps

// The portable halves and the reciprocal division against bit-by-bit
// schoolbook arithmetic, which is slow but has nothing to get wrong but its
// loop.
d::Wide schoolbookProduct(std::uint64_t a, std::uint64_t b) {
    d::Wide p;
    // Takes the bits of b from the top, doubling the partial product and adding a for a set bit.
    // For b = 5 (101) that gives a, 2a, then 4a + a. It relies on Wide starting at zero, and the
    // partial product never exceeds a x b, so 128 bits suffice.
    for (int i = 63; i >= 0; --i) {
        p.high = (p.high << 1) | (p.low >> 63);
        p.low <<= 1;
        if ((b >> i) & 1) {
            const std::uint64_t low = p.low + a;
            // A wrapped sum is smaller than either addend, which gives the carry. It must be taken
            // before p.low is overwritten.
            p.high += low < p.low;
            p.low = low;
        }
    }
    return p;
}

// Restoring division of high:low, one quotient bit per round. It needs high < divisor; otherwise
// the quotient would not fit 64 bits and its upper part would be lost.
std::uint64_t schoolbookQuotient(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                 std::uint64_t& remainder) {
    std::uint64_t q = 0;
    std::uint64_t r = high;
    for (int i = 63; i >= 0; --i) {
        // The remainder may use all 64 bits, so doubling it can push out a bit that has to be
        // remembered. The wrapped subtraction still comes out right: in four bits, with divisor 15
        // and r = 14, doubling gives 28, kept as 12, and 12 - 15 wraps to 13 = 28 - 15.
        const bool carry = (r >> 63) != 0;
        r = (r << 1) | ((low >> i) & 1);
        q <<= 1;
        if (carry || r >= divisor) {
            r -= divisor;
            q |= 1;
        }
    }
    remainder = r;
    return q;
}

TEST(WideInteger, HalvesMatchSchoolbookArithmetic) {
    // A fixed non-zero seed makes the rows the same on every run. This xorshift step maps only
    // zero to zero, so the sequence cannot get stuck there.
    std::uint64_t state = 0x243F6A8885A308D3;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        // The random right shift varies the operands' lengths, so small numbers and empty upper
        // halves occur as well as full words.
        const std::uint64_t a = next() >> (next() % 64), b = next() >> (next() % 64);
        const d::Wide p = d::multiplyWideByHalves(a, b), want = schoolbookProduct(a, b);
        ASSERT_EQ(p.high, want.high) << a << " x " << b;
        ASSERT_EQ(p.low, want.low) << a << " x " << b;
        const d::Wide native = d::multiplyWide(a, b);
        ASSERT_EQ(native.high, want.high);
        ASSERT_EQ(native.low, want.low);

        // The division by reciprocal is tried with a normalised divisor, top bit set, and a high
        // word reduced below it, so that the quotient fits 64 bits.
        const std::uint64_t divisor = next() | kTop;
        const std::uint64_t high = next() % divisor, low = next();
        std::uint64_t r = 0, wantR = 0;
        const std::uint64_t q = d::divideWideByReciprocal(high, low, divisor, d::reciprocalOf(divisor), r);
        ASSERT_EQ(q, schoolbookQuotient(high, low, divisor, wantR)) << high << ":" << low << " / " << divisor;
        ASSERT_EQ(r, wantR);
    }
}

// The reciprocal from Newton steps against floor((2^128 - 1) / d) - 2^64
// from the bit-by-bit division: random divisors, and each table interval's
// first and last divisor.
std::uint64_t schoolbookReciprocal(std::uint64_t divisor) {
    std::uint64_t remainder = 0;
    // Subtracting 2^64 from the quotient is the same as taking divisor from the dividend's high
    // word, and 2^64 - 1 - divisor is ~divisor. With the top bit set, ~divisor is below divisor,
    // as the division requires. For divisor 2^63 the result is all ones, for 2^64 - 1 it is 1.
    return schoolbookQuotient(~divisor, ~std::uint64_t{0}, divisor, remainder);
}

TEST(WideInteger, ReciprocalIsExact) {
    std::uint64_t state = 0x9E3779B97F4A7C15;
    for (int i = 0; i < 200000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const std::uint64_t divisor = state | kTop;
        ASSERT_EQ(d::reciprocalOf(divisor), schoolbookReciprocal(divisor)) << std::hex << divisor;
    }
    // The nine leading bits, 256 to 511, number the intervals of 2^55 divisors each. Together they
    // run from 2^63 to 2^64 - 1, which is the whole range of normalised divisors.
    for (std::uint64_t top = 256; top < 512; ++top) {
        const std::uint64_t first = top << 55, last = first | ((std::uint64_t{1} << 55) - 1);
        ASSERT_EQ(d::reciprocalOf(first), schoolbookReciprocal(first)) << std::hex << first;
        ASSERT_EQ(d::reciprocalOf(last), schoolbookReciprocal(last)) << std::hex << last;
    }
}

// The reciprocal division's quotient estimate is corrected up to twice;
// these dividends need the corrections, or none.
TEST(WideInteger, DivisionCorrectionEdges) {
    struct Row {
        const char* name;
        std::uint64_t high, low, divisor;
    };
    // Each row keeps high below divisor. In LargestDividend the dividend is divisor x 2^64 - 1, so
    // the quotient is 2^64 - 1 and the remainder divisor - 1. In HalfOfTheLargestDivisor both
    // quotient and remainder are 2^63.
    for (const Row& row : {
             Row{"LargestQuotientBelowHalfTheDivisor", 0x7FFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF,
                 0x8000000000000001},
             Row{"HighHalvesAllOnes", 0xFFFFFFFEFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF00000001},
             Row{"HalfOfTheLargestDivisor", 0x8000000000000000, 0, 0xFFFFFFFFFFFFFFFF},
             Row{"LargestDividend", 0xFFFFFFFFFFFFFFFE, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
             Row{"ZeroDividend", 0, 0, kTop},
             // The estimate leaves a remainder equal to the divisor: the last
             // correction must take it (with r > divisor: ...46, remainder
             // the divisor).
             Row{"LastCorrectionAtRemainderEqualToDivisor", 0x3b30888c8e284dbf, 0xfc756f7d15ce28ea,
                 0x83972fc55120dcc6},
         }) {
        SCOPED_TRACE(row.name);
        std::uint64_t wantR = 0, reciprocalR = 0;
        const std::uint64_t want = schoolbookQuotient(row.high, row.low, row.divisor, wantR);
        EXPECT_EQ(d::divideWideByReciprocal(row.high, row.low, row.divisor,
                                            d::reciprocalOf(row.divisor), reciprocalR),
                  want);
        // The remainder is checked as well as the quotient, since a correction has to adjust the
        // two together: one more in the quotient means one divisor less in the remainder.
        EXPECT_EQ(reciprocalR, wantR);
    }
}

}  // namespace
