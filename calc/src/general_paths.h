// The general conversions behind the shortcuts of parseNumber and the
// formats: each shortcut gives exactly what its general path gives, and
// falls back to it for everything it does not cover. Declared here for the
// tests that compare the two.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/extended.h"

namespace calc::detail {

// parseNumber by scanning the whole grammar, for a non-empty separator.
Extended parseNumberGeneral(std::string_view text, std::string_view separator);

// formatGeneral and formatFixed2 through the 18 leading digits, for a finite
// value and a non-empty separator.
std::string formatGeneralByDigits(double value, std::string_view separator);
std::string formatFixed2ByDigits(double value, std::string_view separator);

// formatGeneral of four values, made in place in the result: the texts an
// exchange writes back.
std::array<std::string, 4> formatGeneralOfFour(double a, double b, double c, double d,
                                               std::string_view separator);

}  // namespace calc::detail
