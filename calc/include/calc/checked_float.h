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
// After any call into the library, returning or throwing, the caller's
// floating-point environment (sticky flags, rounding mode, precision control,
// trap masks) is exactly as it was, and the caller's modes never change a
// result.
#pragma once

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

}  // namespace calc
