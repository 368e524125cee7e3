// The first step of both formats: a binary64's 18 leading decimal digits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "binary64.h"
#include "extended_arith.h"

namespace calc::detail {

// 0.d1...d18 x 10^e with d1 != 0, as both formats take it: |value| scaled by
// 10^(18-e) in one extended operation (multiplied by the power for e <= 18,
// divided by 10^(e-18) above; the power exact up to 10^27, else the extended
// number nearest to it), then rounded to the nearest integer, ties to even.
// That extra rounding can lift a run of nines: the digits of
// 426438.2379956675 are 426438237995667500, not ...7499.
struct LeadingDigits {
    std::uint64_t digits = 0;  // d1...d18 as an integer, 0 for a zero
    int e = 0;
};

// value is finite.
//   leadingDigitsStepwise(105.0) -> {105000000000000000, 3}
//   leadingDigitsStepwise(-0.0)  -> {0, 0}
LeadingDigits leadingDigitsStepwise(double value);

// e for a non-zero |value| = x, as both ways to the leading digits begin:
// 2^E <= x < 2^(E+1) for E = x.exponent(), so e is floor(E log10 2) + 1 or
// one more. (E x 78913) >> 18 is floor(E log10 2) for every |E| <= 1100,
// and a double has -1074 <= E <= 1023. Where the power is exact, one
// comparison settles e before any scaling; elsewhere the estimate can be
// one too low.
inline int estimatedDecimalExponent(Extended x) {
    const int binary = x.exponent();
    int e = ((binary * 78913) >> 18) + 1;
    if (e >= 0 && e <= kLargestExactPowerOfTen) {
        const Extended power = kExactPowersOfTen[static_cast<std::size_t>(e)];
        if (binary > power.exponent() ||
            (binary == power.exponent() && x.significand() >= power.significand())) {
            ++e;
        }
    }
    return e;
}

// leadingDigitsStepwise for the binary exponents where it scales by an
// exact power without correcting its estimate, inline: 2^-30 <= |value| <
// 2^46, where e lies from -9 to 15. Returns false, leaving digits alone,
// elsewhere and where the estimate needs a correction (a value just below a
// power of ten that rounds up to it, or e one too low below 1);
// leadingDigitsStepwise then gives them.
//   leadingDigitsInCommonRange(2782.4999999999995, d) -> true, {278249999999999950, 4}
//   leadingDigitsInCommonRange(1e-10, d)               -> false
inline bool leadingDigitsInCommonRange(double value, LeadingDigits& digits) {
    const std::uint64_t bits = bitsOf(value);
    const int binary = static_cast<int>(exponentField(bits)) - kExponentBias;
    if (binary < -30 || binary > 45) return false;
    // A normal number: its hidden bit on top of the fraction.
    const Extended x(false, binary, normalSignificand(bits) << 11);
    const int e = estimatedDecimalExponent(x);
    const std::uint64_t n = roundToInteger(multiply(x, kExactPowersOfTen[static_cast<std::size_t>(18 - e)]));
    if (n < kIntegerPowersOfTen[17] || n >= kIntegerPowersOfTen[18]) return false;
    digits = {n, e};
    return true;
}

}  // namespace calc::detail
