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

    int e = estimatedDecimalExponent(x);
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
