// 128-bit unsigned products of 64-bit integers, with the compiler's 128-bit
// type where it has one and portable 32-bit halves elsewhere (i686, MSVC);
// both give the same bits, and defining UEBERHOLEN_PORTABLE_WIDE selects the
// halves everywhere. Quotients of a 128-bit dividend by a 64-bit divisor
// are made from the divisor's reciprocal and multiplications, never with a
// hardware division: the same on every machine, and faster.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

#include "hints.h"

namespace calc::detail {

#if defined(__SIZEOF_INT128__) && !defined(UEBERHOLEN_PORTABLE_WIDE)
#define UEBERHOLEN_HAS_INT128 1
#endif

// 5^27 < 2^64 < 5^28: the largest power of five a 64-bit integer holds.
inline constexpr int kLargestPowerOfFive = 27;

struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

// The number of leading zero bits of a non-zero value.
inline int leadingZeros(std::uint64_t x) {
    assert(x != 0);
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_clzll(x);
#elif defined(_MSC_VER) && defined(_M_X64)
    unsigned long index;
    _BitScanReverse64(&index, x);
    return 63 - static_cast<int>(index);
#else
    int n = 0;
    for (std::uint64_t bit = std::uint64_t{1} << 63; !(x & bit); bit >>= 1) ++n;
    return n;
#endif
}

// The number of trailing zero bits of a non-zero value.
inline int trailingZeros(std::uint64_t x) {
    assert(x != 0);
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(x);
#elif defined(_MSC_VER) && defined(_M_X64)
    unsigned long index;
    _BitScanForward64(&index, x);
    return static_cast<int>(index);
#else
    int n = 0;
    for (; !(x & 1); x >>= 1) ++n;
    return n;
#endif
}

// The exact product a x b from 32-bit halves.
constexpr Wide multiplyWideByHalves(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xffffffff, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xffffffff, bHigh = b >> 32;
    const std::uint64_t ll = aLow * bLow;
    const std::uint64_t lh = aLow * bHigh;
    const std::uint64_t hl = aHigh * bLow;
    const std::uint64_t hh = aHigh * bHigh;
    // Each column sum stays below 2^64: three 32-bit parts at most.
    const std::uint64_t middle = (ll >> 32) + (lh & 0xffffffff) + (hl & 0xffffffff);
    return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xffffffff)};
}

// The exact product a x b.
constexpr Wide multiplyWide(std::uint64_t a, std::uint64_t b) {
#ifdef UEBERHOLEN_HAS_INT128
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return multiplyWideByHalves(a, b);
#endif
}

// floor((2^19 - 3 x 2^8) / i) for a divisor's top nine bits i: the first
// estimate of its reciprocal, 11 bits.
inline constexpr auto kReciprocalEstimates = [] {
    std::array<std::uint16_t, 256> estimates{};
    for (unsigned i = 0; i < 256; ++i) {
        estimates[i] = static_cast<std::uint16_t>((524288u - 768u) / (i + 256));
    }
    return estimates;
}();

// The reciprocal of a divisor with its top bit set, for
// divideWideByReciprocal: floor((2^128 - 1) / divisor) - 2^64, without a
// division. A table estimate and three Newton steps, each doubling the
// correct bits, then one correction (Moller and Granlund, "Improved division
// by invariant integers", 2011, algorithm 2; the tests compare it with the
// quotient of a bit-by-bit division).
constexpr std::uint64_t reciprocalOf(std::uint64_t divisor) {
    const std::uint64_t d0 = divisor & 1, d40 = (divisor >> 24) + 1, d63 = (divisor >> 1) + d0;
    const std::uint64_t v0 = kReciprocalEstimates[static_cast<std::size_t>((divisor >> 55) - 256)];
    const std::uint64_t v1 = (v0 << 11) - ((v0 * v0 * d40) >> 40) - 1;
    const std::uint64_t v2 = (v1 << 13) + ((v1 * ((std::uint64_t{1} << 60) - v1 * d40)) >> 47);
    // 2^96 - v2 x d63 + (v2 / 2) x d0, which is below 2^64.
    const std::uint64_t e = ((v2 >> 1) & (0 - d0)) - v2 * d63;
    const std::uint64_t v3 = (v2 << 31) + (multiplyWide(v2, e).high >> 1);
    // v3 - floor((v3 + 2^64 + 1) x divisor / 2^64).
    Wide p = multiplyWide(v3, divisor);
    p.low += divisor;
    p.high += (p.low < divisor) + divisor;
    return v3 - p.high;
}

// (high x 2^64 + low) / divisor for a divisor with its top bit set and
// high < divisor, so that the quotient fits 64 bits; remainder gets the
// rest. Multiplications only, with the divisor's reciprocal: the 2-by-1
// division by an invariant divisor of Moller and Granlund (algorithm 4 of
// the paper above). Its quotient estimate is at most one too large or,
// rarely, one too small.
inline std::uint64_t divideWideByReciprocal(std::uint64_t high, std::uint64_t low,
                                            std::uint64_t divisor, std::uint64_t reciprocal,
                                            std::uint64_t& remainder) {
    assert(high < divisor && (divisor >> 63) != 0);
    Wide q = multiplyWide(reciprocal, high);
    q.low += low;
    q.high += high + (q.low < low) + 1;
    std::uint64_t r = low - q.high * divisor;
    if (r > q.low) {
        --q.high;
        r += divisor;
    }
    // Rare: the estimate is one too small (BM_Divide, BM_DivideByConstant
    // and BM_StageCompute/start with clang).
    if (UEBERHOLEN_RARELY(r >= divisor)) {
        ++q.high;
        r -= divisor;
    }
    remainder = r;
    return q.high;
}

}  // namespace calc::detail
