// Quotients by a power of ten chosen at run time, as one multiplication by a
// reciprocal made at compile time: no division instruction, no call.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "extended_arith.h"
#include "wide_integer.h"

namespace calc::detail {

// Dividends stay below 2^60, above every 18-digit integer.
inline constexpr int kDividendBits = 60;

// For d = 10^j: with 2^l >= d and m = ceil(2^(60 + l) / d), m d = 2^(60 + l)
// + r with 0 <= r < d, so n m / 2^(60 + l) exceeds n / d by less than
// n / 2^(60 + l) < 2^-l <= 1 / d, too little to reach the next integer:
// floor(n m / 2^(60 + l)) = floor(n / d) for every n < 2^60. m < 2^61, and
// l >= 4 for d >= 10, so the quotient is the high word of n m shifted right
// by l - 4.
struct PowerOfTenReciprocal {
    std::uint64_t multiplier = 0;
    int shift = 0;
};

constexpr PowerOfTenReciprocal reciprocalOfPowerOfTen(std::size_t j) {
    const std::uint64_t d = kIntegerPowersOfTen[j];
    int l = 0;
    while ((std::uint64_t{1} << l) < d) ++l;
    // ceil(2^(60 + l) / d) by long division, one bit at a time.
    std::uint64_t q = 0;
    std::uint64_t r = 1;
    for (int i = 0; i < kDividendBits + l; ++i) {
        q <<= 1;
        r <<= 1;
        if (r >= d) {
            r -= d;
            q |= 1;
        }
    }
    return {q + (r != 0), l - 4};
}

// For 10^1 ... 10^18.
inline constexpr auto kPowerOfTenReciprocals = [] {
    std::array<PowerOfTenReciprocal, 19> reciprocals{};
    for (std::size_t j = 1; j < reciprocals.size(); ++j) reciprocals[j] = reciprocalOfPowerOfTen(j);
    return reciprocals;
}();

// n / 10^j with the remainder in rest, for n < 2^60 and 1 <= j <= 18.
//   divideByPowerOfTen(278249999999999950, 14, rest) -> 2782, rest 49999999999950
constexpr std::uint64_t divideByPowerOfTen(std::uint64_t n, std::size_t j, std::uint64_t& rest) {
    assert(n >> kDividendBits == 0 && j >= 1 && j <= 18);
    const PowerOfTenReciprocal r = kPowerOfTenReciprocals[j];
    const std::uint64_t q = multiplyWide(n, r.multiplier).high >> r.shift;
    rest = n - q * kIntegerPowersOfTen[j];
    return q;
}

// The quotients at the edges, where a reciprocal one too small or too large
// would show, checked for every power while compiling.
constexpr bool powerOfTenQuotientsHold() {
    constexpr std::uint64_t largest = (std::uint64_t{1} << kDividendBits) - 1;
    for (std::size_t j = 1; j <= 18; ++j) {
        const std::uint64_t d = kIntegerPowersOfTen[j];
        std::uint64_t rest = 0;
        for (const std::uint64_t k : {std::uint64_t{1}, std::uint64_t{7}, largest / d}) {
            if (k > largest / d) continue;
            if (divideByPowerOfTen(k * d - 1, j, rest) != k - 1 || rest != d - 1) return false;
            if (divideByPowerOfTen(k * d, j, rest) != k || rest != 0) return false;
        }
        if (divideByPowerOfTen(largest, j, rest) != largest / d || rest != largest % d) return false;
    }
    return true;
}
static_assert(powerOfTenQuotientsHold());

}  // namespace calc::detail
