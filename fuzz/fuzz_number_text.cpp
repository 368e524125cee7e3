// libFuzzer target for the number texts and the overtaking calculation.
//
// Input (any bytes are a valid input), read with FuzzedDataProvider, which
// takes integers from the end and strings from the front:
//   [separator] texts ... [environment: 2 bytes] rules (the last byte)
// Bit 0 of the rules says whether the caller's floating-point environment
// is a hostile default or the one the two bytes before the rules give
// (rounding, x87 precision, raised flags, unmasked traps); (rules >> 1) % 5
// picks the separator: ",", ".", "\u066b", "" or the first 1 to 4 bytes,
// (rules >> 4) % 4 + 1 of them. The rest is up to four texts split at '\n',
// used as v1, v2, L1, L2; missing ones keep the window's start values
// "100", "105", "15", "15".
//
// Every call must return or throw ConversionError / ArithmeticError; any
// other exception, a crash, a sanitizer report or a broken invariant below
// is a finding. Each call runs twice, in the default floating-point
// environment and in the caller's, and must give the same result and leave
// that environment as it found it. Each accepted text must be what an
// independent reading of the grammar accepts, and on x86 Linux its value
// glibc's strtold's; every store, the 18 leading digits and the whole
// calculation must be the x87 unit's result bit for bit.
#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include <fuzzer/FuzzedDataProvider.h>

#include "calc/calc.h"
// The store and the leading digits are internal; they are checked as the
// library calls them.
#include "checked_ops.h"
#include "float_environment.h"
#include "leading_digits.h"
#include "show_bits.h"
#include "x87_reference.h"

namespace {

using calc::Extended;
namespace d = calc::detail;
using calc::testing::show;
using d::bitsOf;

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

// The environment where the input gives none, a hostile one: directed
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
    return a.texts == b.texts;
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
// The store, against the x87 unit

#ifdef UEBERHOLEN_X87_REFERENCE
using calc::testing::hardware;
#endif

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

bool isZero(double v) { return (bitsOf(v) & ~d::kSignBit) == 0; }


// ---------------------------------------------------------------------------
// The 18 leading digits and the formats

void checkLeadingDigits(double x) {
    const d::LeadingDigits got = valueOf([&] { return d::leadingDigitsStepwise(x); });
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

// x is finite: a stored text or a result of the calculation.
void checkFormats(double x, std::string_view separator) {
    CHECK(!d::isNonFinite(x));
    const std::string g = valueOf([&] { return calc::formatGeneral(x, separator); });
    const std::string f = valueOf([&] { return calc::formatFixed2(x, separator); });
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

// The value of an accepted text against strtold's; nothing to compare on
// other machines. A separator that is not plain may make the reader refuse
// a text the shape accepts.
void compareWithStrtold(const Result<Extended>& parsed, const Shape& shape, bool plain,
                        std::string_view text) {
#ifdef UEBERHOLEN_X87_REFERENCE
    const calc::testing::StrtoldReading want = calc::testing::strtoldReading(shape.normal);
    const bool accepted = parsed.kind == Kind::Value;
    if (!plain && (!accepted || want.overflow)) return;
    CHECK_SAME_AS_X87(calc::testing::agrees(want, accepted, parsed.value), std::string(text),
                      accepted ? show(parsed.value) : "ConversionError",
                      calc::testing::describe(want));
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

// The input as readInput gives it: finite values.
void checkCalculation(calc::OvertakingInput input, std::string_view separator) {
    const calc::OvertakingInput given = input;
    const auto ordered = valueOf([&] {
        calc::OvertakingInput copy = given;
        calc::VehicleOrder order = calc::orderVehicles(copy, separator);
        return std::pair{copy, order};
    });
    const calc::OvertakingInput after = ordered.first;
    const calc::VehicleOrder& order = ordered.second;
    CHECK(order.exchanged() == (given.v1 > given.v2));
    if (order.exchanged()) {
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
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto rules = input.ConsumeIntegral<std::uint8_t>();
    gCaller = kHostile;
    if (rules & 1) {
        const auto b0 = input.ConsumeIntegral<std::uint8_t>();
        const auto b1 = input.ConsumeIntegral<std::uint8_t>();
        gCaller = environmentFrom(b0, b1);
    }
    static const char* const kSeparators[] = {",", ".", "\u066b", ""};
    const unsigned pick = (rules >> 1) % 5;
    const std::string separator = pick < 4 ? std::string(kSeparators[pick])
                                           : input.ConsumeBytesAsString((rules >> 4) % 4 + 1);

    const std::string rest = input.ConsumeRemainingBytesAsString();
    std::string_view texts[4] = {"100", "105", "15", "15"};
    const std::string_view all(rest);
    std::size_t begin = 0;
    for (int i = 0; i < 4 && begin <= all.size(); ++i) {
        const std::size_t end = std::min(all.find('\n', begin), all.size());
        texts[i] = all.substr(begin, end - begin);
        begin = end + 1;
    }
    checkReadInput(texts, separator);
    return 0;
}
