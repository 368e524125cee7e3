#include "calc/calculation.h"

#include <exception>

#include "calc/error_text.h"
#include "calc/number_text.h"

namespace calc {
namespace {

using Status = Calculation::Status;

// computeOvertaking's outcome for the ordered input, or its error kept in
// failure: the status of the road after the ordering.
Status settle(const OvertakingInput& input, OvertakingOutcome& outcome,
              std::exception_ptr& failure) {
    try {
        outcome = computeOvertaking(input);
    } catch (const std::exception&) {
        failure = std::current_exception();
        return Status::Error;
    }
    return outcome.feasible ? Status::Result : Status::NotFeasible;
}

std::string errorTextOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return errorText(error);
    }
}

}  // namespace

// Every text of the Calculation is made where it stays: a braced list
// initialises the members in order, so the vehicles are ordered before the
// outcome is computed from them, and each member is built from its step's
// own result. Made elsewhere and moved in, the six texts cost a third again
// of the whole calculation in the pipeline benchmark's rows (BM_Exact/start,
// BM_Exact/exchange).
Calculation calculate(std::string_view v1, std::string_view v2, std::string_view L1,
                      std::string_view L2, std::string_view separator) {
    OvertakingInput input;
    try {
        input = readInput(v1, v2, L1, L2, separator);
    } catch (const std::exception& error) {
        return {{}, Status::Error, {}, {}, errorText(error)};
    }
    OvertakingOutcome outcome;
    std::exception_ptr failure;
    return {orderVehicles(input, separator), settle(input, outcome, failure),
            outcome.feasible ? formatFixed2(outcome.w, separator) : std::string(),
            outcome.feasible ? formatFixed2(outcome.t, separator) : std::string(),
            failure ? errorTextOf(failure) : std::string()};
}

}  // namespace calc
