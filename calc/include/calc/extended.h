// The numeric model and its faults.
//
// Every quantity of the calculation is a binary64 number (double). Each
// operation is evaluated at extended precision -- a 64-bit significand, round
// to nearest, ties to even -- and rounded to binary64 when its result is
// stored. That double rounding is part of the model and decides the last bit
// of many results.
//
// The extended arithmetic is done in integers, the same on every processor
// and compiler: nothing in the library reads or writes the floating-point
// environment, so the caller's flags, rounding mode and trap masks are never
// touched and never change a result.
//
// Faults never produce an infinity or a NaN: they are detected from the
// operands and the results, and reported as ArithmeticError. Underflow and
// inexact results are not faults.
#pragma once

#include <cassert>
#include <cstdint>
#include <stdexcept>

namespace calc {

// A number in the extended format: (-1)^negative x significand x
// 2^(exponent - 63), the significand's top bit set, so that 1 <= |x| / 2^exponent < 2.
// A zero has significand 0 and exponent 0 and keeps its sign. The fields are
// those of the 80-bit x87 format without its exponent bias; the library's
// values lie in its normal range, -16382 <= exponent <= 16383.
//   Extended(false, 1, 0xE666666666666666) is the extended number nearest to 3.6
//   Extended(true, 0, 0) is -0
class Extended {
public:
    constexpr Extended() = default;
    constexpr Extended(bool negative, std::int32_t exponent, std::uint64_t significand)
        : significand_(significand), exponent_(significand ? exponent : 0), negative_(negative) {
        assert(significand == 0 || (significand >> 63) != 0);
    }

    constexpr bool negative() const { return negative_; }
    constexpr std::int32_t exponent() const { return exponent_; }
    constexpr std::uint64_t significand() const { return significand_; }
    constexpr bool isZero() const { return significand_ == 0; }

    // The same bits: -0 and +0 differ.
    friend constexpr bool operator==(Extended a, Extended b) {
        return a.significand_ == b.significand_ && a.exponent_ == b.exponent_ && a.negative_ == b.negative_;
    }
    friend constexpr bool operator!=(Extended a, Extended b) { return !(a == b); }

private:
    std::uint64_t significand_ = 0;
    std::int32_t exponent_ = 0;
    bool negative_ = false;
};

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
