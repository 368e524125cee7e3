// The overtaking calculation: vehicle 2 overtakes vehicle 1 while both keep
// their safety distance, half the speed figure read as metres.
//
// A window calls, in this order: readInput on the four field texts,
// orderVehicles (writing its texts back when it exchanged), computeOvertaking,
// and for a feasible outcome formatFixed2 of w and then of t. Any error ends
// the calculation; nothing is kept between calls.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/extended.h"
#include "calc/number_text.h"

namespace calc {

// The divisor from km/h to m/s: the extended number nearest to 3.6,
// 8.7e-20 below it.
inline constexpr Extended kKmhPerMs{false, 1, 0xE666666666666666};

// Speeds in km/h, lengths in metres. No range is enforced: zero, negative and
// fractional values are used as they are. Vehicle 1 is the slower one once
// orderVehicles has run.
struct OvertakingInput {
    double v1 = 0;
    double v2 = 0;
    double L1 = 0;
    double L2 = 0;
};

// feasible is false when both speeds are equal; t and w are then 0 and mean
// nothing.
struct OvertakingOutcome {
    bool feasible = false;
    double t = 0;  // overtaking time, s
    double w = 0;  // distance covered by vehicle 2 meanwhile, m
};

// What orderVehicles did: after an exchange the texts of v1, v2, L1 and L2
// for the input fields, none of them empty; otherwise four empty texts.
struct VehicleOrder {
    std::array<std::string, 4> texts;

    bool exchanged() const { return !texts[0].empty(); }
};

// Converts the texts in the order v1, v2, L1, L2 with parseNumber, each
// stored into binary64 right after its conversion. The first text that fails
// ends the call, and the texts after it are not looked at:
//   a text parseNumber rejects      -> ConversionError naming that text
//   a value beyond the binary64 range -> ArithmeticError(Overflow)
//   readInput("100", "105", "15", "4,5", ",") -> {100, 105, 15, 4.5}
//   readInput("100", "1E400", "x", "", ",")  -> throws ArithmeticError(Overflow)
OvertakingInput readInput(std::string_view v1, std::string_view v2,
                          std::string_view L1, std::string_view L2,
                          std::string_view separator);

// Makes vehicle 1 the slower one: if v1 > v2 (strictly, as binary64) it
// exchanges the vehicles whole, speed and length together, and returns
// formatGeneral of the new v1, v2, L1 and L2. Otherwise it changes nothing.
//   {105, 100, 15, 20} -> {100, 105, 20, 15}, texts "100" "105" "20" "15"
VehicleOrder orderVehicles(OvertakingInput& input, std::string_view separator);

// For ordered input (v1 <= v2):
//   not feasible when v1 = v2 (as binary64; 0 and -0 are equal), otherwise
//   gap1 = v1 / 2, gap2 = v2 / 2,
//   s = ((L1 + L2) + gap1) + gap2, summed at extended precision, stored once,
//   u1 = v1 / 3.6, u2 = v2 / 3.6, du = u2 - u1,
//   t = s / du, w = t * u2,
// each step one extended operation stored into binary64.
//   {100, 105, 15, 15} -> w = 2782.4999999999995, t = 95.39999999999998
// Raises ArithmeticError: DivisionByZero when the speeds differ but their
// m/s values are the same binary64 number (InvalidOperation if s is 0 too),
// Overflow for a quantity beyond the binary64 range or an infinite field,
// InvalidOperation for a NaN field (readInput never yields either).
OvertakingOutcome computeOvertaking(const OvertakingInput& input);

}  // namespace calc
