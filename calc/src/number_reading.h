// parseNumber without its floating-point environment guard, for callers
// inside the library that hold a guard already.
#pragma once

#include <string_view>

#include "calc/checked_float.h"

namespace calc::detail {

Extended readNumber(std::string_view text, std::string_view separator);

}  // namespace calc::detail
