// libFuzzer target for the number texts, the extended arithmetic and the
// overtaking calculation.
//
// Input layout (any bytes are a valid input):
//   [0xFF env0 env1 n sep[n] count pattern[count]]  texts
// The optional control block starts with the byte 0xFF, which no UTF-8 text
// holds. env0 and env1 pick the floating-point environment the caller has
// when it calls the library (rounding, x87 precision, raised flags, unmasked
// traps); sep is a separator of n % 5 input bytes, tried besides ",", "."
// "\u066b" and ""; each pattern is 10 bytes laid out as an 80-bit x87 value
// (significand, then sign and biased exponent, little endian). It is read
// twice:
//   - as an extended operand: a zero significand is a zero of the sign,
//     otherwise the significand's top bit is set and the exponent folded
//     into [-8190, 8190], so that sums, products and quotients of two
//     patterns stay in the normal extended range;
//   - its first 8 bytes as a binary64 for the formats, the checked
//     operations and the calculation (NaN, infinities and subnormals too).
// The rest is up to four texts split at '\n', used as v1, v2, L1, L2; missing
// ones keep the window's start values "100", "105", "15", "15".
//
// Every call must return or throw ConversionError / ArithmeticError; any
// other exception, a crash, a sanitizer report or a broken invariant below
// is a finding. Each call runs twice, in the default floating-point
// environment and in the caller's, and must give the same result and leave
// that environment as it found it. On x86 Linux the x87 unit is a second
// opinion: every extended operation, store, rounding to an integer, the 18
// leading digits, the whole calculation and the value of every accepted text
// (glibc's strtold) must be the x87 result bit for bit.
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/calc.h"
// The extended operations and the checked ones are internal; they are
// fuzzed directly, as the library calls them.
#include "checked_ops.h"
#include "extended_arith.h"
#include "float_environment.h"
#include "leading_digits.h"
#include "x87_reference.h"

