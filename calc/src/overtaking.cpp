// The calculation's steps (overtaking.h) and the road that joins them
// (calculation.h). computeOvertaking is a ladder: the direct path, exact in
// integers for the common range of the window's values, falls back to
// computeStepwise, each step of the model one extended operation.
// general_paths.h lists the rungs, their proofs and their test tables.
#include "calc/overtaking.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "calc/calculation.h"
#include "calc/error_text.h"
#include "calc/number_text.h"
#include "checked_ops.h"
#include "general_paths.h"
#include "hints.h"
#include "field_reader.h"

namespace calc {
namespace {

constexpr detail::Divisor kKmhPerMsDivisor = detail::divisorOf(kKmhPerMs);

}  // namespace

namespace {

// readInput's body, inlined into the road as well: clang otherwise leaves
// it a call there (BM_Exact/exchange).
UEBERHOLEN_INLINE OvertakingInput readFields(std::string_view v1, std::string_view v2,
                                             std::string_view L1, std::string_view L2,
                                             std::string_view separator) {
    const detail::FieldReader read(separator);
    const double a = read(v1);
    const double b = read(v2);
    const double c = read(L1);
    const double d = read(L2);
    return OvertakingInput{a, b, c, d};
}

}  // namespace

OvertakingInput readInput(std::string_view v1, std::string_view v2,
                          std::string_view L1, std::string_view L2,
                          std::string_view separator) {
    return readFields(v1, v2, L1, L2, separator);
}

VehicleOrder orderVehicles(OvertakingInput& input, std::string_view separator) {
    if (!detail::greater(input.v1, input.v2)) return {};
    std::swap(input.v1, input.v2);
    std::swap(input.L1, input.L2);
    return {detail::formatGeneralOfFour(input.v1, input.v2, input.L1, input.L2, separator)};
}

namespace {

using detail::kExponentBias;
using detail::kFractionBits;
using detail::kFractionMask;

// A normal binary64 of the direct path: (-1)^negative x m x 2^(e - 52)
// with 2^52 <= m < 2^53.
struct Stored {
    bool negative = false;
    int e = 0;
    std::uint64_t m = 0;
};

// Non-zero operands whose magnitude lies in [2^-400, 2^401). Then no step
// before w can leave the normal binary64 range: the gaps and the speeds in
// m/s lie in [2^-402, 2^400), and s and du, exact sums, are multiples of
// their scale 2^(E - 60) with E >= -402, so at least 2^-462 when not zero,
// and below 2^403; t = s / du lies in [2^-864, 2^865]. Only w, t x u2, can
// leave the range, and t is checked as well.
constexpr std::uint32_t kLowestField = kExponentBias - 400;
constexpr std::uint32_t kHighestField = kExponentBias + 400;

bool unpack(double value, Stored& x) {
    const std::uint64_t bits = detail::bitsOf(value);
    const std::uint32_t field = detail::exponentField(bits);
    x.negative = (bits & detail::kSignBit) != 0;
    if (field - kLowestField > kHighestField - kLowestField) return false;
    x.e = static_cast<int>(field) - kExponentBias;
    x.m = detail::normalSignificand(bits);
    return true;
}

// A 64-bit significand with its top bit set, value sig x 2^(e - 63),
// stored: rounded to 53 bits, to nearest, ties to even, exactly as
// detail::rounded does in the normal range.
Stored storeSignificand(bool negative, int e, std::uint64_t sig) {
    assert(sig >> 63);
    std::uint64_t m = detail::roundedSignificand(sig);
    // Rare (BM_StageCompute/start with clang: a predicted branch, not a
    // select on the chain of every step).
    if (UEBERHOLEN_RARELY(m >> 53)) {
        m >>= 1;
        ++e;
    }
    return {negative, e, m};
}

// The sum of up to four non-zero stored values added in order at extended
// precision and stored, when their exponents lie within 8 of each other:
// each m is then an integer on the scale 2^(E - 60), E the largest
// exponent, and below 2^61, so that every partial sum of up to four stays
// below 2^63 and fits a 64-bit significand: each extended add was exact,
// and the store is the only rounding. Returns false for a wider spread, and
// for a zero sum, whose sign the adds' rules decide, leaving both to the
// stepwise path.
template <typename... Terms>
bool exactSum(Stored& sum, const Terms&... terms) {
    static_assert(sizeof...(Terms) <= 4, "four terms below 2^61 keep every partial sum below 2^63");
    assert(((terms.m >> 52 == 1) && ...));
    int top = -(1 << 20), bottom = 1 << 20;
    ((top = terms.e > top ? terms.e : top, bottom = terms.e < bottom ? terms.e : bottom), ...);
    if (top - bottom > 8) return false;
    const auto scaled = [top](const Stored& x) {
        const std::uint64_t n = x.m << (8 - (top - x.e));
        return x.negative ? 0 - n : n;
    };
    const std::uint64_t total = (scaled(terms) + ...);  // two's complement
    if (total == 0) return false;
    const bool negative = (total >> 63) != 0;
    const std::uint64_t magnitude = negative ? 0 - total : total;
    const int shift = detail::leadingZeros(magnitude);
    // magnitude x 2^(top - 60), its top bit at 63 - shift.
    sum = storeSignificand(negative, top + 3 - shift, magnitude << shift);
    return true;
}

// The quotient and the product of stored values rounded once to 64 bits and
// stored, as detail::divide and detail::multiply and then detail::rounded
// give them. The quotient, called three times, and metresPerSecond are
// inline for clang 14, which keeps the quotient a call otherwise:
// BM_StageCompute/start, BM_Exact/start.
inline Stored storedQuotient(bool negative, int e, std::uint64_t as, std::uint64_t bs,
                                        std::uint64_t reciprocal) {
    const std::uint64_t q = detail::quotientSignificand(as, bs, reciprocal, e);
    return storeSignificand(negative, e, q);
}

Stored storedProduct(const Stored& a, const Stored& b) {
    int e = a.e + b.e;
    const std::uint64_t p = detail::productSignificand(a.m << 11, b.m << 11, e);
    return storeSignificand(a.negative != b.negative, e, p);
}

bool pack(const Stored& x, double& value) {
    if (x.e < detail::kMinNormalExponent || x.e > detail::kMaxNormalExponent) return false;
    value = detail::doubleOf((x.negative ? detail::kSignBit : 0) |
                            static_cast<std::uint64_t>(x.e + kExponentBias) << kFractionBits |
                            (x.m & kFractionMask));
    return true;
}

// v / 3.6 stored, for a non-zero v. Inline: BM_StageCompute/start with
// clang 14, as the quotient.
inline Stored metresPerSecond(const Stored& v) {
    return storedQuotient(v.negative != kKmhPerMs.negative(), v.e - kKmhPerMs.exponent(), v.m << 11,
                          kKmhPerMs.significand(), kKmhPerMsDivisor.reciprocal);
}

// The calculation on unpacked binary64 values, each step's double rounding
// done on integers held in registers, for the common case: operands inside
// the window above, sums of terms close in size (so that the adds are
// exact) that are not zero, and t and w in the normal range. It gives what the
// stepwise calculation gives, equal speeds included; for anything else it
// returns false, and the stepwise calculation runs from the start, so that
// faults come in their order.
bool computeDirect(const OvertakingInput& input, OvertakingOutcome& outcome) {
    Stored v1, v2, L1, L2;
    if (!unpack(input.v1, v1) || !unpack(input.v2, v2)) return false;
    // Normal numbers are equal exactly when their bits are.
    if (detail::bitsOf(input.v1) == detail::bitsOf(input.v2)) return true;
    if (!unpack(input.L1, L1) || !unpack(input.L2, L2)) return false;
    // Halving a value of the window is exact.
    Stored gap1 = v1, gap2 = v2;
    --gap1.e;
    --gap2.e;
    Stored s, du;
    if (!exactSum(s, L1, L2, gap1, gap2)) return false;
    const Stored u2 = metresPerSecond(v2);
    Stored negativeU1 = metresPerSecond(v1);
    negativeU1.negative = !negativeU1.negative;
    if (!exactSum(du, u2, negativeU1)) return false;
    const std::uint64_t divisor = du.m << 11;
    const Stored t = storedQuotient(s.negative != du.negative, s.e - du.e, s.m << 11, divisor,
                                    detail::reciprocalOf(divisor));
    if (!pack(t, outcome.t)) return false;
    if (!pack(storedProduct(t, u2), outcome.w)) return false;
    outcome.feasible = true;
    return true;
}

}  // namespace

OvertakingOutcome detail::computeStepwise(const OvertakingInput& input) {
    OvertakingOutcome outcome;
    if (equal(input.v1, input.v2)) return outcome;
    // Every stored quantity is kept as rounded() gives it, the binary64
    // value in the extended format.
    const Extended v1 = operand(input.v1);
    const Extended v2 = operand(input.v2);
    const Extended two = fromInteger(2);
    const Extended gap1 = rounded(divide(v1, two));
    const Extended gap2 = rounded(divide(v2, two));
    const Extended L1 = operand(input.L1);
    const Extended L2 = operand(input.L2);
    const Extended s = rounded(add(add(add(L1, L2), gap1), gap2));
    const Extended u1 = rounded(divide(v1, kKmhPerMsDivisor));
    const Extended u2 = rounded(divide(v2, kKmhPerMsDivisor));
    const Extended du = rounded(subtract(u2, u1));
    const Extended t = quotient(s, du);
    const Extended w = rounded(multiply(t, u2));
    outcome.t = store(t);
    outcome.w = store(w);
    outcome.feasible = true;
    return outcome;
}

OvertakingOutcome computeOvertaking(const OvertakingInput& input) {
    OvertakingOutcome outcome;
    if (computeDirect(input, outcome)) return outcome;
    return detail::computeStepwise(input);
}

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

// The road lives beside its steps so that the compilers can inline
// readInput and orderVehicles into it: called across files, the road costs
// a tenth again of the calculation (BM_Exact/start). Every text of the
// Calculation is made where it stays: a braced list initialises the
// members in order, so the vehicles are ordered before the outcome is
// computed from them, and each member is built from its step's own result;
// made elsewhere and moved in, the six texts cost a third again
// (BM_Exact/start, BM_Exact/exchange).
Calculation calculate(std::string_view v1, std::string_view v2, std::string_view L1,
                      std::string_view L2, std::string_view separator) {
    // Only readInput raises here: computeOvertaking's errors are settled
    // in the list, after the order's texts are made.
    try {
        OvertakingInput input = readFields(v1, v2, L1, L2, separator);
        OvertakingOutcome outcome;
        std::exception_ptr failure;
        return {orderVehicles(input, separator), settle(input, outcome, failure),
                outcome.feasible ? formatFixed2(outcome.w, separator) : std::string(),
                outcome.feasible ? formatFixed2(outcome.t, separator) : std::string(),
                failure ? errorTextOf(failure) : std::string(), std::move(failure)};
    } catch (const std::exception& error) {
        return {{}, Status::Error, {}, {}, errorText(error), std::current_exception()};
    }
}

}  // namespace calc
