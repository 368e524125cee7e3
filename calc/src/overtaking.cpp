#include "calc/overtaking.h"

#include <utility>

#include "checked_ops.h"
#include "general_paths.h"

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
    detail::formatGeneralInto(input.v1, separator, order.texts[0]);
    detail::formatGeneralInto(input.v2, separator, order.texts[1]);
    detail::formatGeneralInto(input.L1, separator, order.texts[2]);
    detail::formatGeneralInto(input.L2, separator, order.texts[3]);
    return order;
}

OvertakingOutcome computeOvertaking(const OvertakingInput& input) {
    using namespace detail;
    OvertakingOutcome outcome;
    if (equal(input.v1, input.v2)) return outcome;
    // Every stored quantity is kept as rounded() gives it, the binary64
    // value in the extended format, and unpacked only once.
    const Extended v1 = operand(input.v1);
    const Extended v2 = operand(input.v2);
    const Extended gap1 = halved(v1);
    const Extended gap2 = halved(v2);
    const Extended L1 = operand(input.L1);
    const Extended L2 = operand(input.L2);
    const Extended s = storedSum({L1, L2, gap1, gap2});
    const Extended u1 = rounded(divide(v1, kKmhPerMsDivisor));
    const Extended u2 = rounded(divide(v2, kKmhPerMsDivisor));
    const Extended du = storedSum({u2, negate(u1)});
    const Extended t = quotient(s, du);
    const Extended w = rounded(multiply(t, u2));
    outcome.t = store(t);
    outcome.w = store(w);
    outcome.feasible = true;
    return outcome;
}

}  // namespace calc