namespace {

using calc::Extended;
namespace d = calc::detail;

[[noreturn]] void fail(const char* what, int line) {
    std::fprintf(stderr, "fuzz_number_text: invariant broken at line %d: %s\n", line, what);
    std::fflush(stderr);
    __builtin_trap();
}

#define CHECK(condition)                                \
    do {                                                \
        if (!(condition)) fail(#condition, __LINE__);   \
    } while (0)

// A mismatch with the x87 unit, with the operands and both results.
#define CHECK_SAME_AS_X87(condition, operands, got, want)                    \
    do {                                                                     \
        if (!(condition)) {                                                  \
            std::fprintf(stderr, "operands %s: library %s, x87 %s\n",        \
                         std::string(operands).c_str(), std::string(got).c_str(), \
                         std::string(want).c_str());                         \
            fail(#condition, __LINE__);                                      \
        }                                                                    \
    } while (0)

std::string show(Extended x) {
    char text[48];
    std::snprintf(text, sizeof text, "%c%016" PRIx64 "p%d", x.negative() ? '-' : '+',
                  x.significand(), static_cast<int>(x.exponent()));
    return text;
}

std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

std::string show(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%016" PRIx64 " (%.17g)", bitsOf(v), v);
    return text;
}

// ---------------------------------------------------------------------------
// The caller's floating-point environment

constexpr int kRoundings[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
#ifdef UEBERHOLEN_X87_CONTROL
constexpr fpu_control_t kPrecisions[] = {_FPU_EXTENDED, _FPU_DOUBLE, _FPU_SINGLE};
#endif

// What a caller may have set up before calling the library.
struct Environment {
    int rounding = FE_TONEAREST;
    int flags = 0;       // sticky flags raised before the call
    int traps = 0;       // exceptions unmasked during the call
    int precision = 0;   // index into kPrecisions, x87 only
};

// A hostile environment for inputs without a control block: directed
// rounding, the x87 unit at double precision (as some runtimes leave it),
// flags already raised and traps on for the faults.
constexpr Environment kHostile{FE_UPWARD, FE_INEXACT | FE_UNDERFLOW,
                               FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW, 1};

Environment environmentFrom(std::uint8_t b0, std::uint8_t b1) {
    Environment e;
    e.rounding = kRoundings[b0 & 3];
    e.precision = (b0 >> 2) % 3;
    // Each exception is either raised beforehand or trapped, never both: an
    // unmasked x87 exception that is already pending traps on the next
    // instruction whoever executes it.
    const int exceptions[] = {FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW, FE_UNDERFLOW, FE_INEXACT};
    for (int i = 0; i < 5; ++i) {
        if (b1 & (1 << i)) {
            e.flags |= exceptions[i];
        } else if (b0 & (0x10 << (i % 4))) {
            e.traps |= exceptions[i];
        }
    }
    return e;
}

using Observed = calc::testing::FloatEnvironment;
Observed observe() { return calc::testing::currentFloatEnvironment(); }

void install(const Environment& e) {
    std::fesetenv(FE_DFL_ENV);
    std::feraiseexcept(e.flags);
    std::fesetround(e.rounding);
#ifdef UEBERHOLEN_X87_CONTROL
    calc::testing::setX87Precision(kPrecisions[e.precision]);
#endif
#ifdef __GLIBC__
    feenableexcept(e.traps);
#endif
}

// ---------------------------------------------------------------------------
// One library call and what came of it

enum class Kind { Value, Conversion, Arithmetic };

template <class T>
struct Result {
    Kind kind = Kind::Value;
    T value{};
    std::string message;        // what() of an exception
    std::string text;           // ConversionError::text()
    calc::FloatFault fault{};   // ArithmeticError::fault()
};

bool same(bool a, bool b) { return a == b; }
bool same(std::uint64_t a, std::uint64_t b) { return a == b; }
bool same(double a, double b) { return bitsOf(a) == bitsOf(b); }
bool same(Extended a, Extended b) { return a == b; }
bool same(const std::string& a, const std::string& b) { return a == b; }
bool same(const d::LeadingDigits& a, const d::LeadingDigits& b) {
    return a.digits == b.digits && a.e == b.e;
}
bool same(const calc::OvertakingInput& a, const calc::OvertakingInput& b) {
    return same(a.v1, b.v1) && same(a.v2, b.v2) && same(a.L1, b.L1) && same(a.L2, b.L2);
}
bool same(const calc::OvertakingOutcome& a, const calc::OvertakingOutcome& b) {
    return a.feasible == b.feasible && same(a.t, b.t) && same(a.w, b.w);
}
bool same(const calc::VehicleOrder& a, const calc::VehicleOrder& b) {
    return a.exchanged == b.exchanged && a.texts == b.texts;
}
template <class A, class B>
bool same(const std::pair<A, B>& a, const std::pair<A, B>& b) {
    return same(a.first, b.first) && same(a.second, b.second);
}
template <class T>
bool same(const Result<T>& a, const Result<T>& b) {
    if (a.kind != b.kind || a.message != b.message) return false;
    switch (a.kind) {
    case Kind::Value: return same(a.value, b.value);
    case Kind::Conversion: return a.text == b.text;
    case Kind::Arithmetic: return a.fault == b.fault;
    }
    return false;
}

// Calls f in the environment e and checks that the library left e as it was,
// whether f returned or threw. Afterwards the default environment is back,
// so that the checks and the x87 reference here compute normally.
template <class F>
auto callIn(const Environment& e, F&& f) -> Result<decltype(f())> {
    Result<decltype(f())> r;
    install(e);
    const Observed before = observe();
    try {
        r.value = f();
    } catch (const calc::ConversionError& error) {
        r.kind = Kind::Conversion;
        r.message = error.what();
        r.text = error.text();
    } catch (const calc::ArithmeticError& error) {
        r.kind = Kind::Arithmetic;
        r.message = error.what();
        r.fault = error.fault();
    } catch (const std::exception& error) {
        std::fesetenv(FE_DFL_ENV);
        std::fprintf(stderr, "unexpected exception: %s\n", error.what());
        fail("only ConversionError and ArithmeticError may leave the library", __LINE__);
    } catch (...) {
        std::fesetenv(FE_DFL_ENV);
        fail("only ConversionError and ArithmeticError may leave the library", __LINE__);
    }
    const Observed after = observe();
    std::fesetenv(FE_DFL_ENV);
    if (!(after == before)) {
        std::fprintf(stderr,
                     "floating-point environment before/after: flags %#x/%#x, rounding "
                     "%#x/%#x, x87 control %#x/%#x, mxcsr %#x/%#x\n",
                     before.flags, after.flags, before.rounding, after.rounding, before.x87,
                     after.x87, before.mxcsr, after.mxcsr);
        fail("the library changed the caller's floating-point environment", __LINE__);
    }
    return r;
}

Environment gCaller;  // the caller's environment of the current input

// Runs f once in the default environment and once in the caller's; the
// results must be the same bits, texts and exceptions.
template <class F>
auto call(F&& f) -> Result<decltype(f())> {
    const auto plain = callIn(Environment{}, f);
    const auto caller = callIn(gCaller, f);
    CHECK(same(plain, caller));
    return plain;
}

const char* messageOf(calc::FloatFault fault) {
    switch (fault) {
    case calc::FloatFault::DivisionByZero: return "Gleitkommadivision durch Null";
    case calc::FloatFault::Overflow: return "Gleitkommaüberlauf";
    case calc::FloatFault::InvalidOperation: return "Ungültige Gleitkommaoperation";
    }
    fail("a fault that is none of the three", __LINE__);
}

template <class T>
void checkErrorMessage(const Result<T>& r, std::string_view text) {
    if (r.kind == Kind::Conversion) {
        CHECK(r.text == text);
        // what() is a C string: it ends at the first NUL the text holds.
        std::string expected = "'" + std::string(text) + "' ist kein gültiger Gleitkommawert";
        expected.resize(std::strlen(expected.c_str()));
        CHECK(r.message == expected);
    } else if (r.kind == Kind::Arithmetic) {
        CHECK(r.message == messageOf(r.fault));
    }
}

// A call that never fails: its value, the same in every environment.
template <class F>
auto valueOf(F&& f) -> decltype(f()) {
    const auto r = call(f);
    CHECK(r.kind == Kind::Value);
    return r.value;
}

// ---------------------------------------------------------------------------
// The extended operations and the store, against the x87 unit

#ifdef UEBERHOLEN_X87_REFERENCE
using calc::testing::hardware;
using calc::testing::hardwareOperation;
using calc::testing::library;
#endif

// The pattern exponents' bound: products and quotients of two patterns keep
// exponents within +-16381, inside the x87 unit's normal range, where its
// rounding is the library's unbounded one.
constexpr int kOperandExponent = 8190;

Extended extendedFrom(const std::uint8_t* bytes) {
    std::uint64_t significand;
    std::uint16_t top;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&top, bytes + 8, 2);
    const bool negative = (top & 0x8000) != 0;
    if (significand == 0) return Extended(negative, 0, 0);
    const int exponent = ((top & 0x7fff) - 16383) % (kOperandExponent + 1);
    return Extended(negative, exponent, significand | std::uint64_t{1} << 63);
}

Extended withExponent(Extended x, int exponent) {
    return Extended(x.negative(), exponent, x.significand());
}

void checkOperation(char op, Extended a, Extended b) {
    if (op == '/' && b.isZero()) return;  // the caller's check, not the operation's
    const Extended got = valueOf([&] {
        switch (op) {
        case '+': return d::add(a, b);
        case '-': return d::subtract(a, b);
        case '*': return d::multiply(a, b);
        default: return d::divide(a, b);
        }
    });
    CHECK(got.isZero() || got.significand() >> 63);
#ifdef UEBERHOLEN_X87_REFERENCE
    Extended want;
    const bool normal = library(hardwareOperation(op, hardware(a), hardware(b)), want);
    CHECK_SAME_AS_X87(normal && got == want, show(a) + " " + op + " " + show(b), show(got),
                      normal ? show(want) : "outside the normal range");
#endif
}

// a and b, and b moved next to a (up to 130 places apart, the alignments
// where cancellation and the sticky bit decide).
void checkOperations(Extended a, Extended b) {
    for (const char op : {'+', '-', '*', '/'}) checkOperation(op, a, b);
    const Extended near = withExponent(b, a.exponent() + b.exponent() % 131);
    checkOperation('+', a, near);
    checkOperation('-', a, near);
}

// Returns what store() made of x.
Result<double> checkStore(Extended x) {
    const auto converted = valueOf([&] {
        double stored = 0;
        const bool fits = d::toDouble(x, stored);
        return std::pair{fits, stored};
    });
    const auto stored = call([&] { return d::store(x); });
    checkErrorMessage(stored, "");
    if (converted.first) {
        CHECK(stored.kind == Kind::Value && same(stored.value, converted.second));
        CHECK(!d::isNonFinite(converted.second));
    } else {
        CHECK(stored.kind == Kind::Arithmetic && stored.fault == calc::FloatFault::Overflow);
    }
#ifdef UEBERHOLEN_X87_REFERENCE
    const double want = static_cast<double>(hardware(x));
    const bool wantFits = !std::isinf(want);
    CHECK_SAME_AS_X87(converted.first == wantFits && (!wantFits || same(converted.second, want)),
                      show(x), converted.first ? show(converted.second) : "overflow",
                      wantFits ? show(want) : "overflow");
#endif
    return stored;
}

void checkRoundToInteger(Extended x) {
    const std::uint64_t got = valueOf([&] { return d::roundToInteger(x); });
#ifdef UEBERHOLEN_X87_REFERENCE
    // x < 2^64, and rounding keeps it there: an exponent of 63 is an integer.
    const auto want = static_cast<std::uint64_t>(std::rintl(hardware(x)));
    CHECK_SAME_AS_X87(got == want, show(x), std::to_string(got), std::to_string(want));
#else
    (void)got;
#endif
}

// A pattern's value also as a store near binary64's edges (the overflow
// threshold, the subnormals) and as a rounding to an integer, its
// significand kept: the bits there decide the rounding.
void checkPattern(Extended x) {
    const int spread = x.exponent() < 0 ? -x.exponent() : x.exponent();
    checkStore(x);
    checkStore(withExponent(x, 1022 + spread % 3));
    checkStore(withExponent(x, -1011 - spread % 70));
    checkRoundToInteger(d::magnitude(withExponent(x, spread % 66 - 2)));
}

// ---------------------------------------------------------------------------
// The checked operations on binary64 operands

bool isNaN(double v) { return d::isNaN(v); }
bool isInfinity(double v) { return d::isNonFinite(v) && !d::isNaN(v); }
bool isZero(double v) { return (bitsOf(v) & ~d::kSignBit) == 0; }

// The fault that non-finite operands must raise: InvalidOperation for NaNs,
// Overflow for infinities; with both, either may come first.
bool faultFitsOperands(calc::FloatFault fault, double a, double b) {
    const bool nan = isNaN(a) || isNaN(b);
    const bool infinity = isInfinity(a) || isInfinity(b);
    if (nan && !infinity) return fault == calc::FloatFault::InvalidOperation;
    if (infinity && !nan) return fault == calc::FloatFault::Overflow;
    return fault != calc::FloatFault::DivisionByZero;
}

// The result of a checked operation on finite operands against the x87
// operation on the same operands, stored.
void compareChecked(const Result<double>& got, char op, double a, double b) {
#ifdef UEBERHOLEN_X87_REFERENCE
    const double want = static_cast<double>(hardwareOperation(op, a, b));
    const std::string operands = show(a) + " " + op + " " + show(b);
    if (std::isinf(want)) {
        CHECK_SAME_AS_X87(got.kind == Kind::Arithmetic && got.fault == calc::FloatFault::Overflow,
                          operands, got.kind == Kind::Value ? show(got.value) : got.message,
                          "overflow");
    } else {
        CHECK_SAME_AS_X87(got.kind == Kind::Value && same(got.value, want), operands,
                          got.kind == Kind::Value ? show(got.value) : got.message, show(want));
    }
#else
    (void)got, (void)op, (void)a, (void)b;
#endif
}

void checkCheckedOperations(double a, double b) {
    const bool finite = !d::isNonFinite(a) && !d::isNonFinite(b);
    const auto checkResult = [&](const Result<double>& r, char op) {
        CHECK(r.kind != Kind::Conversion);
        checkErrorMessage(r, "");
        if (r.kind == Kind::Value) CHECK(!d::isNonFinite(r.value));
        if (!finite) {
            CHECK(r.kind == Kind::Arithmetic && faultFitsOperands(r.fault, a, b));
        } else if (op != '/' || !isZero(b)) {
            compareChecked(r, op, a, b);
        }
    };
    checkResult(call([&] { return d::difference(a, b); }), '-');
    checkResult(call([&] { return d::product(a, b); }), '*');
    const auto q = call([&] {
        const Extended dividend = d::operand(a);
        const Extended divisor = d::operand(b);
        return d::quotient(dividend, divisor);
    });
    checkResult(q, '/');
    if (finite && isZero(b)) {
        CHECK(q.kind == Kind::Arithmetic);
        CHECK(q.fault == (isZero(a) ? calc::FloatFault::InvalidOperation
                                    : calc::FloatFault::DivisionByZero));
    }
}

// ---------------------------------------------------------------------------
// The 18 leading digits and the formats

void checkLeadingDigits(double x) {
    if (d::isNonFinite(x)) return;
    const d::LeadingDigits got = valueOf([&] { return d::leadingDigits(x); });
    if (isZero(x)) {
        CHECK(got.digits == 0 && got.e == 0);
    } else {
        CHECK(got.digits >= 100000000000000000u && got.digits < 1000000000000000000u);
    }
#ifdef UEBERHOLEN_X87_REFERENCE
    // Within a rounding of a power of ten two exponents give 18 digits
    // (1e98: 999999999999999998 for e = 98, 100000000000000000 for e = 99),
    // and both formats print the same from either. The library takes the
    // lower one, the x87 helper the one its log10 estimate meets first; the
    // digits must be the x87 unit's for the library's e.
    if (isZero(x)) return;
    const d::LeadingDigits want = calc::testing::hardwareLeadingDigits(x);
    const std::uint64_t scaled = calc::testing::hardwareScaled(x, 18 - got.e);
    CHECK_SAME_AS_X87(got.digits == scaled && (got.e == want.e || got.e + 1 == want.e), show(x),
                      std::to_string(got.digits) + "e" + std::to_string(got.e),
                      std::to_string(scaled) + "e" + std::to_string(got.e) + ", " +
                          std::to_string(want.digits) + "e" + std::to_string(want.e));
#endif
}

std::string_view effective(std::string_view separator) {
    return separator.empty() ? std::string_view(".") : separator;
}

// A separator that cannot be mistaken for any other part of a number text,
// so that texts read unambiguously.
bool isPlain(std::string_view separator) {
    for (const char c : effective(separator)) {
        if ((c >= '0' && c <= '9') || c == 'E' || c == 'e' || c == ' ' || c == '+' || c == '-')
            return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool hasNonZeroDigit(std::string_view text) {
    for (const char c : text)
        if (c >= '1' && c <= '9') return true;
    return false;
}

bool isFixedShape(std::string_view text, std::string_view separator) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t begin = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == begin || text.substr(i, separator.size()) != separator) return false;
    i += separator.size();
    return text.size() == i + 2 && isDigit(text[i]) && isDigit(text[i + 1]);
}

bool isScientific(std::string_view text) { return text.find('E') != std::string_view::npos; }

void checkFormats(double x, std::string_view separator) {
    const std::string g = valueOf([&] { return calc::formatGeneral(x, separator); });
    const std::string f = valueOf([&] { return calc::formatFixed2(x, separator); });
    if (d::isNonFinite(x)) {
        const char* expected = isNaN(x) ? "NAN" : std::signbit(x) ? "-INF" : "INF";
        CHECK(g == expected && f == expected);
        return;
    }
    checkLeadingDigits(x);
    if (!isPlain(separator)) return;
    const std::string_view sep = effective(separator);

    // Only a value that does not round to zero keeps its sign.
    CHECK(!g.empty() && !f.empty());
    CHECK((g[0] == '-') == (std::signbit(x) && hasNonZeroDigit(g)));
    CHECK((f[0] == '-') == (std::signbit(x) && hasNonZeroDigit(f)));

    // Two decimals, or the general format for the values it cannot hold.
    if (isScientific(f)) {
        CHECK(f == g);
        CHECK(std::fabs(x) >= 9.9999999999999e14);
    } else {
        CHECK(isFixedShape(f, sep));
    }

    // Both texts read back, and the number read prints as the same text.
    for (const bool fixedFormat : {false, true}) {
        const std::string& text = fixedFormat ? f : g;
        const Extended parsed = valueOf([&] { return calc::parseNumber(text, separator); });
        const auto stored = call([&] { return d::store(parsed); });
        if (stored.kind == Kind::Arithmetic) {
            // 15 digits of DBL_MAX round up beyond it.
            CHECK(stored.fault == calc::FloatFault::Overflow);
            CHECK(std::fabs(x) >= 1.79769313486231e308);
            continue;
        }
        const double y = stored.value;
        const std::string again = valueOf([&] {
            return fixedFormat ? calc::formatFixed2(y, separator)
                               : calc::formatGeneral(y, separator);
        });
        CHECK(again == text);
        if (fixedFormat && !isScientific(f)) {
            CHECK(std::fabs(y - x) <= 0.005000001 + 1e-14 * std::fabs(x));
        } else {
            CHECK(std::fabs(y - x) <= 1e-14 * std::fabs(x));
        }
    }
}

// ---------------------------------------------------------------------------
// Number texts

// A text read by the accepted shape, independently of the library:
//   blanks* [+|-] digits [separator digits] [(E|e) [+|-] digits] blanks*
// with a digit or the separator in the mantissa, and exponent digits read
// only while the exponent so far is below 500. normal is the number for
// strtold in the C locale, the separator replaced by '.'.
struct Shape {
    bool valid = false;
    bool negative = false;
    bool anyDigit = false;  // in the mantissa
    std::string normal;
};

Shape shapeOf(std::string_view text, std::string_view separator) {
    separator = effective(separator);
    Shape s;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    const auto digits = [&] {
        const std::size_t begin = i;
        while (i < text.size() && isDigit(text[i])) s.normal += text[i++];
        return i > begin;
    };
    skipBlanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        s.negative = text[i] == '-';
        s.normal += text[i++];
    }
    s.anyDigit = digits();
    bool hasSeparator = false;
    if (text.substr(i, separator.size()) == separator) {
        hasSeparator = true;
        i += separator.size();
        s.normal += '.';
        s.anyDigit = digits() || s.anyDigit;
    }
    if (!s.anyDigit && !hasSeparator) return s;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        std::string exponent = "e";
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
        int value = 0;
        bool any = false;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            if (value >= 500) return s;
            value = value * 10 + (text[i] - '0');
            exponent += text[i];
            any = true;
        }
        if (any) s.normal += exponent;
    }
    skipBlanks();
    s.valid = i == text.size();
    return s;
}

