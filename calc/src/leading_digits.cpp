#include "leading_digits.h"

#include <cassert>

#include "extended_arith.h"

namespace calc::detail {
namespace {

constexpr std::uint64_t kTenToThe17 = kIntegerPowersOfTen[17];
constexpr std::uint64_t kTenToThe18 = kIntegerPowersOfTen[18];

// |value| x 10^k in one extended operation, rounded to an integer, for a
// k outside the exact multiplications: a division by 10^-k, or a product
// with the nearest extended number to 10^k. Out of line, so that the common
// case below stays small enough to be inlined.
std::uint64_t scaledRarely(Extended magnitude, int k) {
    const Extended product = k < 0 ? divide(magnitude, powerOfTenDivisor(-k))
                                   : multiply(magnitude, powerOfTen(k));
    return roundToInteger(product);
}

// |value| x 10^k in one extended operation, rounded to an integer; the
// values the fixed format prints directly (e from -9 to 18) take the exact
// powers.
inline std::uint64_t scaled(Extended magnitude, int k) {
    if (k < 0 || k > kLargestExactPowerOfTen) return scaledRarely(magnitude, k);
    return roundToInteger(multiply(magnitude, kExactPowersOfTen[static_cast<std::size_t>(k)]));
}

}  // namespace

LeadingDigits leadingDigits(double value) {
    const Extended x = magnitude(fromDouble(value));
    if (x.isZero()) return {};

    // 2^E <= |value| < 2^(E+1) for E = x.exponent(), so e is
    // floor(E log10 2) + 1 or one more. (E x 78913) >> 18 is floor(E log10 2)
    // for every |E| <= 1100, and a double has -1074 <= E <= 1023. Where the
    // power is exact, one comparison settles e before any scaling.
    const int binary = x.exponent();
    int e = ((binary * 78913) >> 18) + 1;
    if (e >= 0 && e <= kLargestExactPowerOfTen) {
        const Extended power = kExactPowersOfTen[static_cast<std::size_t>(e)];
        if (x.exponent() > power.exponent() ||
            (x.exponent() == power.exponent() && x.significand() >= power.significand())) {
            ++e;
        }
    }
    // The scaled integer must have 18 digits. The estimate can be one too
    // low, and the rounding of the scaling can still carry a value just
    // below a power of ten up to 10^18; each correction moves e by one, and
    // two always suffice.
    std::uint64_t n = scaled(x, 18 - e);
    for (int step = 0; step < 2; ++step) {
        if (n >= kTenToThe18) {
            ++e;
        } else if (n < kTenToThe17) {
            --e;
        } else {
            break;
        }
        n = scaled(x, 18 - e);
    }
    assert(n >= kTenToThe17 && n < kTenToThe18);
    return {n, e};
}

}  // namespace calc::detail
