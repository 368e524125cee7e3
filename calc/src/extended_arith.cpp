#include "extended_arith.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace calc::detail {
namespace {

// 10^n = 5^n x 2^n. The table is made at compile time from 5^n held exactly
// in 32-bit limbs (5^343 has 797 bits) and rounded once to 64 bits, so each
// entry is the extended number nearest to 10^n.
constexpr std::size_t kLimbs = 26;

struct PowerTable {
    std::array<std::uint64_t, kLargestPowerOfTen + 1> significand{};
    std::array<std::int32_t, kLargestPowerOfTen + 1> exponent{};
    std::array<std::uint64_t, kLargestPowerOfTen + 1> reciprocal{};
};

constexpr PowerTable makePowerTable() {
    PowerTable table;
    std::array<std::uint32_t, kLimbs> five{};  // 5^n, least significant limb first
    five[0] = 1;
    for (int n = 0; n <= kLargestPowerOfTen; ++n) {
        if (n > 0) {
            std::uint64_t carry = 0;
            for (auto& limb : five) {
                const std::uint64_t v = std::uint64_t{limb} * 5 + carry;
                limb = static_cast<std::uint32_t>(v);
                carry = v >> 32;
            }
        }
        std::size_t top = kLimbs - 1;
        while (five[top] == 0) --top;
        int length = 32 * static_cast<int>(top);
        for (std::uint32_t t = five[top]; t; t >>= 1) ++length;

        // The 64 bits below the top, the next bit, and whether any is left.
        auto bit = [&five](int i) { return (five[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u; };
        std::uint64_t sig = 0;
        for (int i = length - 1; i >= length - 64; --i) sig = (sig << 1) | (i >= 0 ? bit(i) : 0u);
        int exponent = length - 1 + n;
        if (length > 64) {
            const bool guard = bit(length - 65) != 0;
            bool sticky = false;
            for (int i = length - 66; i >= 0 && !sticky; --i) sticky = bit(i) != 0;
            if (guard && (sticky || (sig & 1))) {
                if (++sig == 0) {
                    sig = std::uint64_t{1} << 63;
                    ++exponent;
                }
            }
        }
        table.significand[static_cast<std::size_t>(n)] = sig;
        table.exponent[static_cast<std::size_t>(n)] = exponent;
        table.reciprocal[static_cast<std::size_t>(n)] = reciprocalOf(sig);
    }
    return table;
}

constexpr PowerTable kMadePowers = makePowerTable();

static_assert(kMadePowers.significand[1] == 0xA000000000000000 && kMadePowers.exponent[1] == 3);
static_assert(kMadePowers.significand[27] == 0xCECB8F27F4200F3A && kMadePowers.exponent[27] == 89,
              "10^27 = 5^27 x 2^27 is exact");

#ifdef UEBERHOLEN_POWERS_AT_START
// The same table made as the program starts, by the same function, for a
// build whose size counts more than that moment: as data its 6,880 bytes
// hardly compress (their bits are those of 5^n), as code they are a few
// hundred. A function the compiler may not evaluate, so that the table is
// not a constant.
PowerTable madeAtStart() { return makePowerTable(); }
const PowerTable kPowers = madeAtStart();
#else
constexpr const PowerTable& kPowers = kMadePowers;
#endif

// The header's exact powers, made from 5^n in one word, are this table's
// first entries, made from 5^n in limbs.
constexpr bool exactPowersAgree() {
    for (int n = 0; n <= kLargestExactPowerOfTen; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (kExactPowersOfTen[i] != Extended(false, kMadePowers.exponent[i], kMadePowers.significand[i])) return false;
    }
    return true;
}
static_assert(exactPowersAgree());

}  // namespace

Extended powerOfTen(int n) {
    assert(n >= 0 && n <= kLargestPowerOfTen);
    const auto i = static_cast<std::size_t>(n);
    return Extended(false, kPowers.exponent[i], kPowers.significand[i]);
}

Divisor powerOfTenDivisor(int n) {
    assert(n >= 0 && n <= kLargestPowerOfTen);
    const auto i = static_cast<std::size_t>(n);
    return {Extended(false, kPowers.exponent[i], kPowers.significand[i]), kPowers.reciprocal[i]};
}

}  // namespace calc::detail
