// Reading a number text straight into binary64, as readInput takes its
// fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "extended_arith.h"
#include "wide_integer.h"

namespace calc::detail {

// The most decimal digits a 64-bit integer always holds.
inline constexpr std::size_t kExactDigits = 19;

// store(parseNumber(text, separator)), with the same faults in the same
// order: ConversionError for a text parseNumber rejects, then
// ArithmeticError(Overflow) for a value beyond the binary64 range. A plain
// integer text of at most 19 digits, exact as an extended number, is
// rounded once, straight to binary64.
//   parseStored("100", ",")  -> 100.0
//   parseStored("4,5", ",")  -> 4.5
//   parseStored("1E400", ",") -> throws ArithmeticError(Overflow)
double parseStored(std::string_view text, std::string_view separator);

// A non-zero integer below 2^64 is exact in the extended format, so storing
// it is its only rounding, and binary64 holds it normal.
inline double storedInteger(bool negative, std::uint64_t integer) {
    const int shift = leadingZeros(integer);
    return normalToDouble(negative, 63 - shift, integer << shift);
}

// parseStored for several fields with one separator, whose tests are made
// once. A text of digits only, the common field, is read inline with
// nothing more than its digits' loop: such a text reads as its integer with
// every separator the plain reader takes (one that is no digit, blank, sign
// or exponent letter).
class FieldReader {
public:
    explicit FieldReader(std::string_view separator);

    double operator()(std::string_view text) const {
        if (plain_ && !text.empty() && text.size() <= kExactDigits) {
            std::uint64_t n = 0;
            bool digits = true;
            for (const char c : text) {
                const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
                if (digit > 9) {
                    digits = false;
                    break;
                }
                n = n * 10 + digit;
            }
            if (digits && n != 0) return storedInteger(false, n);
        }
        return other(text);
    }

private:
    // Any other text.
    double other(std::string_view text) const;

    std::string_view separator_;
    bool plain_;
};

}  // namespace calc::detail
