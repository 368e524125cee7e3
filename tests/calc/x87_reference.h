// The x87 unit as a reference for the calculation's tests on x86 Linux: its
// 80-bit format and its operations at extended precision, round to nearest
// (the defaults there). The library itself never uses it.
#pragma once

#if (defined(__i386__) || defined(__x86_64__)) && defined(__linux__)
#define UEBERHOLEN_X87_REFERENCE 1

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calc/extended.h"
#include "calc/overtaking.h"
#include "extended_arith.h"
#include "leading_digits.h"

namespace calc::testing {

inline long double hardware(Extended x) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t sig = x.significand();
    const auto top = static_cast<std::uint16_t>(
        (x.negative() ? 0x8000 : 0) | (x.isZero() ? 0 : x.exponent() + 16383));
    std::memcpy(bytes, &sig, 8);
    std::memcpy(bytes + 8, &top, 2);
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

// false for what the library never yields: non-finite and subnormal values.
inline bool library(long double v, Extended& x) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &v, sizeof v);
    std::uint64_t sig;
    std::uint16_t top;
    std::memcpy(&sig, bytes, 8);
    std::memcpy(&top, bytes + 8, 2);
    const bool negative = (top & 0x8000) != 0;
    const int biased = top & 0x7fff;
    if (biased == 0 && sig == 0) {
        x = Extended(negative, 0, 0);
        return true;
    }
    if (biased == 0 || biased == 0x7fff || !(sig >> 63)) return false;
    x = Extended(negative, biased - 16383, sig);
    return true;
}

// One x87 operation; volatile keeps the compiler from folding or fusing it.
inline long double hardwareOperation(char op, long double a, long double b) {
    volatile long double x = a, y = b;
    switch (op) {
    case '+':
        return x + y;
    case '-':
        return x - y;
    case '*':
        return x * y;
    default:
        return x / y;
    }
}

// 10^n nearest in the 80-bit format: glibc's strtold rounds correctly.
inline long double hardwarePower(int n) {
    static const std::vector<long double> powers = [] {
        std::vector<long double> p;
        for (int i = 0; i <= detail::kLargestPowerOfTen; ++i) {
            p.push_back(std::strtold(("1e" + std::to_string(i)).c_str(), nullptr));
        }
        return p;
    }();
    return powers[static_cast<std::size_t>(n)];
}

// |v| x 10^k in one x87 operation, rounded to an integer (to nearest).
inline std::uint64_t hardwareScaled(double v, int k) {
    const long double m = std::fabs(static_cast<long double>(v));
    volatile long double scaled = k >= 0 ? m * hardwarePower(k) : m / hardwarePower(-k);
    return static_cast<std::uint64_t>(std::llrintl(scaled));
}

// The formats' 18 digits the x87 way: the decimal exponent is the value's
// own, 10^(e-1) <= |v| < 10^e, unless the scaling rounds up to 10^18; then
// it is e + 1. Just below a power of ten both e and e + 1 can give 18
// digits, and the lower one is the value's.
inline detail::LeadingDigits hardwareLeadingDigits(double v) {
    if (v == 0) return {};
    auto valid = [](std::uint64_t n) { return n >= 100000000000000000u && n < 1000000000000000000u; };
    int e = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<long double>(v))))) + 1;
    std::uint64_t n = hardwareScaled(v, 18 - e);
    for (int step = 0; step < 4 && !valid(n); ++step) {
        e += n >= 1000000000000000000u ? 1 : -1;
        n = hardwareScaled(v, 18 - e);
    }
    while (valid(hardwareScaled(v, 18 - (e - 1)))) {
        --e;
        n = hardwareScaled(v, 18 - e);
    }
    return {n, e};
}

// The whole calculation on the x87 unit: each step one operation on stored
// binary64 operands, the sum of s kept in the unit until it is stored.
// false where a step divides by zero or leaves the binary64 range.
inline bool hardwareCalculation(double v1, double v2, double L1, double L2, double& t, double& w) {
    const long double kmh = hardware(kKmhPerMs);
    const double gap1 = static_cast<double>(hardwareOperation('/', v1, 2));
    const double gap2 = static_cast<double>(hardwareOperation('/', v2, 2));
    volatile long double sum = static_cast<long double>(L1) + L2;
    sum = sum + gap1;
    sum = sum + gap2;
    const double s = static_cast<double>(sum);
    const double u1 = static_cast<double>(hardwareOperation('/', v1, kmh));
    const double u2 = static_cast<double>(hardwareOperation('/', v2, kmh));
    const double du = static_cast<double>(hardwareOperation('-', u2, u1));
    if (du == 0 || std::isinf(s) || std::isinf(gap1) || std::isinf(gap2)) return false;
    t = static_cast<double>(hardwareOperation('/', s, du));
    w = static_cast<double>(hardwareOperation('*', t, u2));
    return !std::isinf(t) && !std::isinf(w);
}

}  // namespace calc::testing

#endif
