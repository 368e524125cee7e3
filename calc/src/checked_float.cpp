#include "calc/checked_float.h"

#include <cmath>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace calc {
namespace {

const char* messageOf(FloatFault fault) {
    switch (fault) {
    case FloatFault::DivisionByZero:
        return "Gleitkommadivision durch Null";
    case FloatFault::Overflow:
        return "Gleitkommaüberlauf";
    case FloatFault::InvalidOperation:
        return "Ungültige Gleitkommaoperation";
    }
    return "Ungültige Gleitkommaoperation";
}

}  // namespace

ArithmeticError::ArithmeticError(FloatFault fault)
    : std::runtime_error(messageOf(fault)), fault_(fault) {}

double store(Extended value) {
    if (std::isnan(value)) {
        throw ArithmeticError(FloatFault::InvalidOperation);
    }
    // The conversion rounds to nearest; a finite value at or above
    // DBL_MAX + ulp/2 becomes an infinity, which is exactly the binary64
    // overflow of a trapping store.
    const double stored = static_cast<double>(value);
    if (std::isinf(stored)) {
        throw ArithmeticError(FloatFault::Overflow);
    }
    return stored;
}

// Sums, differences and products of two binary64 numbers stay far inside the
// extended range (at most 2^2048 against 2^16384), so the only overflow these
// operations can meet is the store.
double difference(double a, double b) {
    return store(static_cast<Extended>(a) - b);
}

double product(double a, double b) {
    return store(static_cast<Extended>(a) * b);
}

double quotient(Extended dividend, Extended divisor) {
    if (divisor == 0) {
        const bool indeterminate = dividend == 0 || std::isnan(dividend);
        throw ArithmeticError(indeterminate ? FloatFault::InvalidOperation
                                            : FloatFault::DivisionByZero);
    }
    return store(dividend / divisor);
}

FloatEnvironmentGuard::FloatEnvironmentGuard() noexcept {
    std::feholdexcept(&saved_);
    std::fesetround(FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
    // The x87 unit rounds every result to the precision set in its control
    // word; the numeric model needs the full 64-bit significand.
    // (_FPU_EXTENDED sets both precision-control bits.)
    fpu_control_t cw;
    _FPU_GETCW(cw);
    if ((cw & _FPU_EXTENDED) != _FPU_EXTENDED) {
        cw |= _FPU_EXTENDED;
        _FPU_SETCW(cw);
    }
#endif
}

FloatEnvironmentGuard::~FloatEnvironmentGuard() {
    std::fesetenv(&saved_);
}

}  // namespace calc
