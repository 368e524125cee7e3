// Number texts: the conversions between the texts a user types or reads and
// the numbers of the calculation.
//
// All texts are UTF-8. The decimal separator is the caller's: any non-empty
// text ("," or "." or a multi-byte one such as "\u066b"), "." when the caller
// has none. No conversion uses a thousands separator, and none keeps state
// between calls or looks at the process locale.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "calc/extended.h"

namespace calc {

// A text that is not a number. what() is
// "'<text>' ist kein gültiger Gleitkommawert", kOpening + text + kClosing,
// with the failing text inserted byte for byte, whatever it holds; text()
// is that text.
class ConversionError : public std::runtime_error {
public:
    static constexpr std::string_view kOpening = "'";
    static constexpr std::string_view kClosing = "' ist kein gültiger Gleitkommawert";

    explicit ConversionError(std::string_view text);
    const std::string& text() const noexcept { return text_; }

private:
    std::string text_;
};

// Reads a number. Accepted, and nothing else:
//   blanks*  [+|-]  mantissa  [exponent]  blanks*
// where blanks are the space character only; the mantissa is digits 0-9,
// optionally followed by the separator and more digits, and holds at least
// one digit or the separator (a lone separator reads as 0); the exponent is
// "E" or "e", an optional sign and digits (no digits read as exponent 0).
// Exponent digits are read only while the exponent read so far is below 500;
// a digit left over after that makes the text invalid.
//
// The value is the decimal value of the text rounded once to the extended
// format (64-bit significand, round to nearest, ties to even), for a text of
// any length: every digit counts. A text of at most 19 significant digits
// and a decimal scale of at most 27 in magnitude is one operation on exact
// operands (digits x 10^scale or digits / 10^-scale); any other text is
// rounded exactly in integers.
//   parseNumber(" +1E2 ", ",")               -> 100
//   parseNumber(",", ",")                    -> 0
//   parseNumber("18446744073709551617", ",") -> 2^64 (a halfway point: ties to even)
//   parseNumber("1E400", ",")                -> 1e400 (beyond binary64: readInput faults)
//   parseNumber("12.5", ",")                 -> throws ConversionError
//   parseNumber("1E5000", ",")               -> throws ConversionError (exponent digits)
//   parseNumber("1E4933", ",")               -> throws ConversionError (extended overflow)
// An empty text, any other shape and a value that rounds beyond the
// extended range (to 2^16384, about 1.19e4932, or more) raise
// ConversionError naming the text. A value that rounds below the normal
// extended range (under 2^-16382, about 3.36e-4932, far below every
// binary64) reads as a zero of its sign.
Extended parseNumber(std::string_view text, std::string_view separator);

// Both formats first take the value's 18 leading significant digits,
// 0.d1...d18 x 10^e with d1 != 0: |x| scaled by 10^(18-e) in one operation
// at extended precision (multiplied by 10^(18-e), or divided by 10^(e-18);
// the power exact up to 10^27, else the extended number nearest to it),
// then rounded to the nearest integer, ties to even. That extra rounding
// can lift a run of nines: formatGeneral(426438.2379956675) is
// "426438,237995668" although the exact value is 426438.23799566749949...
// They keep k digits, k = min(e + decimals, 15); d(k+1) from 5 to 9 rounds
// the kept digits up in magnitude, carrying (all nines become 1 and e grows
// by one), 0 to 4 truncates; k < 0 gives zero. Trailing zeros are dropped
// and a value that rounds to zero loses its sign. An infinity prints as
// "INF" or "-INF" and a NaN as "NAN" (readInput never yields them).

// General format: 15 significant digits, no trailing zeros, scientific
// notation outside 1e-4 <= |x| < 1e15 (after rounding).
//   formatGeneral(100)     -> "100"
//   formatGeneral(4.5)     -> "4,5"
//   formatGeneral(0.0001)  -> "0,0001"
//   formatGeneral(0.00001) -> "1E-5"
//   formatGeneral(1e15)    -> "1E15"
//   formatGeneral(-0.0)    -> "0"
// The exponent has no "+" and no leading zeros.
std::string formatGeneral(double value, std::string_view separator);

// Fixed format with exactly two decimals (decimals = 2 in the rule above),
// digit positions beyond the 15 significant digits kept printing as "0";
// values of 1e15 and more (after rounding) in the general format instead.
//   formatFixed2(2782.4999999999995) -> "2782,50"
//   formatFixed2(0.005)              -> "0,01"
//   formatFixed2(-0.004)             -> "0,00"
//   formatFixed2(1e15)               -> "1E15"
std::string formatFixed2(double value, std::string_view separator);

}  // namespace calc