// The value of an accepted text against strtold's, which rounds correctly
// to the x87 format; nothing to compare on other machines.
void compareWithStrtold(const Result<Extended>& parsed, const Shape& shape, bool plain,
                        std::string_view text) {
#ifdef UEBERHOLEN_X87_REFERENCE
    errno = 0;
    char* end = nullptr;
    const long double reference = std::strtold(shape.normal.c_str(), &end);
    CHECK(*end == '\0');
    const std::string got =
        parsed.kind == Kind::Value ? show(parsed.value) : "ConversionError";
    if (std::isinf(reference)) {
        // Beyond the extended range.
        CHECK_SAME_AS_X87(parsed.kind == Kind::Conversion || !plain, std::string(text), got,
                          "overflow");
        return;
    }
    if (parsed.kind != Kind::Value) {
        CHECK_SAME_AS_X87(!plain, std::string(text), got, "a finite value");
        return;
    }
    const Extended zero(shape.negative, 0, 0);
    Extended want;
    if (!library(reference, want)) {
        // Below the normal range: the x87 subnormals read as zeros.
        CHECK_SAME_AS_X87(parsed.value == zero, std::string(text), got, "a subnormal");
        return;
    }
    // Just below the smallest normal number, within half its unit, the x87
    // format's subnormals round up to it where the library's unbounded
    // exponent rounds to a value below the range, hence to zero.
    const bool smallestNormal = want.exponent() == -16382 && want.significand() == std::uint64_t{1} << 63;
    CHECK_SAME_AS_X87(parsed.value == want || (smallestNormal && parsed.value == zero),
                      std::string(text), got, show(want));
#else
    (void)parsed, (void)shape, (void)plain, (void)text;
#endif
}

