// The fault-checked operations of the numeric model: one extended operation
// on binary64 operands, its result stored into binary64. Faults are found
// from the operands and the result, never from the floating-point unit.
#pragma once

#include <cstdint>

#include "binary64.h"
#include "calc/extended.h"
#include "extended_arith.h"

namespace calc::detail {

// Throws ArithmeticError(fault); out of line, as every fault path is.
[[noreturn]] void raise(FloatFault fault);

// a > b and a == b as binary64 comparisons, read from the bits; false for
// a NaN.
inline bool greater(double a, double b) { return !isNaN(a) && !isNaN(b) && orderKey(a) > orderKey(b); }
inline bool equal(double a, double b) { return !isNaN(a) && !isNaN(b) && orderKey(a) == orderKey(b); }

// A binary64 operand of an operation: a NaN raises InvalidOperation and an
// infinity Overflow, the faults that produced them in a trapping unit.
inline Extended operand(double value) {
    if (isNonFinite(value)) raise(isNaN(value) ? FloatFault::InvalidOperation : FloatFault::Overflow);
    return fromDouble(value);
}

// Stores an extended value into binary64 (round to nearest, ties to even).
//   store(10^309) -> throws ArithmeticError(Overflow)
//   store(10^-400) -> 0.0 (underflow is not a fault)
inline double store(Extended value) {
    double stored;
    if (!toDouble(value, stored)) raise(FloatFault::Overflow);
    return stored;
}

// Sums, differences, products and quotients of binary64 numbers stay far
// inside the extended range (at most 2^2048 against 2^16384), so the only
// overflow the calculation meets is the store.

// store(x) kept in the extended format, as the next step takes it as its
// operand.
//   rounded(fromInteger(2^53 + 1)) -> fromDouble(2^53) (a tie, to even)
inline Extended rounded(Extended x) { return fromDouble(store(x)); }

// dividend / divisor, stored: a zero divisor raises DivisionByZero, or
// InvalidOperation when the dividend is zero too.
//   quotient(1.0, 0.0) -> throws ArithmeticError(DivisionByZero)
//   quotient(0.0, 0.0) -> throws ArithmeticError(InvalidOperation)
inline Extended quotient(Extended dividend, Extended divisor) {
    if (divisor.isZero()) {
        raise(dividend.isZero() ? FloatFault::InvalidOperation : FloatFault::DivisionByZero);
    }
    return rounded(divide(dividend, divisor));
}

}  // namespace calc::detail
