#include "leading_digits.h"

#include <cassert>

#include "extended_arith.h"

namespace calc::detail {
namespace {

constexpr std::uint64_t kTenToThe17 = kIntegerPowersOfTen[17];
constexpr std::uint64_t kTenToThe18 = kIntegerPowersOfTen[18];

// |value| x 10^k in one extended operation, rounded to an integer: a
// product with 10^k, or for k < 0 a division by 10^-k; the power exact up to
// 10^27, else the extended number nearest to it.
std::uint64_t scaled(Extended magnitude, int k) {
    if (k < 0) return roundToInteger(divide(magnitude, powerOfTenDivisor(-k)));
    return roundToInteger(multiply(magnitude, powerOfTen(k)));
}

}  // namespace

LeadingDigits leadingDigitsStepwise(double value) {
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
