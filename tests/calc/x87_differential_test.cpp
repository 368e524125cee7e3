// Every extended operation of the library against the x87 unit, bit for bit.
//
//   calc_x87_differential [N]
//
// runs N operand sets (default 10,000,000) spread over the generators below
// and prints the first mismatches; the exit status is 1 if there was one.
// The x87 unit is the reference here and only here: the library itself
// never uses it.
#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calc/overtaking.h"
#include "extended_arith.h"
#include "leading_digits.h"

namespace {

using calc::Extended;
namespace d = calc::detail;

static_assert(sizeof(long double) >= 10, "the x87 80-bit format");

// ----------------------------------------------------- the x87 format

long double hardware(Extended x) {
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
bool library(long double v, Extended& x) {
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

std::string show(Extended x) {
    char text[64];
    std::snprintf(text, sizeof text, "%c%016" PRIx64 "p%d", x.negative() ? '-' : '+',
                  x.significand(), x.exponent());
    return text;
}

std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double doubleOf(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// --------------------------------------------------------- generators

// xoshiro256**: fast, and the same sequence everywhere for a seed.
class Random {
public:
    explicit Random(std::uint64_t seed) {
        for (auto& s : s_) {
            seed += 0x9e3779b97f4a7c15;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
            z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
            s = z ^ (z >> 31);
        }
    }
    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    int between(int low, int high) {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool coin() { return next() & 1; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

Extended anyExtended(Random& r, int lowExponent, int highExponent) {
    return Extended(r.coin(), r.between(lowExponent, highExponent), r.next() | (std::uint64_t{1} << 63));
}

// A significand with only its top `bits` bits free: sums and products of
// such numbers land exactly on the halfway points.
Extended shortExtended(Random& r, int bits, int lowExponent, int highExponent) {
    const std::uint64_t sig = (r.next() | (std::uint64_t{1} << 63)) & ~(~std::uint64_t{0} >> bits);
    return Extended(r.coin(), r.between(lowExponent, highExponent), sig);
}

double anyFiniteDouble(Random& r) {
    for (;;) {
        const std::uint64_t b = r.next();
        if ((b >> 52 & 0x7ff) != 0x7ff) return doubleOf(b);
    }
}

// A second operand in the binade of the first, or next to it, sharing a
// random number of leading bits: cancellation.
Extended neighbour(Random& r, Extended a) {
    const int shared = r.between(0, 63);
    const std::uint64_t keep = shared ? ~std::uint64_t{0} << (64 - shared) : 0;
    std::uint64_t sig = (a.significand() & keep) | (r.next() & ~keep) | (std::uint64_t{1} << 63);
    return Extended(r.coin(), a.exponent() + r.between(-1, 1), sig);
}

// ----------------------------------------------------------- checking

struct Tally {
    std::uint64_t cases = 0;
    std::uint64_t mismatches = 0;
};

Tally tally;

void report(const char* what, const std::string& operands, const std::string& got,
            const std::string& want) {
    ++tally.mismatches;
    if (tally.mismatches <= 20) {
        std::printf("MISMATCH %s %s: library %s, x87 %s\n", what, operands.c_str(), got.c_str(),
                    want.c_str());
    }
}

using Operation = Extended (*)(Extended, Extended);

long double hardwareOperation(char op, long double a, long double b) {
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

void checkOperation(char op, Extended a, Extended b) {
    if (op == '/' && b.isZero()) return;
    Extended got;
    switch (op) {
    case '+':
        got = d::add(a, b);
        break;
    case '-':
        got = d::subtract(a, b);
        break;
    case '*':
        got = d::multiply(a, b);
        break;
    default:
        got = d::divide(a, b);
        break;
    }
    Extended want;
    if (!library(hardwareOperation(op, hardware(a), hardware(b)), want) || got != want) {
        report(std::string(1, op).c_str(), show(a) + " " + show(b), show(got),
               show(library(hardwareOperation(op, hardware(a), hardware(b)), want) ? want
                                                                                   : Extended()));
    }
}

void checkAllOperations(Extended a, Extended b) {
    ++tally.cases;
    for (char op : {'+', '-', '*', '/'}) checkOperation(op, a, b);
}

void checkStore(Extended x) {
    ++tally.cases;
    double got = 0;
    const bool fits = d::toDouble(x, got);
    const double want = static_cast<double>(hardware(x));
    const bool wantFits = !std::isinf(want);
    if (fits != wantFits || (fits && bitsOf(got) != bitsOf(want))) {
        char g[32], w[32];
        std::snprintf(g, sizeof g, fits ? "%016" PRIx64 : "overflow", bitsOf(got));
        std::snprintf(w, sizeof w, wantFits ? "%016" PRIx64 : "overflow", bitsOf(want));
        report("store", show(x), g, w);
    }
}

void checkRoundToInteger(Extended x) {
    ++tally.cases;
    const std::uint64_t got = d::roundToInteger(x);
    const auto want = static_cast<std::uint64_t>(std::llrintl(hardware(x)));
    if (got != want) report("roundToInteger", show(x), std::to_string(got), std::to_string(want));
}

void checkFromDouble(double v) {
    ++tally.cases;
    Extended want;
    library(static_cast<long double>(v), want);
    const Extended got = d::fromDouble(v);
    if (got != want) report("fromDouble", std::to_string(bitsOf(v)), show(got), show(want));
}

// The digits both formats start from: |v| x 10^(18-e), one x87 operation
// with the nearest extended power of ten (glibc's strtold rounds correctly),
// rounded to an integer.
long double hardwarePower(int n) {
    static std::vector<long double> powers = [] {
        std::vector<long double> p;
        for (int i = 0; i <= d::kLargestPowerOfTen; ++i) {
            p.push_back(std::strtold(("1e" + std::to_string(i)).c_str(), nullptr));
        }
        return p;
    }();
    return powers[static_cast<std::size_t>(n)];
}

void checkLeadingDigits(double v) {
    ++tally.cases;
    if (v == 0) return;
    const d::LeadingDigits got = d::leadingDigits(v);
    const long double m = std::fabs(static_cast<long double>(v));
    const int k = 18 - got.e;
    volatile long double scaled = k >= 0 ? m * hardwarePower(k) : m / hardwarePower(-k);
    const auto want = static_cast<std::uint64_t>(std::llrintl(scaled));
    const bool inRange = want >= 100000000000000000u && want < 1000000000000000000u;
    if (got.digits != want || !inRange) {
        report("leadingDigits", std::to_string(bitsOf(v)),
               std::to_string(got.digits) + "e" + std::to_string(got.e), std::to_string(want));
    }
}

void checkPowers() {
    for (int n = 0; n <= d::kLargestPowerOfTen; ++n) {
        ++tally.cases;
        Extended want;
        library(hardwarePower(n), want);
        if (d::powerOfTen(n) != want) report("powerOfTen", std::to_string(n), show(d::powerOfTen(n)), show(want));
    }
}

// The whole calculation with x87 arithmetic: each step one operation on
// stored binary64 operands, the sum of s kept in the unit until it is stored.
void checkCalculation(double v1, double v2, double L1, double L2) {
    ++tally.cases;
    if (v1 == v2) return;
    const long double kmh = hardware(calc::kKmhPerMs);
    const double gap1 = static_cast<double>(hardwareOperation('/', v1, 2));
    const double gap2 = static_cast<double>(hardwareOperation('/', v2, 2));
    volatile long double sum = static_cast<long double>(L1) + L2;
    sum = sum + gap1;
    sum = sum + gap2;
    const double s = static_cast<double>(sum);
    const double u1 = static_cast<double>(hardwareOperation('/', v1, kmh));
    const double u2 = static_cast<double>(hardwareOperation('/', v2, kmh));
    const double du = static_cast<double>(hardwareOperation('-', u2, u1));
    if (du == 0) return;
    const double t = static_cast<double>(hardwareOperation('/', s, du));
    const double w = static_cast<double>(hardwareOperation('*', t, u2));
    if (std::isinf(t) || std::isinf(w) || std::isinf(s)) return;
    calc::OvertakingOutcome got;
    try {
        got = calc::computeOvertaking({v1, v2, L1, L2});
    } catch (const calc::ArithmeticError& e) {
        got.t = got.w = std::nan("");
    }
    if (bitsOf(got.t) != bitsOf(t) || bitsOf(got.w) != bitsOf(w)) {
        char operands[128], g[64], x[64];
        std::snprintf(operands, sizeof operands, "%.17g %.17g %.17g %.17g", v1, v2, L1, L2);
        std::snprintf(g, sizeof g, "t=%.17g w=%.17g", got.t, got.w);
        std::snprintf(x, sizeof x, "t=%.17g w=%.17g", t, w);
        report("computeOvertaking", operands, g, x);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t total = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
    // The reference needs the x87 unit at 64-bit precision, rounding to
    // nearest: the defaults of Linux on x86.
    volatile long double one = 1, tiny = 0x1p-63L;
    if (one + tiny == one || std::fegetround() != FE_TONEAREST) {
        std::printf("the x87 unit is not at extended precision, round to nearest\n");
        return 1;
    }

    Random r(20261222);
    checkPowers();
    // Sixteen generators share the operand sets; each set of the first
    // five goes through all four operations.
    const std::uint64_t share = total / 16 + 1;
    for (std::uint64_t i = 0; i < share; ++i) {
        // Random extended bit patterns, exponents kept inside the range.
        checkAllOperations(anyExtended(r, -8000, 8000), anyExtended(r, -8000, 8000));
        // Random binary64 bit patterns, the operands of the calculation.
        checkAllOperations(d::fromDouble(anyFiniteDouble(r)), d::fromDouble(anyFiniteDouble(r)));
        // Same binade or the next: cancellation.
        const Extended a = anyExtended(r, -100, 100);
        checkAllOperations(a, neighbour(r, a));
        // Short significands at any distance: exact ties.
        const int bits = r.between(1, 40);
        const Extended s = shortExtended(r, bits, 0, 0);
        checkAllOperations(s, shortExtended(r, r.between(1, 40), -r.between(0, 130), 0));
        // Extended against binary64, as in the sum of s and the power scaling.
        checkAllOperations(anyExtended(r, -1100, 1100), d::fromDouble(anyFiniteDouble(r)));
        // Stores: subnormal range, around the overflow threshold (the
        // significand's low bits near the rounding point), anywhere.
        Extended sub = anyExtended(r, -1080, -1018);
        checkStore(sub);
        checkStore(Extended(r.coin(), r.between(-1078, -1018), (std::uint64_t{1} << 63) | (r.next() & 0xfff) << r.between(0, 52)));
        checkStore(Extended(r.coin(), r.between(1022, 1024), 0xfffffffffffff000 | (r.next() & 0xfff)));
        checkStore(anyExtended(r, -1200, 1200));
        // Rounding to an integer, ties among them.
        checkRoundToInteger(Extended(false, r.between(-2, 62), r.next() | (std::uint64_t{1} << 63)));
        checkRoundToInteger(d::magnitude(shortExtended(r, r.between(1, 64), -1, 62)));
        checkFromDouble(anyFiniteDouble(r));
        // The formats' 18 digits: any binary64, and the calculation's sizes.
        checkLeadingDigits(anyFiniteDouble(r));
        checkLeadingDigits(static_cast<double>(r.next() % 1000000) / 100);
        // Whole calculations with the window's magnitudes.
        checkCalculation(static_cast<double>(r.between(0, 3000)) / 10,
                         static_cast<double>(r.between(0, 3000)) / 10,
                         static_cast<double>(r.between(0, 5000)) / 100,
                         static_cast<double>(r.between(0, 5000)) / 100);
        checkCalculation(anyFiniteDouble(r), anyFiniteDouble(r), anyFiniteDouble(r), anyFiniteDouble(r));
    }
    std::printf("%" PRIu64 " cases, %" PRIu64 " mismatches\n", tally.cases, tally.mismatches);
    return tally.mismatches ? 1 : 0;
}
