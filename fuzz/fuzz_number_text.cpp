// libFuzzer target for the number texts and the overtaking calculation.
//
// Input layout (any bytes are a valid input):
//   [0xFF env0 env1 n sep[n] count pattern[count]]  texts
// The optional control block starts with the byte 0xFF, which no UTF-8 text
// holds. env0 and env1 pick the floating-point environment the caller has
// when it calls the library (rounding, x87 precision, raised flags, unmasked
// traps); sep is a separator of n % 5 input bytes, tried besides ",", "."
// "\u066b" and ""; each pattern is 10 bytes, read as an 80-bit extended value
// for store() and its first 8 bytes as a binary64 for the formats, the
// operations and the calculation (NaN, infinities and subnormals included).
// The rest is up to four texts split at '\n', used as v1, v2, L1, L2; missing
// ones keep the window's start values "100", "105", "15", "15".
//
// Every call must return or throw ConversionError / ArithmeticError; any
// other exception, a crash, a sanitizer report or a broken invariant below
// is a finding. Each call runs twice, in the default floating-point
// environment and in the caller's, and must give the same result and leave
// that environment as it found it.
#include <cerrno>
#include <cfenv>
#include <cfloat>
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

#if !defined(__x86_64__) && !defined(__i386__)
#error "the floating-point environment checks read the x87 control word and MXCSR"
#endif
#include <fpu_control.h>
#include <xmmintrin.h>

#include "calc/calc.h"
// The checked operations are internal; they are fuzzed inside a guard, as
// the library calls them.
#include "checked_ops.h"

