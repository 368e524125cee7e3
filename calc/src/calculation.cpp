#include "calc/calculation.h"

#include <exception>

#include "calc/error_text.h"
#include "calc/number_text.h"

namespace calc {

Calculation calculate(std::string_view v1, std::string_view v2, std::string_view L1,
                      std::string_view L2, std::string_view separator) {
    Calculation result;
    try {
        OvertakingInput input = readInput(v1, v2, L1, L2, separator);
        result.order = orderVehicles(input, separator);
        const OvertakingOutcome outcome = computeOvertaking(input);
        if (!outcome.feasible) {
            result.status = Calculation::Status::NotFeasible;
            return result;
        }
        result.w = formatFixed2(outcome.w, separator);
        result.t = formatFixed2(outcome.t, separator);
        result.status = Calculation::Status::Result;
    } catch (const std::exception& error) {
        result.w.clear();
        result.t.clear();
        result.error = errorText(error);
    }
    return result;
}

}  // namespace calc
