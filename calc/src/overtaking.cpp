#include "calc/overtaking.h"

#include <cmath>
#include <utility>

#include "checked_ops.h"
#include "number_text_internal.h"

namespace calc {

OvertakingInput readInput(std::string_view v1, std::string_view v2,
                          std::string_view L1, std::string_view L2,
                          std::string_view separator) {
    FloatEnvironmentGuard guard;
    OvertakingInput input;
    input.v1 = store(detail::readNumber(v1, separator));
    input.v2 = store(detail::readNumber(v2, separator));
    input.L1 = store(detail::readNumber(L1, separator));
    input.L2 = store(detail::readNumber(L2, separator));
    return input;
}

// No guard: a quiet comparison of non-NaNs, moves and the formats raise no
// floating-point flag and depend on no mode.
VehicleOrder orderVehicles(OvertakingInput& input, std::string_view separator) {
    VehicleOrder order;
    if (isNaN(input.v1) || isNaN(input.v2) || !std::isgreater(input.v1, input.v2)) return order;
    std::swap(input.v1, input.v2);
    std::swap(input.L1, input.L2);
    order.exchanged = true;
    order.texts = {formatGeneral(input.v1, separator), formatGeneral(input.v2, separator),
                   formatGeneral(input.L1, separator), formatGeneral(input.L2, separator)};
    return order;
}

OvertakingOutcome computeOvertaking(const OvertakingInput& input) {
    FloatEnvironmentGuard guard;
    OvertakingOutcome outcome;
    if (input.v1 == input.v2) return outcome;

    const double gap1 = quotient(input.v1, 2);
    const double gap2 = quotient(input.v2, 2);
    const double s = store((static_cast<Extended>(input.L1) + input.L2) + gap1 + gap2);
    const double u1 = quotient(input.v1, kKmhPerMs);
    const double u2 = quotient(input.v2, kKmhPerMs);
    const double du = difference(u2, u1);
    outcome.t = quotient(s, du);
    outcome.w = product(outcome.t, u2);
    outcome.feasible = true;
    return outcome;
}

}  // namespace calc
