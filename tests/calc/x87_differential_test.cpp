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
#include <functional>
#include <string>
#include <vector>

#include "calc/overtaking.h"
#include "extended_arith.h"
#include "leading_digits.h"
#include "show_bits.h"
#include "test_random.h"
#include "x87_reference.h"

namespace {

using calc::Extended;
using calc::testing::hardware;
using calc::testing::hardwareOperation;
using calc::testing::hardwarePower;
using calc::testing::library;
using calc::testing::Random;
using calc::testing::show;
using calc::detail::bitsOf;
namespace d = calc::detail;

// --------------------------------------------------------- generators

Extended anyExtended(Random& r, int lowExponent, int highExponent) {
    return Extended(r.coin(), r.between(lowExponent, highExponent), r.next() | (std::uint64_t{1} << 63));
}

// A significand with only its top `bits` bits free: sums and products of
// such numbers land exactly on the halfway points.
Extended shortExtended(Random& r, int bits, int lowExponent, int highExponent) {
    const std::uint64_t kept = bits >= 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> bits);
    const std::uint64_t sig = (r.next() | (std::uint64_t{1} << 63)) & kept;
    return Extended(r.coin(), r.between(lowExponent, highExponent), sig);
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

// got against the x87 unit's a op b, which must be a normal number or zero.
void compareWithHardware(const char* what, char op, Extended a, Extended b, Extended got) {
    Extended want;
    const bool representable = library(hardwareOperation(op, hardware(a), hardware(b)), want);
    if (!representable || got != want) {
        report(what, show(a) + " " + show(b), show(got), representable ? show(want) : "not normal");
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
    compareWithHardware(std::string(1, op).c_str(), op, a, b, got);
}

void checkAllOperations(Extended a, Extended b) {
    ++tally.cases;
    for (char op : {'+', '-', '*', '/'}) checkOperation(op, a, b);
    // The same division by a divisor prepared in advance.
    if (!b.isZero()) compareWithHardware("/ by reciprocal", '/', a, b, d::divide(a, d::divisorOf(b)));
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

// The digits both formats start from, for the e the library chose.
void checkLeadingDigits(double v) {
    ++tally.cases;
    if (v == 0) return;
    const d::LeadingDigits got = d::leadingDigitsStepwise(v);
    const std::uint64_t want = calc::testing::hardwareScaled(v, 18 - got.e);
    const bool inRange = want >= 100000000000000000u && want < 1000000000000000000u;
    if (got.digits != want || !inRange) {
        report("leadingDigitsStepwise", std::to_string(bitsOf(v)),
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

void checkCalculation(double v1, double v2, double L1, double L2) {
    ++tally.cases;
    double t = 0, w = 0;
    if (v1 == v2 || !calc::testing::hardwareCalculation(v1, v2, L1, L2, t, w)) return;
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
        checkAllOperations(d::fromDouble(r.finiteDouble()), d::fromDouble(r.finiteDouble()));
        // Same binade or the next: cancellation.
        const Extended a = anyExtended(r, -100, 100);
        checkAllOperations(a, neighbour(r, a));
        // Short significands at any distance: exact ties.
        const int bits = r.between(1, 40);
        const Extended s = shortExtended(r, bits, 0, 0);
        checkAllOperations(s, shortExtended(r, r.between(1, 40), -r.between(0, 130), 0));
        // Extended against binary64, as in the sum of s and the power scaling.
        checkAllOperations(anyExtended(r, -1100, 1100), d::fromDouble(r.finiteDouble()));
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
        checkFromDouble(r.finiteDouble());
        // The formats' 18 digits: any binary64, and the calculation's sizes.
        checkLeadingDigits(r.finiteDouble());
        checkLeadingDigits(static_cast<double>(r.next() % 1000000) / 100);
        // Whole calculations with the window's magnitudes.
        checkCalculation(static_cast<double>(r.between(0, 3000)) / 10,
                         static_cast<double>(r.between(0, 3000)) / 10,
                         static_cast<double>(r.between(0, 5000)) / 100,
                         static_cast<double>(r.between(0, 5000)) / 100);
        checkCalculation(r.finiteDouble(), r.finiteDouble(), r.finiteDouble(), r.finiteDouble());
    }
    std::printf("%" PRIu64 " cases, %" PRIu64 " mismatches\n", tally.cases, tally.mismatches);
    return tally.mismatches ? 1 : 0;
}
