// The ladders of the library: for each operation its rungs in the order
// they are tried, the condition under which a rung answers, where that
// rung's agreement with the general path is proved, and the table of
// tests/calc/fast_path_test.cpp that compares the two. The last rung of each
// ladder is its general path, the definition the others are held to; its
// functions are declared here, for those tests.
//
// parseNumber (parse_number.cpp)
//   1. plain text: [+|-] digits [separator digits], 19 digits at most, a
//      one-byte separator that is no blank, sign, digit or exponent letter.
//      Proof: plain_number.h (the general reader's one-operation case).
//      Tests: FastRead (kReadRows, every separator of kSeparators).
//   2. parseNumberGeneral: the whole grammar scanned (scanNumber), then
//      convert's own rungs: the one operation for at most 19 digits and a
//      scale of at most 27; the same after trailing zeros are dropped; the
//      exact rounding in integers (correctlyRounded) for anything else.
//      Tests: parse_test.cpp, parse_property_test.cpp against MPFR.
//
// readInput, each field (FieldReader::operator(), field_reader.h)
//   1. digits only, non-zero, 19 at most: the integer, stored once.
//      Proof: field_reader.h (readDigitsOnly). Tests: FastRead, whose
//      expectSameRead compares parseStored with the store of the general
//      reader; ReadInputFaults.DigitsReaderTakesNoColon.
//   2. plain text, as parseNumber's rung 1, stored.
//      Proof: field_reader.h (readPlainDecimal). Tests: FastRead.
//   3. store(parseNumberGeneral(text)).
//
// formatGeneral (format_number.cpp)
//   1. a non-finite value: "INF", "-INF", "NAN".
//   2. shortDecimal: at most 15 significant digits, 2^-10 <= |x| < 10^15;
//      the exact decimal. Proof: beside shortDecimal.
//      Tests: FastFormat (kFormatRows), ShortDecimalsAtTheirLimits,
//      IntegersAroundEveryPowerOfTen, RandomValuesOfEveryKind.
//   3. formatGeneralByDigits: the 18 leading digits rounded to 15.
//
// formatFixed2 (format_number.cpp)
//   1. a non-finite value, as above.
//   2. directHundredths: 2^-1022 <= |x| < 2^43 and the fraction of x x 100
//      not within 2^-10 of one half; the hundredths from the exact x x 100.
//      Proof: beside directHundredths. Tests: FastFormat (kFormatRows), and
//      FormatFixed2's HalfHundredthInsideTheMargin rows (format_test.cpp),
//      which pin the margin.
//   3. the leading digits (rungs of leadingDigits below) rounded once to
//      hundredths, for e <= 13.
//   4. formatFixed2ByDigits: the leading digits rounded to e + 2 digits.
//
// leadingDigits, the first step of both formats' general paths
// (leading_digits.h)
//   1. leadingDigitsInCommonRange: 2^-30 <= |x| < 2^46 and the estimated
//      decimal exponent right; one multiplication by an exact power.
//      Proof: beside it. Tests: FastLeadingDigits (kLeadingRows).
//   2. leadingDigits: the estimate corrected, any power.
//
// orderVehicles' four texts (overtaking.cpp)
//   formatGeneralOfFour: formatGeneral's rungs for each of four values,
//   the separator's test made once. Tests: OrderVehicles in
//   overtaking_test.cpp.
//
// computeOvertaking (overtaking.cpp)
//   1. computeDirect: operands in [2^-400, 2^401), none zero; the terms of s
//      and of du within 8 binary orders, their sums not zero; t and w
//      normal. Each step's double rounding on integers. Proof: beside
//      computeDirect and its exactSum.
//      Tests: FastCompute (kComputeRows, RandomInputsOfEveryKind) against
//      the steps one by one.
//   2. equal speeds: not feasible.
//   3. computeStepwise: each operation on Extended values, then rounded()
//      (checked_ops.h), which is the store.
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
