// The fault-checked operations of the numeric model: one extended operation
// on binary64 operands, its result stored into binary64. Faults are found
// from the operands and the result, never from the floating-point unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "binary64.h"
#include "calc/extended.h"
#include "extended_arith.h"

namespace calc::detail {

// Throws ArithmeticError(fault); out of line, as every fault path is.
[[noreturn]] void raise(FloatFault fault);

// a > b and a == b as binary64 comparisons, read from the bits; false for
// a NaN.
inline bool greater(double a, double b) { return !isNaN(a) && !isNaN(b) && orderKey(a) > orderKey(b); }
inline bool equal(double a, double b) { return !isNaN(a) && !isNaN(b) && orderKey(a) == orderKey(b); }

// A binary64 operand of an operation: a NaN raises InvalidOperation and an
// infinity Overflow, the faults that produced them in a trapping unit.
inline Extended operand(double value) {
    if (isNonFinite(value)) raise(isNaN(value) ? FloatFault::InvalidOperation : FloatFault::Overflow);
    return fromDouble(value);
}

// Stores an extended value into binary64 (round to nearest, ties to even).
//   store(10^309) -> throws ArithmeticError(Overflow)
//   store(10^-400) -> 0.0 (underflow is not a fault)
inline double store(Extended value) {
    double stored;
    if (!toDouble(value, stored)) raise(FloatFault::Overflow);
    return stored;
}

// Sums, differences, products and quotients of binary64 numbers stay far
// inside the extended range (at most 2^2048 against 2^16384), so the only
// overflow the calculation meets is the store.

// rounded(x) for an x outside the normal binary64 exponents, through a
// double: a subnormal, a zero or an overflow. Out of line, so that the
// common case stays small enough to be inlined at every store.
Extended roundedOutsideNormalRange(Extended x);

// store(x) kept in the extended format, as fromDouble(store(x)) gives it:
// the value rounded to binary64's 53 bits, or through the subnormals below
// 2^-1022. Later steps take it as their operand without unpacking a double.
inline Extended rounded(Extended x) {
    const int exponent = x.exponent();
    if (x.isZero()) return x;
    if (exponent < kMinNormalExponent || exponent > kMaxNormalExponent) return roundedOutsideNormalRange(x);
    // The 11 bits below binary64's last place decide, ties to even.
    constexpr std::uint64_t half = std::uint64_t{1} << 10;
    const std::uint64_t sig = x.significand();
    const std::uint64_t rest = sig & (2 * half - 1);
    std::uint64_t m = sig >> 11;
    if (rest > half || (rest == half && (m & 1))) {
        if (UEBERHOLEN_RARELY(++m >> 53)) {
            if (exponent == kMaxNormalExponent) return roundedOutsideNormalRange(x);
            return Extended(x.negative(), exponent + 1, std::uint64_t{1} << 63);
        }
    }
    return Extended(x.negative(), exponent, m << 11);
}

// A stored value halved and stored, as store(divide(x, 2)): a power of two
// divides exactly, so only a result below the normal range rounds.
//   halved(fromDouble(105.0)) -> fromDouble(52.5)
inline Extended halved(Extended x) {
    if (x.isZero()) return x;
    const Extended half(x.negative(), x.exponent() - 1, x.significand());
    return half.exponent() >= kMinNormalExponent ? half : rounded(half);
}

// The sum of stored values, added in their order at extended precision and
// stored once, when the adds are exact; false otherwise, and for a zero
// sum, whose sign the adds' sign rules decide. Each term is a binary64,
// 53 significant bits: put on the common scale 2^(E - 60), E the largest
// exponent, the largest is below 2^61 and any other exact if no set bit
// falls off; then up to four partial sums stay below 2^63 in magnitude, so
// each fits a 64-bit significand and every extended add was exact. The
// store is the only rounding.
//   exactSum({1.0, 2.0}) -> 3.0
//   exactSum({1.0, -1.0}) -> false
struct ScaledSum {
    int top;  // E
    std::int64_t total = 0;
    bool lost = false;

    // Terms that are zero have no exponent of their own.
    static int exponentOf(Extended x) { return x.isZero() ? -(1 << 20) : x.exponent(); }

    void put(Extended x) {
        const auto shift = static_cast<unsigned>(3 + top - exponentOf(x));
        const std::uint64_t sig = x.significand();
        if (shift >= 64) {
            lost = lost || sig != 0;
            return;
        }
        lost = lost || (sig & ((std::uint64_t{1} << shift) - 1)) != 0;
        const auto n = static_cast<std::int64_t>(sig >> shift);
        total += x.negative() ? -n : n;
    }

    bool result(Extended& sum) const {
        if (lost || total == 0) return false;
        const bool negative = total < 0;
        const std::uint64_t magnitude =
            negative ? 0 - static_cast<std::uint64_t>(total) : static_cast<std::uint64_t>(total);
        const int shift = leadingZeros(magnitude);
        sum = rounded(Extended(negative, top - 60 + 63 - shift, magnitude << shift));
        return true;
    }
};

template <std::size_t N>
bool exactSum(const Extended (&terms)[N], Extended& sum) {
    static_assert(N <= 4, "four terms below 2^61 keep every partial sum below 2^63");
    int top = ScaledSum::exponentOf(terms[0]);
    for (std::size_t i = 1; i < N; ++i) {
        const int e = ScaledSum::exponentOf(terms[i]);
        top = e > top ? e : top;
    }
    ScaledSum s{top};
    for (const Extended& x : terms) s.put(x);
    return s.result(sum);
}

// The terms added in their order at extended precision and stored, as
// rounded(add(add(terms[0], terms[1]), ...)) gives it, for 1 < n <= 4; the
// general path of storedSum, out of line.
Extended storedSumInOrder(const Extended* terms, std::size_t n);

// The sum of stored values added in their order and stored once: exactSum
// where it applies, the adds one by one otherwise.
//   storedSum({1.0, 2.0}) -> 3.0
template <std::size_t N>
Extended storedSum(const Extended (&terms)[N]) {
    static_assert(N > 1);
    Extended sum;
    if (exactSum(terms, sum)) return sum;
    return storedSumInOrder(terms, N);
}

// dividend / divisor, stored: a zero divisor raises DivisionByZero, or
// InvalidOperation when the dividend is zero too.
//   quotient(1.0, 0.0) -> throws ArithmeticError(DivisionByZero)
//   quotient(0.0, 0.0) -> throws ArithmeticError(InvalidOperation)
inline Extended quotient(Extended dividend, Extended divisor) {
    if (divisor.isZero()) {
        raise(dividend.isZero() ? FloatFault::InvalidOperation : FloatFault::DivisionByZero);
    }
    return rounded(divide(dividend, divisor));
}

}  // namespace calc::detail