// parseNumber and store of one text.
Result<double> checkNumber(std::string_view text, std::string_view separator) {
    const auto parsed = call([&] { return calc::parseNumber(text, separator); });
    CHECK(parsed.kind != Kind::Arithmetic);
    checkErrorMessage(parsed, text);

    const Shape shape = shapeOf(text, separator);
    const bool plain = isPlain(separator);
    if (plain) CHECK(shape.valid || parsed.kind == Kind::Conversion);
    if (parsed.kind == Kind::Value) CHECK(shape.valid);
    if (shape.valid) {
        if (!shape.anyDigit) {
            CHECK(parsed.kind == Kind::Value && parsed.value == Extended(shape.negative, 0, 0));
        } else {
            compareWithStrtold(parsed, shape, plain, text);
        }
    }
    if (parsed.kind != Kind::Value) {
        Result<double> r;
        r.kind = parsed.kind;
        r.message = parsed.message;
        r.text = parsed.text;
        return r;
    }

    const Extended v = parsed.value;
    // The sign is the text's, also for zeros and values that vanish.
    CHECK(v.negative() == shape.negative);
    CHECK(v.isZero() || (v.significand() >> 63 && v.exponent() >= -16382 && v.exponent() <= 16383));
    const Result<double> stored = checkStore(v);
    if (stored.kind == Kind::Value) checkFormats(stored.value, separator);
    return stored;
}

