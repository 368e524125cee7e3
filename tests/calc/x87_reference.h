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
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/extended.h"
#include "calc/overtaking.h"
#include "extended_arith.h"
#include "leading_digits.h"
#include "show_bits.h"

namespace calc::testing {

// The fields of an 80-bit x87 value, from its bytes (little endian): the
// significand with its explicit top bit, then the sign and the biased
// exponent, 0 for zeros and subnormals, 0x7fff for infinities and NaNs.
struct X87Fields {
    bool negative = false;
    int biased = 0;
    std::uint64_t significand = 0;
};

inline constexpr int kX87Bias = 16383;

inline X87Fields fieldsOf(long double v) {
    static_assert(sizeof(long double) >= 10, "the x87 format");
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &v, sizeof v);
    std::uint16_t top;
    X87Fields f;
    std::memcpy(&f.significand, bytes, 8);
    std::memcpy(&top, bytes + 8, 2);
    f.negative = (top & 0x8000) != 0;
    f.biased = top & 0x7fff;
    return f;
}

inline long double hardware(Extended x) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t sig = x.significand();
    const auto top = static_cast<std::uint16_t>(
        (x.negative() ? 0x8000 : 0) | (x.isZero() ? 0 : x.exponent() + kX87Bias));
    std::memcpy(bytes, &sig, 8);
    std::memcpy(bytes + 8, &top, 2);
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

// false for what the library never yields: non-finite and subnormal values.
inline bool library(long double v, Extended& x) {
    const X87Fields f = fieldsOf(v);
    if (f.biased == 0 && f.significand == 0) {
        x = Extended(f.negative, 0, 0);
        return true;
    }
    if (f.biased == 0 || f.biased == 0x7fff || !(f.significand >> 63)) return false;
    x = Extended(f.negative, f.biased - kX87Bias, f.significand);
    return true;
}

// What the reader must make of a decimal text in the C syntax ("-1.5e-3"),
// from glibc's strtold, which rounds it correctly into the x87 format. Both
// round to 64 bits and overflow from the same halfway point on; they differ
// below the smallest normal number, where the x87 format has subnormals of
// fewer bits and the reader reads zero:
//   - an x87 infinity: the reader refuses the text;
//   - an x87 subnormal or zero: the reader reads the zero of its sign;
//   - the smallest normal number: the reader reads it or, for a value within
//     half a subnormal step but more than half a 64-bit step below it, the
//     zero of its sign;
//   - any other value: the reader reads that value.
// Throws std::invalid_argument if strtold does not read the whole text.
struct StrtoldReading {
    bool overflow = false;
    Extended value;
    bool orZero = false;  // the zero of value's sign is right as well
};

inline StrtoldReading strtoldReading(const std::string& decimal) {
    char* end = nullptr;
    const long double v = std::strtold(decimal.c_str(), &end);
    if (*end != '\0') throw std::invalid_argument("not a whole decimal text: " + decimal.substr(0, 80));
    const X87Fields f = fieldsOf(v);
    StrtoldReading r;
    if (f.biased == 0x7fff) {
        r.overflow = true;
    } else if (f.biased == 0) {
        r.value = Extended(f.negative, 0, 0);
    } else {
        r.value = Extended(f.negative, f.biased - kX87Bias, f.significand);
        r.orZero = f.biased == 1 && f.significand == std::uint64_t{1} << 63;
    }
    return r;
}

// Whether the reader's outcome, a value or a refusal for overflow, is the
// one strtold allows.
inline bool agrees(const StrtoldReading& want, bool accepted, Extended got) {
    if (want.overflow) return !accepted;
    return accepted && (got == want.value || (want.orZero && got == Extended(want.value.negative(), 0, 0)));
}

inline std::string describe(const StrtoldReading& r) {
    if (r.overflow) return "overflow";
    return show(r.value) + (r.orZero ? " or zero" : "");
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
