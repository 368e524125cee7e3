// The ladders of the library. Each operation tries its shortcuts in order
// and falls back to its general path, the plain definition the shortcuts
// are held to; every general path is named ...Stepwise. For each rung:
// the function, where the proof of its agreement with the general path
// stands (each shortcut's conditions are stated there, once), and the test
// table of tests/calc/fast_path_test.cpp that compares the two.
//
// parseNumber (parse_number.cpp)
//   1. scanPlainNumber, plainValue. Proof: plain_number.h.
//      Tests: FastRead (kReadRows, kSeparators).
//   2. parseNumberStepwise. Tests: parse_test.cpp (kAccepted, kRejected),
//      parse_property_test.cpp against MPFR.
//
// readInput, each field (FieldReader::operator(), field_reader.h)
//   1. readDigitsOnly. Proof: beside it. Tests: FastRead, and
//      ReadInputFaults in overtaking_test.cpp (DigitsReaderTakesNoColon).
//   2. readPlainDecimal. Proof: plain_number.h. Tests: FastRead, and
//      ReadInputFaults (PlainReaderTakesNoSlash).
//   3. readStepwise: store(parseNumberStepwise(text)).
//
// formatGeneral (format_number.cpp)
//   1. nonFinite.
//   2. shortDecimal. Proof: beside it. Tests: FastFormat (kFormatRows,
//      ShortDecimalsAtTheirLimits, IntegersAroundEveryPowerOfTen,
//      RandomValuesOfEveryKind).
//   3. formatGeneralStepwise. Tests: format_test.cpp (kGeneral),
//      format_property_test.cpp against MPFR.
//
// formatFixed2 (format_number.cpp)
//   1. nonFinite.
//   2. directHundredths. Proof: beside it. Tests: FastFormat, and
//      format_test.cpp's kFixed2 (HalfHundredthInsideTheMargin...).
//   3. the leading digits rounded once to hundredths. Proof: in
//      formatFixed2. Tests: FastFormat.
//   4. formatFixed2Stepwise. Tests: format_test.cpp (kFixed2),
//      format_property_test.cpp against MPFR.
//
// The leading digits, the first step of both formats' general paths
// (leading_digits.h)
//   1. leadingDigitsInCommonRange. Proof: beside it.
//      Tests: FastLeadingDigits (kLeadingRows, RandomValuesAcrossTheRange).
//   2. leadingDigitsStepwise. Tests: x87_differential_test.cpp.
//
// orderVehicles' four texts (overtaking.cpp)
//   formatGeneralOfFour: formatGeneral's rungs for each of the four values.
//   Tests: OrderVehicles.TextsAreFormatGeneralOfEachValue
//   (overtaking_test.cpp).
//
// computeOvertaking (overtaking.cpp)
//   1. computeDirect. Proof: beside it and exactSum.
//      Tests: FastCompute (kComputeRows, RandomInputsOfEveryKind).
//   2. computeStepwise. Tests: overtaking_test.cpp (ComputeBitExact,
//      ComputeFaults), x87_differential_test.cpp for its operations.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/extended.h"
#include "calc/overtaking.h"

namespace calc::detail {

// parseNumber by scanning the whole grammar, for a non-empty separator.
Extended parseNumberStepwise(std::string_view text, std::string_view separator);

// formatGeneral and formatFixed2 through the 18 leading digits, for a finite
// value and a non-empty separator.
std::string formatGeneralStepwise(double value, std::string_view separator);
std::string formatFixed2Stepwise(double value, std::string_view separator);

// formatGeneral of four values, made in place in the result: the texts an
// exchange writes back.
std::array<std::string, 4> formatGeneralOfFour(double a, double b, double c, double d,
                                               std::string_view separator);

// computeOvertaking one operation after another on extended values, each
// result stored as the numeric model says (checked_ops.h), for every input:
// equal speeds are not feasible, and the faults come in the order of the
// steps.
OvertakingOutcome computeStepwise(const OvertakingInput& input);

}  // namespace calc::detail