// ---------------------------------------------------------------------------
// The calculation

// The library against the x87 unit, step for step, for ordered finite input.
void compareCalculation(const calc::OvertakingInput& in, const Result<calc::OvertakingOutcome>& got) {
#ifdef UEBERHOLEN_X87_REFERENCE
    double t = 0, w = 0;
    const bool fits = calc::testing::hardwareCalculation(in.v1, in.v2, in.L1, in.L2, t, w);
    const std::string operands =
        show(in.v1) + " " + show(in.v2) + " " + show(in.L1) + " " + show(in.L2);
    const std::string result = got.kind == Kind::Value
                                   ? "t=" + show(got.value.t) + " w=" + show(got.value.w)
                                   : got.message;
    CHECK_SAME_AS_X87(fits == (got.kind == Kind::Value) &&
                          (!fits || (same(got.value.t, t) && same(got.value.w, w))),
                      operands, result,
                      fits ? "t=" + show(t) + " w=" + show(w) : "a fault");
#else
    (void)in, (void)got;
#endif
}

void checkCalculation(calc::OvertakingInput input, std::string_view separator) {
    const calc::OvertakingInput given = input;
    const auto ordered = valueOf([&] {
        calc::OvertakingInput copy = given;
        calc::VehicleOrder order = calc::orderVehicles(copy, separator);
        return std::pair{copy, order};
    });
    const calc::OvertakingInput after = ordered.first;
    const calc::VehicleOrder& order = ordered.second;
    CHECK(order.exchanged == (given.v1 > given.v2));
    if (order.exchanged) {
        CHECK(same(after, calc::OvertakingInput{given.v2, given.v1, given.L2, given.L1}));
        const double fields[4] = {after.v1, after.v2, after.L1, after.L2};
        for (int i = 0; i < 4; ++i) {
            CHECK(order.texts[i] == valueOf([&] { return calc::formatGeneral(fields[i], separator); }));
        }
    } else {
        CHECK(same(after, given));
        for (const auto& text : order.texts) CHECK(text.empty());
    }
    CHECK(!(after.v1 > after.v2));

    const auto outcome = call([&] { return calc::computeOvertaking(after); });
    CHECK(outcome.kind != Kind::Conversion);
    checkErrorMessage(outcome, "");
    if (after.v1 == after.v2) {
        CHECK(outcome.kind == Kind::Value);
        CHECK(!outcome.value.feasible && isZero(outcome.value.t) && isZero(outcome.value.w));
        return;
    }
    const double fields[4] = {after.v1, after.v2, after.L1, after.L2};
    bool nan = false, infinity = false;
    for (const double field : fields) {
        nan = nan || isNaN(field);
        infinity = infinity || isInfinity(field);
    }
    if (nan || infinity) {
        CHECK(outcome.kind == Kind::Arithmetic);
        if (nan != infinity) {
            CHECK(outcome.fault == (nan ? calc::FloatFault::InvalidOperation
                                        : calc::FloatFault::Overflow));
        }
        return;
    }
    compareCalculation(after, outcome);
    if (outcome.kind != Kind::Value) return;
    const calc::OvertakingOutcome& o = outcome.value;
    CHECK(o.feasible);
    CHECK(after.v1 < after.v2);
    CHECK(!d::isNonFinite(o.t) && !d::isNonFinite(o.w));
    checkFormats(o.w, separator);
    checkFormats(o.t, separator);
}