namespace {

[[noreturn]] void fail(const char* what, int line) {
    std::fprintf(stderr, "fuzz_number_text: invariant broken at line %d: %s\n", line, what);
    std::fflush(stderr);
    __builtin_trap();
}

#define CHECK(condition)                                \
    do {                                                \
        if (!(condition)) fail(#condition, __LINE__);   \
    } while (0)

// ---------------------------------------------------------------------------
// The caller's floating-point environment

constexpr int kAllFlags = FE_ALL_EXCEPT;
constexpr int kRoundings[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
constexpr fpu_control_t kPrecisions[] = {_FPU_EXTENDED, _FPU_DOUBLE, _FPU_SINGLE};

// What a caller may have set up before calling the library.
struct Environment {
    int rounding = FE_TONEAREST;
    int flags = 0;   // sticky flags raised before the call
    int traps = 0;   // exceptions unmasked during the call
    fpu_control_t precision = _FPU_EXTENDED;
};

// A hostile environment for inputs without a control block: directed
// rounding, the x87 unit at double precision (as some runtimes leave it),
// flags already raised and traps on for the faults.
constexpr Environment kHostile{FE_UPWARD, FE_INEXACT | FE_UNDERFLOW,
                               FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW, _FPU_DOUBLE};

Environment environmentFrom(std::uint8_t b0, std::uint8_t b1) {
    Environment e;
    e.rounding = kRoundings[b0 & 3];
    e.precision = kPrecisions[(b0 >> 2) % 3];
    e.flags = 0;
    e.traps = 0;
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

struct Observed {
    int flags;
    int rounding;
    fpu_control_t x87;
    unsigned mxcsr;
    bool operator==(const Observed& o) const {
        return flags == o.flags && rounding == o.rounding && x87 == o.x87 && mxcsr == o.mxcsr;
    }
};

Observed observe() {
    Observed o;
    o.flags = std::fetestexcept(kAllFlags);
    o.rounding = std::fegetround();
    _FPU_GETCW(o.x87);
    // MXCSR: the control bits and the standard flags (fetestexcept has
    // those already). The denormal-operand flag is left out: any comparison
    // with a subnormal double sets it, and C does not count it as one of the
    // floating-point exceptions.
    constexpr unsigned kDenormalFlag = 0x0002;
    o.mxcsr = _mm_getcsr() & ~kDenormalFlag;
    return o;
}

void install(const Environment& e) {
    std::fesetenv(FE_DFL_ENV);
    std::feraiseexcept(e.flags);
    std::fesetround(e.rounding);
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = (cw & ~static_cast<fpu_control_t>(_FPU_EXTENDED)) | e.precision;
    _FPU_SETCW(cw);
    feenableexcept(e.traps);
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

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Only the 80 bits of the extended format; the rest of a long double is padding.
bool same(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }
bool same(const std::string& a, const std::string& b) { return a == b; }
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
// so that the checks here compute normally.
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
                     before.flags, after.flags, before.rounding, after.rounding,
                     static_cast<unsigned>(before.x87), static_cast<unsigned>(after.x87),
                     before.mxcsr, after.mxcsr);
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

// ---------------------------------------------------------------------------
// Checks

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

std::string_view effective(std::string_view separator) {
    return separator.empty() ? std::string_view(".") : separator;
}

// A separator that cannot be mistaken for any other part of a number text,
// so that the formats read back unambiguously.
bool isPlain(std::string_view separator) {
    for (const char c : effective(separator)) {
        if ((c >= '0' && c <= '9') || c == 'E' || c == 'e' || c == ' ' || c == '+' || c == '-')
            return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of an accepted text, read independently by strtold in the C
// locale: sign, digits, separator replaced by '.', and the exponent part as
// written (strtold, too, reads "1E" and "1E+" as 1). Returns false when there
// is nothing to compare with (no digit at all).
bool referenceValue(std::string_view text, std::string_view separator, long double& value,
                    bool& outOfRange) {
    separator = effective(separator);
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string normal;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) { normal += text[i++]; digits = true; }
    if (text.substr(i, separator.size()) == separator) {
        normal += '.';
        i += separator.size();
        while (i < text.size() && isDigit(text[i])) { normal += text[i++]; digits = true; }
    }
    if (!digits) return false;
    while (i < text.size() && text[i] != ' ') normal += text[i++];
    errno = 0;
    char* end = nullptr;
    value = std::strtold(normal.c_str(), &end);
    outOfRange = errno == ERANGE;
    return true;
}

char firstNonBlank(std::string_view text) {
    for (const char c : text)
        if (c != ' ') return c;
    return '\0';
}

bool hasNonZeroDigit(std::string_view text) {
    for (const char c : text)
        if (c >= '1' && c <= '9') return true;
    return false;
}

void checkFormats(double x, std::string_view separator);

// parseNumber and store of one text.
Result<double> checkNumber(std::string_view text, std::string_view separator) {
    const auto parsed = call([&] { return calc::parseNumber(text, separator); });
    CHECK(parsed.kind != Kind::Arithmetic);
    checkErrorMessage(parsed, text);
    if (parsed.kind != Kind::Value) {
        Result<double> r;
        r.kind = parsed.kind;
        r.message = parsed.message;
        r.text = parsed.text;
        r.fault = parsed.fault;
        return r;
    }

    const long double v = parsed.value;
    CHECK(std::isfinite(v));
    // The sign is the text's, also for zeros and values that vanish.
    CHECK(static_cast<bool>(std::signbit(v)) == (firstNonBlank(text) == '-'));

    long double reference = 0;
    bool outOfRange = false;
    if (referenceValue(text, separator, reference, outOfRange)) {
        if (!outOfRange) {
            CHECK(same(v, reference));
        } else {
            // Beyond the extended range parseNumber must refuse; below it
            // (extended subnormals and less) the text reads as a zero or
            // as the subnormal.
            CHECK(!std::isinf(reference));
            CHECK(v == 0 || same(v, reference));
        }
    } else {
        CHECK(v == 0);
    }

    const auto stored = call([&] { calc::FloatEnvironmentGuard guard; return calc::store(v); });
    CHECK(stored.kind != Kind::Conversion);
    checkErrorMessage(stored, text);
    if (stored.kind == Kind::Arithmetic) {
        CHECK(stored.fault == calc::FloatFault::Overflow);
        CHECK(std::fabs(v) > DBL_MAX);
    } else {
        const double d = stored.value;
        CHECK(std::isfinite(d));
        // One of the two binary64 neighbours of v.
        CHECK(std::nextafter(d, -INFINITY) < v || d == v);
        CHECK(v < std::nextafter(d, INFINITY) || d == v);
        checkFormats(d, separator);
    }
    return stored;
}

// store() of an arbitrary 80-bit pattern (unnormals and pseudo-NaNs too).
void checkStoreBits(const std::uint8_t* bytes) {
    long double v = 0;
    std::memcpy(&v, bytes, 10);
    const auto stored = call([&] { calc::FloatEnvironmentGuard guard; return calc::store(v); });
    CHECK(stored.kind != Kind::Conversion);
    checkErrorMessage(stored, "");
    if (stored.kind == Kind::Value) CHECK(std::isfinite(stored.value));
}

// The single operations on two binary64 operands.
void checkOperations(double a, double b) {
    const bool finite = std::isfinite(a) && std::isfinite(b);
    const auto checkResult = [&](const Result<double>& r) {
        CHECK(r.kind != Kind::Conversion);
        checkErrorMessage(r, "");
        if (r.kind == Kind::Value) CHECK(std::isfinite(r.value));
        // Finite operands never meet an invalid operation.
        if (finite && r.kind == Kind::Arithmetic) CHECK(r.fault == calc::FloatFault::Overflow);
    };
    checkResult(call([&] { calc::FloatEnvironmentGuard guard; return calc::difference(a, b); }));
    checkResult(call([&] { calc::FloatEnvironmentGuard guard; return calc::product(a, b); }));
    // Widened here: converting a signalling NaN raises the invalid flag,
    // and that would be the caller's doing, not the library's.
    const calc::Extended dividend = a;
    const calc::Extended divisor = b;
    const auto q = call([&] { calc::FloatEnvironmentGuard guard; return calc::quotient(dividend, divisor); });
    CHECK(q.kind != Kind::Conversion);
    checkErrorMessage(q, "");
    if (q.kind == Kind::Value) CHECK(std::isfinite(q.value));
    if (b == 0) {
        CHECK(q.kind == Kind::Arithmetic);
        CHECK(q.fault == (a == 0 || std::isnan(a) ? calc::FloatFault::InvalidOperation
                                                  : calc::FloatFault::DivisionByZero));
    } else if (finite && q.kind == Kind::Arithmetic) {
        CHECK(q.fault == calc::FloatFault::Overflow);
    }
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
    const auto general = call([&] { return calc::formatGeneral(x, separator); });
    const auto fixed = call([&] { return calc::formatFixed2(x, separator); });
    CHECK(general.kind == Kind::Value && fixed.kind == Kind::Value);
    if (!std::isfinite(x) || !isPlain(separator)) return;
    const std::string& g = general.value;
    const std::string& f = fixed.value;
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
        const auto parsed = call([&] { return calc::parseNumber(text, separator); });
        CHECK(parsed.kind == Kind::Value);
        const auto stored = call([&] { calc::FloatEnvironmentGuard guard; return calc::store(parsed.value); });
        if (stored.kind == Kind::Arithmetic) {
            // 15 digits of DBL_MAX round up beyond it.
            CHECK(stored.fault == calc::FloatFault::Overflow);
            CHECK(std::fabs(x) >= 1.79769313486231e308);
            continue;
        }
        const double y = stored.value;
        const auto again = call([&] {
            return fixedFormat ? calc::formatFixed2(y, separator)
                               : calc::formatGeneral(y, separator);
        });
        CHECK(again.value == text);
        if (fixedFormat && !isScientific(f)) {
            CHECK(std::fabs(y - x) <= 0.005000001 + 1e-14 * std::fabs(x));
        } else {
            CHECK(std::fabs(y - x) <= 1e-14 * std::fabs(x));
        }
    }
}

void checkCalculation(calc::OvertakingInput input, std::string_view separator) {
    const calc::OvertakingInput given = input;
    const auto ordered = call([&] {
        calc::OvertakingInput copy = given;
        calc::VehicleOrder order = calc::orderVehicles(copy, separator);
        return std::pair{copy, order};
    });
    CHECK(ordered.kind == Kind::Value);
    const calc::OvertakingInput after = ordered.value.first;
    const calc::VehicleOrder& order = ordered.value.second;
    CHECK(order.exchanged == (given.v1 > given.v2));
    if (order.exchanged) {
        CHECK(same(after, calc::OvertakingInput{given.v2, given.v1, given.L2, given.L1}));
        const double fields[4] = {after.v1, after.v2, after.L1, after.L2};
        for (int i = 0; i < 4; ++i) {
            const auto text = call([&] { return calc::formatGeneral(fields[i], separator); });
            CHECK(order.texts[i] == text.value);
        }
    } else {
        CHECK(same(after, given));
        for (const auto& text : order.texts) CHECK(text.empty());
    }
    CHECK(!(after.v1 > after.v2));

    const auto outcome = call([&] { return calc::computeOvertaking(after); });
    CHECK(outcome.kind != Kind::Conversion);
    checkErrorMessage(outcome, "");
    if (outcome.kind != Kind::Value) return;
    const calc::OvertakingOutcome& o = outcome.value;
    if (after.v1 == after.v2) {
        CHECK(!o.feasible && o.t == 0 && o.w == 0);
        return;
    }
    CHECK(o.feasible);
    CHECK(after.v1 < after.v2);
    CHECK(std::isfinite(o.t) && std::isfinite(o.w));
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
    CHECK(read.kind == expected.kind && read.message == expected.message &&
          read.text == expected.text);
    if (read.kind == Kind::Arithmetic) CHECK(read.fault == expected.fault);
    if (read.kind == Kind::Value) {
        CHECK(same(read.value, expected.value));
        checkCalculation(read.value, separator);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    gCaller = kHostile;
    std::string customSeparator;
    bool haveCustom = false;
    std::vector<double> patterns;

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
                double d = 0;
                std::memcpy(&d, data + at, sizeof d);
                patterns.push_back(d);
                checkStoreBits(data + at);
            }
        }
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
        for (const double d : patterns) checkFormats(d, separator);
        if (separator == ",") {
            for (const double a : patterns)
                for (const double b : patterns) checkOperations(a, b);
        }
        if (!patterns.empty()) {
            calc::OvertakingInput input{100, 105, 15, 15};
            double* fields[4] = {&input.v1, &input.v2, &input.L1, &input.L2};
            for (std::size_t i = 0; i < patterns.size() && i < 4; ++i) *fields[i] = patterns[i];
            checkCalculation(input, separator);
        }
    }
    return 0;
}
