// The first step of both formats: a binary64's 18 leading decimal digits.
#pragma once

#include <cstdint>

namespace calc::detail {

// 0.d1...d18 x 10^e with d1 != 0, as both formats take it: |value| scaled by
// 10^(18-e) in one extended operation (multiplied by the power for e <= 18,
// divided by 10^(e-18) above; the power exact up to 10^27, else the extended
// number nearest to it), then rounded to the nearest integer, ties to even.
// That extra rounding can lift a run of nines: the digits of
// 426438.2379956675 are 426438237995667500, not ...7499.
struct LeadingDigits {
    std::uint64_t digits = 0;  // d1...d18 as an integer, 0 for a zero
    int e = 0;
};

// value is finite.
//   leadingDigits(105.0) -> {105000000000000000, 3}
//   leadingDigits(-0.0)  -> {0, 0}
LeadingDigits leadingDigits(double value);

}  // namespace calc::detail
