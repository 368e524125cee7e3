// A plain number text, the common shape of a typed field:
//   [+|-] digits [separator digits]
// at most 19 digits in all, at least one, nothing else. Its value is the
// general reader's one-operation case: the digits as an integer, exact,
// times 10^-f for f fraction digits, f <= 19 within the exact powers. The
// shortcut of parseNumber and of the field reader alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calc/extended.h"

namespace calc::detail {

// The most decimal digits a 64-bit integer always holds.
inline constexpr std::size_t kExactDigits = 19;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A separator that could also be read as a blank, a sign, a digit or the
// exponent's letter makes the general reader's order of tests decide (with
// " " as separator, " 5" is 5, its blank skipped); such texts go there.
inline bool isPlainSeparator(std::string_view separator) {
    if (separator.size() != 1) return false;
    const char c = separator[0];
    return c != ' ' && c != '+' && c != '-' && c != 'E' && c != 'e' && !isDigit(c);
}

struct PlainNumber {
    bool negative = false;
    std::uint64_t digits = 0;
    std::size_t fraction = 0;
};

// Reads a plain text with a plain one-byte separator; returns false for
// any text that is not plain.
//   scanPlainNumber("-4,5", ',', n) -> true, n = {true, 45, 1}
inline bool scanPlainNumber(std::string_view text, char separator, PlainNumber& number) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }
    // Beyond 19 digits the integer wraps, and the text is not taken.
    std::uint64_t digits = 0;
    const std::size_t integerStart = i;
    for (; i < n && isDigit(text[i]); ++i) digits = digits * 10 + static_cast<unsigned>(text[i] - '0');
    std::size_t count = i - integerStart;
    if (i < n && text[i] == separator) {
        const std::size_t fractionStart = ++i;
        for (; i < n && isDigit(text[i]); ++i) digits = digits * 10 + static_cast<unsigned>(text[i] - '0');
        number.fraction = i - fractionStart;
        count += number.fraction;
    }
    number.digits = digits;
    return i == n && count != 0 && count <= kExactDigits;
}

// The value of a plain number in the extended format, a zero keeping its
// sign; an integer needs no operation at all.
Extended plainValue(const PlainNumber& number);

}  // namespace calc::detail
