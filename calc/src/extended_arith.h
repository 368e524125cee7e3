// Extended-precision arithmetic in integers: the operations of the numeric
// model on calc::Extended, each correctly rounded to a 64-bit significand,
// round to nearest, ties to even, exactly as the x87 unit rounds them at
// extended precision.
//
// The operations do not limit the exponent: their results are those of an
// extended format with an unbounded exponent. Every value the calculation
// and the formats meet lies far inside the extended range; the reader of
// number texts, the one place that could leave it, checks it itself.
// Operands are finite, and zero results keep the sign rules of IEEE 754
// (x - x is +0, -0 + -0 is -0).
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "binary64.h"
#include "calc/extended.h"
#include "hints.h"
#include "wide_integer.h"

namespace calc::detail {

// ----------------------------------------------------------- conversions

// A finite binary64 exactly.
//   fromDouble(0.5)  -> Extended(false, -1, 0x8000000000000000)
//   fromDouble(-0.0) -> Extended(true, 0, 0)
inline Extended fromDouble(double value) {
    const std::uint64_t bits = bitsOf(value);
    const bool negative = (bits & kSignBit) != 0;
    const auto biased = static_cast<int>(exponentField(bits));
    std::uint64_t m = bits & kFractionMask;
    if (biased == 0 && m == 0) return Extended(negative, 0, 0);
    // |value| = m x 2^p with the hidden bit in m for a normal number.
    int p = 1 - kExponentBias - kFractionBits;
    if (biased != 0) {
        m |= std::uint64_t{1} << kFractionBits;
        p = biased - kExponentBias - kFractionBits;
    }
    const int shift = leadingZeros(m);
    return Extended(negative, p + 63 - shift, m << shift);
}

// An unsigned integer exactly.
inline Extended fromInteger(std::uint64_t n) {
    if (n == 0) return Extended();
    const int shift = leadingZeros(n);
    return Extended(false, 63 - shift, n << shift);
}

inline Extended negate(Extended x) {
    return Extended(!x.negative(), x.exponent(), x.significand());
}

inline Extended magnitude(Extended x) { return Extended(false, x.exponent(), x.significand()); }

// ------------------------------------------------------------- rounding

// n / 2^shift rounded to the nearest integer, ties to even, for
// 1 <= shift <= 64: the bits shifted out against one half of the last
// place kept.
//   shiftRightRounded(0b1011, 2) -> 3 (2.75)
//   shiftRightRounded(0b1010, 2) -> 2 (2.5, to even)
//   shiftRightRounded(0b1110, 2) -> 4 (3.5, to even)
constexpr std::uint64_t shiftRightRounded(std::uint64_t n, int shift) {
    assert(shift >= 1 && shift <= 64);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    // For 64 the quotient is 0, and only more than one half rounds up.
    if (shift == 64) return n > half ? 1 : 0;
    const std::uint64_t kept = n >> shift;
    const std::uint64_t rest = n & (2 * half - 1);
    return kept + (rest > half || (rest == half && (kept & 1)) ? 1 : 0);
}

// The value (high x 2^64 + low) x 2^(exponent - 127), high's top bit set,
// rounded to 64 bits; a lost bit below low's last must be ORed into it
// (sticky), which leaves every decision the same as the exact value's.
// Returns the significand; a carry into the next binade raises exponent.
inline std::uint64_t roundWideSignificand(int& exponent, std::uint64_t high, std::uint64_t low) {
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    if (low > half || (low == half && (high & 1))) {
        if (++high == 0) {
            high = half;
            ++exponent;
        }
    }
    return high;
}

inline Extended roundWide(bool negative, int exponent, std::uint64_t high, std::uint64_t low) {
    const std::uint64_t significand = roundWideSignificand(exponent, high, low);
    return Extended(negative, exponent, significand);
}

// ------------------------------------------------------------ operations

// a + b, rounded once.
inline Extended add(Extended a, Extended b) {
    if (b.isZero()) {
        if (a.isZero()) return Extended(a.negative() && b.negative(), 0, 0);
        return a;
    }
    if (a.isZero()) return b;
    // Make |a| >= |b|; the result takes a's sign.
    if (a.exponent() < b.exponent() ||
        (a.exponent() == b.exponent() && a.significand() < b.significand())) {
        const Extended t = a;
        a = b;
        b = t;
    }
    const unsigned distance = static_cast<unsigned>(a.exponent() - b.exponent());

    // b aligned to a in 128 bits. Beyond 64 places the lost bits only count
    // as a sticky bit: with at least one more bit of b below a's last, a
    // sticky bit decides as well as the exact bits do, since the rounding
    // point lies at least 62 places above it.
    std::uint64_t bHigh = 0, bLow = 0;
    const std::uint64_t bs = b.significand();
    if (distance == 0) {
        bHigh = bs;
    } else if (distance < 64) {
        bHigh = bs >> distance;
        bLow = bs << (64 - distance);
    } else if (distance == 64) {
        bLow = bs;
    } else if (distance < 128) {
        bLow = bs >> (distance - 64);
        if (bs << (128 - distance)) bLow |= 1;
    } else {
        bLow = 1;
    }

    std::uint64_t high = a.significand();
    std::uint64_t low = 0;
    int exponent = a.exponent();  // value = (high:low) x 2^(exponent - 127)
    if (a.negative() == b.negative()) {
        low = low + bLow;
        const std::uint64_t carryIn = low < bLow;
        const std::uint64_t sum = high + bHigh;
        const bool carryOut = sum < high || sum + carryIn < sum;
        high = sum + carryIn;
        if (carryOut) {
            // The 129th bit: shift right by one, keeping the lost bit sticky.
            low = (low >> 1) | (high << 63) | (low & 1);
            high = (high >> 1) | (std::uint64_t{1} << 63);
            ++exponent;
        }
        return roundWide(a.negative(), exponent, high, low);
    }

    const std::uint64_t borrow = low < bLow;
    low -= bLow;
    high = high - bHigh - borrow;
    if (high == 0 && low == 0) return Extended();
    // Cancellation happens only when b is aligned within one place of a,
    // and then every bit of it is kept, so the left shift is exact.
    if (high == 0) {
        high = low;
        low = 0;
        exponent -= 64;
    }
    const int shift = leadingZeros(high);
    if (shift) {
        high = (high << shift) | (low >> (64 - shift));
        low <<= shift;
        exponent -= shift;
    }
    return roundWide(a.negative(), exponent, high, low);
}

inline Extended subtract(Extended a, Extended b) { return add(a, negate(b)); }

// The product of two significands with their top bits set, rounded once to
// 64 bits, for an exponent that is the sum of theirs; both lie in
// [2^63, 2^64), so the product lies in [2^126, 2^128): its top bit is bit
// 127 or bit 126.
inline std::uint64_t productSignificand(std::uint64_t as, std::uint64_t bs, int& exponent) {
    Wide p = multiplyWide(as, bs);
    ++exponent;
    if (!(p.high >> 63)) {
        p.high = (p.high << 1) | (p.low >> 63);
        p.low <<= 1;
        --exponent;
    }
    return roundWideSignificand(exponent, p.high, p.low);
}

// a x b, rounded once.
inline Extended multiply(Extended a, Extended b) {
    const bool negative = a.negative() != b.negative();
    if (a.isZero() || b.isZero()) return Extended(negative, 0, 0);
    int exponent = a.exponent() + b.exponent();
    const std::uint64_t significand = productSignificand(a.significand(), b.significand(), exponent);
    return Extended(negative, exponent, significand);
}

// A divisor known in advance, with the reciprocal of its significand, so
// that dividing by it takes multiplications and no division.
struct Divisor {
    Extended value;
    std::uint64_t reciprocal = 0;
};

constexpr Divisor divisorOf(Extended value) { return {value, reciprocalOf(value.significand())}; }

// The quotient of two significands, rounded once: a dividend shifted so
// that the quotient has exactly 64 bits, as x 2^63 when as >= bs and
// as x 2^64 otherwise, both with the high word below bs; the remainder
// against half the divisor decides, without overflow. reciprocal is
// reciprocalOf(bs). Returns the 64-bit significand, for an exponent that
// is the difference of theirs: lowered by one when as < bs, raised by a
// carry into the next binade.
inline std::uint64_t quotientSignificand(std::uint64_t as, std::uint64_t bs, std::uint64_t reciprocal,
                                         int& exponent) {
    std::uint64_t remainder;
    std::uint64_t q;
    if (as >= bs) {
        q = divideWideByReciprocal(as >> 1, as << 63, bs, reciprocal, remainder);
    } else {
        q = divideWideByReciprocal(as, 0, bs, reciprocal, remainder);
        --exponent;
    }
    const std::uint64_t rest = bs - remainder;
    if (remainder > rest || (remainder == rest && (q & 1))) {
        // Rare: BM_DivideByConstant and BM_StageCompute/start with clang.
        if (UEBERHOLEN_RARELY(++q == 0)) {
            q = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return q;
}

// The same quotient as an extended number.
inline Extended divideSignificands(bool negative, int exponent, std::uint64_t as, std::uint64_t bs,
                                   std::uint64_t reciprocal) {
    const std::uint64_t q = quotientSignificand(as, bs, reciprocal, exponent);
    return Extended(negative, exponent, q);
}

// a / b for b != 0, rounded once. The reciprocal costs a few
// multiplications, and with it the quotient a few more: far less than the
// processor's 128-by-64 division.
inline Extended divide(Extended a, Extended b) {
    assert(!b.isZero());
    const bool negative = a.negative() != b.negative();
    if (a.isZero()) return Extended(negative, 0, 0);
    const std::uint64_t bs = b.significand();
    // A power of two divides exactly.
    if (bs == std::uint64_t{1} << 63) {
        return Extended(negative, a.exponent() - b.exponent(), a.significand());
    }
    return divideSignificands(negative, a.exponent() - b.exponent(), a.significand(), bs,
                              reciprocalOf(bs));
}

// a / b as divide(a, b.value) gives it, with the reciprocal made in advance.
inline Extended divide(Extended a, const Divisor& b) {
    const bool negative = a.negative() != b.value.negative();
    if (a.isZero()) return Extended(negative, 0, 0);
    return divideSignificands(negative, a.exponent() - b.value.exponent(), a.significand(),
                              b.value.significand(), b.reciprocal);
}

// -------------------------------------------------------- leaving the unit

// A 64-bit significand with its top bit set rounded to binary64's 53 bits,
// to nearest, ties to even: shiftRightRounded(sig, 11) without a branch, the 11 bits below the last
// place plus 2^10 - 1 carry into it when they exceed half of it, and with
// the last bit added as well a tie goes to even. The result is 2^53 when
// the rounding carried into the next binade.
//   roundedSignificand(0xFFFFFFFFFFFFFC00) -> 2^53
constexpr std::uint64_t roundedSignificand(std::uint64_t sig) {
    const std::uint64_t m = sig >> 11;
    return m + (((sig & 0x7ff) + 0x3ff + (m & 1)) >> 11);
}

// sig x 2^(exponent - 63), sig's top bit set, as a binary64 for
// kMinNormalExponent <= exponent < kMaxNormalExponent, where it stays
// normal and finite: the rounded significand keeps its hidden bit, which
// adds one to the exponent field, and a carry to 2^53 adds two, the next
// binade with a zero fraction.
inline double normalToDouble(bool negative, int exponent, std::uint64_t sig) {
    assert((sig >> 63) != 0 && exponent >= kMinNormalExponent && exponent < kMaxNormalExponent);
    return doubleOf((negative ? kSignBit : 0) |
                    ((static_cast<std::uint64_t>(exponent + kExponentBias - 1) << kFractionBits) +
                     roundedSignificand(sig)));
}

// x rounded to binary64, to nearest, ties to even, with binary64's
// subnormals (one rounding, as a store from the extended unit does).
// Returns false, leaving result alone, when the rounded value is beyond the
// binary64 range: at or above DBL_MAX + ulp/2 in magnitude.
inline bool toDouble(Extended x, double& result) {
    const int e = x.exponent();
    if (e >= kMinNormalExponent && e < kMaxNormalExponent && !x.isZero()) {
        result = normalToDouble(x.negative(), e, x.significand());
        return true;
    }
    std::uint64_t bits = x.negative() ? kSignBit : 0;
    if (!x.isZero()) {
        int exponent = x.exponent();
        // 53 bits are kept for a normal result, fewer below 2^-1022.
        int shift = 11;
        if (exponent < kMinNormalExponent) shift += kMinNormalExponent - exponent;
        // Below 2^-1075 nothing is left; the tie at 2^-1075 goes to zero.
        std::uint64_t m = shift <= 64 ? shiftRightRounded(x.significand(), shift) : 0;
        if (exponent >= kMinNormalExponent) {
            if (m >> 53) {
                m >>= 1;
                ++exponent;
            }
            if (exponent > kMaxNormalExponent) return false;
            bits |= static_cast<std::uint64_t>(exponent + kExponentBias) << kFractionBits |
                    (m & kFractionMask);
        } else {
            // A subnormal, or the smallest normal number when rounding
            // carried into bit 52, which this sets as the exponent's 1.
            bits |= m;
        }
    }
    result = doubleOf(bits);
    return true;
}

// x >= 0 rounded to the nearest integer, ties to even; x < 2^64.
inline std::uint64_t roundToInteger(Extended x) {
    assert(!x.negative() && (x.isZero() || x.exponent() <= 63));
    if (x.isZero() || x.exponent() < -1) return 0;
    if (x.exponent() >= 63) return x.significand();
    return shiftRightRounded(x.significand(), 63 - x.exponent());
}

// ------------------------------------------------------- powers of ten

// 10^0 ... 10^19, every power of ten a 64-bit integer holds.
inline constexpr std::uint64_t kIntegerPowersOfTen[20] = {
    1,
    10,
    100,
    1000,
    10000,
    100000,
    1000000,
    10000000,
    100000000,
    1000000000,
    10000000000,
    100000000000,
    1000000000000,
    10000000000000,
    100000000000000,
    1000000000000000,
    10000000000000000,
    100000000000000000,
    1000000000000000000,
    10000000000000000000u,
};

// 10^n = 5^n x 2^n is an exact extended number while 5^n fits the 64-bit
// significand: up to 10^27.
inline constexpr int kLargestExactPowerOfTen = kLargestPowerOfFive;

// 10^0 ... 10^27, exact, in the header so that the common scalings need no
// call.
inline constexpr auto kExactPowersOfTen = [] {
    std::array<Extended, kLargestExactPowerOfTen + 1> powers{};
    std::uint64_t five = 1;
    for (int n = 0; n <= kLargestExactPowerOfTen; ++n) {
        int length = 0;
        for (std::uint64_t t = five; t; t >>= 1) ++length;
        powers[static_cast<std::size_t>(n)] = Extended(false, n + length - 1, five << (64 - length));
        five *= 5;
    }
    return powers;
}();

// 10^0 ... 10^kLargestPowerOfTen as the extended numbers nearest to them:
// exact up to 10^27, correctly rounded beyond. The formats scale by
// 10^(18 - e), and e >= -323 for every binary64 (the smallest subnormal
// is 0.49... x 10^-323), so by 10^341 at most; a correction step that
// tries e - 1 asks for 10^342, and 10^343 is one spare.
// 0 <= n <= kLargestPowerOfTen.
inline constexpr int kLargestPowerOfTen = 343;
Extended powerOfTen(int n);
// The same power as a divisor.
Divisor powerOfTenDivisor(int n);

}  // namespace calc::detail