void checkReadInput(const std::string_view (&texts)[4], std::string_view separator) {
    // What readInput must come to: the texts one after the other, each read
    // and stored, ending at the first failure.
    Result<calc::OvertakingInput> expected;
    double* fields[4] = {&expected.value.v1, &expected.value.v2, &expected.value.L1,
                         &expected.value.L2};
    for (int i = 0; i < 4; ++i) {
        const Result<double> field = checkNumber(texts[i], separator);
        if (field.kind != Kind::Value) {
            expected.kind = field.kind;
            expected.message = field.message;
            expected.text = field.text;
            expected.fault = field.fault;
            expected.value = {};
            break;
        }
        *fields[i] = field.value;
    }
    const auto read = call([&] {
        return calc::readInput(texts[0], texts[1], texts[2], texts[3], separator);
    });
    CHECK(same(read, expected));
    if (read.kind == Kind::Value) checkCalculation(read.value, separator);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef UEBERHOLEN_X87_REFERENCE
    // The reference needs the x87 unit at 64-bit precision, rounding to
    // nearest: the defaults of Linux on x86, and what FE_DFL_ENV restores.
    std::fesetenv(FE_DFL_ENV);
    volatile long double one = 1, tiny = 0x1p-63L;
    CHECK(one + tiny != one);
    // The powers of ten both formats scale by, once.
    for (int n = 0; n <= d::kLargestPowerOfTen; ++n) {
        Extended want;
        CHECK(library(calc::testing::hardwarePower(n), want));
        const Extended got = valueOf([&] { return d::powerOfTen(n); });
        CHECK_SAME_AS_X87(got == want, "10^" + std::to_string(n), show(got), show(want));
    }
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    gCaller = kHostile;
    std::string customSeparator;
    bool haveCustom = false;
    std::vector<Extended> extendeds;
    std::vector<double> doubles;

    if (size >= 3 && data[0] == 0xFF) {
        gCaller = environmentFrom(data[1], data[2]);
        at = 3;
        if (at < size) {
            const std::size_t length = data[at++] % 5;  // 0: the empty separator
            for (std::size_t i = 0; i < length && at < size; ++i)
                customSeparator += static_cast<char>(data[at++]);
            haveCustom = true;
        }
        if (at < size) {
            const std::size_t count = data[at++] % 5;
            for (std::size_t i = 0; i < count && at + 10 <= size; ++i, at += 10) {
                extendeds.push_back(extendedFrom(data + at));
                double v = 0;
                std::memcpy(&v, data + at, sizeof v);
                doubles.push_back(v);
            }
        }
    }

    for (const Extended a : extendeds) {
        checkPattern(a);
        for (const Extended b : extendeds) checkOperations(a, b);
    }
    for (const double a : doubles) {
        // fromDouble is exact, as the x87 load is.
        if (!d::isNonFinite(a)) {
            const Extended x = valueOf([&] { return d::fromDouble(a); });
            double back = 0;
            CHECK(d::toDouble(x, back) && same(back, a));
#ifdef UEBERHOLEN_X87_REFERENCE
            Extended want;
            CHECK(library(static_cast<long double>(a), want) && want == x);
#endif
        }
        for (const double b : doubles) checkCheckedOperations(a, b);
    }

    const std::string_view rest(reinterpret_cast<const char*>(data) + at, size - at);
    std::string_view texts[4] = {"100", "105", "15", "15"};
    std::size_t begin = 0;
    for (int i = 0; i < 4 && begin <= rest.size(); ++i) {
        const std::size_t end = std::min(rest.find('\n', begin), rest.size());
        texts[i] = rest.substr(begin, end - begin);
        begin = end + 1;
    }

    std::vector<std::string> separators = {",", ".", "\u066b", ""};
    if (haveCustom) separators.push_back(customSeparator);

    for (const std::string& separator : separators) {
        checkReadInput(texts, separator);
        for (const double v : doubles) checkFormats(v, separator);
        if (!doubles.empty()) {
            calc::OvertakingInput input{100, 105, 15, 15};
            double* fields[4] = {&input.v1, &input.v2, &input.L1, &input.L2};
            for (std::size_t i = 0; i < doubles.size() && i < 4; ++i) *fields[i] = doubles[i];
            checkCalculation(input, separator);
        }
    }
    return 0;
}
