// Fault-checked floating-point arithmetic.
//
// Every quantity of the calculation is a binary64 number (double). Each
// operation is evaluated at extended precision -- a 64-bit significand, round
// to nearest, ties to even -- and rounded to binary64 when its result is
// stored. That double rounding is part of the numeric model and decides the
// last bit of many results, so the library refuses to build on a platform
// whose long double is not the 64-bit-significand extended format.
//
// Faults never produce an infinity or a NaN and never raise a hardware trap:
// they are detected from the operands and the results, and reported as
// ArithmeticError. Underflow and inexact results are not faults.
//
// Every entry point of the library runs inside a FloatEnvironmentGuard, so
// that after a call, returning or throwing, the caller's floating-point
// environment (sticky flags, rounding mode, precision control, trap masks) is
// exactly as it was.
#pragma once

#include <cfenv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace calc {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "ueberholen computes with the 64-bit-significand extended format "
              "(long double on x86 and x86-64); this platform's long double has "
              "another precision and would print other digits");

// The divisor from km/h to m/s: the extended number nearest to 3.6,
// significand E666666666666666 (hex), 8.7e-20 below 3.6.
inline constexpr Extended kKmhPerMs = 3.6L;

enum class FloatFault {
    DivisionByZero,    // "Gleitkommadivision durch Null"
    Overflow,          // "Gleitkommaüberlauf"
    InvalidOperation,  // "Ungültige Gleitkommaoperation"
};

// A floating-point fault. what() is the German message (UTF-8) of fault().
class ArithmeticError : public std::runtime_error {
public:
    explicit ArithmeticError(FloatFault fault);
    FloatFault fault() const noexcept { return fault_; }

private:
    FloatFault fault_;
};

[[noreturn]] void raise(FloatFault fault);

// Stores an extended value into binary64 (round to nearest, ties to even).
//   store(1e308L * 10) -> throws ArithmeticError(Overflow)
//   store(1e-400L)     -> 0.0 (underflow is not a fault)
// A NaN raises InvalidOperation; an infinity, or a finite value beyond the
// binary64 range, raises Overflow.
inline double store(Extended value) {
    if (std::isnan(value)) raise(FloatFault::InvalidOperation);
    // Rounding to nearest turns a finite value at or above DBL_MAX + ulp/2
    // into an infinity: exactly the binary64 overflow of a trapping store.
    const double stored = static_cast<double>(value);
    if (std::isinf(stored)) raise(FloatFault::Overflow);
    return stored;
}

// One operation on binary64 operands at extended precision, stored with
// store(). quotient() with a zero divisor raises DivisionByZero, or
// InvalidOperation when the dividend is zero (or NaN) too.
//   quotient(1.0, 0.0) -> throws ArithmeticError(DivisionByZero)
//   quotient(0.0, 0.0) -> throws ArithmeticError(InvalidOperation)
// Sums, differences and products of two binary64 numbers stay far inside the
// extended range (at most 2^2048 against 2^16384), so the only overflow these
// operations meet is the store.
inline double difference(double a, double b) { return store(static_cast<Extended>(a) - b); }
inline double product(double a, double b) { return store(static_cast<Extended>(a) * b); }
inline double quotient(Extended dividend, Extended divisor) {
    if (divisor == 0) {
        raise(dividend == 0 || std::isnan(dividend) ? FloatFault::InvalidOperation
                                                    : FloatFault::DivisionByZero);
    }
    return store(dividend / divisor);
}

// Saves the caller's floating-point environment, masks all traps, clears the
// sticky flags and selects round to nearest at extended precision; restores
// the saved environment when it goes out of scope.
class FloatEnvironmentGuard {
public:
    FloatEnvironmentGuard() noexcept;
    ~FloatEnvironmentGuard();
    FloatEnvironmentGuard(const FloatEnvironmentGuard&) = delete;
    FloatEnvironmentGuard& operator=(const FloatEnvironmentGuard&) = delete;

private:
#if defined(__i386__) || defined(__x86_64__)
    unsigned short x87Control_;
    unsigned short x87Status_;
    unsigned int sseControl_;
#else
    std::fenv_t saved_;
#endif
};

}  // namespace calc
