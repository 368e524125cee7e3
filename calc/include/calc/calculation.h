// One press of "Rechnen": the four field texts in, everything the form shows
// afterwards out. Every edition of the program (the window, the page, their
// tests and the benchmark) takes this one road.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "calc/overtaking.h"

namespace calc {

// What the form shows after "Rechnen".
//   order:   after an exchange the texts to write back into the fields v1,
//            v2, L1 and L2 (see orderVehicles); they stand when the
//            calculation then fails.
//   status:  Result      -> w and t are formatFixed2 of the distance and time
//            NotFeasible -> both speeds are equal; w and t are empty
//            Error       -> failure holds the error raised and error its box
//                           text (errorText of it); w and t are empty
//   failure is empty and error is "" unless the status is Error.
struct Calculation {
    enum class Status { Result, NotFeasible, Error };

    VehicleOrder order;
    Status status = Status::Error;
    std::string w;
    std::string t;
    std::string error;
    std::exception_ptr failure;
};

// readInput, orderVehicles, computeOvertaking, then formatFixed2 of w and of
// t, in this order, with the contracts of each; the first step that raises
// ends the road, and the steps before it keep what they did.
//   calculate("100", "105", "15", "15", ",") -> Result "2782,50", "95,40"
//   calculate("105", "100", "15", "20", ",") -> written back "100" "105"
//                                               "20" "15", Result
//   calculate("100", "100", "15", "15", ",") -> NotFeasible
//   calculate("abc", "105", "15", "15", ",") -> Error
//       "'\u2068abc\u2069' ist kein gültiger Gleitkommawert."
Calculation calculate(std::string_view v1, std::string_view v2, std::string_view L1,
                      std::string_view L2, std::string_view separator);

}  // namespace calc
