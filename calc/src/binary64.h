// The binary64 (double) layout: a sign bit, an 11-bit biased exponent field
// and a 52-bit fraction field. Values are classified from their bits, with
// no floating-point comparison, so that not even a signalling NaN raises a
// flag in the caller's environment.
//   bitsOf(1.0)           -> 0x3FF0000000000000
//   exponentField(0x3FF0000000000000) -> 1023
//   isNegative(-0.0)      -> true
//   orderKey(-0.0) == orderKey(0.0)
#pragma once

#include <cstdint>
#include <cstring>

namespace calc::detail {

inline constexpr int kFractionBits = 52;
inline constexpr int kExponentBias = 1023;
// The exponents of the normal numbers, 2^-1022 <= |x| < 2^1024.
inline constexpr int kMinNormalExponent = 1 - kExponentBias;
inline constexpr int kMaxNormalExponent = kExponentBias;
// The largest biased exponent field, that of the infinities and NaNs.
inline constexpr std::uint32_t kNonFiniteField = 0x7ff;
inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kExponentBits = std::uint64_t{kNonFiniteField} << kFractionBits;
inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;

inline std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline double doubleOf(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The biased exponent: 0 for zeros and subnormals, kNonFiniteField for
// infinities and NaNs.
constexpr std::uint32_t exponentField(std::uint64_t bits) {
    return static_cast<std::uint32_t>(bits >> kFractionBits) & kNonFiniteField;
}

// The significand of a normal number's bits: its fraction with the hidden
// bit on top, 2^52 <= m < 2^53.
//   normalSignificand(0x3FF0000000000000) -> 2^52
constexpr std::uint64_t normalSignificand(std::uint64_t bits) {
    return (bits & kFractionMask) | std::uint64_t{1} << kFractionBits;
}

inline bool isNegative(double value) { return (bitsOf(value) & kSignBit) != 0; }
inline bool isNonFinite(double value) { return (bitsOf(value) & kExponentBits) == kExponentBits; }
inline bool isNaN(double value) { return isNonFinite(value) && (bitsOf(value) & kFractionMask) != 0; }

// The order of binary64 values, read from their bits: for non-NaNs a > b
// exactly when orderKey(a) > orderKey(b), and -0 and +0 have the same key.
inline std::int64_t orderKey(double value) {
    const std::uint64_t bits = bitsOf(value);
    const auto magnitude = static_cast<std::int64_t>(bits & ~kSignBit);
    return bits & kSignBit ? -magnitude : magnitude;
}

}  // namespace calc::detail
