// The number texts' inner steps, for the library's own callers and for
// white-box tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "calc/checked_float.h"

namespace calc::detail {

// parseNumber without its floating-point environment guard, for callers
// that hold a guard already.
Extended readNumber(std::string_view text, std::string_view separator);

// The 18 leading digits of |value| as both formats take them, and e with
// |value| ~ 0.d1...d18 x 10^e; 0 for a zero. value is finite.
std::uint64_t leadingDigits(double value, int& e);

}  // namespace calc::detail
