// The bits of the library's numbers as texts for failure reports, so that a
// mismatch shows the last bit.
//   show(Extended(false, 0, 0x8000000000000000)) -> "+8000000000000000p0"
//   show(1.0)                                    -> "3ff0000000000000 (1)"
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>

#include "binary64.h"
#include "calc/extended.h"

namespace calc::testing {

inline std::string show(Extended x) {
    char text[48];
    std::snprintf(text, sizeof text, "%c%016" PRIx64 "p%d", x.negative() ? '-' : '+',
                  x.significand(), static_cast<int>(x.exponent()));
    return text;
}

inline std::string show(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%016" PRIx64 " (%.17g)", detail::bitsOf(v), v);
    return text;
}

}  // namespace calc::testing
