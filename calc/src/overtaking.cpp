#include "calc/overtaking.h"

#include <utility>

#include "checked_ops.h"

namespace calc {
namespace {

constexpr detail::Divisor kKmhPerMsDivisor = detail::divisorOf(kKmhPerMs);

}  // namespace

OvertakingInput readInput(std::string_view v1, std::string_view v2,
                          std::string_view L1, std::string_view L2,
                          std::string_view separator) {
    OvertakingInput input;
    input.v1 = detail::store(parseNumber(v1, separator));
    input.v2 = detail::store(parseNumber(v2, separator));
    input.L1 = detail::store(parseNumber(L1, separator));
    input.L2 = detail::store(parseNumber(L2, separator));
    return input;
}

VehicleOrder orderVehicles(OvertakingInput& input, std::string_view separator) {
    VehicleOrder order;
    if (!detail::greater(input.v1, input.v2)) return order;
    std::swap(input.v1, input.v2);
    std::swap(input.L1, input.L2);
    order.exchanged = true;
    order.texts = {formatGeneral(input.v1, separator), formatGeneral(input.v2, separator),
                   formatGeneral(input.L1, separator), formatGeneral(input.L2, separator)};
    return order;
}

OvertakingOutcome computeOvertaking(const OvertakingInput& input) {
    using namespace detail;
    OvertakingOutcome outcome;
    if (equal(input.v1, input.v2)) return outcome;
    const Extended v1 = operand(input.v1);
    const Extended v2 = operand(input.v2);

    const Extended two = fromInteger(2);
    const double gap1 = quotient(v1, two);
    const double gap2 = quotient(v2, two);
    const double s = store(add(add(add(operand(input.L1), operand(input.L2)), fromDouble(gap1)),
                               fromDouble(gap2)));
    const double u1 = quotient(v1, kKmhPerMsDivisor);
    const double u2 = quotient(v2, kKmhPerMsDivisor);
    const double du = difference(u2, u1);
    outcome.t = quotient(fromDouble(s), fromDouble(du));
    outcome.w = product(outcome.t, u2);
    outcome.feasible = true;
    return outcome;
}

}  // namespace calc
