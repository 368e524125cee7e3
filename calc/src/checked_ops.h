// The checked operations of the numeric model, for the library's own use.
// They run in the environment they find: call them only while a
// FloatEnvironmentGuard is alive, as every entry point of the library does.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "calc/checked_float.h"

namespace calc {

[[noreturn]] void raise(FloatFault fault);

// Classification by bit pattern, for code that must not raise a flag:
// every comparison, even a quiet one, signals on a signalling NaN.
inline std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kExponentBits = std::uint64_t{0x7ff} << 52;
inline bool isNonFinite(double value) { return (bitsOf(value) & kExponentBits) == kExponentBits; }
inline bool isNaN(double value) {
    return isNonFinite(value) && (bitsOf(value) & ~(kSignBit | kExponentBits)) != 0;
}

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
